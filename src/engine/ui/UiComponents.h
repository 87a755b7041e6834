// Registers the engine's UI components with the component registry (templates build UI by these
// names: Canvas, CanvasGroup, Image, Text, Mask, RectMask, Button, ScrollRect, InputField).
#pragma once

namespace engine {
void RegisterEngineUiComponents();
}  // namespace engine
