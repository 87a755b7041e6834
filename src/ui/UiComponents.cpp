/*
 * Names the UI component types in one function, the engine's own widgets first and then this
 * framework's. Types such as UEPopup and UETabButton also carry an ENGINE_REGISTER_COMPONENT line
 * in their own sources, so a component appears in both places.
 */
#include "ui/UiComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"

void RegisterUiComponents() {
    engine::RegisterEngineUiComponents();
    ENGINE_LINK_COMPONENT(PageUI);
    ENGINE_LINK_COMPONENT(STweenGroup);
    ENGINE_LINK_COMPONENT(STweenAlpha);
    ENGINE_LINK_COMPONENT(STweenColor);
    ENGINE_LINK_COMPONENT(STweenPosition);
    ENGINE_LINK_COMPONENT(STweenPositionX);
    ENGINE_LINK_COMPONENT(STweenPositionY);
    ENGINE_LINK_COMPONENT(STweenPositionZ);
    ENGINE_LINK_COMPONENT(STweenRotate);
    ENGINE_LINK_COMPONENT(STweenScale);
    ENGINE_LINK_COMPONENT(STweenScaleX);
    ENGINE_LINK_COMPONENT(STweenScaleY);
    ENGINE_LINK_COMPONENT(STweenSize);
    ENGINE_LINK_COMPONENT(STweenSizeX);
    ENGINE_LINK_COMPONENT(STweenSizeY);
    ENGINE_LINK_COMPONENT(UEPopup);
    ENGINE_LINK_COMPONENT(UEPopupBackground);
    ENGINE_LINK_COMPONENT(UEButton);
    ENGINE_LINK_COMPONENT(UEContinuativeButton);
    ENGINE_LINK_COMPONENT(UESwitchButton);
    ENGINE_LINK_COMPONENT(UETabButton);
    ENGINE_LINK_COMPONENT(UEListComponent);
    ENGINE_LINK_COMPONENT(UEListContainer);
    ENGINE_LINK_COMPONENT(UEListContainerWithHeader);
    ENGINE_LINK_COMPONENT(UECenterOnChild);
    ENGINE_LINK_COMPONENT(UEIndicator);
    ENGINE_LINK_COMPONENT(UEIndicatorItem);
    // Marker types are listed too: they do nothing themselves, but a template that carries one
    // needs its type known.
    ENGINE_LINK_COMPONENT(UESceneUI);
    ENGINE_LINK_COMPONENT(UESampleListHandler);
    ENGINE_LINK_COMPONENT(UESampleListItem);
}
