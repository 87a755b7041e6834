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

/// Pixels of two same-sized frames differing by more than 24 (`off`) and 96 (`far`) in some channel.
struct Difference {
    size_t off = 0, far = 0, total = 0;
    bool Within(const Tolerance& t) const {
        return static_cast<double>(off) <= t.off * static_cast<double>(total) &&
               static_cast<double>(far) <= t.far * static_cast<double>(total);
    }
};

/// `want`: RGBA rows `pitch` bytes apart, of the capture's size.
inline Difference Compare(const uint8_t* want, int pitch, const engine::FrameCapture& got) {
    Difference d;
    d.total = static_cast<size_t>(got.width) * got.height;
    for (int y = 0; y < got.height; ++y) {
        const uint8_t* row = want + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < got.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const size_t at = (static_cast<size_t>(y) * got.width + x) * 4 + c;
                worst = std::max(worst, std::abs(int(row[x * 4 + c]) - int(got.rgba[at])));
            }
            d.off += worst > 24;
            d.far += worst > 96;
        }
    }
    return d;
}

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
    const Difference d = Compare(static_cast<const uint8_t*>(want->pixels), want->pitch, *cap);
    SDL_FreeSurface(want);
    const bool ok = d.Within(tolerance);
    if (!ok) renderer.SaveScreenshot(actual);
    EXPECT_TRUE(ok) << name << ": " << d.off << " pixels differ, " << d.far << " far off; drawn frame: " << actual;
}

}  // namespace screenshots
