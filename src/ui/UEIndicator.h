// The row of dots under a paged scroll view: one per page, the current one lit.
#pragma once

#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "ui/STweenAlpha.h"

class UECenterOnChild;

class UEIndicatorItem : public engine::Behaviour {
public:
    engine::Weak<STweenAlpha> onImage;  // the lit image's fade; its duration comes from the layout

    /// Fades the lit image in (on) or out.
    void OnOff(bool on);

    template <class V>
    void Reflect(V& v) {
        v.Field("onImage", onImage);
    }
};

class UEIndicator : public engine::Behaviour {
public:
    engine::TemplateRef indicatorItemTemplate;  // the dot layout
    std::vector<engine::Weak<UEIndicatorItem>> items;

    /// Takes over the pager's onChange and creates one dot per page (dot 0 on).
    void Init(UECenterOnChild* centerOnChild);
    void OnChange(int cur, int last);

    template <class V>
    void Reflect(V& v) {
        v.Field("indicatorItemTemplate", indicatorItemTemplate);
    }
};
