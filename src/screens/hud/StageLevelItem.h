// One marker of the level strip: the level number, or the boss or first-clear reward icon, and
// the progress of the level being played.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/STweenAlpha.h"
#include "ui/STweenPosition.h"
#include "ui/STweenScale.h"

class StageLevelItem : public engine::Behaviour {
public:
    static constexpr engine::Color PASSED_COLOR{0.55f, 0.55f, 0.58f, 1.0f};  // levels already played

    // ---- layout
    engine::Weak<engine::RectTransform> rectTransform;  // the marker's own rectangle
    engine::Weak<engine::GameObject> body;              // hidden for levels below 1
    engine::Weak<engine::CanvasGroup> bodyCanvas;       // the marker's opacity
    engine::Weak<engine::Text> levelText;
    engine::Weak<engine::GameObject> jewelObj;
    engine::Weak<engine::GameObject> coinObj;
    engine::Weak<engine::GameObject> bossObj;
    engine::Weak<STweenPositionX> tweenPosX;
    engine::Weak<STweenScale> tweenScale;
    engine::Weak<STweenAlpha> tweenAlpha;
    engine::Weak<engine::Image> gageImage;  // progress of the level being played

    // ---- state
    int level = 0;  // the level this marker shows

    /// Shows `level` at x = `position`, with `scale` as its scale and opacity.
    void SetData(int newLevel, float position, float scale);
    /// Slides (linear) to x = `position` with `scale` as its scale and opacity.
    void TweenTo(float position, float scale, float duration);
    int Level() const { return level; }
    float PositionX() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("rectTransform", rectTransform);
        v.Field("body", body);
        v.Field("bodyCanvas", bodyCanvas);
        v.Field("levelText", levelText);
        v.Field("jewelObj", jewelObj);
        v.Field("coinObj", coinObj);
        v.Field("bossObj", bossObj);
        v.Field("tweenPosX", tweenPosX);
        v.Field("tweenScale", tweenScale);
        v.Field("tweenAlpha", tweenAlpha);
        v.Field("gageImage", gageImage);
    }

protected:
    /// The progress fill.
    void Update() override;

private:
    void SetScale(float scale);
    void ShowLevel();
};
