/*
 * Holds one process-wide table of named images and answers lookups from it first, then from an
 * optional provider. Each change to the table or the provider raises a shared generation counter,
 * which lets a caller notice that earlier results may be stale; each added image also keeps the
 * counter value of its addition as its version.
 */
#include "engine/ui/Sprites.h"

#include <map>

namespace engine {

namespace {
struct Registry {
    // The transparent comparator std::less<> allows lookups by string_view without building a
    // string.
    std::map<std::string, SpriteImage, std::less<>> images;
    std::map<std::string, uint64_t, std::less<>> versions;
    std::shared_ptr<ImageProvider> provider;
    uint64_t generation = 1;
};
Registry& R() {
    // Built on first use, so it is ready even when called during static initialisation.
    static Registry r;
    return r;
}
}  // namespace

SpriteImage SpriteImage::Solid(int width, int height, std::array<uint8_t, 4> rgba) {
    SpriteImage img;
    img.width = width;
    img.height = height;
    // Widening to size_t first keeps the product from overflowing int; 2 by 2 pixels take 16
    // bytes.
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (size_t c = 0; c < 4; ++c) img.rgba[i + c] = rgba[c];
    return img;
}

void Sprites::Add(std::string name, SpriteImage image) {
    Registry& r = R();
    ++r.generation;
    r.versions[name] = r.generation;
    // The name is moved last because the versions entry above still needs it.
    r.images.insert_or_assign(std::move(name), std::move(image));
}

bool Sprites::Remove(std::string_view name) {
    Registry& r = R();
    auto it = r.images.find(name);
    if (it == r.images.end()) return false;
    r.images.erase(it);
    ++r.generation;
    return true;
}

std::optional<ImageView> Sprites::Find(std::string_view name) {
    Registry& r = R();
    if (auto it = r.images.find(name); it != r.images.end()) {
        const SpriteImage& img = it->second;
        // An image with too few bytes for its size counts as not found, and the provider isn't
        // asked instead.
        if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4)
            return std::nullopt;
        ImageView v;
        v.width = img.width;
        v.height = img.height;
        // The view borrows the table's pixels, so it must not be used after that image is
        // replaced, removed or cleared.
        v.rgba = img.rgba.data();
        v.pivot = img.pivot;
        v.border = img.border;
        auto ver = r.versions.find(name);
        v.version = ver != r.versions.end() ? ver->second : 0;
        return v;
    }
    if (r.provider) return r.provider->Find(name);
    return std::nullopt;
}

Vector2 Sprites::Size(std::string_view name) {
    auto v = Find(name);
    return v ? Vector2{static_cast<float>(v->width), static_cast<float>(v->height)} : Vector2{};
}

void Sprites::SetProvider(std::shared_ptr<ImageProvider> provider) {
    R().provider = std::move(provider);
    ++R().generation;
}

void Sprites::Clear() {
    R().images.clear();
    R().versions.clear();
    R().provider.reset();
    // The counter goes on rather than restarting, so images added later never repeat an earlier
    // version.
    ++R().generation;
}

uint64_t Sprites::generation() { return R().generation; }

}  // namespace engine
