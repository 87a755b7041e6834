// The loading popup, reached from the server client without depending on the screens that
// draw it. The screens layer fills the hooks at start; empty hooks show nothing. Messages go
// through PlayerHooks::showMessage, which the same layer fills.
#pragma once

#include <functional>

struct NetHooks {
    std::function<void()> showLoading;  // LoadingPop.ShowPopup()
    std::function<void()> hideLoading;  // LoadingPop.HidePopup()

    static NetHooks& Get();

    void ShowLoading() const {
        if (showLoading) showLoading();
    }
    void HideLoading() const {
        if (hideLoading) hideLoading();
    }
};
