// Base of every item a recycling list shows; the list re-binds it to data indexes as it scrolls.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/objects/RectTransform.h"

class UEListComponent : public engine::Behaviour {
public:
    int Group() const { return group; }
    void SetGroup(int value) { group = value; }
    /// -1 = never bound.
    int Index() const { return index; }
    void SetIndex(int value) { index = value; }
    /// Its own rectangle (nullptr on a plain transform).
    engine::RectTransform* rectTransform() const { return gameObject()->rectTransform(); }

protected:
    int group = -1;
    int index = -1;
};

namespace engine {
struct TemplateRef;
}

/// Width and height of an item layout's root rectangle; (0, 0), logged, when it cannot be built.
engine::Vector2 MeasureItemTemplate(const engine::TemplateRef& layout);
