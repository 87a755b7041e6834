/*
 * Draws the engine's draw lists with SDL, into a window or a surface in memory. RenderFrame builds
 * the list and Draw walks it, sending runs marked as backdrops through a cached picture and the
 * other commands through DrawOne. From there a command either joins a batch of triangles fed from
 * atlas pages, or is drawn at once with blits, fills and triangles. Textures for pictures and
 * texts are made on first use and kept until their source changes, they go stale or the device is
 * reset. Positions arrive with y up and are flipped against the viewport height.
 */
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Clamps before scaling, so a value outside 0..1 saturates instead of wrapping in the 8-bit cast:
// 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

/// The surface and every picture share one layout, so SDL's software blits take their
/// same-format paths instead of converting pixel by pixel.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

constexpr int kAtlasSize = 2048;       // atlas pages, pixels a side
constexpr int kAtlasMaxPicture = 512;  // larger pictures keep a texture of their own
constexpr int kTextPageSize = 1024;    // text atlas pages, pixels a side
constexpr size_t kTextPages = 4;

/// A rectangle of screen pixels (y up) as window pixels inside a viewport `H` high (y down),
/// grown to whole pixels.
SDL_Rect ToPixels(const Rect& r, float H) {
    // The top edge comes from yMax, since y runs the other way in window pixels: in a viewport 800
    // high, a rectangle from y = 100 to 150 starts at row 650 and is 50 rows high.
    return {static_cast<int>(std::floor(r.xMin())), static_cast<int>(std::floor(H - r.yMax())),
            static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
}

/// The corners of a text command's raster of w x h pixels, clockwise from its top-left.
std::array<SDL_Vertex, 4> TextQuad(const DrawCommand& c, int w, int h, float H) {
    // The axes need not be level, so a tilted text gives a tilted quad. The texture coordinates
    // cover the whole raster; AddToBatch remaps them when the text sits in an atlas page.
    Vector2 ax = c.textAxisX * (c.textScale * static_cast<float>(w));
    Vector2 dn = c.textAxisDown * (c.textScale * static_cast<float>(h));
    const Vector2 p[4] = {c.textOrigin, c.textOrigin + ax, c.textOrigin + ax + dn, c.textOrigin + dn};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Color col = ToSdl(c.textColor);
    std::array<SDL_Vertex, 4> v;
    for (size_t i = 0; i < 4; ++i) v[i] = {{p[i].x, H - p[i].y}, col, uv[i]};
    return v;
}

bool AllOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

}  // namespace

