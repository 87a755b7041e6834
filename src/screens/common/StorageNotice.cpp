#include "screens/common/StorageNotice.h"

#include <memory>

#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "screens/common/ToastPop.h"

void InstallStorageNotice(engine::Engine& eng) {
    auto shown = std::make_shared<bool>(false);
    eng.AddFrameHook(engine::FramePhase::Input, [shown] {
        if (*shown || !Preference::Store().Degraded()) return;
        const LanguageManager* language = LanguageManager::Instance();
        // The splash lasts a moment and takes its popups with it: tell from the title screen on.
        if (language == nullptr || engine::Scenes::GetActiveScene().buildIndex() == 0) return;
        *shown = ToastPop::ShowPop(language->GetStorageFailedText(), ToastPop::Duration::LONG) != nullptr;
    });
}
