// Places the active children of a list container top to bottom in sibling order, `columns` to a
// row, and fits the container's height to them, so that a page only has to create its rows and
// set their sibling index. A child that is itself a list is placed after it has fitted itself.
#pragma once

#include "engine/math/MathJson.h"
#include "engine/math/Vector2.h"
#include "engine/objects/Behaviour.h"

class LobbyListLayout : public engine::Behaviour {
public:
    int columns = 1;                  // children per row
    engine::Vector2 spacing{0, 0};    // canvas units between cells (x) and rows (y)
    float paddingTop = 0;             // above the first row
    float paddingBottom = 0;          // below the last row
    bool fitHeight = true;            // the container's height follows its rows

    /// Places the children now (the page calls it after a rebuild; LateUpdate keeps it true).
    void Arrange();

    template <class V>
    void Reflect(V& v) {
        v.Field("columns", columns, {.min = 1});
        v.Field("spacing", spacing);
        v.Field("paddingTop", paddingTop);
        v.Field("paddingBottom", paddingBottom);
        v.Field("fitHeight", fitHeight);
    }

protected:
    void LateUpdate() override { Arrange(); }
};