// Returns null on failure, and the destructor frees whatever was made by then. window_ stays null,
// which the other methods take as the sign to skip letterboxing, redrawing for a capture and
// presenting.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(const Options& options, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, kPixelFormat);
    if (r->surface_ == nullptr) {
        Fail(error, std::string("offscreen renderer: cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    // The software renderer draws straight into surface_, whose pixels stay there after a frame,
    // so Capture can read them without drawing again.
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (r->renderer_ == nullptr) {
        Fail(error, std::string("offscreen renderer: ") + SDL_GetError());
        return nullptr;
    }
    if (!r->InitCommon(options, error)) return nullptr;
    r->OnResize(options.width, options.height);
    return r;
}

// Tries a hardware renderer first and falls back to SDL's software one, so a machine without
// acceleration can still get a window. On failure the destructor cleans up, as in CreateOffscreen.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindow(const Options& options, std::string* error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Fail(error, std::string("window: no video: ") + SDL_GetError());
        return nullptr;
    }
    // Set as soon as the subsystem is up, so the destructor balances this init with a quit even
    // when a later step fails.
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

// The last steps shared by both factories. renderer_ must exist already, because the drawing path
// is chosen from what it reports.
bool SdlRenderer::InitCommon(const Options& options, std::string* error) {
    fonts_ = std::make_shared<FontLibrary>(options.fontPath);
    if (!fonts_->ok()) {
        Fail(error, "renderer: the CJK font collection could not be opened (install fonts-noto-cjk)");
        return false;
    }
    // From here on text is measured with the same fonts that draw it. The measurer installed
    // before is kept so the destructor can hand it back.
    previousMeasurer_ = TextMeasurer::Install(fonts_);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // The software renderer fills triangles far more slowly than it blits, so it keeps to the
    // direct path unless batchGeometry asks for batches.
    batch_ = options.batchGeometry || (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// The order matters: textures belong to the renderer, and the renderer draws to the window or
// surface, so they are destroyed in that order, with the video subsystem released last. Members
// may still be null when a factory gave up halfway.
SdlRenderer::~SdlRenderer() {
    DestroyTextures();
    // Put the previous measurer back only if nobody replaced ours meanwhile.
    if (fonts_ && &TextMeasurer::Current() == fonts_.get()) TextMeasurer::Install(previousMeasurer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    fonts_.reset();
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Fits the viewport into the output and centres it. A 1920 x 1080 window has a ratio of 1.78,
// above 0.75, so the width becomes 1080 * 0.75 = 810 and the viewport starts at x = 555. A 450 x
// 1200 window, at 0.375, keeps its width and gets a height of 1000, starting at y = 100. An
// offscreen surface is used whole whatever its shape.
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
    // The engine's screen size is the viewport without the bars, in the same coordinates
    // SdlEventPump gives to pointer positions.
    Screen::SetSize(static_cast<int>(vw), static_cast<int>(vh));
}

// A reset can lose what render targets hold, so the backdrops are marked to be drawn again. After
// a device reset the other textures are lost too; they are dropped here, and the next frame makes
// the ones it needs.
void SdlRenderer::OnRenderReset(bool device) {
    for (BackdropTex& b : backdrops_) b.drawn = false;
    if (device) DestroyTextures();
}

// Empties the maps along with the textures, so no entry is left pointing at a destroyed one. What
// lies in an atlas belongs to its page, which the two clearing calls at the end destroy.
void SdlRenderer::DestroyTextures() {
    for (auto& [n, t] : sprites_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    for (BackdropTex& b : backdrops_) SDL_DestroyTexture(b.texture);
    sprites_.clear();
    texts_.clear();
    backdrops_.clear();
    ClearAtlas();
    ClearTextAtlas();
}

/// The picture in the surface's layout.
std::vector<uint8_t> SdlRenderer::Converted(const ImageView& view) {
    std::vector<uint8_t> pixels(static_cast<size_t>(view.width) * view.height * 4);
    SDL_ConvertPixels(view.width, view.height, SDL_PIXELFORMAT_RGBA32, view.rgba, view.width * 4, kPixelFormat,
                      pixels.data(), view.width * 4);
    return pixels;
}

// `argb` must be in kPixelFormat with rows of width * 4 bytes, as Converted returns it. The caller
// owns the texture; null means the failure was logged.
SDL_Texture* SdlRenderer::Upload(const std::string& name, const ImageView& view, const uint8_t* argb) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, view.width, view.height);
    if (tex == nullptr) {
        Debug::LogErrorFormat("renderer: texture for \"{0}\" failed: {1}", name, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, argb, view.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

// Finds a picture's texture or atlas place, making it on first use. The entry is returned by
// value, so later changes to sprites_ do not touch the caller's copy. Both pointers null means
// there is nothing to draw.
SdlRenderer::SpriteTex SdlRenderer::SpriteTexture(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    SpriteTex entry;
    if (auto view = Sprites::Find(name)) {
        std::vector<uint8_t> pixels = Converted(*view);
        entry.opaque = AllOpaque(view->rgba, static_cast<size_t>(view->width) * view->height);
        // Batched, a picture in an atlas page needs no texture of its own.
        if (batch_) PlaceInAtlas(entry, pixels.data(), view->width, view->height);
        if (entry.atlas == nullptr) entry.texture = Upload(name, *view, pixels.data());
    }
    sprites_[name] = entry;  // a missing picture is remembered too
    return entry;
}

// For batched pictures whose texture coordinates run outside 0..1. In an atlas page those would
// read the neighbours, so the picture gets a separate texture as well, kept in the same entry
// beside its atlas place.
SDL_Texture* SdlRenderer::OwnTexture(const std::string& name) {
    SpriteTex& entry = sprites_[name];
    if (entry.texture == nullptr) {
        if (auto view = Sprites::Find(name)) entry.texture = Upload(name, *view, Converted(*view).data());
    }
    return entry.texture;
}

// Finds or makes the raster of one text. The key joins face, size and text, as in "0:24:Hello", so
// fonts that resolve to one face share a raster. The pointer leads into texts_, where a later call
// may erase the entry, so callers use or copy it at once. A failure gives null and is not
// remembered, so the next draw tries again.
const SdlRenderer::TextTex* SdlRenderer::TextRaster(int font, int size, const std::string& text) {
    std::string key = std::to_string(FontLibrary::FaceIndex(font)) + ':' + std::to_string(size) + ':' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastFrame = frames_;
        return &it->second;
    }
    TTF_Font* face = fonts_->Face(font, size);
    if (face == nullptr) return nullptr;
    // White glyphs: the draw tints them, so one raster serves every colour of a text.
    SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return nullptr;
    TextTex entry{nullptr, nullptr, {}, s->w, s->h, frames_};
    if (batch_) PlaceText(entry, s);
    if (entry.atlas == nullptr) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        if (entry.texture != nullptr) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
    }
    SDL_FreeSurface(s);
    if (entry.texture == nullptr && entry.atlas == nullptr) return nullptr;
    return &(texts_[key] = entry);
}

/// Batched drawing: texts share atlas pages of their own. Their space is not reused one by one
/// (texts come and go all the time); when every page is full they all start empty and the texts
/// drawn next are rastered again.
void SdlRenderer::PlaceText(TextTex& entry, SDL_Surface* raster) {
    // A raster over 1023 pixels either way does not fit a page with its margin. The entry keeps a
    // null atlas, and TextRaster then makes a separate texture for it.
    if (raster->w + 1 > kTextPageSize || raster->h + 1 > kTextPageSize) return;
    SDL_Surface* argb = raster->format->format == kPixelFormat ? raster : SDL_ConvertSurfaceFormat(raster, kPixelFormat, 0);
    if (argb == nullptr) return;
    // One transparent pixel right of and below each text (the pages start transparent), so
    // filtering at an edge never reads a neighbour.
    const int w = raster->w + 1, h = raster->h + 1;
    int x = 0, y = 0;
    bool placed = false;
    for (AtlasPage& page : textAtlas_)
        if ((placed = page.Place(w, h, x, y))) {
            entry.atlas = page.texture;
            break;
        }
    // Pages are zeroed both when new and when restarted, because the margin around a text is not
    // written along with it and has to be transparent.
    const auto clearPage = [](SDL_Texture* tex) {
        const std::vector<uint32_t> clear(static_cast<size_t>(kTextPageSize) * kTextPageSize, 0u);
        SDL_UpdateTexture(tex, nullptr, clear.data(), kTextPageSize * 4);
    };
    if (!placed && textAtlas_.size() >= kTextPages) {
        FlushBatch();  // what is gathered still reads the pages as they are
        // Entries that point into the pages must go before the pages are wiped, or a cached text
        // would show whatever is written over it later.
        DropAtlasTexts();
        for (AtlasPage& page : textAtlas_) {
            clearPage(page.texture);
            page = {page.texture, kTextPageSize};
        }
    }
    // Adds a page while the limit allows. A failure sets atlasFailed_, which also stops
    // NewAtlasPage, so neither one tries and warns again for every text or picture.
    if (!placed && textAtlas_.size() < kTextPages && !atlasFailed_) {
        SDL_Texture* tex = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, kTextPageSize, kTextPageSize);
        if (tex != nullptr) {
            clearPage(tex);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            textAtlas_.push_back({tex, kTextPageSize});
        } else {
            Debug::LogWarningFormat("renderer: no text page ({0}); texts drawn one by one", SDL_GetError());
            atlasFailed_ = true;
        }
    }
    // By now the last page is new or freshly emptied, so the text fits unless making a page
    // failed.
    if (!placed && !textAtlas_.empty() && textAtlas_.back().Place(w, h, x, y)) {
        placed = true;
        entry.atlas = textAtlas_.back().texture;
    }
    if (placed) {
        // Uploads the raster without its margin and records its place as fractions of the page: a
        // text 256 wide at x = 512 gets rect.x 0.5 and rect.w 0.25.
        SDL_Rect r{x, y, raster->w, raster->h};
        SDL_UpdateTexture(entry.atlas, &r, argb->pixels, argb->pitch);
        const float n = static_cast<float>(kTextPageSize);
        entry.rect = {static_cast<float>(x) / n, static_cast<float>(y) / n, static_cast<float>(raster->w) / n,
                      static_cast<float>(raster->h) / n};
    }
    if (argb != raster) SDL_FreeSurface(argb);
}

void SdlRenderer::TrimTextCache() {
    if (texts_.size() < 1024) return;
    // Texts not drawn for two seconds are likely gone (changing counters, closed popups).
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Counted in frames: 120 are two seconds at 60 frames a second. A text in an atlas page
        // has no texture of its own to destroy, and its space comes back when the pages restart.
        if (frames_ - it->second.lastFrame > 120) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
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
bool SdlRenderer::DrawAsRects(const DrawCommand& c, const SpriteTex& sprite, float H) {
    SDL_Texture* tex = sprite.texture;
    const auto& v = c.vertices;
    const auto& ix = c.indices;
    // The command must consist of whole quads, with four vertices and six indices for each: two
    // quads mean 8 vertices and 12 indices.
    if (v.empty() || v.size() % 4 != 0 || ix.size() != v.size() / 4 * 6) return false;
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    // This first pass checks the quads before anything is drawn, so a false return leaves the
    // entire command to the triangle path and nothing is drawn twice.
    for (size_t q = 0; q < v.size(); q += 4) {
        int b = static_cast<int>(q);
        const int* t = &ix[q / 4 * 6];
        // The triangles must be 0-1-2 and 0-2-3 counted from the quad's first vertex; the second
        // quad, for instance, needs 4, 5, 6, 4, 6, 7.
        if (t[0] != b || t[1] != b + 1 || t[2] != b + 2 || t[3] != b || t[4] != b + 2 || t[5] != b + 3) return false;
        const DrawVertex* p = &v[q];
        // Corners 0 and 1 must share one x, 2 and 3 the other; 1 and 2 one y, 0 and 3 the other.
        // That makes 0 and 2 opposite corners, which the drawing pass relies on.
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
            FillRect(dst, col);
            continue;
        }
        // Which corner of the picture sits at the rectangle's left and top edges (flips).
        bool flipX = p[0].position.x > p[2].position.x ? p[0].uv.x < p[2].uv.x : p[0].uv.x > p[2].uv.x;
        // Corner 0 is at the top when its y is the larger, and should then carry the larger v. If
        // it carries the smaller one, the picture is upside down.
        bool flipY = p[0].position.y > p[2].position.y ? p[0].uv.y < p[2].uv.y : p[0].uv.y > p[2].uv.y;
        float u0 = std::min(p[0].uv.x, p[2].uv.x), u1 = std::max(p[0].uv.x, p[2].uv.x);
        float w0 = std::min(p[0].uv.y, p[2].uv.y), w1 = std::max(p[0].uv.y, p[2].uv.y);
        // Texture coordinates become picture pixels, with v measured from the bottom: in a 100 x
        // 80 picture, u 0.25 to 0.75 and v 0.5 to 1 give x 25, y 0, 50 wide and 40 high. A sliver
        // that rounds to nothing still takes one pixel.
        SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround((1 - w1) * th)),
                     std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                     std::max(1, static_cast<int>(std::lround((w1 - w0) * th)))};
        if (dst.w > static_cast<float>(src.w) || dst.h > static_cast<float>(src.h)) {
            // A stretched rectangle of one colour (a sliced panel's middle) is a fill.
            if (std::optional<std::array<uint8_t, 4>> one = UniformColor(c.name, src)) {
                // Picture colour times tint, divided by 255 with rounding, so a white tint changes
                // nothing: (200 * 255 + 127) / 255 = 200.
                auto mul = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x * y + 127) / 255); };
                SDL_Color f{mul((*one)[0], col.r), mul((*one)[1], col.g), mul((*one)[2], col.b), mul((*one)[3], col.a)};
                FillRect(dst, f);
                continue;
            }
        }
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        // For an opaque picture with a full-alpha tint, blending would give the same pixels, so
        // the cheaper plain copy is used.
        SDL_SetTextureBlendMode(tex, sprite.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        ++drawCalls_;
    }
    if (tex) {
        // Later commands share this texture through the cache, so its tint goes back to white.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// Draws one command at once, without gathering. AddToBatch comes here too, for clears.
void SdlRenderer::DrawCommandNow(const DrawCommand& c) {
    const float H = viewport_.height;
    if (c.clip) {
        SDL_Rect r = ToPixels(*c.clip, H);
        if (r.w <= 0 || r.h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &r);
        // FillDirect writes pixels without SDL and has to apply the clip itself, so the rectangle
        // is kept in clip_ as well.
        clip_ = Rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h));
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clip_.reset();
    }
    if (c.kind == DrawCommand::Kind::Clear) {
        SDL_Color col = ToSdl(c.clearColor);
        // A clear replaces what is there, alpha included, so blending is off for this fill and put
        // back after it.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_FRect r{c.area.xMin(), H - c.area.yMax(), c.area.width, c.area.height};
        SDL_RenderFillRectF(renderer_, &r);
        ++drawCalls_;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    if (c.texture == DrawCommand::Texture::Text) {
        const TextTex* raster = TextRaster(c.font, c.pixelSize, c.name);
        if (raster == nullptr || raster->texture == nullptr) return;
        SDL_Texture* tex = raster->texture;
        const int w = raster->w, h = raster->h;
        Vector2 ax = c.textAxisX * (c.textScale * static_cast<float>(w));
        Vector2 dn = c.textAxisDown * (c.textScale * static_cast<float>(h));
        // Text whose axes are level and point right and down is a scaled rectangle and can be
        // blitted. Tilted or mirrored text falls through to two triangles.
        if (std::fabs(ax.y) < 0.01f && std::fabs(dn.x) < 0.01f && ax.x > 0 && dn.y < 0) {
            SDL_Color col = ToSdl(c.textColor);
            SDL_FRect dst{c.textOrigin.x, H - c.textOrigin.y, ax.x, -dn.y};
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
            ++drawCalls_;
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            return;
        }
        const std::array<SDL_Vertex, 4> v = TextQuad(c, w, h, H);
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, tex, v.data(), 4, idx, 6);
        ++drawCalls_;
        return;
    }
    SpriteTex sprite = c.texture == DrawCommand::Texture::Sprite ? SpriteTexture(c.name) : SpriteTex{};
    SDL_Texture* tex = sprite.texture;
    if (c.texture == DrawCommand::Texture::Sprite && tex == nullptr) return;  // unknown picture: nothing
    if (DrawAsRects(c, sprite, H)) return;
    std::vector<SDL_Vertex> v(c.vertices.size());
    bool opaque = tex == nullptr || sprite.opaque;
    for (size_t i = 0; i < c.vertices.size(); ++i) {
        const DrawVertex& d = c.vertices[i];
        v[i] = {{d.position.x, H - d.position.y}, ToSdl(d.color), {d.uv.x, 1.0f - d.uv.y}};
        opaque = opaque && v[i].color.a == 255;
    }
    // Opaque geometry (the ground) needs no blending, which SDL's triangle filler does per pixel.
    SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (tex) SDL_SetTextureBlendMode(tex, blend);
    else SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), c.indices.data(),
                       static_cast<int>(c.indices.size()));
    ++drawCalls_;
    if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Picks the cheapest way to fill: nothing for alpha 0, FillDirect for translucent colours where it
