// A one-line (or multi-line) text entry: a tap focuses it, typed text (Input::InjectText or the
// keyboard) is inserted at the caret up to characterLimit code points, Backspace/Delete/arrows
// edit, Return submits (onSubmit, then onEndEdit) and a tap elsewhere ends the edit (onEndEdit).
// The text shows in textComponent with a blinking caret; placeholder shows while it is empty.
#pragma once

#include <string>

#include "base/Enum.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField final : public Selectable,
                         public PointerClickHandler,
                         public TextInputHandler {
public:
    BASE_NESTED_ENUM(ContentType, int32_t, Standard = 0, IntegerNumber = 2, Alphanumeric = 4)

    Weak<Text> textComponent;
    Weak<Graphic> placeholder;
    int characterLimit = 0;  // code points; 0 = no limit
    ContentType contentType = ContentType::Standard;
    bool multiLine = false;
    float caretBlinkRate = 0.85f;  // blinks per second
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    UIEvent<std::string> onSubmit;

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the limit and content type); raises onValueChanged when it changed.
    void SetText(std::string t);
    bool isFocused() const { return focused_; }
    /// Caret position in code points.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    /// Takes the keyboard (as a tap does) / gives it back (raises onEndEdit).
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEvent& e) override;
    void OnTextInput(const std::string& utf8) override;
    void OnEditKey(int keyCode) override;
    void OnDeselect() override;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v.Field("textComponent", textComponent);
        v.Field("placeholder", placeholder);
        v.Field("text", text_);
        v.Field("characterLimit", characterLimit, {.min = 0});
        v.Field("contentType", contentType, {.asName = true});
        v.Field("multiLine", multiLine);
        v.Field("caretBlinkRate", caretBlinkRate, {.min = 0});
        v.Field("onValueChanged", onValueChanged);
        v.Field("onEndEdit", onEndEdit);
        v.Field("onSubmit", onSubmit);
        v.Method("ActivateInputField", [this] { ActivateInputField(); });
        v.Method("DeactivateInputField", [this] { DeactivateInputField(); });
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// `t` cut to the content type and the limit.
    std::string Filter(const std::string& t) const;
    void ShowText();

    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
    float blink_ = 0;  // real seconds since the caret last moved
};

}  // namespace engine
