/*
 * Runs the start of the program, from the title picture to the game scene, as a chain of server
 * requests. Each request's callback checks its answer and calls the next step: version, design
 * data if the cache does not fit, login, lobby data, scene change. stage_ records the step and
 * decides whether a press on the guest button counts. The callbacks hold the screen weakly and
 * give up when it is gone, and a failed request ends in Stop. Design data must be accepted before
 * the login, and player data set before the scene changes.
 */
#include "screens/main/MainUI.h"

#include "base/Debug.h"
#include "base/Uuid.h"
#include "core/Preference.h"
#include "core/Run.h"
#include "core/SceneManager.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "net/ImageCache.h"
#include "net/NetHooks.h"
#include "net/NetworkManager.h"
#include "player/DataManager.h"
#include "services/sound/SoundManager.h"

ENGINE_REGISTER_COMPONENT(MainUI);

namespace {

constexpr const char* kVersionFailed = "Error on Check Spec Verison";
constexpr const char* kLoadFailed = "Error on Load Spec Data";

void ApplyFont(engine::Text* text) {
    // Without a LanguageManager the text keeps the font it has. The caller must pass a text that
    // is not null.
    if (const LanguageManager* language = LanguageManager::Instance()) text->SetFont(static_cast<int>(language->GetFont()));
}

}  // namespace

void MainUI::Awake() {
    // The button stays hidden until Login finds no stored guest id, so a first login cannot be
    // pressed before the design data is ready.
    ShowGuestButton(false);
}

void MainUI::Start() {
    if (engine::Text* version = versionText.get()) {
        version->SetText("APP VER. " + engine::Device::version());
        ApplyFont(version);
    }
    std::string url = bg_url;
    // The template's own picture wins and the NetworkManager's is the fallback; with neither, no
    // load is started and the image is left alone.
    if (url.empty() && NetworkManager::Instance() != nullptr) url = NetworkManager::Instance()->titleImage;
    if (!url.empty()) {
        ImageCache::LoadSprite(ImageType::COMMON, url,
                               [image = bgImage](std::optional<ImageCache::Sprite> sprite, const std::string&) {
                                   engine::Image* target = image.get();
                                   // The picture may arrive after the screen has gone, hence the
                                   // weak image and this test. The native size is taken only when
                                   // a sprite came, as there is nothing to measure otherwise.
                                   if (target == nullptr) return;
                                   target->SetSprite(sprite ? sprite->name : std::string());
                                   target->SetEnabled(true);
                                   if (sprite) target->SetNativeSize();
                               });
    }
    // The loading indicator stays up across the following requests, until the flow waits for a
    // guest, enters the game or stops.
    NetHooks::Get().ShowLoading();
    SetGuide("데이터 확인중..");
    CheckVersion();
}

void MainUI::CheckVersion() {
    stage_ = Stage::CheckingVersion;
    NetworkManager* net = NetworkManager::Instance();
    if (net == nullptr) {
        Stop(kVersionFailed);
        return;
    }
    net->CheckVersion([self = engine::Weak<MainUI>(this)](NetworkState state, std::optional<VersionInfo> info) {
        MainUI* ui = self.get();
        if (ui == nullptr) return;
        if (state != NetworkState::NORMAL || !info) {
            ui->Stop(kVersionFailed);
            return;
        }
        SpecDataManager* spec = SpecDataManager::Instance();
        if (spec == nullptr) {
            ui->Stop(kLoadFailed);
            return;
        }
        // The server's version has to be set here first, because DownloadSpecData reads it back
        // from the manager.
        spec->SetSpecVersion(info->spec_version);
        const int cachedVersion = Preference::LoadPreference(Pref::SPEC_VERSION, 0);
        const std::string cached = Preference::LoadPreference(Pref::SPEC_DATA, "");
        // The cache counts only when the version matches and there is a text. With server version
        // 12, a cached 11 leads to a download, and so does a first start, where the version reads
        // as 0.
        if (cachedVersion != spec->SpecVersion() || cached.empty()) {
            ui->DownloadSpecData();
            return;
        }
        base::JsonErrors errors;
        if (!spec->AcceptDocumentJson(cached, &errors)) {
            // Only an accepted document is ever cached, so this is a damaged store: fetch it again.
            Debug::LogWarning("The cached design data is not usable; downloading it again");
            ui->DownloadSpecData();
            return;
        }
        ui->Login();
    });
}

