/*
 * Has no pixels to save, so each screenshot request is logged and answered with false.
 */
#include "base/Debug.h"
#include "engine/render/Renderer.h"

namespace engine {

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Debug::LogErrorFormat("screenshot {0}: the null renderer draws nothing; use the offscreen or window backend", path);
    return false;
}

}  // namespace engine
