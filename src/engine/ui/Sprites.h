// Pictures by name for images and sprite renderers. The engine never makes pictures itself: the
// app wires a provider (the art generator), code and tests add pictures of their own to the
// library, and the renderer uploads each name once as a texture.
//
//   engine::Sprites::SetProvider(std::make_shared<engine::LibraryImageProvider<art::ArtLibrary>>(library));
//   engine::Sprites::Add("UI/white", engine::SpriteImage::Solid(4, 4, {255, 255, 255, 255}));
//   std::optional<engine::ImageView> v = engine::Sprites::Find("Soldier/S_001");
//
// A name added with Add shadows the provider's picture of the same name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

/// A picture borrowed from its owner: RGBA8 rows top to bottom, straight alpha, no row padding.
/// Valid as long as the provider that returned it keeps the picture (see Sprites::Find).
struct ImageView {
    int width = 0;
    int height = 0;
    const uint8_t* rgba = nullptr;  // width * height * 4 bytes
    Vector2 pivot{0.5f, 0.5f};      // fraction of the size, from the bottom-left corner
    std::array<int, 4> border{};    // 9-slice borders in pixels: left, bottom, right, top; all 0 = none
    uint64_t version = 0;           // changes when the picture under a name is replaced

    bool empty() const { return width <= 0 || height <= 0 || rgba == nullptr; }
    bool sliced() const { return border[0] + border[1] + border[2] + border[3] > 0; }
};

/// An owned picture.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Vector2 pivot{0.5f, 0.5f};
    std::array<int, 4> border{};  // left, bottom, right, top

    /// A width x height picture of one colour (channels 0..255).
    static SpriteImage Solid(int width, int height, std::array<uint8_t, 4> rgba);
};

class ImageProvider {
public:
    virtual ~ImageProvider() = default;
    /// The picture of `name`, or nullopt. The view stays valid until the provider is destroyed.
    virtual std::optional<ImageView> Find(std::string_view name) = 0;
};

/// Adapts any library with `const P* Get(std::string_view)` whose pictures have width, height,
/// pixels (RGBA8), pivotX/pivotY (from the top-left) and slice {left, top, right, bottom} — the
/// art generator's shape — without the engine depending on it. The library must outlive this.
template <class Library>
class LibraryImageProvider final : public ImageProvider {
public:
    explicit LibraryImageProvider(Library& library) : library_(library) {}
    std::optional<ImageView> Find(std::string_view name) override {
        const auto* p = library_.Get(name);
        if (p == nullptr || p->width <= 0 || p->height <= 0) return std::nullopt;
        ImageView v;
        v.width = p->width;
        v.height = p->height;
        v.rgba = p->pixels.data();
        v.pivot = {p->pivotX, 1.0f - p->pivotY};
        v.border = {p->slice[0], p->slice[3], p->slice[2], p->slice[1]};
        return v;
    }

private:
    Library& library_;
};

/// The process-wide picture registry (pictures outlive engines; tests call Clear()).
class Sprites {
public:
    /// Adds or replaces a picture under `name`.
    static void Add(std::string name, SpriteImage image);
    static bool Remove(std::string_view name);
    /// The picture of `name`: an added one, else the provider's; nullopt when neither has it.
    /// Transient: do not keep the view across a later Add/Remove/SetProvider.
    static std::optional<ImageView> Find(std::string_view name);
    /// Size in pixels, or (0,0) for an unknown name.
    static Vector2 Size(std::string_view name);
    static void SetProvider(std::shared_ptr<ImageProvider> provider);
    /// Removes every added picture and the provider.
    static void Clear();
    /// Changes whenever a picture is added, removed or the provider changes (texture caches).
    static uint64_t generation();
};

}  // namespace engine
