// The single waiting indicator shown during server calls. Shows are not counted: one HidePopup
// ends it however many ShowPopup calls came before.
#pragma once

#include "ui/UEPopup.h"

class LoadingPop : public UEPopup {
public:
    /// Creates and fades in the indicator unless one exists.
    static void ShowPopup();
    /// Fades out and forgets the indicator, if there is one.
    static void HidePopup();
    /// The indicator now, or nullptr. Transient.
    static LoadingPop* Current() { return current.get(); }

private:
    static inline engine::Weak<LoadingPop> current;
};
