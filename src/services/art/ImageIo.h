// Pictures in and out of SDL: surfaces for the renderer, PNG and JPEG files for tools and the server.
#pragma once

#include <memory>
#include <string>

#include "services/art/Image.h"

struct SDL_Surface;

namespace art {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// A copy of the picture as an RGBA32 surface (SDL_PIXELFORMAT_RGBA32, blend mode BLEND); null on failure.
/// Turn it into a texture with SDL_CreateTextureFromSurface.
SurfacePtr ToSurface(const Image& img);
/// Writes a PNG file; false (and the SDL error logged) on failure.
bool SavePng(const Image& img, const std::string& path);
/// Writes a JPEG file at `quality` 0..100 (alpha is dropped).
bool SaveJpg(const Image& img, const std::string& path, int quality = 90);
/// Reads a PNG or JPEG file back (tests, tools); empty image on failure.
Image LoadImageFile(const std::string& path);

}  // namespace art
