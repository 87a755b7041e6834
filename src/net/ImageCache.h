// Remote pictures with a copy on the device: a cached copy is reported at once, then the
// address is downloaded in the background and reported again (or reported absent on failure).
//
//   ImageCache::LoadSprite(ImageType::COMMON, url, [w = engine::Weak<engine::Image>(bg)](auto sprite, const std::string&) {
//       if (auto* image = w.get()) image->SetSprite(sprite ? sprite->name : "");
//   });
//
// The cache file is <persistent data>/<ImageType>/<last part of the address>, always PNG. A name
// that is empty, "." or "..", or holds a path separator, is never used as a file: such a picture
// is still downloaded and reported, just not cached.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/ImageType.h"

class ImageCache {
public:
    /// A picture registered with engine::Sprites under `name`, pivot at the centre.
    struct Sprite {
        std::string name;
        int width = 0;   // pixels
        int height = 0;
    };
    using OnLoadComplete = std::function<void(std::optional<Sprite> sprite, const std::string& imageURL)>;

    static void LoadSprite(ImageType type, std::string imageURL, OnLoadComplete onLoadComplete);

    /// The cache file name of an address (after its last "/"), or nullopt when it is refused.
    static std::optional<std::string> FileName(std::string_view imageURL);
    /// Where the picture of `imageURL` is cached, or nullopt when its name is refused.
    static std::optional<std::filesystem::path> CachePath(ImageType type, std::string_view imageURL);
    /// The sprite name a picture of `imageURL` is registered under.
    static std::string SpriteName(ImageType type, std::string_view imageURL);
};
