// The level ranking from the server (which also takes the player's current level as the score),
// with the player's own row above the list.
//
//   RankingPop::ShowPop();
#pragma once

#include <optional>
#include <vector>

#include "engine/templates/Resources.h"
#include "net/NetworkEnums.h"
#include "net/NetworkRecords.h"
#include "screens/popups/RankingPopItem.h"
#include "ui/UEListContainer.h"
#include "ui/UEPopup.h"

class RankingPop : public UEPopup {
public:
    static constexpr float BOTTOM_MARGIN = 20.0f;

    // ---- layout
    engine::Weak<UEListContainer> list;
    engine::TemplateRef itemTemplate;           // the row layout
    engine::Weak<RankingPopItem> myRanking;     // the player's own row
    engine::Weak<engine::GameObject> bodyGroup;  // hidden until the answer is in
    engine::Weak<engine::GameObject> closeButton;

    std::vector<StageRankingData> rankings;  // rows of the last answer

    static RankingPop* ShowPop();

    using UEPopup::Show;
    /// Base Show(0.2, true), body and close hidden, the load, the ranking mark cleared.
    void Show();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("list", list);
        v.Field("itemTemplate", itemTemplate);
        v.Field("myRanking", myRanking);
        v.Field("bodyGroup", bodyGroup);
        v.Field("closeButton", closeButton);
    }

    /// Takes an answer of the ranking call (public for the tests that feed one).
    void OnRanking(NetworkState state, const std::optional<levelRankingResponse>& response);

private:
    void Load();
};
