/*
 * Fills the loading and message hooks with lambdas that forward to the common popups, so the
 * callers of those hooks need not know the screens.
 */
#include "screens/main/MainScreenHooks.h"

#include "net/NetHooks.h"
#include "player/PlayerHooks.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/MessagePop.h"

namespace {
// PlayerMessage marks an absent button text by an empty string, while ShowPop takes an optional.
std::optional<std::string> Optional(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

void InstallMainScreenHooks() {
    NetHooks& net = NetHooks::Get();
    if (!net.showLoading) net.showLoading = [] { LoadingPop::ShowPopup(); };
    if (!net.hideLoading) net.hideLoading = [] { LoadingPop::HidePopup(); };
    PlayerHooks& player = PlayerHooks::Get();
    if (!player.showMessage) {
        player.showMessage = [](const PlayerMessage& m) {
            MessagePop::ShowPop(m.text, Optional(m.leftText), m.onLeft, Optional(m.rightText), m.onRight);
        };
    }
}
