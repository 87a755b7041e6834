// The records page: every record of the player with its progress and the current step's reward,
// claimed one record at a time or all at once. The most advanced unfinished records come first;
// the list re-sorts once a second while the page is open.
#pragma once

#include <vector>

#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "player/RewardData.h"
#include "screens/lobby/RecordPageItem.h"
#include "ui/PageUI.h"

class RecordPage : public PageUI {
public:
    // ---- layout
    engine::Weak<engine::Transform> listTransform;
    engine::TemplateRef itemTemplate;  // a RecordPageItem

    // ---- state
    std::vector<engine::Weak<RecordPageItem>> itemList;  // one row per record, created once
    bool needSave = false;                                // closing saves User and Upgrade
    float time = 0;                                       // real seconds since the last refresh

    /// Unfinished records first; among either kind, the higher rate first. Sorts in place.
    static void SortRecords(std::vector<RecordData>& records);

    void InitData() override;
    void UpdateData() override;
    void Hide() override;

    /// Collect-all: claims one step of every claimable record and shows the merged rewards.
    void CollectAll();
    /// Claims the record's current step and returns what it gave.
    std::vector<RewardData> ReqeustGetReward(RecordData& data);
    void RequestSave() { needSave = true; }

    template <class V>
    void Reflect(V& v) {
        PageUI::Reflect(v);
        v.Field("listTransform", listTransform);
        v.Field("itemTemplate", itemTemplate);
        v.Method("CollectAll", [this] { CollectAll(); });
    }

protected:
    void Awake() override;
    /// The once-a-second refresh (real time).
    void Update() override;
};
