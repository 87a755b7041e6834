/*
 * Loads the level ranking and shows it with the player's own row. Show hides the body, and Load
 * opens the loading popup and asks the server; OnRanking closes the loading popup and, on a good
 * answer, fills the rows and reveals the body. The answer is kept in `rankings` because the list's
 * row callback reads from it by index.
 */
#include "screens/popups/RankingPop.h"

#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/NetworkManager.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/ToastPop.h"

ENGINE_REGISTER_COMPONENT(RankingPop);

RankingPop* RankingPop::ShowPop() {
    auto* pop = GetInstantiateComponent<RankingPop>("UI/Popups/RankingPop");
    if (pop != nullptr) pop->Show();
    return pop;
}

void RankingPop::Show() {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    // Hidden before Load, since OnRanking turns both on again; hiding them afterwards could undo
    // an answer that had already come in.
    if (bodyGroup) bodyGroup->SetActive(false);
    if (closeButton) closeButton->SetActive(false);
    Load();
    Preference::SavePreference(Pref::CONTENTS_RANKING, 1);
    PlayerHooks::Get().RefreshGameUI();
}

void RankingPop::Load() {
    LoadingPop::ShowPopup();
    NetworkManager* net = NetworkManager::Instance();
    if (net == nullptr) {
        OnRanking(NetworkState::ERROR, std::nullopt);
        return;
    }
    engine::Weak<RankingPop> self = this;
    net->GetlevelRanking([self](NetworkState state, std::optional<levelRankingResponse> response) {
        if (self) {
            self->OnRanking(state, response);
        } else {
            // The loading popup is separate from this one and must be closed even when nobody is
            // left to take the answer.
            LoadingPop::HidePopup();
        }
    });
}

void RankingPop::OnRanking(NetworkState state, const std::optional<levelRankingResponse>& response) {
    LoadingPop::HidePopup();
    // The test for an empty response stands before the read of its code, so a missing answer is
    // not dereferenced.
    if (state != NetworkState::NORMAL || !response || response->code != static_cast<int>(NetworkCode::NORMAL)) {
        const LanguageManager* texts = LanguageManager::Instance();
        ToastPop::ShowPop(texts != nullptr ? texts->GetText(LanguageID::MSG_CHECK_NETWORK) : std::string(),
                          ToastPop::Duration::NORMAL);
        return;
    }
    rankings = response->data.rankings;
    StageRankingData mine = response->data.myInfo;
    // The pictures in the player's own row come from local data, in the order RankingPopItem
    // reads: profile id 7 and heroes 12 and 15 with a slot of 0 or more give 7, 12, 15. Without a
    // DataManager the list stays empty and the hero pictures are hidden.
    mine.data.clear();
    if (const DataManager* dm = DataManager::Instance()) {
        mine.data.push_back(dm->UserData().profileId);
        for (const HeroData& hero : dm->Heroes()) {
            if (hero.slot >= 0) mine.data.push_back(hero.id);
        }
    }
    if (myRanking) myRanking->SetData(mine);
    if (bodyGroup) bodyGroup->SetActive(true);
    if (closeButton) closeButton->SetActive(true);
    if (list) {
        list->InitListData(itemTemplate, static_cast<int>(rankings.size()), 1, BOTTOM_MARGIN, nullptr,
                           [this](int index, UEListComponent* item) {
                               auto* row = dynamic_cast<RankingPopItem*>(item);
                               // Guards the read against an index outside the rows of the last
                               // answer.
                               if (row != nullptr && index >= 0 && index < static_cast<int>(rankings.size())) {
                                   row->SetData(rankings[static_cast<size_t>(index)]);
                               }
                           });
    }
}
