// Base of the full-screen lobby pages: a layout object whose `body` is shown while it is open.
// The battle HUD calls Init() once per page, ShowPage() from its menu buttons and RefreshData()
// on every page after a data change; a closed page catches up when it is next shown.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"

class PageUI : public engine::Behaviour {
public:
    engine::Weak<engine::GameObject> body;  // shown while the page is open; set by the layout

    /// Once, at start: InitData().
    void Init() { InitData(); }
    /// UpdateData() then Show().
    void ShowPage();
    /// Hide(); bound to the page's close button.
    void OnClickHidePage() { Hide(); }
    /// UpdateData(), only while the page is open.
    void RefreshData();
    /// True while `body` is active.
    bool IsOpen() const;

    /// Activates `body`. Overrides call this base version.
    virtual void Show();
    /// Deactivates `body`. Overrides call this base version.
    virtual void Hide();
    virtual void InitData() {}
    virtual void UpdateData() {}

    template <class V>
    void Reflect(V& v) {
        v.Field("body", body);
        v.Method("Init", [this] { Init(); });
        v.Method("ShowPage", [this] { ShowPage(); });
        v.Method("OnClickHidePage", [this] { OnClickHidePage(); });
        v.Method("RefreshData", [this] { RefreshData(); });
    }
};
