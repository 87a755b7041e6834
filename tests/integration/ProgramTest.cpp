// The built client program against the real server: a headless guest start into the game scene,
// and a start with the server down.
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "base/Json.h"
#include "core/Preference.h"
#include "engine/testing/EngineFixture.h"
#include "net/NetworkManager.h"
#include "net/RESTfulApi.h"

namespace {

std::string Client() { return std::string(VARNHOLD_BINARY_DIR) + "/src/app/varnhold"; }

class ProgramTest : public engine::testing::EngineFixture {
protected:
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
    ASSERT_EQ(rc, 0) << nettest::ReadFile(data.Path() / "client.err");
    EXPECT_NE(printed.find("scene loaded: Game"), std::string::npos) << printed;

    // Log in as that guest from the same device and read back what the server holds.
    Preference::OpenStore(data.Path() / "home");
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");
    Preference::CloseStore();
    ASSERT_FALSE(guest.empty());
    device().deviceId = nettest::ReadFile(data.Path() / "home" / "device_id").substr(0, 36);
    NetworkSettings::Configure(NetworkSettings::ForHosts(server.Host(), server.Host()));
    auto* net = Create("NetworkManager")->AddComponent<NetworkManager>();
    bool done = false;
    std::optional<::LobbyInfo> lobby;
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
    NetworkSettings::Configure(NetworkSettings::ForHosts(NetworkSettings::DEFAULT_HOST, NetworkSettings::DEFAULT_HOST));
}

TEST_F(ProgramTest, WithTheServerDownTheClientStopsAtTheVersionCheckWithoutCrashing) {
    nettest::GameServer server(false);
    const std::string host = server.Host();
    server.Kill();
    const int rc = nettest::RunProcess({Client(), "--headless", "--seconds", "5", "--data-dir",
                                        (data.Path() / "home").string(), "--server", host},
                                       data.Path() / "client.out", data.Path() / "client.err", 60);
    const std::string err = nettest::ReadFile(data.Path() / "client.err");
    EXPECT_EQ(rc, 0) << err;
    EXPECT_NE(err.find("Error on Check Spec Verison"), std::string::npos) << err;
    EXPECT_EQ(nettest::ReadFile(data.Path() / "client.out").find("scene loaded: Game"), std::string::npos);
}

}  // namespace
