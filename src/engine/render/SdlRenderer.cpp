#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "base/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/Sprites.h"

namespace engine {

namespace {

constexpr float kMinAspect = 9.0f / 20.0f;  // narrowest phone the layouts are made for
constexpr float kMaxAspect = 3.0f / 4.0f;   // widest

void Fail(std::string* error, const std::string& what) {
    Debug::LogError(what);
    if (error) *error = what;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(const Options& options, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (r->surface_ == nullptr) {
        Fail(error, std::string("offscreen renderer: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (r->renderer_ == nullptr) {
        Fail(error, std::string("offscreen renderer: ") + SDL_GetError());
        return nullptr;
    }
    if (!r->InitCommon(options, error)) return nullptr;
    r->OnResize(options.width, options.height);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindow(const Options& options, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail(error, std::string("window: no video: ") + SDL_GetError());
        return nullptr;
    }
    r->videoInit_ = true;
    // Touch and mouse arrive as themselves; neither is turned into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    r->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE);
    if (r->window_ == nullptr) {
        Fail(error, std::string("window: ") + SDL_GetError());
        return nullptr;
    }
    if (!options.forceSoftware) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, flags);
    }
    if (r->renderer_ == nullptr) {
        if (!options.forceSoftware) Debug::LogWarningFormat("window: no hardware renderer ({0}); drawing in software", SDL_GetError());
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (r->renderer_ == nullptr) {
        Fail(error, std::string("window: no renderer: ") + SDL_GetError());
        return nullptr;
    }
    if (!r->InitCommon(options, error)) return nullptr;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r->renderer_, &w, &h);
    r->OnResize(w, h);
    return r;
}

bool SdlRenderer::InitCommon(const Options& options, std::string* error) {
    fonts_ = std::make_shared<FontLibrary>(options.fontPath);
    if (!fonts_->ok()) {
        Fail(error, "renderer: the CJK font collection could not be opened (install fonts-noto-cjk)");
        return false;
    }
    previousMeasurer_ = TextMeasurer::Install(fonts_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, t] : sprites_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    sprites_.clear();
    texts_.clear();
    // Put the previous measurer back only if nobody replaced ours meanwhile.
    if (fonts_ && &TextMeasurer::Current() == fonts_.get()) TextMeasurer::Install(previousMeasurer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    fonts_.reset();
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlRenderer::OnResize(int windowWidth, int windowHeight) {
    outW_ = std::max(1, windowWidth);
    outH_ = std::max(1, windowHeight);
    float w = static_cast<float>(outW_), h = static_cast<float>(outH_);
    float vw = w, vh = h;
    if (window_ != nullptr) {
        if (w / h > kMaxAspect) vw = std::floor(h * kMaxAspect);
        else if (w / h < kMinAspect) vh = std::floor(w / kMinAspect);
    }
    viewport_ = Rect(std::floor((w - vw) * 0.5f), std::floor((h - vh) * 0.5f), vw, vh);
    Screen::SetSize(static_cast<int>(vw), static_cast<int>(vh));
}

SDL_Texture* SdlRenderer::SpriteTexture(const std::string& name) {
    if (spriteGeneration_ != Sprites::generation()) {
        for (auto& [n, t] : sprites_) SDL_DestroyTexture(t.texture);
        sprites_.clear();
        spriteGeneration_ = Sprites::generation();
    }
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.texture;
    SDL_Texture* tex = nullptr;
    if (auto view = Sprites::Find(name)) {
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, view->width, view->height);
        if (tex != nullptr) {
            SDL_UpdateTexture(tex, nullptr, view->rgba, view->width * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        } else {
            Debug::LogErrorFormat("renderer: texture for \"{0}\" failed: {1}", name, SDL_GetError());
        }
    }
    sprites_[name] = {tex, spriteGeneration_};  // a missing picture is remembered too
    return tex;
}

SDL_Texture* SdlRenderer::TextTexture(int font, int size, const std::string& text, int& w, int& h) {
    std::string key = std::to_string(FontLibrary::FaceIndex(font)) + ':' + std::to_string(size) + ':' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastFrame = frames_;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* face = fonts_->Face(font, size);
    if (face == nullptr) return nullptr;
    // White glyphs: the draw tints them, so one raster serves every colour of a text.
    SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (tex == nullptr) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    texts_[key] = {tex, w, h, frames_};
    return tex;
}

void SdlRenderer::TrimTextCache() {
    if (texts_.size() < 1024) return;
    // Texts not drawn for two seconds are likely gone (changing counters, closed popups).
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frames_ - it->second.lastFrame > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

/// Draws the command's quads with the renderer's blits when each is an axis-aligned rectangle of
/// one colour with axis-aligned texture coordinates (panels, boxes, billboards of an upright
/// camera): the software renderer's blits are many times faster than its triangle filler.
/// Returns false, having drawn nothing, when some quad is not of that kind.
bool SdlRenderer::DrawAsRects(const DrawCommand& c, SDL_Texture* tex, float H) {
    const auto& v = c.vertices;
    const auto& ix = c.indices;
    if (v.empty() || v.size() % 4 != 0 || ix.size() != v.size() / 4 * 6) return false;
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    for (size_t q = 0; q < v.size(); q += 4) {
        int b = static_cast<int>(q);
        const int* t = &ix[q / 4 * 6];
        if (t[0] != b || t[1] != b + 1 || t[2] != b + 2 || t[3] != b || t[4] != b + 2 || t[5] != b + 3) return false;
        const DrawVertex* p = &v[q];
        if (!near(p[0].position.x, p[1].position.x) || !near(p[2].position.x, p[3].position.x) ||
            !near(p[1].position.y, p[2].position.y) || !near(p[0].position.y, p[3].position.y))
            return false;
        if (!near(p[0].uv.x, p[1].uv.x) || !near(p[2].uv.x, p[3].uv.x) || !near(p[1].uv.y, p[2].uv.y) ||
            !near(p[0].uv.y, p[3].uv.y))
            return false;
        for (int k = 1; k < 4; ++k)
            if (!(p[k].color == p[0].color)) return false;
    }
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    for (size_t q = 0; q < v.size(); q += 4) {
        const DrawVertex* p = &v[q];
        float x0 = std::min(p[0].position.x, p[2].position.x), x1 = std::max(p[0].position.x, p[2].position.x);
        float y0 = std::min(p[0].position.y, p[2].position.y), y1 = std::max(p[0].position.y, p[2].position.y);
        SDL_FRect dst{x0, H - y1, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0) continue;
        SDL_Color col = ToSdl(p[0].color);
        if (tex == nullptr) {
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            continue;
        }
        // Which corner of the picture sits at the rectangle's left and top edges (flips).
        bool flipX = p[0].position.x > p[2].position.x ? p[0].uv.x < p[2].uv.x : p[0].uv.x > p[2].uv.x;
        bool flipY = p[0].position.y > p[2].position.y ? p[0].uv.y < p[2].uv.y : p[0].uv.y > p[2].uv.y;
        float u0 = std::min(p[0].uv.x, p[2].uv.x), u1 = std::max(p[0].uv.x, p[2].uv.x);
        float w0 = std::min(p[0].uv.y, p[2].uv.y), w1 = std::max(p[0].uv.y, p[2].uv.y);
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround((1 - w1) * th)),
                     std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                     std::max(1, static_cast<int>(std::lround((w1 - w0) * th)))};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    return true;
}

void SdlRenderer::DrawCommandNow(const DrawCommand& c) {
    const float H = viewport_.height;
    if (c.clip) {
        SDL_Rect r{static_cast<int>(std::floor(c.clip->xMin())), static_cast<int>(std::floor(H - c.clip->yMax())),
                   static_cast<int>(std::ceil(c.clip->width)), static_cast<int>(std::ceil(c.clip->height))};
        if (r.w <= 0 || r.h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    if (c.kind == DrawCommand::Kind::Clear) {
        SDL_Color col = ToSdl(c.clearColor);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_FRect r{c.area.xMin(), H - c.area.yMax(), c.area.width, c.area.height};
        SDL_RenderFillRectF(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    if (c.texture == DrawCommand::Texture::Text) {
        int w = 0, h = 0;
        SDL_Texture* tex = TextTexture(c.font, c.pixelSize, c.name, w, h);
        if (tex == nullptr) return;
        Vector2 ax = c.textAxisX * (c.textScale * static_cast<float>(w));
        Vector2 dn = c.textAxisDown * (c.textScale * static_cast<float>(h));
        if (std::fabs(ax.y) < 0.01f && std::fabs(dn.x) < 0.01f && ax.x > 0 && dn.y < 0) {
            SDL_Color col = ToSdl(c.textColor);
            SDL_FRect dst{c.textOrigin.x, H - c.textOrigin.y, ax.x, -dn.y};
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            return;
        }
        Vector2 p[4] = {c.textOrigin, c.textOrigin + ax, c.textOrigin + ax + dn, c.textOrigin + dn};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        SDL_Vertex v[4];
        SDL_Color col = ToSdl(c.textColor);
        for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, H - p[i].y}, col, uv[i]};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
        return;
    }
    SDL_Texture* tex = c.texture == DrawCommand::Texture::Sprite ? SpriteTexture(c.name) : nullptr;
    if (c.texture == DrawCommand::Texture::Sprite && tex == nullptr) return;  // unknown picture: nothing
    if (DrawAsRects(c, tex, H)) return;
    std::vector<SDL_Vertex> v(c.vertices.size());
    for (size_t i = 0; i < c.vertices.size(); ++i) {
        const DrawVertex& d = c.vertices[i];
        v[i] = {{d.position.x, H - d.position.y}, ToSdl(d.color), {d.uv.x, 1.0f - d.uv.y}};
    }
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), c.indices.data(),
                       static_cast<int>(c.indices.size()));
}

void SdlRenderer::Draw(const DrawList& list) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);  // letterbox bars and whatever no camera covers
    SDL_Rect vp{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y), static_cast<int>(viewport_.width),
                static_cast<int>(viewport_.height)};
    SDL_RenderSetViewport(renderer_, &vp);
    for (const DrawCommand& c : list.commands) DrawCommandNow(c);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::RenderFrame() {
    BuildDrawList(list_, static_cast<int>(viewport_.width), static_cast<int>(viewport_.height));
    Draw(list_);
    ++frames_;
    TrimTextCache();
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
}

std::optional<FrameCapture> SdlRenderer::Capture() {
    if (frames_ == 0) return std::nullopt;
    if (window_ != nullptr) {
        // A window's back buffer is gone after Present: draw the same scene again to read it.
        Draw(list_);
    }
    FrameCapture cap;
    cap.width = static_cast<int>(viewport_.width);
    cap.height = static_cast<int>(viewport_.height);
    cap.rgba.resize(static_cast<size_t>(cap.width) * cap.height * 4);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_Rect r{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y), cap.width, cap.height};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, cap.rgba.data(), cap.width * 4) != 0) {
        Debug::LogErrorFormat("renderer: reading pixels failed: {0}", SDL_GetError());
        return std::nullopt;
    }
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
    return cap;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    if (frames_ == 0) RenderFrame();
    auto cap = Capture();
    if (!cap) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cap->rgba.data(), cap->width, cap->height, 32, cap->width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        Debug::LogErrorFormat("screenshot {0}: {1}", path, SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Debug::LogErrorFormat("screenshot {0}: {1}", path, IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
