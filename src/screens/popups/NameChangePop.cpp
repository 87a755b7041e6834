/*
 * Checks a new nickname in the client, sends it to the server and hands the accepted name to the
 * caller's callback. OnClickChange tests price, empty input and forbidden words in that order, and
 * the first failure ends the attempt before the loading popup opens. From there OnServerAnswer
 * takes over, closing the loading popup and either showing a toast or calling `changed` and
 * hiding. The buttons and the price test both follow isFree, which Show sets.
 */
#include "screens/popups/NameChangePop.h"

#include "design/LanguageManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/NetworkManager.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/popups/UiSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(NameChangePop);

namespace {

std::string Text(LanguageID id) {
    const LanguageManager* texts = LanguageManager::Instance();
    return texts != nullptr ? texts->GetText(id) : std::string();
}

}  // namespace

NameChangePop* NameChangePop::ShowPop(std::function<void(const std::string&)> changed, bool isFree) {
    auto* pop = GetInstantiateComponent<NameChangePop>("UI/Popups/NameChangePop");
    if (pop != nullptr) pop->Show(std::move(changed), isFree);
    return pop;
}

void NameChangePop::Show(std::function<void(const std::string&)> onChanged, bool free) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    changed = std::move(onChanged);
    isFree = free;
    if (closeButton) closeButton->SetActive(!isFree);
    if (freeButton) freeButton->SetActive(isFree);
    if (payButton) payButton->SetActive(!isFree);
    // Pushes the field's current text through SetLocalizedText, so the label is set the same way
    // as the other texts.
    if (inputField && inputField->textComponent) SetLocalizedText(*inputField->textComponent, inputField->text());
}

// Splits at line feeds and stops at the first empty line: "#x", "foo", "", "bar" gives only "foo".
std::vector<std::string> NameChangePop::ReadWords(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the carriage return of a CRLF file; otherwise a blank line would hold "\r" and not
        // end the list, and words would carry a character no name matches.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        if (line[0] != '#') words.push_back(std::move(line));
        start = end + 1;
    }
    return words;
}

bool NameChangePop::ContainsForbidden(const std::string& name, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        // An empty word would match every name; ReadWords stops at an empty line, so it returns
        // none.
        if (name.find(word) != std::string::npos) return true;
    }
    return false;
}

void NameChangePop::OnClickChange() {
    UiSound::Click();
    const DataManager* dm = DataManager::Instance();
    // Without a DataManager the balance is unknown, and a paid change is treated as unaffordable.
    // Exactly 100 jewels is enough.
    if (!isFree && (dm == nullptr || dm->Jewel() < PRICE)) {
        // The buttons act later, when this popup may already be destroyed, so the lambdas hold a
        // weak handle and test it.
        engine::Weak<NameChangePop> self = this;
        MessagePop::ShowPop(
            Text(LanguageID::MSG_NOT_ENOUGH_JEWEL), Text(LanguageID::COMMON_NO),
            [self] {
                if (self) self->Hide();
            },
            Text(LanguageID::COMMON_YES), [self] {
                if (self) self->Hide();
                if (const auto& showShop = PlayerHooks::Get().showShop) showShop(PlayerHooks::SHOP_TAB_JEWEL);
            });
        return;
    }
    const std::string name = inputField ? inputField->text() : std::string();
    if (name.empty()) {
        ToastPop::ShowPop(MSG_EMPTY, ToastPop::Duration::NORMAL);
        return;
    }
    const std::optional<std::string> list = engine::Resources::LoadText(forbiddenWords);
    if (!list) Debug::LogError("the forbidden-word list " + forbiddenWords + " is missing");
    if (ContainsForbidden(name, ReadWords(list.value_or("")))) {
        ToastPop::ShowPop(MSG_FORBIDDEN, ToastPop::Duration::NORMAL);
        return;
    }
    // Each way on from here has to close the loading popup again: OnServerAnswer does it first
    // thing, and the callback does it when this popup is gone.
    LoadingPop::ShowPopup();
    NetworkManager* net = NetworkManager::Instance();
    if (net == nullptr) {
        // Reuses the network failure path, so a missing manager ends in the same toast as a failed
        // call.
        OnServerAnswer(static_cast<int>(NetworkState::ERROR), 0, name);
        return;
    }
    engine::Weak<NameChangePop> self = this;
    net->ChangeNickname(name, [self, name](NetworkState state, int code) {
        if (self) {
            self->OnServerAnswer(static_cast<int>(state), code, name);
        } else {
            LoadingPop::HidePopup();
        }
    });
}

void NameChangePop::OnServerAnswer(int state, int code, const std::string& name) {
    LoadingPop::HidePopup();
    // The code is looked at only when the call itself went through. Both failures return without
    // hiding, so the player can try again in the same popup.
    if (state != static_cast<int>(NetworkState::NORMAL)) {
        ToastPop::ShowPop(Text(LanguageID::MSG_CHECK_NETWORK), ToastPop::Duration::NORMAL);
        return;
    }
    if (code != static_cast<int>(NetworkCode::NORMAL)) {
        ToastPop::ShowPop(MSG_TAKEN, ToastPop::Duration::NORMAL);
        return;
    }
    if (changed) changed(name);
    Hide();
}
