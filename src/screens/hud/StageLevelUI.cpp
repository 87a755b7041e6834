/*
 * Keeps a row of level markers centred on the player's level. Update compares that level with
 * curLevel each frame: no difference does nothing, a step of one slides the existing markers, and
 * a larger jump or an empty list rebuilds them. Rebuild and Slide both store the new curLevel and
 * refresh the header, so the header changes together with the strip.
 */
#include "screens/hud/StageLevelUI.h"

#include <cmath>
#include <cstdlib>

#include "core/ColorUtil.h"
#include "design/SpecDataManager.h"
#include "design/StringUtil.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/hud/HudShared.h"
#include "screens/hud/StageLevelItem.h"

ENGINE_REGISTER_COMPONENT(StageLevelUI);

// With scaleUnit 0.15 the centre has 1.0, its neighbours 0.85 and the markers three away 0.55.
float StageLevelUI::ScaleAt(int d) const { return 1.0f - std::fabs(scaleUnit * static_cast<float>(d)); }

void StageLevelUI::Start() {
    const DataManager* dm = DataManager::Instance();
    // If the data is not loaded yet, the list stays empty and Update builds the strip once it is.
    if (dm != nullptr && dm->IsDataLoaded()) Rebuild();
}

void StageLevelUI::Update() {
    const DataManager* dm = DataManager::Required("StageLevelUI::Update");
    if (dm == nullptr || !dm->IsDataLoaded()) return;
    const int elv = dm->UserData().elv;
    const int jump = std::abs(elv - curLevel);
    if (itemList.empty() || jump > 1) {
        Rebuild();
    } else if (jump == 1) {
        Slide();
    }
}

void StageLevelUI::Rebuild() {
    const DataManager* dm = DataManager::Required("StageLevelUI::Rebuild");
    if (dm == nullptr) return;
    for (const auto& item : itemList) {
        if (StageLevelItem* marker = item.get()) {
            marker->gameObject()->SetActive(false);  // out of this frame's drawing; gone at its end
            engine::Destroy(marker->gameObject());
        }
    }
    itemList.clear();
    const int elv = dm->UserData().elv;
    for (int i = 0; i < itemCount; ++i) {
        StageLevelItem* marker = engine::Resources::Instantiate<StageLevelItem>(itemTemplate.path, itemParent.get());
        if (marker == nullptr) return;  // logged by Instantiate
        const int d = i - centerIndex;
        // For level 12 and the default layout, i = 0 gives d = -3: level 9 at x = -270. Near the
        // start, levels below 1 still get a marker, whose body SetData hides.
        marker->SetData(elv + d, static_cast<float>(d) * unitX, ScaleAt(d));
        itemList.emplace_back(marker);
    }
    curLevel = elv;
    UpdateHeader();
}

void StageLevelUI::Slide() {
    const DataManager* dm = DataManager::Required("StageLevelUI::Slide");
    if (dm == nullptr) return;
    hud::PlayCommon(CommonFX::sfx_ui_wave_switch);
    // Must come before the loop, which measures every marker's distance from the new level.
    curLevel = dm->UserData().elv;
    UpdateHeader();
    for (const auto& item : itemList) {
        StageLevelItem* marker = item.get();
        if (marker == nullptr) continue;
        const int d = marker->Level() - curLevel;
        if (std::abs(d) <= centerIndex) {
            marker->TweenTo(static_cast<float>(d) * unitX, ScaleAt(d), slideDuration);
        } else {
            // The marker that left one end comes back at the other.
            const int wrapped = d < 0 ? d + itemCount : d - itemCount;
            // Going from level 10 to 11 leaves marker 7 at d = -4; adding 7 gives 3, so it becomes
            // level 14 at x = 270. It is placed without a tween, so it does not cross the strip.
            marker->SetData(curLevel + wrapped, static_cast<float>(wrapped) * unitX, ScaleAt(wrapped));
        }
    }
}

void StageLevelUI::UpdateHeader() {
    const DataManager* dm = DataManager::Required("StageLevelUI::UpdateHeader");
    if (dm == nullptr) return;
    const int diff = dm->GetDifficulty();
    if (engine::Text* text = diffText.get()) {
        hud::SetText(text, StringUtil::GetDiffString(diff));
        text->SetColor(ColorUtil::GetDiffColor(diff));
    }
    const SpecDataManager* spec = SpecDataManager::Instance();
    // Without episode data the previous name stays.
    if (const EpisodeMetaData* episode = spec != nullptr ? spec->GetEpisodeMetaData(dm->UserData().episode) : nullptr) {
        hud::SetText(nameText.get(), episode->name_kr);
    }
}
