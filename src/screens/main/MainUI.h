// The title and login screen: checks the design-data version, takes the design data from the
// cache or downloads it, logs the guest in (showing the guest-login button on a first start),
// hands the lobby answer to the player data and moves to the game scene. Each stage starts the
// next from its completion; every failure stops the flow with one log line.
#pragma once

#include <optional>
#include <string>

#include "base/Enum.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class MainUI : public engine::Behaviour {
public:
    BASE_NESTED_ENUM(Stage, int, CheckingVersion = 0, Downloading = 1, WaitingForGuest = 2, LoggingIn = 3,
                     LoadingLobby = 4, EnteringGame = 5, Stopped = 6)

    // ---- layout
    std::string bg_url;  // the title picture; empty = the configured content host's
    engine::Weak<engine::Image> bgImage;
    engine::Weak<engine::Text> versionText;
    engine::Weak<engine::Text> guideText;
    engine::Weak<engine::GameObject> guestLoginButtonObj;

    /// The guest-login button's handler: logs in with a new id.
    void OnClickGuestLogin();

    /// Where the flow is (tests and the bot read it).
    Stage stage() const { return stage_; }
    /// Presses the guest-login button through the event system as soon as it shows (--auto-guest).
    static inline bool autoGuest = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("bg_url", bg_url);
        v.Field("bgImage", bgImage);
        v.Field("versionText", versionText);
        v.Field("guideText", guideText);
        v.Field("guestLoginButtonObj", guestLoginButtonObj);
        v.Method("OnClickGuestLogin", [this] { OnClickGuestLogin(); });
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void CheckVersion();
    void DownloadSpecData();
    void Login();
    void GuestLogin(const std::string& guestId, bool storedGuest);
    /// `mayBeNew`: an answer without player data makes a new player (the server created the
    /// account at this login); otherwise such an answer is a failed load.
    void LoadLobby(bool mayBeNew);
    void EnterGame();
    void Stop(const char* logLine);
    void SetGuide(const std::string& text);
    void ShowGuestButton(bool show);
    void PressGuestButtonThroughEvents();

    Stage stage_ = Stage::CheckingVersion;
    int autoPressFrame_ = 0;  // 0 = no tap under way; 1 = finger down this frame
};
