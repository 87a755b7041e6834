// SaveData: which kinds are written to the preference store, what is sent, and the refusals.
#include <gtest/gtest.h>

#include "base/Debug.h"
#include "PlayerFixture.h"
#include "base/Json.h"

namespace {

// Drives DataManager::SaveData on a new player and watches both of its outlets, the preference
// store and the server hook. The hooks are replaced by recorders: messages and sent kinds go into
// lists, and the result callbacks are held until a test answers them by hand. The server starts
// out absent, and a test that needs it calls ServerOnline before saving.
class SaveDataTest : public PlayerFixture {
protected:
    SaveDataTest() {
        LoadShippedDocument();
        dm->CreateAllData(9);
        // The hooks keep `this`; the base fixture's destructor resets them, so they do not last
        // into the next test.
        PlayerHooks::Get().showMessage = [this](const PlayerMessage& m) { messages.push_back(m); };
    }
    // Gives the raw stored text, or no value if the kind was not written.
    std::optional<std::string> Stored(DataType kind) {
        return Preference::Store().GetString(base::EnumName(DataManager::KindKey(kind)));
    }
    void ServerOnline() {
        PlayerHooks::Get().serverReady = [] { return true; };
        // Does not answer by itself, so a test decides when each request finishes and with which
        // codes.
        PlayerHooks::Get().saveDataAll = [this](std::vector<SavedKind> kinds,
                                                std::function<void(int, int)> onResult) {
            sent.push_back(FlagsOf(kinds));
            results.push_back(std::move(onResult));
        };
    }
    std::vector<PlayerMessage> messages;
    std::vector<std::vector<DataType>> sent;
    std::vector<std::function<void(int, int)>> results;
};

}  // namespace

TEST_F(SaveDataTest, WritesTheNamedKindsUnderTheirKeys) {
    // The flags may also come as a plain number: 449 = 1 + 64 + 128 + 256, one bit for each of the
    // four kinds listed.
    struct Case {
        DataType type;
        std::vector<DataType> written;
    } cases[] = {
        {DataType::User | DataType::Upgrade, {DataType::User, DataType::Upgrade}},
        {static_cast<DataType>(449), {DataType::User, DataType::TimeReward, DataType::DailyMission, DataType::DailyShop}},
        {DataType::All, DataManager::SaveOrder()},
    };
    for (const Case& c : cases) {
        // A fresh store per case; otherwise kinds written by an earlier case would still be found.
        Preference::UseStore(PrefsStore::OpenInMemory());
        dm->SaveData(c.type, false);
        for (DataType kind : DataManager::SaveOrder()) {
            const bool expected = std::find(c.written.begin(), c.written.end(), kind) != c.written.end();
            EXPECT_EQ(Stored(kind).has_value(), expected) << base::EnumName(c.type) << " " << base::EnumName(kind);
        }
    }
    // The last case saved everything, so the user record is there, and LoadPreference returns it
    // as readable JSON.
    EXPECT_EQ(Preference::LoadPreference(Pref::DATA_USER, ""), dm->KindToJson(DataType::User));
    EXPECT_EQ(DataManager::SaveOrder().size(), 11u);
    EXPECT_EQ(DataManager::KindKey(DataType::SoldierInfo), Pref::DATA_SOLDIER_INFO);
    EXPECT_EQ(DataManager::KindKey(DataType::LevelReward), Pref::DATA_LVREWARD);
}

TEST_F(SaveDataTest, SendsOnlyWhenAskedAndTheServerIsReadyInTableOrder) {
    dm->SaveData(DataType::All, true);  // no server client yet: local only
    EXPECT_TRUE(Stored(DataType::User));
    ServerOnline();
    dm->SaveData(DataType::Upgrade | DataType::User, false);
    EXPECT_TRUE(sent.empty());
    // Flags carry no order of their own, so the request follows the table: User, Time, Hero.
    dm->SaveData(DataType::Time | DataType::Hero | DataType::User, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<DataType>{DataType::User, DataType::Time, DataType::Hero}));
    dm->SaveData(DataType::All, true);
    EXPECT_EQ(sent[1], DataManager::SaveOrder());

    // Heroes are floored to level 1 before they are written.
    dm->Heroes()[0].lv = 0;
    dm->SaveData(DataType::Hero, false);
    // The floor is applied to the live list, not just to the written text.
    EXPECT_EQ(dm->Heroes()[0].lv, 1);
}

TEST_F(SaveDataTest, OfflineServerSaveWritesNothingAndOffersTheRestart) {
    ServerOnline();
    device().reachability = engine::NetworkReachability::NotReachable;
    dm->TimeData().doubleAtk = 30;
    dm->SaveData(DataType::Time, true);
    // Creating the player stored nothing under this key, so a value here could come only from the
    // refused save. The network check therefore has to run before the local write.
    EXPECT_FALSE(Stored(DataType::Time));
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "네트워크 연결을 확인해 주세요.");
    EXPECT_EQ(messages[0].leftText, "확인");
    EXPECT_EQ(messages[0].rightText, "");
    EXPECT_TRUE(messages[0].onLeft);

    dm->SaveData(DataType::Time, false);  // a local save needs no network
    EXPECT_TRUE(Stored(DataType::Time));
}

TEST_F(SaveDataTest, OnlyTheDuplicatedDeviceAnswerIsShown) {
    ServerOnline();
    dm->SaveData(DataType::User, true);
    dm->SaveData(DataType::User, true);
    dm->SaveData(DataType::User, true);
    ASSERT_EQ(results.size(), 3u);
    // The held callbacks are answered in the order of the saves. Success and an ordinary failure
    // with code 500 both stay silent.
    results[0](0, 0);
    results[1](1, 500);
    EXPECT_TRUE(messages.empty());
    results[2](1, 70000);  // failed request, code says another device took over
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "다른 기기에서 이 계정으로 접속했습니다. 처음 화면으로 돌아갑니다.");
    EXPECT_EQ(messages[0].leftText, "확인");
}
