/*
 * Opens the merge explanation and handles its opt-out, which saves the preference before hiding.
 */
#include "screens/battle/MergeInfoPop.h"

#include "core/Preference.h"
#include "engine/templates/ComponentRegistry.h"
#include "screens/battle/PopSound.h"

ENGINE_REGISTER_COMPONENT(MergeInfoPop);

MergeInfoPop* MergeInfoPop::ShowPop() {
    auto* pop = GetInstantiateComponent<MergeInfoPop>("UI/Popups/MergeInfoPop");
    if (pop != nullptr) pop->Show();
    return pop;
}

void MergeInfoPop::OnClickNomore() {
    // Ignores taps while the popup is not showing, so Hide isn't requested twice.
    if (!showing) return;
    PopSound::Click();
    Preference::SavePreference(Pref::NOMORE_MERGE_INFO, 1);
    Hide(DEFAULT_TWEEN_DURATION, true);
}
