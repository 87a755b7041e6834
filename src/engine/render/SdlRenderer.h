// The SDL2 backends: a window (hardware renderer with vsync, falling back to software) and an
// offscreen software renderer that draws into a surface and needs no display at all.
//
// The game viewport is the window's largest centred rectangle with an aspect between 9:20 and
// 3:4 (portrait phones); the rest is letterbox black. Screen::SetSize follows the viewport, and
// pointer positions are mapped into it (see SdlEventPump).
//
// Software renderers draw each command with SDL's blits where they can (its triangle filler is
// many times slower); accelerated ones get pictures from atlas pages and each run of commands
// sharing a texture and a clip as one SDL_RenderGeometry call. Both keep a camera's backdrop
// (clear and ground) as a picture while it stays the same.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {

class FontLibrary;
class TextMeasurer;
struct ImageView;

class SdlRenderer final : public Renderer {
public:
    struct Options {
        int width = 450;    // window or surface size in pixels
        int height = 800;
        std::string title = "Varnhold";
        bool vsync = true;
        bool forceSoftware = false;  // window: skip the hardware renderer
        std::string fontPath;        // empty = FontLibrary's default
        // Draw as the accelerated window does (atlas pages, SDL_RenderGeometry batches) even on a
        // software renderer: tests and the bench count and check that path offscreen.
        bool batchGeometry = false;
    };

    /// A window; nullptr (logged, with the reason in `error`) when no display or renderer works.
    static std::unique_ptr<SdlRenderer> CreateWindow(const Options& options, std::string* error = nullptr);
    /// An offscreen surface of options.width x options.height (the viewport is the whole surface).
    static std::unique_ptr<SdlRenderer> CreateOffscreen(const Options& options, std::string* error = nullptr);
    ~SdlRenderer() override;

    std::string_view name() const override { return window_ ? "window" : "offscreen"; }
    void RenderFrame() override;
    std::optional<FrameCapture> Capture() override;
    bool SaveScreenshot(const std::string& path) override;