// can write, otherwise SDL. When FillDirect declines it has drawn nothing, so the colour is not
// blended twice.
void SdlRenderer::FillRect(const SDL_FRect& dst, const SDL_Color& col) {
    if (col.a == 0) return;
    if (col.a < 255 && FillDirect(dst.x, dst.y, dst.w, dst.h, col)) return;
    SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(renderer_, &dst);
    ++drawCalls_;
}

// Gives the colour when all pixels of `src` are equal, otherwise nothing. The scan reads the
// picture pixel by pixel, so its answer is cached by name and rectangle, a negative one too; Draw
// empties that cache when the pictures change.
std::optional<std::array<uint8_t, 4>> SdlRenderer::UniformColor(const std::string& name, const SDL_Rect& src) {
    std::string key = name + ':' + std::to_string(src.x) + ',' + std::to_string(src.y) + ',' + std::to_string(src.w) +
                      ',' + std::to_string(src.h);
    if (auto it = uniform_.find(key); it != uniform_.end()) return it->second;
    std::optional<std::array<uint8_t, 4>> one;
    auto view = Sprites::Find(name);
    if (view && src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && src.x + src.w <= view->width &&
        src.y + src.h <= view->height) {
        auto at = [&](int x, int y) { return view->rgba + (static_cast<size_t>(y) * view->width + x) * 4; };
        const uint8_t* first = at(src.x, src.y);
        bool same = true;
        for (int y = src.y; y < src.y + src.h && same; ++y)
            for (int x = src.x; x < src.x + src.w && same; ++x) same = std::memcmp(at(x, y), first, 4) == 0;
        if (same) one = std::array<uint8_t, 4>{first[0], first[1], first[2], first[3]};
    }
    uniform_[key] = one;
    return one;
}

