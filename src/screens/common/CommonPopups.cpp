#include "screens/common/CommonPopups.h"

#include "engine/templates/ComponentRegistry.h"
#include "ui/UiComponents.h"

void RegisterCommonPopupComponents() {
    RegisterUiComponents();
    ENGINE_LINK_COMPONENT(MessagePop);
    ENGINE_LINK_COMPONENT(ToastPop);
    ENGINE_LINK_COMPONENT(LoadingPop);
}