void MainUI::DownloadSpecData() {
    stage_ = Stage::Downloading;
    SetGuide("데이터 다운로드 중..");
    // Both managers are used without a test here, so this may be called only after CheckVersion
    // has found them. The version is copied into the callback, so the number saved is the one that
    // was asked for.
    const int version = SpecDataManager::Instance()->SpecVersion();
    NetworkManager::Instance()->GetSpecData(version, [self = engine::Weak<MainUI>(this), version](NetworkState state,
                                                                                                 std::string text) {
        MainUI* ui = self.get();
        if (ui == nullptr) return;
        SpecDataManager* spec = SpecDataManager::Instance();
        if (state != NetworkState::NORMAL || spec == nullptr) {
            ui->Stop(kLoadFailed);
            return;
        }
        base::JsonErrors errors;
        // The text is parsed before it is saved, so a broken answer leaves the cached copy
        // untouched.
        if (!spec->AcceptDocumentJson(text, &errors)) {
            Debug::LogError("The design data of version " + std::to_string(version) + " does not parse: " +
                            (errors.empty() ? std::string() : errors.front().ToString()));
            ui->Stop(kLoadFailed);
            return;
        }
        // These two entries are a pair: CheckVersion takes the text as current when the number
        // matches, so neither may be written without the other.
        Preference::SavePreference(Pref::SPEC_VERSION, version);
        Preference::SavePreference(Pref::SPEC_DATA, text);
        if (engine::Text* label = ui->versionText.get()) {
            label->SetText("앱버전 " + engine::Device::version() + " 데이터버전 " + std::to_string(version));
            ApplyFont(label);
        }
        ui->Login();
    });
}

void MainUI::Login() {
    const std::string guestId = Preference::LoadPreference(Pref::GUEST_ID, "");
    if (!guestId.empty()) {
        // A stored id means a returning guest, who is logged in without a press; the flag lets
        // LoadLobby expect existing player data.
        GuestLogin(guestId, true);
        return;
    }
    stage_ = Stage::WaitingForGuest;
    NetHooks::Get().HideLoading();
    SetGuide("");
    ShowGuestButton(true);
}

void MainUI::OnClickGuestLogin() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClick();
    if (stage_ != Stage::WaitingForGuest && stage_ != Stage::Stopped) return;  // a login is already running
    // An account whose id this device cannot keep would be lost at the next start, and every
    // start would make another one: no new guest until the store takes writes again.
    if (Preference::Store().Degraded() && !Preference::Commit()) {
        Debug::LogError("No new guest: the device does not store preferences");
        // The stage is left as it was, so the button can be pressed again, and the commit is then
        // tried once more.
        return;
    }
    GuestLogin(base::NewUuid(), false);
}

void MainUI::GuestLogin(const std::string& guestId, bool storedGuest) {
    stage_ = Stage::LoggingIn;
    SetGuide("서버에 접속중..");
    NetHooks::Get().ShowLoading();
    NetworkManager::Instance()->Login(
        guestId, "guest",
        [self = engine::Weak<MainUI>(this), guestId, storedGuest](NetworkState state, std::optional<LoginInfo> info) {
            MainUI* ui = self.get();
            if (ui == nullptr) return;
            if (state != NetworkState::NORMAL || !info) {
                ui->Stop(kLoadFailed);
                return;
            }
            // The id is stored only after the server has accepted it, so a failed first login
            // leaves none behind and the next start offers the button again.
            Preference::SavePreference(Pref::GUEST_ID, guestId);
            Preference::Commit();  // the player's identity does not wait for the next commit
            // A fresh id may belong to a new account, and so may a stored one when the server
            // reports isNew. Only a stored id with isNew 0 gives false.
            ui->LoadLobby(!storedGuest || info->isNew != 0);
        });
}

