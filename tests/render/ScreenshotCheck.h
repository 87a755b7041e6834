// Screenshot tests: draw a frame and compare it with a stored PNG a person has looked at.
//
//   screenshots::ExpectFrameMatches(*renderer, VARNHOLD_TEST_DATA_DIR, "hud_level1");
//
// At most 0.5% of the pixels may differ by more than 24 in some channel (anti-aliasing, font
// versions) and at most 0.1% by more than 96, unless the caller allows more. VARNHOLD_UPDATE_SCREENSHOTS=1 rewrites the stored
// picture instead (then look at it); a failing frame is written beside the build as
// <name>.actual.png.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/render/SdlRenderer.h"

namespace screenshots {

/// Shares of the pixels that may differ by more than 24 (`off`) and by more than 96 (`far`).
struct Tolerance {
    double off = 0.005;
    double far = 0.001;
};

inline void ExpectFrameMatches(engine::SdlRenderer& renderer, const std::string& dataDir, const std::string& name,
                               Tolerance tolerance = {}) {
    renderer.RenderFrame();
    auto cap = renderer.Capture();
    ASSERT_TRUE(cap.has_value());
    const std::string stored = dataDir + "/" + name + ".png";
    const char* update = std::getenv("VARNHOLD_UPDATE_SCREENSHOTS");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(renderer.SaveScreenshot(stored));
        GTEST_SKIP() << "rewrote " << stored;
    }
    const std::string actual = std::string(VARNHOLD_BINARY_DIR) + "/" + name + ".actual.png";
    SDL_Surface* loaded = IMG_Load(stored.c_str());
    if (loaded == nullptr) {
        renderer.SaveScreenshot(actual);
        FAIL() << stored << " is missing (drawn frame: " << actual
               << "); run with VARNHOLD_UPDATE_SCREENSHOTS=1 and look at it";
    }
    SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(want, nullptr);
    if (want->w != cap->width || want->h != cap->height) {
        SDL_FreeSurface(want);
        renderer.SaveScreenshot(actual);
        FAIL() << name << ": stored picture has another size; drawn frame: " << actual;
    }
    size_t off = 0, far = 0;
    for (int y = 0; y < want->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(want->pixels) + static_cast<size_t>(y) * want->pitch;
        for (int x = 0; x < want->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const size_t at = (static_cast<size_t>(y) * cap->width + x) * 4 + c;
                worst = std::max(worst, std::abs(int(row[x * 4 + c]) - int(cap->rgba[at])));
            }
            off += worst > 24;
            far += worst > 96;
        }
    }
    SDL_FreeSurface(want);
    const size_t total = static_cast<size_t>(cap->width) * cap->height;
    const bool ok = static_cast<double>(off) <= tolerance.off * static_cast<double>(total) &&
                    static_cast<double>(far) <= tolerance.far * static_cast<double>(total);
    if (!ok) renderer.SaveScreenshot(actual);
    EXPECT_TRUE(ok) << name << ": " << off << " pixels differ, " << far << " far off; drawn frame: " << actual;
}

}  // namespace screenshots
