#include "screens/common/StorageNotice.h"

#include <memory>

#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "engine/Engine.h"
#include "screens/common/ToastPop.h"

void InstallStorageNotice(engine::Engine& eng) {
    auto shown = std::make_shared<bool>(false);
    eng.AddFrameHook(engine::FramePhase::Input, [shown] {
        if (*shown || !Preference::Store().Degraded()) return;
        const LanguageManager* language = LanguageManager::Instance();
        if (language == nullptr) return;  // before the first scene: the next frame tells
        *shown = ToastPop::ShowPop(language->GetStorageFailedText(), ToastPop::Duration::LONG) != nullptr;
    });
}