void MainUI::LoadLobby(bool mayBeNew) {
    stage_ = Stage::LoadingLobby;
    NetworkManager::Instance()->LobbyInfo([self = engine::Weak<MainUI>(this), mayBeNew](
                                              NetworkState state, std::optional<::LobbyInfo> info) {
        MainUI* ui = self.get();
        if (ui == nullptr) return;
        DataManager* data = DataManager::Instance();
        if (state != NetworkState::NORMAL || !info || data == nullptr) {
            ui->Stop(kLoadFailed);
            return;
        }
        if (!info->UserData.user && !mayBeNew) {
            // A known account always has a player record: an answer without one is broken, and
            // a new player saved over it would wipe the account.
            Debug::LogError("The lobby answer of a known account holds no player data");
            ui->Stop(kLoadFailed);
            return;
        }
        const NetworkManager* net = NetworkManager::Instance();
        // The player data is handed over before EnterGame schedules the scene change, so it is in
        // place when the game scene loads.
        data->SetServerData(info->UserData, net != nullptr ? net->uid : 0);
        ui->EnterGame();
    });
}

void MainUI::EnterGame() {
    stage_ = Stage::EnteringGame;
    NetHooks::Get().HideLoading();
    SetGuide("전장에 진입 합니다.");
    ShowGuestButton(false);
    // The lambda captures nothing, so the delayed scene change does not depend on this screen
    // still being there.
    Run::After(0.5f, [] { Varnhold::SceneManager::MoveScene(Scene::Game, true, 0.2f); });
}

void MainUI::Stop(const char* logLine) {
    // A first-start login that failed leaves the button up: a new press tries with a new id.
    const bool buttonShown = guestLoginButtonObj.get() != nullptr && guestLoginButtonObj.get()->activeSelf();
    // A failed version check finds the button still hidden and gives Stopped; a failed first login
    // finds it shown and gives WaitingForGuest, the stage in which Update may press it by itself.
    stage_ = buttonShown ? Stage::WaitingForGuest : Stage::Stopped;
    NetHooks::Get().HideLoading();
    Debug::LogError(logLine);
}

void MainUI::SetGuide(const std::string& text) {
    if (engine::Text* guide = guideText.get()) {
        guide->SetText(text);
        ApplyFont(guide);
    }
}

void MainUI::ShowGuestButton(bool show) {
    if (engine::GameObject* button = guestLoginButtonObj.get()) button->SetActive(show);
}

void MainUI::Update() {
    if (!autoGuest) return;
    // A tap under way must be finished whatever the stage, so a finger that is down is tested
    // before the stage and the button's visibility.
    if (autoPressFrame_ > 0 || (stage_ == Stage::WaitingForGuest && guestLoginButtonObj.get() != nullptr &&
                                guestLoginButtonObj.get()->activeInHierarchy())) {
        PressGuestButtonThroughEvents();
    }
}

// Taps the button over two calls, the touch beginning in one and ending in the next, so that the
// press takes the same input path as a finger.
void MainUI::PressGuestButtonThroughEvents() {
    engine::GameObject* button = guestLoginButtonObj.get();
    const engine::Graphic* graphic = button != nullptr ? button->GetComponent<engine::Graphic>() : nullptr;
    if (graphic == nullptr) return;
    const auto corners = graphic->ScreenCorners();
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 40) and (300,
    // 120) give (200, 80).
    const engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    if (autoPressFrame_ == 0) {
        // A tap lands on whatever is on top: wait until nothing (a closing popup) covers the button.
        const auto hits = engine::EventSystem::RaycastAll(centre);
        // Only the topmost hit counts, and it may be a child of the button, such as its label.
        // Otherwise autoPressFrame_ stays 0 and Update tries again in the next frame.
        if (hits.empty() || hits.front().gameObject == nullptr ||
            !hits.front().gameObject->transform()->IsChildOf(button->transform())) {
            return;
        }
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, centre);
        autoPressFrame_ = 1;
    } else {
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, centre);
        autoPressFrame_ = 0;
        autoGuest = false;  // one press; a failed login leaves the button for the player
    }
}
