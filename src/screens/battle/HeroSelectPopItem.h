// One hero of the first-game choice: its grade stars, the card background of its grade, its
// picture, kingdom mark and name; a tap chooses it.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UEListComponent.h"

class HeroSelectPopItem : public UEListComponent {
public:
    // ---- layout
    std::vector<engine::Weak<engine::GameObject>> stars;  // the first `grade` shown
    engine::Weak<engine::Image> cardBgImage;
    engine::Weak<engine::Image> heroImage;
    engine::Weak<engine::Text> nationText;
    engine::Weak<engine::Image> nationImage;
    engine::Weak<engine::Text> nameText;

    int heroId = 0;

    /// Shows hero `id`; `onSelect(id)` runs when the item is tapped.
    void SetHero(int id, std::function<void(int)> onSelect);
    void OnClickSelect();

    template <class V>
    void Reflect(V& v) {
        v.Field("stars", stars);
        v.Field("cardBgImage", cardBgImage);
        v.Field("heroImage", heroImage);
        v.Field("nationText", nationText);
        v.Field("nationImage", nationImage);
        v.Field("nameText", nameText);
        v.Method("OnClickSelect", [this] { OnClickSelect(); });
    }

private:
    std::function<void(int)> onSelect_;
};
