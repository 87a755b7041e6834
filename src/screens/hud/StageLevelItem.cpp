/*
 * Places one level marker, either at once with SetData or by three parallel tweens with TweenTo,
 * and decides what it displays. Both routes end in ShowLevel, which picks number, boss icon or
 * reward icon from the player's current episode and progress. One scale value drives both size and
 * opacity. Update separately keeps the progress fill in step with the battle.
 */
#include "screens/hud/StageLevelItem.h"

#include "battle/InGameManager.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(StageLevelItem);

void StageLevelItem::SetData(int newLevel, float position, float scale) {
    level = newLevel;
    // A marker that jumps to the other end must not be pulled back by a slide still running.
    if (STweenPositionX* tween = tweenPosX.get()) tween->Pause();
    if (STweenScale* tween = tweenScale.get()) tween->Pause();
    if (STweenAlpha* tween = tweenAlpha.get()) tween->Pause();
    if (engine::RectTransform* rect = rectTransform.get()) {
        // Just x moves; the height set in the layout is kept.
        rect->SetAnchoredPosition({position, rect->anchoredPosition().y});
    }
    SetScale(scale);
    ShowLevel();
}

void StageLevelItem::TweenTo(float position, float scale, float duration) {
    STweenPositionX* move = tweenPosX.get();
    STweenScale* grow = tweenScale.get();
    STweenAlpha* fade = tweenAlpha.get();
    // A slide needs all three tweens and a positive duration; otherwise the marker jumps straight
    // to its goal, keeping its level.
    if (move == nullptr || grow == nullptr || fade == nullptr || duration <= 0.0f) {
        SetData(level, position, scale);
        return;
    }
    const float alpha = bodyCanvas ? bodyCanvas->alpha : 1.0f;
    move->SetDuration(duration);
    grow->SetDuration(duration);
    fade->SetDuration(duration);
    // Each tween starts from the present position, scale or opacity, so a slide begun during
    // another continues from where the marker is.
    move->Begin(PositionX(), position, EasingType::LinearEasing);
    grow->Begin(transform()->localScale(), {scale, scale, 1}, EasingType::LinearEasing);
    fade->Begin(alpha, scale, EasingType::LinearEasing);
    // The level is unchanged, but the player's level may have moved, which alters the passed
    // colour and the reward icon.
    ShowLevel();
}

float StageLevelItem::PositionX() const {
    const engine::RectTransform* rect = rectTransform.get();
    return rect != nullptr ? rect->anchoredPosition().x : 0.0f;
}

void StageLevelItem::SetScale(float scale) {
    transform()->SetLocalScale({scale, scale, 1});
    if (engine::CanvasGroup* group = bodyCanvas.get()) group->SetAlpha(scale);
}

// A boss level takes precedence over a reward, and an icon replaces the number by clearing the
// label.
void StageLevelItem::ShowLevel() {
    hud::SetActive(body.get(), level > 0);
    const DataManager* dm = DataManager::Required("StageLevelItem::ShowLevel");
    if (level <= 0 || dm == nullptr) return;
    const UserData& user = dm->UserData();
    engine::Text* text = levelText.get();
    if (text != nullptr) text->SetColor(level < user.elv ? PASSED_COLOR : engine::Color::white());
    std::string label = std::to_string(level);
    bool jewel = false;
    bool coin = false;
    const bool boss = dm->IsBossLevel(user.episode, level);
    if (boss) {
        label.clear();
    } else if (const int dataLevel = dm->GetDataLevel(user.episode, level); user.bestlv < dataLevel) {
        const SpecDataManager* spec = SpecDataManager::Instance();
        const auto records = spec != nullptr ? spec->GetEpisodeLevelMetaDatas(user.episode, dataLevel)
                                             : std::vector<const LevelMetaData*>{};
        if (!records.empty()) {
            // The first record alone decides the icon. A reward that is neither jewel nor coin
            // leaves the number visible.
            jewel = records.front()->reward_type == RewardType::JEWEL;
            coin = records.front()->reward_type == RewardType::COIN;
            if (jewel || coin) label.clear();
        }
    }
    hud::SetActive(bossObj.get(), boss);
    hud::SetActive(jewelObj.get(), jewel);
    hud::SetActive(coinObj.get(), coin);
    hud::SetText(text, label);
}

void StageLevelItem::Update() {
    engine::Image* gage = gageImage.get();
    const DataManager* dm = DataManager::Required("StageLevelItem::Update");
    if (gage == nullptr || dm == nullptr) return;
    const InGameManager* game = InGameManager::Instance();
    // Markers of other levels are set back to 0 each frame, so a marker empties once the player
    // moves on.
    const bool playing = game != nullptr && level == dm->UserData().elv;
    gage->SetFillAmount(playing ? game->GetProgress() : 0.0f);
}
