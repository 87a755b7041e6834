// The common dialog of the whole game: a message with up to two buttons. By convention the first
// (left) button is "no" and the second (right) "yes"; one-button messages use the first.
//
//   MessagePop::ShowPop(texts.GetText(LanguageID::MSG_ASK_USE_JEWEL),
//                       texts.GetText(LanguageID::COMMON_NO), nullptr,
//                       texts.GetText(LanguageID::COMMON_YES), [this] { Buy(); });
//
// Remarks: a message without buttons closes on a backdrop tap; with any button only its buttons
// close it. A button press runs its callback once, then closes the popup over 0.2 s.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class MessagePop : public UEPopup {
public:
    using Callback = std::function<void()>;

    // ---- layout
    engine::Weak<engine::Text> msgText;
    engine::Weak<engine::GameObject> leftBtn;
    engine::Weak<engine::Text> leftBtnText;
    engine::Weak<engine::GameObject> rightBtn;
    engine::Weak<engine::Text> rightBtnText;

    /// Creates the popup from "UI/Popups/MessagePop" and opens it; a button whose text is absent is hidden.
    static MessagePop* ShowPop(std::optional<std::string> msg, std::optional<std::string> leftBtnTextValue,
                               Callback leftBtnCallback, std::optional<std::string> rightBtnTextValue = std::nullopt,
                               Callback rightBtnCallback = nullptr);

    using UEPopup::Show;
    /// Base Show(0.2, true), then the texts (in the current language's font) and the buttons.
    void Show(std::optional<std::string> msg, std::optional<std::string> leftBtnTextValue, Callback leftBtnCallback,
              std::optional<std::string> rightBtnTextValue, Callback rightBtnCallback);

    void OnClickLeftButton() { Press(leftBtnCallback_); }
    void OnClickRightButton() { Press(rightBtnCallback_); }

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("msgText", msgText);
        v.Field("leftBtn", leftBtn);
        v.Field("leftBtnText", leftBtnText);
        v.Field("rightBtn", rightBtn);
        v.Field("rightBtnText", rightBtnText);
        v.Method("OnClickLeftButton", [this] { OnClickLeftButton(); });
        v.Method("OnClickRightButton", [this] { OnClickRightButton(); });
    }

private:
    void Press(const Callback& callback);
    Callback leftBtnCallback_;
    Callback rightBtnCallback_;
};
