/*
 * Copies pictures between Image buffers and SDL surfaces, and through SDL_image to and from files.
 * Both savers go through ToSurface, and the loader converts whatever was decoded to RGBA32 first,
 * so both directions move rows of width * 4 bytes in the same channel order.
 */
#include "services/art/ImageIo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "base/Debug.h"

namespace art {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

SurfacePtr ToSurface(const Image& img) {
    if (img.Empty()) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        Debug::LogError(std::string("art: SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
        return nullptr;
    }
    // Copied row by row because SDL may pad its rows: pitch can exceed width * 4, while Image rows
    // are packed.
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, img.At(0, y),
                    static_cast<size_t>(img.width) * 4);
    }
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
    return s;
}

bool SavePng(const Image& img, const std::string& path) {
    SurfacePtr s = ToSurface(img);
    // An empty picture gives a null surface, so it counts as a failure and no file is written.
    if (!s || IMG_SavePNG(s.get(), path.c_str()) != 0) {
        Debug::LogError("art: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool SaveJpg(const Image& img, const std::string& path, int quality) {
    SurfacePtr s = ToSurface(img);
    if (!s || IMG_SaveJPG(s.get(), path.c_str(), quality) != 0) {
        Debug::LogError("art: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

Image LoadImageFile(const std::string& path) {
    Image out;
    SurfacePtr raw(IMG_Load(path.c_str()));
    if (!raw) return out;
    SurfacePtr s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) return out;
    out.width = s->w;
    out.height = s->h;
    out.pixels.resize(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(out.At(0, y), static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, static_cast<size_t>(s->w) * 4);
    }
    return out;
}

}  // namespace art
