/*
 * Builds the dialog from which button texts are present, then keeps both answers as members until
 * a button is pressed. Both buttons go through Press, which plays the click, runs the answer and
 * starts the closing.
 */
#include "screens/common/MessagePop.h"

#include "engine/templates/ComponentRegistry.h"
#include "services/sound/SoundManager.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(MessagePop);

MessagePop* MessagePop::ShowPop(std::optional<std::string> msg, std::optional<std::string> leftBtnTextValue,
                                Callback leftBtnCallback, std::optional<std::string> rightBtnTextValue,
                                Callback rightBtnCallback) {
    auto* pop = GetInstantiateComponent<MessagePop>("UI/Popups/MessagePop");
    if (pop != nullptr) {
        pop->Show(std::move(msg), std::move(leftBtnTextValue), std::move(leftBtnCallback), std::move(rightBtnTextValue),
                  std::move(rightBtnCallback));
    }
    return pop;
}

void MessagePop::Show(std::optional<std::string> msg, std::optional<std::string> leftBtnTextValue,
                      Callback leftBtnCallback, std::optional<std::string> rightBtnTextValue,
                      Callback rightBtnCallback) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    // Presence decides, not content: an empty string still shows a button with a blank label,
    // while nullopt hides it.
    bool hasLeft = leftBtnTextValue.has_value();
    bool hasRight = rightBtnTextValue.has_value();
    if (leftBtn) leftBtn->SetActive(hasLeft);
    if (rightBtn) rightBtn->SetActive(hasRight);
    // A lone button stands in the middle of the panel rather than at one side of it.
    if (hasLeft != hasRight) {
        auto* lone = (hasLeft ? leftBtn : rightBtn).get();
        if (lone != nullptr && lone->rectTransform() != nullptr) {
            // Only x is reset; the height set in the layout is kept.
            lone->rectTransform()->SetAnchoredPosition({0, lone->rectTransform()->anchoredPosition().y});
        }
    }
    if (msgText) SetLocalizedText(*msgText, msg.value_or(""));
    if (leftBtnText) SetLocalizedText(*leftBtnText, leftBtnTextValue.value_or(""));
    if (rightBtnText) SetLocalizedText(*rightBtnText, rightBtnTextValue.value_or(""));
    leftBtnCallback_ = std::move(leftBtnCallback);
    rightBtnCallback_ = std::move(rightBtnCallback);
    // A backdrop tap closes without running an answer, so it is allowed only when there is no
    // button to press.
    canBackgroundClose = !hasLeft && !hasRight;
}

void MessagePop::Press(const Callback& callback) {
    // A second tap during the closing animation must not run the answer twice (a double purchase).
    if (!showing) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClick();
    // The parameter refers to a member of this popup. The copy keeps the function alive while it
    // runs, even if the answer replaces the stored callbacks or destroys the popup.
    Callback answer = callback;
    // An empty callback is allowed: the button then just closes the dialog.
    if (answer) answer();
    Hide(DEFAULT_TWEEN_DURATION, true);
}
