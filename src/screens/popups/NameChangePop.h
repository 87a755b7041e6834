// Entry of the player's nickname: refused when empty or when it holds a forbidden word (the list
// shared with the server), then sent to the server, which may answer that it is taken.
//
//   NameChangePop::ShowPop([](const std::string& name) { /* spend, store, save */ }, isFree);
//
// Remarks: a paid change only checks the 100 jewels here; the caller's `changed` spends them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "ui/UEPopup.h"

class NameChangePop : public UEPopup {
public:
    static constexpr int64_t PRICE = 100;  // jewels of a paid change
    static constexpr const char* MSG_EMPTY = "넥네임을 입력하세요.";
    static constexpr const char* MSG_FORBIDDEN = "사용할 수 없는 단어가 포함되어 있습니다.";
    static constexpr const char* MSG_TAKEN = "이미 존재하는 넥네임 입니다.";

    // ---- layout
    engine::Weak<engine::InputField> inputField;
    engine::Weak<engine::GameObject> closeButton;      // only for a paid change
    engine::Weak<engine::GameObject> freeButton;       // the confirm of a free change
    engine::Weak<engine::GameObject> payButton;        // the confirm of a paid change
    std::string forbiddenWords = "design/forbidden-words.txt";  // asset path of the word list

    std::function<void(const std::string&)> changed;  // gets the accepted name
    bool isFree = false;

    static NameChangePop* ShowPop(std::function<void(const std::string&)> changed, bool isFree);

    using UEPopup::Show;
    void Show(std::function<void(const std::string&)> onChanged, bool free);

    /// A confirm button: the checks, then the server.
    void OnClickChange();

    /// The words of the list: from its start to its first empty line, comment lines (#) left out.
    static std::vector<std::string> ReadWords(const std::string& text);
    /// True when `name` holds any of `words` anywhere (exact, case-sensitive).
    static bool ContainsForbidden(const std::string& name, const std::vector<std::string>& words);

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("inputField", inputField);
        v.Field("closeButton", closeButton);
        v.Field("freeButton", freeButton);
        v.Field("payButton", payButton);
        v.Field("forbiddenWords", forbiddenWords);
        v.Method("OnClickChange", [this] { OnClickChange(); });
    }

private:
    void OnServerAnswer(int state, int code, const std::string& name);
};
