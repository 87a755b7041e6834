/*
 * Tests the two components that make design data and language available in a scene.
 * SpecDataManager holds the document, and LanguageManager takes its language from the stored
 * preference and its texts from whichever SpecDataManager is registered. The two may therefore be
 * created in either order, but the preference has to be stored before the LanguageManager exists.
 */
#include <gtest/gtest.h>

#include "base/Debug.h"
#include "base/Json.h"
#include "core/Preference.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "design/StringUtil.h"
#include "engine/testing/EngineFixture.h"

namespace {

class ManagerTest : public engine::testing::EngineFixture {
protected:
    // Runs before each test body, so the component types are registered and an empty store is open
    // before the first AddComponent.
    ManagerTest() {
        RegisterDesignComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
    }
    // The store is global, so it is closed here to keep one test's preferences from the next.
    ~ManagerTest() override { Preference::CloseStore(); }
};

}  // namespace

TEST_F(ManagerTest, SpecDataManagerIsTheOneInstanceAndStartsWithoutDocument) {
    EXPECT_EQ(SpecDataManager::Instance(), nullptr);
    auto* first = Create("SpecData")->AddComponent<SpecDataManager>();
    EXPECT_EQ(SpecDataManager::Instance(), first);
    EXPECT_FALSE(first->IsDataLoaded());
    EXPECT_EQ(first->SpecVersion(), 0);

    ScopedLogCapture log;
    Create("Second")->AddComponent<SpecDataManager>();
    EXPECT_TRUE(log.Contains("SpecDataManager is already attached"));
    EXPECT_EQ(SpecDataManager::Instance(), first);

    first->SetSpecVersion(3);
    ASSERT_TRUE(first->SetServerSpecDataFromJson(R"({"Hero": [{"id": 10001, "grade": 3}]})"));
    EXPECT_EQ(SpecDataManager::Instance()->GetHeroMeta(10001)->grade, 3);
    // The version is kept apart from the document: loading one leaves the 3 set before it.
    EXPECT_EQ(first->SpecVersion(), 3);
}

TEST_F(ManagerTest, LanguageIsReadOnceFromThePreferenceAtCreation) {
    struct Case {
        bool stored;
        int value;
        Language expected;
    } cases[] = {{false, 0, Language::KR}, {true, 1, Language::EN}, {true, 4, Language::TC}};
    for (const auto& c : cases) {
        // A fresh store for each case; otherwise the language saved by the one before would still
        // be there.
        Preference::UseStore(PrefsStore::OpenInMemory());
        if (c.stored) Preference::SavePreference(Pref::LANGUAGE, c.value);
        // Both managers hang below one root, so destroying it frees both singleton slots for the
        // next case.
        engine::GameObject* root = Create("Root");
        auto* spec = Create("SpecData", root)->AddComponent<SpecDataManager>();
        ASSERT_TRUE(spec->SetServerSpecDataFromJson(
            R"({"Language": [{"id": 100008, "en": "No", "kr": "아니오", "tc": "否"}]})"));
        auto* manager = Create("Language", root)->AddComponent<LanguageManager>();
        EXPECT_EQ(manager->lan, c.expected);
        EXPECT_EQ(StringUtil::CurrentLanguage(), c.expected);
        // A later write changes nothing for this run.
        Preference::SavePreference(Pref::LANGUAGE, 3);
        EXPECT_EQ(manager->lan, c.expected);
        EXPECT_EQ(manager->GetText(LanguageID::COMMON_NO),
                  c.expected == Language::EN ? "No" : c.expected == Language::TC ? "否" : "아니오");
        if (c.expected != Language::TC) engine::DestroyImmediate(root);  // the last one stays for below
    }
    EXPECT_EQ(StringUtil::GetDiffString(2), "普通");  // TC, from the last manager
}

TEST_F(ManagerTest, TextsComeFromTheRegisteredSpecDataManager) {
    auto* manager = Create("Language")->AddComponent<LanguageManager>();
    // The manager exists first and finds no design data, which gives an empty text.
    EXPECT_EQ(manager->GetText(100001), "");  // no design data yet
    auto* spec = Create("SpecData")->AddComponent<SpecDataManager>();
    ASSERT_TRUE(spec->SetServerSpecDataFromJson(R"({"Language": [{"id": 100001, "kr": "확인"}]})"));
    // The same manager now finds the text, so the lookup happens at each call and nothing is
    // remembered from creation.
    EXPECT_EQ(manager->GetText(100001), "확인");
}