/// Blends one colour over a rectangle of the surface (dims and translucent panels). SDL's own
/// blended fill reads and writes each channel through its generic pixel macros; this does two
/// channels per multiply. Returns false, having drawn nothing, when the surface is not ours to
/// write (a window, or a render target being drawn).
bool SdlRenderer::FillDirect(float x, float y, float w, float h, const SDL_Color& color) {
    // direct_ is set while Draw works unbatched on the offscreen surface, and is null while
    // DrawBackdrop draws into a picture.
    if (direct_ == nullptr || direct_->format->format != kPixelFormat) return false;
    // The same pixels as SDL's filled rectangles: truncated corner, at least one pixel.
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = x0 + std::max(static_cast<int>(w), 1), y1 = y0 + std::max(static_cast<int>(h), 1);
    if (clip_) {
        x0 = std::max(x0, static_cast<int>(clip_->x));
        y0 = std::max(y0, static_cast<int>(clip_->y));
        x1 = std::min(x1, static_cast<int>(clip_->x + clip_->width));
        y1 = std::min(y1, static_cast<int>(clip_->y + clip_->height));
    }
    const int ox = static_cast<int>(viewport_.x), oy = static_cast<int>(viewport_.y);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, static_cast<int>(viewport_.width));
    y1 = std::min(y1, static_cast<int>(viewport_.height));
    // With nothing left after clipping the fill counts as done, so FillRect does not pass it on to
    // SDL.
    if (x0 >= x1 || y0 >= y1) return true;
    SDL_RenderFlush(renderer_);  // what SDL queued lands first
    if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) return false;
    // dst = src·a + dst·(1 − a) for colour and alpha (SDL's blend mode), rounded: x/255 taken
    // as (x + 128 + ((x + 128) >> 8)) >> 8 in 16-bit lanes, two channels per 32-bit multiply.
    const uint32_t a = color.a, inv = 255 - a;
    // Red and blue share one 32-bit number with 16 bits for each, alpha and green another. The
    // colour's part and the rounding 128 are the same for all pixels, so they are computed once. A
    // lane cannot spill into the next: the sum is at most 255 * a + 255 * inv + 128 = 65153, below
    // 65536.
    const uint32_t srcRB = ((uint32_t{color.r} << 16) | color.b) * a + 0x00800080u;
    const uint32_t srcAG = ((uint32_t{255} << 16) | color.g) * a + 0x00800080u;
