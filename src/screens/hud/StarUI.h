// A row of stars: `max` backgrounds with `cur` of them lit (hero screens).
#pragma once

#include <vector>

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"

class StarUI : public engine::Behaviour {
public:
    std::vector<engine::Weak<engine::GameObject>> starBgs;
    std::vector<engine::Weak<engine::Image>> stars;

    /// Background i shown when i < max; star i enabled when i < cur.
    void SetStar(int max, int cur);

    template <class V>
    void Reflect(V& v) {
        v.Field("starBgs", starBgs);
        v.Field("stars", stars);
    }
};
