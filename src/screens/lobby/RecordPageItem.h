// A row of the records page: one record's name, progress toward its current step, the step's
// reward and the claim button.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct RecordData;
class RecordPage;

class RecordPageItem : public engine::Behaviour {
public:
    // ---- layout
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> valueText;  // "cur/value"
    engine::Weak<engine::Text> jewelRewardText;
    engine::Weak<engine::Text> coinRewardText;
    engine::Weak<engine::Text> cardRewardText;
    engine::Weak<engine::Text> getBtnText;
    engine::Weak<engine::Text> getDisBtnText;
    engine::Weak<engine::Image> gageImage;
    engine::Weak<engine::GameObject> jewelRewardObj;
    engine::Weak<engine::GameObject> coinRewardObj;
    engine::Weak<engine::GameObject> cardRewardObj;
    engine::Weak<engine::GameObject> getBtnObj;     // the claim button
    engine::Weak<engine::GameObject> getDisBtnObj;  // its greyed twin

    // ---- state
    engine::Weak<RecordPage> page;
    int recordId = 0;  // the RecordType of the record shown; 0 = none

    /// The player's record shown, or null. Transient.
    RecordData* Data() const;
    void SetData(RecordPage* owner, const RecordData& data);
    void RefreshData();
    void OnClickGet();

    template <class V>
    void Reflect(V& v) {
        v.Field("nameText", nameText);
        v.Field("valueText", valueText);
        v.Field("jewelRewardText", jewelRewardText);
        v.Field("coinRewardText", coinRewardText);
        v.Field("cardRewardText", cardRewardText);
        v.Field("getBtnText", getBtnText);
        v.Field("getDisBtnText", getDisBtnText);
        v.Field("gageImage", gageImage);
        v.Field("jewelRewardObj", jewelRewardObj);
        v.Field("coinRewardObj", coinRewardObj);
        v.Field("cardRewardObj", cardRewardObj);
        v.Field("getBtnObj", getBtnObj);
        v.Field("getDisBtnObj", getDisBtnObj);
        v.Method("OnClickGet", [this] { OnClickGet(); });
    }
};
