/*
 * Creates one dot per page of a pager and fades the dots as the page changes. Init hooks the
 * pager's onChange to OnChange through a weak handle, so a destroyed indicator is not called, and
 * OnChange looks both pages up in items.
 */
#include "ui/UEIndicator.h"

#include "engine/templates/ComponentRegistry.h"
#include "ui/UECenterOnChild.h"

ENGINE_REGISTER_COMPONENT(UEIndicator);
ENGINE_REGISTER_COMPONENT(UEIndicatorItem);

void UEIndicatorItem::OnOff(bool on) {
    if (!onImage) return;
    onImage->Begin(on ? 0.0f : 1.0f, on ? 1.0f : 0.0f, EasingType::LinearEasing);
}

void UEIndicator::Init(UECenterOnChild* centerOnChild) {
    if (centerOnChild == nullptr) return;
    engine::Weak<UEIndicator> self = this;
    centerOnChild->onChange = [self](int cur, int last) {
        if (self) self->OnChange(cur, last);
    };
    int pages = centerOnChild->GetItemCount();
    for (int i = 0; i < pages; ++i) {
        engine::GameObject* dot = engine::Resources::Instantiate(indicatorItemTemplate, transform());
        if (dot == nullptr) break;
        dot->transform()->SetLocalScale({1, 1, 1});
        auto* item = dot->GetComponent<UEIndicatorItem>();
        // A dot without the component still gets a null entry, so that an index in items stays the
        // page number; OnChange passes over such entries.
        items.emplace_back(item);
        if (item != nullptr) item->OnOff(i == 0);
    }
}

void UEIndicator::OnChange(int cur, int last) {
    auto at = [this](int i) -> UEIndicatorItem* {
        return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<size_t>(i)].get() : nullptr;
    };
    if (auto* item = at(cur)) item->OnOff(true);
    if (auto* item = at(last)) item->OnOff(false);
}
