// The upgrade page: the player's permanent upgrades in design order, each bought level by level.
// Purchases are saved on the device at once and sent to the server when the page closes.
#pragma once

#include <vector>

#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "screens/lobby/UpgradePageItem.h"
#include "ui/PageUI.h"

class UpgradePage : public PageUI {
public:
    // ---- layout
    engine::Weak<engine::Transform> listTransform;
    engine::TemplateRef itemTemplate;  // an UpgradePageItem

    // ---- state
    std::vector<engine::Weak<UpgradePageItem>> itemList;
    bool needSave = false;  // an upgrade was bought while the page exists; never cleared

    void InitData() override;
    void UpdateData() override;
    void Hide() override;
    void RequestSave() { needSave = true; }

    template <class V>
    void Reflect(V& v) {
        PageUI::Reflect(v);
        v.Field("listTransform", listTransform);
        v.Field("itemTemplate", itemTemplate);
    }

protected:
    void Awake() override;
};
