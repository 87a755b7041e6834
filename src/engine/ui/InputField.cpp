/*
 * Keeps the edited text as UTF-8 while counting the caret in code points, so each edit first maps
 * the caret to a byte offset. New text goes through Filter before it is stored, is then pushed to
 * the visible Text by ShowText, and is reported through onValueChanged last, so handlers see a
 * field that is already up to date. Focus follows the event system's selection: activating selects
 * the object, and OnDeselect ends the edit. Typed text and edit keys are ignored while the field
 * is not focused.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiState.h"

namespace engine {

namespace {
/// Byte offsets of every code point start, plus the end.
std::vector<size_t> CodePointStarts(const std::string& s) {
    // A byte of the form 10xxxxxx continues a code point, so it starts nothing. "aé" is the bytes
    // 61 C3 A9 and gives {0, 1, 3}; an empty string gives {0}, which CodePoints counts as 0.
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    out.push_back(s.size());
    return out;
}
int CodePoints(const std::string& s) { return static_cast<int>(CodePointStarts(s).size()) - 1; }
}  // namespace

std::string InputField::Filter(const std::string& t) const {
    std::string out;
    auto starts = CodePointStarts(t);
    int count = 0;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        std::string cp = t.substr(starts[k], starts[k + 1] - starts[k]);
        // Multi-byte code points leave c at 0, so they fail the digit and letter tests below but
        // pass in Standard fields.
        char c = cp.size() == 1 ? cp[0] : 0;
        if (!multiLine && (c == '\n' || c == '\r')) continue;
        // A minus is kept only as the first kept character: "-1-2a" becomes "-12".
        if (contentType == ContentType::IntegerNumber && !((c >= '0' && c <= '9') || (c == '-' && out.empty())))
            continue;
        if (contentType == ContentType::Alphanumeric &&
            !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            continue;
        // Only kept code points count toward the limit, so rejected ones use up no room.
        if (characterLimit > 0 && count >= characterLimit) break;
        out += cp;
        ++count;
    }
    return out;
}

void InputField::SetText(std::string t) {
    std::string f = Filter(t);
    // The caret is pulled back if the new text is shorter: caret 5 with "abc" becomes 3.
    caret_ = std::min(caret_, CodePoints(f));
    if (f == text_) {
        ShowText();
        return;
    }
    text_ = std::move(f);
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int p) {
    caret_ = std::clamp(p, 0, CodePoints(text_));
    blink_ = 0;
    ShowText();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    // Selecting comes before the typing flag is set, because another field that loses focus during
    // this call clears that shared flag in DeactivateInputField.
    if (EventSystem::currentSelectedGameObject() != gameObject()) EventSystem::SetSelectedGameObject(gameObject());
    if (focused_) return;
    focused_ = true;
    detail::Ui().typing = true;
    caret_ = CodePoints(text_);
    blink_ = 0;
    ShowText();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a nested or repeated call returns early and the event
    // fires once per edit.
    focused_ = false;
    if (auto* s = detail::TryUi()) s->typing = false;
    ShowText();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEvent&) { ActivateInputField(); }

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) return;
    auto starts = CodePointStarts(text_);
    size_t at = starts[static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(starts.size()) - 1))];
    std::string next = text_.substr(0, at) + utf8 + text_.substr(at);
    // The whole joined string is filtered, not just the new part, since the limit and the leading
    // minus depend on what surrounds the insertion.
    std::string f = Filter(next);
    if (f == text_) return;
    int added = CodePoints(f) - CodePoints(text_);
    text_ = std::move(f);
    // Moves by what was really added: "ab" with the caret at 1 and "xy" typed gives "axyb" and
    // caret 3.
    caret_ += std::max(0, added);
    blink_ = 0;
    ShowText();
    onValueChanged.Invoke(text_);
}

void InputField::OnEditKey(int keyCode) {
    if (!focused_) return;
    auto key = static_cast<KeyCode>(keyCode);
    auto starts = CodePointStarts(text_);
    int n = static_cast<int>(starts.size()) - 1;
    blink_ = 0;
    switch (key) {
        case KeyCode::Backspace:
            if (caret_ > 0) {
                // Erases all bytes of the code point before the caret: in "aé" with caret 2, two
                // bytes from offset 1.
                text_.erase(starts[static_cast<size_t>(caret_ - 1)], starts[static_cast<size_t>(caret_)] - starts[static_cast<size_t>(caret_ - 1)]);
                --caret_;
                ShowText();
                onValueChanged.Invoke(text_);
            }
            break;
        case KeyCode::Delete:
            if (caret_ < n) {
                text_.erase(starts[static_cast<size_t>(caret_)], starts[static_cast<size_t>(caret_ + 1)] - starts[static_cast<size_t>(caret_)]);
                ShowText();
                onValueChanged.Invoke(text_);
            }
            break;
        // SetCaretPosition clamps, so arrows at either end leave the caret in place.
        case KeyCode::LeftArrow: SetCaretPosition(caret_ - 1); break;
        case KeyCode::RightArrow: SetCaretPosition(caret_ + 1); break;
        case KeyCode::Home: SetCaretPosition(0); break;
        case KeyCode::End: SetCaretPosition(n); break;
        case KeyCode::Return:
            if (multiLine) {
                // Goes through the normal insert, so the limit and content type apply to the line
                // break too.
                OnTextInput("\n");
            } else {
                onSubmit.Invoke(text_);
                EventSystem::SetSelectedGameObject(nullptr);  // ends the edit (onEndEdit)
            }
            break;
        default: break;
    }
}

void InputField::ShowText() {
    if (Text* t = textComponent.get()) {
        t->SetText(text_);
        // The caret shows for the first half of each period: at 0.85 blinks per second, about 0.59
        // s on and 0.59 s off. A rate of 0 keeps it steadily on.
        bool caretOn = focused_ && (caretBlinkRate <= 0 || std::fmod(blink_ * caretBlinkRate, 1.0f) < 0.5f);
        t->SetCaretIndex(caretOn ? caret_ : -1);
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Reflect writes text_ directly, so the rules are applied here, without raising
    // onValueChanged.
    text_ = Filter(text_);
    ShowText();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    // Unscaled time keeps the caret blinking when the game's time scale is zero.
    blink_ += Time::unscaledDeltaTime();
    ShowText();
}

}  // namespace engine
