// The hero's model in the hero and arrival popups: the hero's body picture in a UI area, scale 1 at
// the area's centre, turned about the vertical axis by horizontal drags over the area. Also the
// small views both popups share (kingdom mark, star row).
#pragma once

#include <vector>

#include "design/DesignEnums.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"

class HeroModelView : public engine::Behaviour, public engine::BeginDragHandler, public engine::DragHandler {
public:
    // ---- layout
    engine::Weak<engine::RectTransform> model;  // turned by drags
    engine::Weak<engine::Image> modelImage;     // the body picture
    float degreesPerPixel = 0.5f;               // turn per screen pixel of horizontal drag

    /// Shows hero `heroId` facing front.
    void SetHero(int heroId);
    /// The current turn about the vertical axis, in degrees.
    float Yaw() const { return yaw_; }

    void OnBeginDrag(engine::PointerEvent& e) override { e.Use(); }
    void OnDrag(engine::PointerEvent& e) override;

    // ---- shared views
    /// The mark letter ("W", "C", "O") and the mark picture when the art has one.
    static void ShowNation(engine::Text* text, engine::Image* image, NationType nation);
    /// `lit` of the stars shown in colour `on`, the rest of the first `shown` in `off`, others hidden.
    static void ShowStars(const std::vector<engine::Weak<engine::Image>>& stars, int shown, int lit,
                          engine::Color on, engine::Color off);
    /// The sprite of the hero's picture (the art sheet's name without a picture manager).
    static std::string HeroPicture(int heroId);

    template <class V>
    void Reflect(V& v) {
        v.Field("model", model);
        v.Field("modelImage", modelImage);
        v.Field("degreesPerPixel", degreesPerPixel);
    }

private:
    float yaw_ = 0.0f;
};
