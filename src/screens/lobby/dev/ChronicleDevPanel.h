// The chronicle page's development panel: plain buttons that jump levels, clear the level,
// grant heroes, coins and jewels and put soldiers on the board. It exists only in a development
// run (`varnhold --dev`, the device's isEditor) and lives inside the page's body, so it shows
// only while the page is open.
#pragma once

#include <functional>
#include <string>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"

class ChroniclePage;

class ChronicleDevPanel : public engine::Behaviour {
public:
    static constexpr const char* LAYOUT = "UI/Pages/Dev/ChronicleDevPanel";

    // ---- layout
    engine::Weak<engine::Text> toggleText;           // "SHOW" / "HIDE"
    engine::Weak<engine::GameObject> buttonsObj;     // the action buttons, shown while open
    engine::Weak<engine::Transform> buttonsTransform;  // their container
    engine::TemplateRef buttonTemplate;              // a plain button with a "Label" text

    engine::Weak<ChroniclePage> page;

    /// Puts the panel into the page's body once, in a development run only.
    static void AttachInDevelopment(ChroniclePage& page);

    /// "SHOW"/"HIDE": opens or closes the action buttons (the page's showEdit).
    void OnClickToggle();

    // ---- the actions
    static void StartLevel(int lv);
    static void StartPreviousLevel();
    static void StartNextLevel();
    static void ClearLevel();
    static void AllHero();
    static void AddCoin();
    static void AddJewel();
    static void SpawnSoldier(int id);

    template <class V>
    void Reflect(V& v) {
        v.Field("toggleText", toggleText);
        v.Field("buttonsObj", buttonsObj);
        v.Field("buttonsTransform", buttonsTransform);
        v.Field("buttonTemplate", buttonTemplate);
        v.Method("OnClickToggle", [this] { OnClickToggle(); });
    }

protected:
    void Start() override;

private:
    void AddButton(const std::string& label, std::function<void()> action);
    void ShowState();
};
