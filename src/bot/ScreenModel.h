// What the bot sees of one frame, read from the scene graph the way a player's eyes or a screen
// reader would: the buttons a finger could press now (name, label, rectangle on screen), the
// popups and pages that are open, and the board — every tile's centre on screen with the grade
// of the soldier drawn on it, the hero slots and the heroes' skill buttons. Nothing here acts: the
// bot acts only by touching the points this model gives.
//
//   ScreenModel screen = ScreenModel::Capture();
//   if (const SeenButton* b = screen.FindButton({"GuestLogin"})) touches.Tap(b->Centre());
//
// Screen points are pixels, origin bottom-left, y up (as Input and Camera use them).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/objects/GameObject.h"
#include "engine/ui/Button.h"

class UEPopup;

struct ScreenRect {
    engine::Vector2 min;
    engine::Vector2 max;
    engine::Vector2 Centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    bool Empty() const { return max.x - min.x < 1.0f || max.y - min.y < 1.0f; }
};

struct SeenButton {
    std::string name;     // the object's name ("AdContinueButton")
    std::string path;     // names from its canvas root down to it ("HUD/Spawn/Button")
    std::string label;    // every text drawn on it, joined with spaces
    std::string owner;    // name of the popup or page it sits on; empty for the HUD itself
    ScreenRect rect;
    engine::Weak<engine::Selectable> button;
    engine::Vector2 Centre() const { return rect.Centre(); }
    /// `word` appears in the path or the label (see ContainsWord).
    bool Says(std::string_view word) const;
};

struct SeenPopup {
    std::string name;  // the layout's root name, which is the popup's class ("DefeatPop")
    engine::Weak<UEPopup> popup;
    ScreenRect rect;   // its body, or the whole root
    std::string text;  // every text it shows, joined with spaces
    bool settled = false;  // fully open and not closing: what a person waits for before tapping
    std::vector<SeenButton> buttons;  // the pressable ones, top to bottom, left to right
};

struct SeenTile {
    int index = 0;
    engine::Vector2 screen;  // where a finger lands on it
    bool touchable = false;  // on screen and not covered by any UI element
    int grade = 0;           // grade of the soldier drawn on it; 0 for an empty tile
    int soldierId = 0;       // which soldier picture (the elite has its own)
};

struct SeenHeroSlot {
    int index = 0;
    engine::Vector2 screen;
    bool occupied = false;
};

class ScreenModel {
public:
    /// Reads the current scene. Call it between frames (the bot does, in the input phase).
    static ScreenModel Capture();

    std::string sceneName;
    std::vector<SeenButton> buttons;  // every pressable button on top of whatever it covers
    std::vector<SeenPopup> popups;    // open popups; the top one first
    std::vector<std::string> openPages;  // lobby pages whose body is showing; the top one first
    std::string topPageText;          // every text the top page shows, joined with spaces
    std::vector<SeenTile> tiles;      // in index order; empty outside the battle
    std::vector<SeenHeroSlot> heroSlots;
    std::vector<SeenButton> skillButtons;  // the heroes' charged skill buttons
    std::vector<std::string> toasts;  // texts of the short notices showing now
    bool battleRunning = false;       // a battle camera and a board are on screen

    /// The first pressable button (outside popups unless `inPopups`) whose name or label says any of `words`.
    const SeenButton* FindButton(std::initializer_list<std::string_view> words, bool inPopups = false) const;
    const SeenPopup* TopPopup() const { return popups.empty() ? nullptr : &popups.front(); }
    bool PageOpen() const { return !openPages.empty(); }
    bool ToastSays(std::string_view text) const;
};

/// An amount as the screens write it: "9,999", "25K", "1.5K", "10M"; "무료" (free) is 0. Nothing
/// for any other text. A shortened amount ("12.35K") is read to the precision it shows.
std::optional<long long> ReadShownAmount(std::string_view text);

/// The coins the status bar shows now, read from its label; nothing without a status bar. It
/// searches the scene, so call it when the amount is needed, not every frame.
std::optional<long long> CoinsOnStatusBar();

/// `word` appears in `text`, ASCII letter case ignored; a word that starts with a capital only
/// where a name part starts ("Ad" is in "AdButton" and "Video/Ad", not in "Upgrade").
bool ContainsWord(std::string_view text, std::string_view word);
