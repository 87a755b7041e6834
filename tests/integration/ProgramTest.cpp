// The built client program against the real server: a headless guest start into the game scene,
// and a start with the server down.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include <rapidjson/document.h>

#include "base/Json.h"
#include "core/Preference.h"
#include "engine/testing/EngineFixture.h"
#include "net/NetworkManager.h"
#include "net/RESTfulApi.h"

namespace {

// The path is fixed when the tests are compiled, so the program must already be built in that
// tree.
std::string Client() { return std::string(VARNHOLD_BINARY_DIR) + "/src/app/varnhold"; }

class ProgramTest : public engine::testing::EngineFixture {
protected:
    // Also runs when an ASSERT leaves a test early. The body runs before the members are
    // destroyed, so the engine is down before the data folder goes.
    ~ProgramTest() override { ResetEngine(); }
    nettest::TempDir data;
};

TEST_F(ProgramTest, AutoGuestReachesTheGameAndTheServerHoldsEveryKind) {
    nettest::GameServer server;
    const auto out = data.Path() / "client.out";
    const int rc = nettest::RunProcess({Client(), "--headless", "--auto-guest", "--seconds", "10", "--data-dir",
                                        (data.Path() / "home").string(), "--server", server.Host(), "--cdn",
                                        server.Host()},
                                       out, data.Path() / "client.err", 120);
    const std::string printed = nettest::ReadFile(out);
    // Checked before anything is read from the data folder: after a failed run the steps below
    // would only report follow-up errors.
    ASSERT_EQ(rc, 0) << nettest::ReadFile(data.Path() / "client.err");
    EXPECT_NE(printed.find("scene loaded: Game"), std::string::npos) << printed;

    // Log in as that guest from the same device and read back what the server holds.
    Preference::OpenStore(data.Path() / "home");
    // The child process has ended, so its store can be opened here. The empty default turns a
    // missing id into a failure of the ASSERT below, not a login with no name.
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");
    Preference::CloseStore();
    ASSERT_FALSE(guest.empty());
    // Only the first 36 characters are taken, so a line end after the id is dropped. It has to be
    // set before the login request goes out.
    device().deviceId = nettest::ReadFile(data.Path() / "home" / "device_id").substr(0, 36);
    NetworkSettings::Configure(NetworkSettings::ForHosts(server.Host(), server.Host()));
    auto* net = Create("NetworkManager")->AddComponent<NetworkManager>();
    bool done = false;
    std::optional<::LobbyInfo> lobby;
    // The lobby is asked for only once the login has been answered. An ASSERT inside the callback
    // leaves just the callback: `done` then stays false and the wait below fails the test.
    net->Login(guest, "guest", [&](NetworkState state, std::optional<LoginInfo>) {
        ASSERT_EQ(state, NetworkState::NORMAL);
        net->LobbyInfo([&](NetworkState, std::optional<::LobbyInfo> info) {
            lobby = std::move(info);
            done = true;
        });
    });
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return done; }));
    ASSERT_TRUE(lobby);
    const LobbyUserData& d = lobby->UserData;
    EXPECT_TRUE(d.user && d.time && d.heroes && d.soldierInfo && d.upgrades && d.records && d.levelRewards &&
                d.timeRewards && d.dailyMissions && d.dailyShops && d.purchseRecord);
    ResetEngine();  // closes the kept-alive connection before the server stops
    // The settings are shared by the whole process, so the defaults are put back for the tests
    // that follow.
    NetworkSettings::Configure(NetworkSettings::ForHosts(NetworkSettings::DEFAULT_HOST, NetworkSettings::DEFAULT_HOST));
}

TEST_F(ProgramTest, WithTheServerDownTheClientStopsAtTheVersionCheckWithoutCrashing) {
    nettest::GameServer server(false);
    const std::string host = server.Host();
    // The address is read first and the server killed afterwards, so the client gets a well-formed
    // address where nothing answers.
    server.Kill();
    const int rc = nettest::RunProcess({Client(), "--headless", "--seconds", "5", "--data-dir",
                                        (data.Path() / "home").string(), "--server", host},
                                       data.Path() / "client.out", data.Path() / "client.err", 60);
    const std::string err = nettest::ReadFile(data.Path() / "client.err");
    EXPECT_EQ(rc, 0) << err;
    // The log text is matched letter for letter; a change to it in the client has to be made here
    // too.
    EXPECT_NE(err.find("Error on Check Spec Verison"), std::string::npos) << err;
    EXPECT_EQ(nettest::ReadFile(data.Path() / "client.out").find("scene loaded: Game"), std::string::npos);
}

// Both runs share one server and one home folder, so the second run starts from the state the
// first one left behind.
TEST_F(ProgramTest, PauseAndResumeFramesReachTheManagers) {
    nettest::GameServer server;
    const auto home = data.Path() / "home";
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv = {Client(), "--headless", "--auto-guest", "--seconds", "8", "--data-dir",
                                         home.string(), "--server", server.Host()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return nettest::RunProcess(argv, data.Path() / "client.out", data.Path() / "client.err", 120);
    };
    // Counts over the server's whole log, which covers both runs; a check on the second run alone
    // needs a count taken before it.
    auto count = [&](const std::string& what) {
        const std::string log = server.Log();
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    // Gives -1 when the file does not hold a JSON object with an array of reminders, so the 0
    // expected after the return cannot come from an unreadable file.
    auto scheduled = [&] {
        rapidjson::Document doc;
        doc.Parse(nettest::ReadFile(home / "notifications.json").c_str());
        return doc.IsObject() && doc["scheduled"].IsArray() ? static_cast<int>(doc["scheduled"].Size()) : -1;
    };

    // Left in the background at frame 420 (in the game scene): everything saved, reminders set.
    ASSERT_EQ(run({"--pause-at", "420"}), 0) << nettest::ReadFile(data.Path() / "client.err");
    // The counts below only mean something if the pause fell into the game scene, so reaching it
    // is a precondition.
    ASSERT_NE(nettest::ReadFile(data.Path() / "client.out").find("scene loaded: Game"), std::string::npos);
    EXPECT_EQ(count("POST /quilmark/users/data/save"), 3);  // the new player, the pause, the quit
    EXPECT_EQ(scheduled(), 7);

    // Back at frame 440: the reminders are cancelled and the clock is asked again.
    const int timesBefore = count("POST /quilmark/time");
    ASSERT_EQ(run({"--pause-at", "420", "--resume-at", "440"}), 0);
    EXPECT_EQ(scheduled(), 0);
    EXPECT_EQ(count("POST /quilmark/time"), timesBefore + 2);  // at start and after the return
    ResetEngine();
}

}  // namespace