#if defined(__SSE2__)
    // The same in 16-bit lanes, four pixels at a time: [B, G, R, A] per pixel in memory.
    const __m128i zero = _mm_setzero_si128(), inv16 = _mm_set1_epi16(static_cast<short>(inv));
    // Values above 32767 turn negative in the cast but keep their bits, and the multiply, adds and
    // logical shifts that follow work on the bits.
    const auto lane = [&](uint32_t c) { return static_cast<short>(c * a + 128); };
    const __m128i src16 = _mm_setr_epi16(lane(color.b), lane(color.g), lane(color.r), lane(255), lane(color.b),
                                         lane(color.g), lane(color.r), lane(255));
    const auto blend = [&](__m128i d) {
        d = _mm_add_epi16(_mm_mullo_epi16(d, inv16), src16);
        return _mm_srli_epi16(_mm_add_epi16(d, _mm_srli_epi16(d, 8)), 8);
    };
#endif
    for (int row = y0; row < y1; ++row) {
        // The pitch is in bytes and may exceed the width, so rows are stepped in bytes and columns
        // in 32-bit pixels.
        auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(direct_->pixels) +
                                              static_cast<size_t>(row + oy) * static_cast<size_t>(direct_->pitch)) +
                  (x0 + ox);
        int i = 0;
        const int n = x1 - x0;
