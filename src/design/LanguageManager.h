// The scene-wide holder of the current language and the fonts; the texts are LanguageTexts', taken
// from SpecDataManager's Language table.
#pragma once

#include "core/SceneSingleton.h"
#include "design/LanguageTexts.h"

class LanguageManager : public SceneSingleton<LanguageManager>, public LanguageTexts {
public:
    static constexpr std::string_view TypeName = "LanguageManager";

    template <class V>
    void Reflect(V& v) {
        v.Field("fontKR", fontKR, {.asName = true});
        v.Field("fontEN", fontEN, {.asName = true});
        v.Field("fontJP", fontJP, {.asName = true});
        v.Field("fontCN_SC", fontCN_SC, {.asName = true});
    }

protected:
    /// Registers, then reads the language once from the LANGUAGE preference (default Korean).
    void Awake() override;
    const SpecDataTables* Tables() const override;
};
