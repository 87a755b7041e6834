/*
 * Registers the list and scene layout types and puts a sample item's name into its child text.
 */
#include "ui/UESceneUI.h"

#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(UEListComponent);
ENGINE_REGISTER_COMPONENT(UESceneUI);
ENGINE_REGISTER_COMPONENT(UESampleListHandler);
ENGINE_REGISTER_COMPONENT(UESampleListItem);

void UESampleListItem::SetItemName(std::string name) {
    itemName = std::move(name);
    // The name is already stored, so an item without a text still reports it.
    if (auto* text = GetComponentInChildren<engine::Text>(true)) SetLocalizedText(*text, itemName);
}
