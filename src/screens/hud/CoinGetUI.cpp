/*
 * Shows a gained amount at a world position, lets it rise, then hands the object back to the pool.
 * Because objects are reused, Init sets the text, parent, scale and position anew each time.
 */
#include "screens/hud/CoinGetUI.h"

#include "base/Format.h"
#include "battle/ObjectPoolManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(CoinGetUI);

void CoinGetUI::Init(engine::Vector3 position, int64_t value) {
    target = position;
    hud::SetText(valueText.get(), base::Format("{0:n0}", value));
    GameUI* ui = GameUI::Instance();
    // The parent is set before the position, since an anchored position is relative to the parent.
    if (ui != nullptr) transform()->SetParent(ui->CharacterUIParent(), false);
    transform()->SetLocalScale({1, 1, 1});
    gameObject()->SetActive(true);
    const engine::Vector2 at = ui != nullptr ? ui->WorldToCanvasPosition(position) : engine::Vector2{0, 0};
    engine::RectTransform* rect = rectTransform ? rectTransform.get() : gameObject()->rectTransform();
    if (rect != nullptr) rect->SetAnchoredPosition(at);
    if (STweenAlpha* fade = tweenAlpha.get()) fade->Begin();
    if (STweenPositionY* rise = tweenPosY.get()) {
        rise->SetOnComplete([this] { OnRiseComplete(); });
        // Rises from the start height: at.y 120 with a riseHeight of 50 ends at 170.
        rise->Begin(at.y, at.y + riseHeight, EasingType::QuadEasingOut);
    } else {
        // Without a rise tween nothing would signal the end, so the object is given back at once.
        OnRiseComplete();
    }
}

void CoinGetUI::OnRiseComplete() {
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->ReturnObjectToPool(gameObject());
    } else {
        engine::Destroy(gameObject());  // no pool any more (the scene is closing)
    }
}
