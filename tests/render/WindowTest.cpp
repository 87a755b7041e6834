// The window as players see it, through SDL's accelerated renderer (here Mesa's GL, behind a
// display or, with SDL's offscreen video driver, EGL); skipped where there is none.
#include <cstdlib>

#include <gtest/gtest.h>

#include "render/ScreenshotCheck.h"

#include "Scenes.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SdlRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/UiComponents.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rendertest {
namespace {

// GL drivers leave allocations behind at exit, made from modules they have unloaded by then, so
// no suppression can name them: what the window makes is not leak-checked (the code it drives
// is, offscreen, in render_tests).
struct LeakChecksOff {
#if defined(__SANITIZE_ADDRESS__)
    LeakChecksOff() { __lsan_disable(); }
    ~LeakChecksOff() { __lsan_enable(); }
#endif
};

class WindowTest : public engine::testing::EngineFixture {
protected:
    LeakChecksOff leakChecksOff;
    WindowTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Mesa's software GL everywhere, so the stored picture holds on machines with a GPU too.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        RegisterEngineUiComponents();
        RegisterEngineRenderComponents();
        Sprites::Clear();
        AddPictures();
    }
    ~WindowTest() override { Sprites::Clear(); }

    static SdlRenderer::Options Options() {
        SdlRenderer::Options o;
        o.width = 720;
        o.height = 1280;
        o.vsync = false;
        return o;
    }
};

// A busy battle in the window: the picture a person has looked at, and with popups over it at
// most 100 draw calls.
TEST_F(WindowTest, BusyBattleInTheWindow) {
    auto window = SdlRenderer::CreateWindow(Options());
    if (window == nullptr || !window->batched()) GTEST_SKIP() << "no accelerated renderer here";
    ASSERT_EQ(window->viewport().width, 720);
    BusyBattle();
    Step();
    screenshots::ExpectFrameMatches(*window, VARNHOLD_TEST_DATA_DIR, "window_battle");
    BusyPopups();
    Step();
    window->RenderFrame();
    EXPECT_LE(window->drawCalls(), 100);
}

}  // namespace
}  // namespace rendertest