    /// Draws an already built list (the bench and tests).
    void Draw(const DrawList& list);
    /// The window was resized (or on start): recompute the viewport and Screen size.
    void OnResize(int windowWidth, int windowHeight);
    /// The graphics driver lost what render targets (or, `device`, every texture) held: they are
    /// drawn or uploaded again when next used.
    void OnRenderReset(bool device);
    /// The game viewport inside the window, in window pixels (origin top-left).
    Rect viewport() const { return viewport_; }
    bool isWindow() const { return window_ != nullptr; }
    SDL_Window* window() const { return window_; }
    FontLibrary& fonts() { return *fonts_; }
    /// Textures uploaded (pictures and texts) currently cached.
    size_t cachedTextures() const { return sprites_.size() + texts_.size(); }
    /// SDL drawing calls (copies, fills, geometry, clears) of the last frame drawn.
    int drawCalls() const { return drawCalls_; }
    /// True when frames go to SDL in geometry batches (accelerated renderers, or batchGeometry).
    bool batched() const { return batch_; }

private:
    SdlRenderer() = default;
    bool InitCommon(const Options& options, std::string* error);
    struct SpriteTex {
        SDL_Texture* texture = nullptr;  // its own (none when batched from an atlas page)
        bool opaque = false;             // every pixel has full alpha: drawn without blending
        SDL_Texture* atlas = nullptr;    // batched drawing: the atlas page holding it
        SDL_FRect atlasRect{};         // where on the page, in texture coordinates (top-left origin)
    };
    struct AtlasPage {
        SDL_Texture* texture = nullptr;
        int size = 0;                             // pixels a side
        int shelfY = 0, shelfH = 0, cursorX = 0;  // shelf packing
        /// Room for w x h at (x, y) top-left; false when the page is full.
        bool Place(int w, int h, int& x, int& y);
    };
    void ClearAtlas();
    void DestroyTextures();  // every picture, text, backdrop and atlas page
    AtlasPage* NewAtlasPage();
    AtlasPage* FirstAtlasPage();  // made on first use, with the white block
    void PlaceInAtlas(SpriteTex& entry, const uint8_t* argb, int w, int h);
    void DrawOne(const DrawCommand& c);
    void AddToBatch(const DrawCommand& c);
    void FlushBatch();
    SpriteTex SpriteTexture(const std::string& name);
    /// A texture of the picture's own, made now if it has only its atlas copy.
    SDL_Texture* OwnTexture(const std::string& name);
    static std::vector<uint8_t> Converted(const ImageView& view);
    SDL_Texture* Upload(const std::string& name, const ImageView& view, const uint8_t* argb);
    struct TextTex {
        SDL_Texture* texture = nullptr;  // its own (none when batched from a text page)
        SDL_Texture* atlas = nullptr;    // batched drawing: the text page holding it
        SDL_FRect rect{};                // where on the page, in texture coordinates
        int w = 0, h = 0;
        int lastFrame = 0;
    };
    /// The raster of a text, made and cached on first use; nullptr when it cannot be made.
    const TextTex* TextRaster(int font, int size, const std::string& text);
    void PlaceText(TextTex& entry, SDL_Surface* raster);
    void ClearTextAtlas();
    void DropAtlasTexts();  // forget the texts held by text pages
    void DrawCommandNow(const DrawCommand& c);
    void DrawBackdrop(const DrawList& list, const DrawBackdrop& backdrop, size_t slot);
    bool FillDirect(float x, float y, float w, float h, const SDL_Color& color);
    void FillRect(const SDL_FRect& dst, const SDL_Color& color);
    /// The one colour of a picture's rectangle (top-left pixels) when all its pixels are alike.
    std::optional<std::array<uint8_t, 4>> UniformColor(const std::string& name, const SDL_Rect& src);
    bool DrawAsRects(const DrawCommand& c, const SpriteTex& tex, float viewportHeight);
    void TrimTextCache();

    SDL_Window* window_ = nullptr;      // owned (window backend)
    SDL_Surface* surface_ = nullptr;    // owned (offscreen backend)
    SDL_Renderer* renderer_ = nullptr;  // owned
    bool videoInit_ = false;            // this backend called SDL_InitSubSystem(VIDEO)
    Rect viewport_;                     // window pixels, top-left origin
    int outW_ = 0, outH_ = 0;           // output size (window or surface)
    std::shared_ptr<FontLibrary> fonts_;
    std::shared_ptr<TextMeasurer> previousMeasurer_;
    DrawList list_;                     // reused between frames
    std::optional<FrameCapture> last_;  // offscreen: read after each frame; window: on request
    SDL_Surface* direct_ = nullptr;     // the surface being drawn on, when this code may write it itself
    std::optional<Rect> clip_;          // the current command's clip, window pixels inside the viewport

    struct BackdropTex {
        SDL_Texture* texture = nullptr;  // viewport-sized render target
        int w = 0, h = 0;
        bool drawn = false;
        uint64_t key = 0;
    };
    std::vector<BackdropTex> backdrops_;  // one per backdrop of the frame, in order
    bool batch_ = false;
    int drawCalls_ = 0;
    std::vector<AtlasPage> atlas_;
    std::vector<AtlasPage> textAtlas_;
    bool atlasFailed_ = false;  // a page could not be made: no more tries
    std::vector<SDL_Vertex> batchVertices_;  // the batch being gathered
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    std::optional<SDL_Rect> batchClip_;

    std::unordered_map<std::string, SpriteTex> sprites_;
    std::unordered_map<std::string, TextTex> texts_;  // key: font, size, text
    std::unordered_map<std::string, std::optional<std::array<uint8_t, 4>>> uniform_;  // key: picture and rectangle
    uint64_t spriteGeneration_ = 0;
};

}  // namespace engine
