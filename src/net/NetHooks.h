// The loading popup, reached from the server client without depending on the screens that
// draw it. The client fills the hooks at start (src/app/GameWiring.cpp); empty hooks show
// nothing. Messages go through PlayerHooks::showMessage, wired in the same list.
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