#if defined(__SSE2__)
        // Takes whole groups of four and leaves up to three pixels to the loop below: a row of 10
        // runs twice here and twice there.
        for (; i + 4 <= n; i += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i lo = blend(_mm_unpacklo_epi8(d, zero)), hi = blend(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < n; ++i) {
            uint32_t d = p[i];
            // One channel as an example: black at alpha 128 over 200 gives 200 * 127 + 128 =
            // 25528. Adding 25528 >> 8 = 99 makes 25627, and 25627 >> 8 is the result, 100.
            uint32_t rb = (d & 0x00FF00FFu) * inv + srcRB;
            uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inv + srcAG;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            // Alpha and green end up in the high byte of their lanes, where the pixel holds them,
            // so no final shift is needed.
            ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
            p[i] = rb | ag;
        }
    }
    if (SDL_MUSTLOCK(direct_)) SDL_UnlockSurface(direct_);
    ++drawCalls_;
    return true;
}

/// Draws a backdrop from its picture, drawing the picture first when the backdrop changed.
void SdlRenderer::DrawBackdrop(const DrawList& list, const engine::DrawBackdrop& b, size_t slot) {
    // Fills the picture or, where none can be had, draws straight to the screen. The flush makes
    // batched commands land on the target that is set at that moment.
    auto drawCommands = [&] {
        for (size_t i = b.first; i < b.first + b.count; ++i) DrawOne(list.commands[i]);
        FlushBatch();
    };
    FlushBatch();  // what was gathered before goes to the screen, not into the picture
    const int w = static_cast<int>(viewport_.width), h = static_cast<int>(viewport_.height);
    if (!SDL_RenderTargetSupported(renderer_)) return drawCommands();
    if (backdrops_.size() <= slot) backdrops_.resize(slot + 1);
    BackdropTex& cache = backdrops_[slot];
    // The picture has the viewport's size, so a resize makes a new one, which starts undrawn.
    if (cache.texture == nullptr || cache.w != w || cache.h != h) {
        if (cache.texture) SDL_DestroyTexture(cache.texture);
        cache = {SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h), w, h, false, 0};
        if (cache.texture == nullptr) {
            Debug::LogWarningFormat("renderer: no backdrop picture ({0}); drawing the ground each frame", SDL_GetError());
            return drawCommands();
        }
        SDL_SetTextureBlendMode(cache.texture, SDL_BLENDMODE_NONE);
    }
    if (!cache.drawn || cache.key != b.key) {
        SDL_Surface* direct = direct_;
        // The commands now go to the picture, so FillDirect must not write to the surface; it
        // declines while direct_ is null.
        direct_ = nullptr;
        SDL_SetRenderTarget(renderer_, cache.texture);
        // The picture is as large as the viewport, so commands keep their coordinates, with the
        // origin at its top-left corner.
        SDL_RenderSetViewport(renderer_, nullptr);
        drawCommands();
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_Rect vp{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y), w, h};
        SDL_RenderSetViewport(renderer_, &vp);
        direct_ = direct;
        cache.drawn = true;
        cache.key = b.key;
    }
    // Only the clear's rectangle: outside it the picture holds nothing.
    SDL_Rect r = ToPixels(b.area, viewport_.height);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_.reset();
    SDL_RenderCopy(renderer_, cache.texture, &r, &r);
    ++drawCalls_;
}

void SdlRenderer::ClearAtlas() {
    for (AtlasPage& page : atlas_) SDL_DestroyTexture(page.texture);
    atlas_.clear();
}

void SdlRenderer::DropAtlasTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) it = it->second.atlas ? texts_.erase(it) : std::next(it);
}

void SdlRenderer::ClearTextAtlas() {
    DropAtlasTexts();
    for (AtlasPage& page : textAtlas_) SDL_DestroyTexture(page.texture);
    textAtlas_.clear();
}

