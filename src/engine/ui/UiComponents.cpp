/*
 * Registers the nine UI component types at namespace scope and names them again in one function
 * for callers to run.
 */
#include "engine/ui/UiComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas);
ENGINE_REGISTER_COMPONENT(CanvasGroup);
ENGINE_REGISTER_COMPONENT(Image);
ENGINE_REGISTER_COMPONENT(Text);
ENGINE_REGISTER_COMPONENT(Mask);
ENGINE_REGISTER_COMPONENT(RectMask);
ENGINE_REGISTER_COMPONENT(Button);
ENGINE_REGISTER_COMPONENT(ScrollRect);
ENGINE_REGISTER_COMPONENT(InputField);

// A linker may leave out an object file of a static library that nothing refers to, along with its
// static initialisers; a call to this function is such a reference. Keep both lists the same.
void RegisterEngineUiComponents() {
    ENGINE_LINK_COMPONENT(Canvas);
    ENGINE_LINK_COMPONENT(CanvasGroup);
    ENGINE_LINK_COMPONENT(Image);
    ENGINE_LINK_COMPONENT(Text);
    ENGINE_LINK_COMPONENT(Mask);
    ENGINE_LINK_COMPONENT(RectMask);
    ENGINE_LINK_COMPONENT(Button);
    ENGINE_LINK_COMPONENT(ScrollRect);
    ENGINE_LINK_COMPONENT(InputField);
}

}  // namespace engine
