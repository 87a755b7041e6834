// The scene-wide holder of the current language and the fonts (see LanguageTexts for the texts).
// Its texts come from SpecDataManager's Language table.
#pragma once

#include "design/LanguageTexts.h"

/// Registers itself as the one instance while it lives; a second one logs and stays unregistered.
class LanguageManager : public LanguageTexts {
public:
    /// `storedLanguage` is the LANGUAGE preference (default 2, Korean), read once at creation.
    explicit LanguageManager(int storedLanguage = static_cast<int>(Language::KR));
    ~LanguageManager() override;
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    /// The registered instance, or null.
    static LanguageManager* Instance();

protected:
    const SpecDataTables* Tables() const override;
};