// Adds an empty picture page, or returns null once a page could not be made. Use the pointer at
// once: entries keep the page's texture instead, which stays valid when atlas_ grows.
SdlRenderer::AtlasPage* SdlRenderer::NewAtlasPage() {
    if (atlasFailed_) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    if (tex == nullptr) {
        Debug::LogWarningFormat("renderer: no atlas page ({0}); pictures drawn one by one", SDL_GetError());
        atlasFailed_ = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    atlas_.push_back({tex, kAtlasSize});
    return &atlas_.back();
}

// Packs rectangles on shelves, left to right. On a page of 1024, a 600 x 20 piece goes to (0, 0);
// a 500 x 30 piece does not fit beside it, so a shelf opens below and it goes to (0, 20). On
// false, x and y are untouched.
bool SdlRenderer::AtlasPage::Place(int w, int h, int& x, int& y) {
    if (w > size || h > size) return false;
    if (cursorX + w > size) {  // next shelf
        shelfY += shelfH;
        shelfH = 0;
        cursorX = 0;
    }
    if (shelfY + h > size) return false;
    x = cursorX;
    y = shelfY;
    cursorX += w;
    shelfH = std::max(shelfH, h);
    return true;
}

SdlRenderer::AtlasPage* SdlRenderer::FirstAtlasPage() {
    if (!atlas_.empty()) return &atlas_.front();
    // It starts with a white block: plain colours are drawn from it, so they join the batches of
    // pictures.
    AtlasPage* page = NewAtlasPage();
    if (page == nullptr) return nullptr;
    int x = 0, y = 0;
    // The page is empty, so the block lands at (0, 0), where AddToBatch looks for it.
    page->Place(4, 4, x, y);
    const std::vector<uint32_t> white(16, 0xFFFFFFFFu);
    SDL_Rect r{x, y, 4, 4};
    SDL_UpdateTexture(page->texture, &r, white.data(), 16);
    return page;
}

// Copies a picture into the newest page, opening another when it is full; room left on older pages
// is not searched. On failure entry.atlas stays null, and SpriteTexture gives the picture its own
// texture.
void SdlRenderer::PlaceInAtlas(SpriteTex& entry, const uint8_t* argb, int w, int h) {
    if (w > kAtlasMaxPicture || h > kAtlasMaxPicture) return;  // big pictures keep a texture of their own
    if (FirstAtlasPage() == nullptr) return;
    // One pixel of margin on each side repeats the picture's edge, so linear filtering at the
    // edge reads the picture's own pixels, as it does from a texture of its own.
    const int pw = w + 2, ph = h + 2;
    int x = 0, y = 0;
    AtlasPage* page = &atlas_.back();
    if (!page->Place(pw, ph, x, y)) {
        page = NewAtlasPage();
        if (page == nullptr || !page->Place(pw, ph, x, y)) return;
    }
    std::vector<uint32_t> padded(static_cast<size_t>(pw) * ph);
    for (int py = 0; py < ph; ++py) {
        // Clamping sends margin rows to the nearest edge row: with h = 10, rows 0 and 1 both read
        // source row 0, and rows 10 and 11 both read row 9. Columns work the same way.
        int sy = std::clamp(py - 1, 0, h - 1);
        for (int px = 0; px < pw; ++px) {
            int sx = std::clamp(px - 1, 0, w - 1);
            std::memcpy(&padded[static_cast<size_t>(py) * pw + px], argb + (static_cast<size_t>(sy) * w + sx) * 4, 4);
        }
    }
    SDL_Rect r{x, y, pw, ph};
    SDL_UpdateTexture(page->texture, &r, padded.data(), pw * 4);
    const float n = static_cast<float>(kAtlasSize);
    entry.atlas = page->texture;
    entry.atlasRect = {static_cast<float>(x + 1) / n, static_cast<float>(y + 1) / n, static_cast<float>(w) / n,
                       static_cast<float>(h) / n};
}

void SdlRenderer::DrawOne(const DrawCommand& c) {
    if (batch_) AddToBatch(c);
    else DrawCommandNow(c);
}

/// The accelerated path: consecutive commands that share a texture and a clip go to SDL as one
/// SDL_RenderGeometry call. Pictures come from atlas pages and plain colours from the white
/// block of the first, so a frame needs few calls; texts and big pictures have textures of
/// their own.
void SdlRenderer::AddToBatch(const DrawCommand& c) {
    const float H = viewport_.height;
    if (c.kind == DrawCommand::Kind::Clear) {
        // What was gathered before the clear must be drawn first, or it would land on top of it.
        FlushBatch();
        DrawCommandNow(c);
        return;
    }
    std::optional<SDL_Rect> clip;
    if (c.clip) {
        clip = ToPixels(*c.clip, H);
        if (clip->w <= 0 || clip->h <= 0) return;
    }
    auto drawFrom = [&](SDL_Texture* tex) {
        // Clips match when both are absent or both are the same rectangle. A change of clip or
        // texture sends the batch out, because one SDL call takes a single value of each.
        bool sameClip = clip.has_value() == batchClip_.has_value() && (!clip || SDL_RectEquals(&*clip, &*batchClip_));
        if (tex != batchTexture_ || !sameClip) FlushBatch();
        batchTexture_ = tex;
        batchClip_ = clip;
    };
    if (c.texture == DrawCommand::Texture::Text) {
        const TextTex* raster = TextRaster(c.font, c.pixelSize, c.name);
        if (raster == nullptr) return;
        const TextTex entry = *raster;  // a later raster may start the pages afresh
        drawFrom(entry.atlas ? entry.atlas : entry.texture);
        // Taken after drawFrom, which may have flushed and emptied the vertex list; this command's
        // indices count from here.
        const int first = static_cast<int>(batchVertices_.size());
        for (SDL_Vertex v : TextQuad(c, entry.w, entry.h, H)) {
            if (entry.atlas) v.tex_coord = {entry.rect.x + v.tex_coord.x * entry.rect.w, entry.rect.y + v.tex_coord.y * entry.rect.h};
            batchVertices_.push_back(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(first + i);
        return;
    }
    SDL_Texture* tex = nullptr;
    SDL_FRect area{0, 0, 1, 1};  // where the command's 0..1 texture coordinates land (top-left origin)
    bool white = false;
    if (c.texture == DrawCommand::Texture::Sprite) {
        SpriteTex sprite = SpriteTexture(c.name);
        if (sprite.texture == nullptr && sprite.atlas == nullptr) return;  // unknown picture: nothing
        // A small tolerance lets coordinates that miss 0 or 1 by rounding still use the atlas.
        bool inUnit = true;
        for (const DrawVertex& d : c.vertices)
            inUnit = inUnit && d.uv.x >= -1e-4f && d.uv.x <= 1.0001f && d.uv.y >= -1e-4f && d.uv.y <= 1.0001f;
        if (sprite.atlas && inUnit) {
            tex = sprite.atlas;
            area = sprite.atlasRect;
        } else {
            tex = sprite.texture ? sprite.texture : OwnTexture(c.name);  // coordinates past its edges
            if (tex == nullptr) return;
        }
    } else if (AtlasPage* page = FirstAtlasPage()) {
        tex = page->texture;
        const float n = static_cast<float>(kAtlasSize);
        // Width and height are zero, so the coordinates stay at this one spot. Filtering there
        // reads white on all sides and leaves the vertex colour unchanged.
        area = {2.0f / n, 2.0f / n, 0, 0};  // the middle of the white block
        white = true;
    }
    // For a plain colour without an atlas page, tex is still null and SDL fills the triangles from
    // the vertex colours alone.
    drawFrom(tex);
    const int first = static_cast<int>(batchVertices_.size());
    for (const DrawVertex& d : c.vertices) {
        // v runs up in the command and down in the page, so it is turned round: v = 1 is the top
        // of the picture's area.
        SDL_FPoint uv = white ? SDL_FPoint{area.x, area.y}
                              : SDL_FPoint{area.x + d.uv.x * area.w, area.y + (1.0f - d.uv.y) * area.h};
        batchVertices_.push_back({{d.position.x, H - d.position.y}, ToSdl(d.color), uv});
    }
    for (int i : c.indices) batchIndices_.push_back(first + i);
}

// Sends the gathered triangles as one call and empties the lists. It has to run before the render
// target or a page's contents change and before something is drawn outside the batch, or the
// gathered commands would land in the wrong place or order.
void SdlRenderer::FlushBatch() {
    if (batchIndices_.empty()) {
        batchVertices_.clear();
        return;
    }
    if (batchClip_) SDL_RenderSetClipRect(renderer_, &*batchClip_);
    else SDL_RenderSetClipRect(renderer_, nullptr);
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
    else SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                       batchIndices_.data(), static_cast<int>(batchIndices_.size()));
    ++drawCalls_;
    batchVertices_.clear();
    batchIndices_.clear();
}

// Draws a whole list without presenting it or counting a frame, so Capture can repeat the last
// one.
void SdlRenderer::Draw(const DrawList& list) {
    drawCalls_ = 0;
    // Pictures were added or replaced: upload them again (before any batch holds a page).
    if (spriteGeneration_ != Sprites::generation()) {
        // The atlas goes together with the entries that point into it, and uniform_ too, since it
        // holds colours read from the old pictures.
        for (auto& [n, t] : sprites_) SDL_DestroyTexture(t.texture);
        sprites_.clear();
        ClearAtlas();
        uniform_.clear();
        spriteGeneration_ = Sprites::generation();
    }
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Letterbox bars and whatever no camera covers; nothing when the first camera's clear
    // covers the whole output anyway.
    const bool covered = !list.commands.empty() && list.commands[0].kind == DrawCommand::Kind::Clear &&
                         list.commands[0].area.xMin() <= 0 && list.commands[0].area.yMin() <= 0 &&
                         list.commands[0].area.xMax() >= static_cast<float>(outW_) &&
                         list.commands[0].area.yMax() >= static_cast<float>(outH_);
    if (!covered) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        ++drawCalls_;
    }
    SDL_Rect vp{static_cast<int>(viewport_.x), static_cast<int>(viewport_.y), static_cast<int>(viewport_.width),
                static_cast<int>(viewport_.height)};
    SDL_RenderSetViewport(renderer_, &vp);
    // Direct writes are allowed during this walk and only unbatched: gathered triangles reach SDL
    // later, so pixels written at once would end up beneath commands that came before them. For a
    // window surface_ is null.
    direct_ = batch_ ? nullptr : surface_;
    // Counts the backdrops, which must be listed in the order of their first commands.
    // DrawBackdrop takes care of a backdrop's commands, so the walk jumps over them.
    size_t next = 0;
    for (size_t i = 0; i < list.commands.size();) {
        if (next < list.backdrops.size() && list.backdrops[next].first == i) {
            DrawBackdrop(list, list.backdrops[next], next);
            i += list.backdrops[next++].count;
        } else {
            DrawOne(list.commands[i++]);
        }
    }
    FlushBatch();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    direct_ = nullptr;
}

// list_ is kept after the frame because Capture draws it again for a window. Presenting comes
// last, once the frame is complete.
void SdlRenderer::RenderFrame() {
    BuildDrawList(list_, static_cast<int>(viewport_.width), static_cast<int>(viewport_.height));
    Draw(list_);
    ++frames_;
    TrimTextCache();
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
}

// Reads back the viewport without the bars. Gives nothing before the first frame or when SDL
// cannot read the pixels.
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
    // The surface borrows cap's pixels without copying them, so cap has to stay alive until the
    // surface is freed.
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
