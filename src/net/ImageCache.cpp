/*
 * Loads remote pictures through a cache on disk. LoadSprite first tries the cached file and
 * reports it at once, then starts the Download routine whatever the cache gave. Download fetches
 * the address, decodes the bytes, writes them back as PNG and reports again. Both paths decode
 * with the same function and register under the same sprite name.
 */
#include "net/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "base/Debug.h"
#include "core/Run.h"
#include "engine/platform/Device.h"
#include "engine/ui/Sprites.h"
#include "net/HttpRequest.h"

namespace fs = std::filesystem;

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// Decodes PNG, JPEG or another format SDL_image knows into straight RGBA8; nullopt on failure.
std::optional<engine::SpriteImage> Decode(const std::string& bytes) {
    if (bytes.empty()) return std::nullopt;
    // The stream reads bytes in place, without a copy. The 1 given to IMG_Load_RW makes it close
    // rw, even when loading fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return std::nullopt;
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return std::nullopt;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return std::nullopt;
    engine::SpriteImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because a surface row may be padded. With width 3 and pitch
        // 16, row 2 is read from byte 32 and written to byte 24, leaving the result tightly
        // packed.
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rgba->w * 4, pixels + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    image.pivot = {0.5f, 0.5f};
    return image;
}

/// Writes the picture as PNG, replacing the file whole (written aside, then renamed).
bool WritePng(const engine::SpriteImage& image, const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;
    // The surface borrows the image's pixels and does not free them, so image must outlive it; the
    // const_cast only satisfies SDL's signature.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                          image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return false;
    const fs::path aside = file.string() + ".part";
    if (IMG_SavePNG(surface.get(), aside.c_str()) != 0) return false;
    fs::rename(aside, file, ec);
    if (ec) fs::remove(aside, ec);
    return !ec;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

ImageCache::Sprite Register(ImageType type, const std::string& url, engine::SpriteImage image) {
    // Width and height are read here, before the image is moved away on the next line.
    ImageCache::Sprite sprite{ImageCache::SpriteName(type, url), image.width, image.height};
    engine::Sprites::Add(sprite.name, std::move(image));
    return sprite;
}

// Parameters are taken by value so that they live in the coroutine across the wait. The request
// lives there too, so stopping the routine destroys it and abandons the transfer.
engine::Routine Download(ImageType type, std::string url, ImageCache::OnLoadComplete onLoadComplete) {
    std::optional<engine::SpriteImage> picture;
    if (engine::Device::internetReachability() != engine::NetworkReachability::NotReachable) {
        auto request = std::make_unique<net::HttpRequest>("GET", url);
        request->Send();
        co_await engine::WaitUntil([r = request.get()] { return r->isDone(); });
        // Redirects are not followed, so a 302 passes both checks and its body goes to Decode,
        // where it normally fails as no picture.
        if (!request->isNetworkError() && !request->isHttpError()) {
            picture = Decode(request->downloadedData());
            if (!picture) Debug::LogWarning("ImageCache: the picture at " + url + " does not decode");
        }
    }
    // Being offline, a failed request and undecodable bytes all end here. The nullopt can follow a
    // cached sprite that LoadSprite already reported.
    if (!picture) {
        if (onLoadComplete) onLoadComplete(std::nullopt, url);
        co_return;
    }
    // Writing comes before Register, which empties picture. A failed write only logs, and the
    // sprite is still reported.
    if (auto path = ImageCache::CachePath(type, url)) {
        if (!WritePng(*picture, *path)) Debug::LogWarning("ImageCache: cannot write " + path->string());
    }
    ImageCache::Sprite sprite = Register(type, url, std::move(*picture));
    if (onLoadComplete) onLoadComplete(sprite, url);
}

}  // namespace

std::optional<std::string> ImageCache::FileName(std::string_view imageURL) {
    const size_t slash = imageURL.rfind('/');
    std::string_view name = slash == std::string_view::npos ? imageURL : imageURL.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // After the last "/" only a backslash or a NUL could still reach outside the directory.
    if (name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return std::nullopt;
    return std::string(name);
}

std::optional<fs::path> ImageCache::CachePath(ImageType type, std::string_view imageURL) {
    auto name = FileName(imageURL);
    if (!name) return std::nullopt;
    const fs::path dir = fs::path(engine::Device::persistentDataPath()) / base::EnumName(type);
    const fs::path file = dir / *name;
    // The name has no separator, so the file's directory is the cache directory itself.
    if (file.parent_path() != dir) return std::nullopt;
    return file;
}

// Uses the whole address, not just its last part, so two addresses ending in the same file name
// get different sprites.
std::string ImageCache::SpriteName(ImageType type, std::string_view imageURL) {
    return "Remote/" + base::EnumName(type) + "/" + std::string(imageURL);
}

// A cached picture is reported before this returns, so the callback may run twice. A missing or
// undecodable cache file is passed over silently and left to the download.
void ImageCache::LoadSprite(ImageType type, std::string imageURL, OnLoadComplete onLoadComplete) {
    if (auto path = CachePath(type, imageURL)) {
        if (auto bytes = ReadFile(*path)) {
            if (auto picture = Decode(*bytes)) {
                Sprite sprite = Register(type, imageURL, std::move(*picture));
                if (onLoadComplete) onLoadComplete(sprite, imageURL);
            }
        }
    } else {
        Debug::LogWarning("ImageCache: the address " + imageURL + " names no usable file; the picture is not cached");
    }
    // The address and callback are moved only here, after the cached path has finished using them.
    Run::Routine(Download(type, std::move(imageURL), std::move(onLoadComplete)));
}
