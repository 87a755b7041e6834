/*
 * Opens faces of one font collection on demand and measures text with them. Face is the single way
 * in: the measuring methods ask it for a handle, which is opened once per face and size and then
 * reused. If a face cannot be opened, widths are 0 and the line metrics fall back to fixed ratios
 * of the size.
 */
#include "engine/render/FontLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL_ttf.h>

#include "base/Debug.h"

namespace engine {

void FontLibrary::Closer::operator()(_TTF_Font* f) const {
    if (f != nullptr) TTF_CloseFont(f);
}

int FontLibrary::FaceIndex(int fontId) {
    // The collection's faces: 0 Japanese, 1 Korean, 2 simplified Chinese, 3 traditional Chinese.
    switch (fontId) {
        case 2: return 0;
        case 3: return 2;
        case 4: return 3;
        default: return 1;  // KR, EN (the Korean face carries Latin) and anything unknown
    }
}

FontLibrary::FontLibrary(std::string path) : path_(std::move(path)) {
    if (path_.empty()) {
        const char* env = std::getenv("VARNHOLD_FONT");
        path_ = env && *env ? env : kDefaultPath;
    }
    if (TTF_Init() != 0) {
        Debug::LogErrorFormat("fonts: TTF_Init failed: {0}", TTF_GetError());
        return;
    }
    ok_ = true;
    // Opens one face at once, so a missing or unreadable collection shows up in ok() rather than
    // at first drawing.
    if (Face(0, 16) == nullptr) ok_ = false;
}

FontLibrary::~FontLibrary() {
    // The fonts must close before TTF_Quit; left to member destruction, they would close after it.
    faces_.clear();
    // TTF_Init/TTF_Quit count, so other users of the library keep it open.
    if (TTF_WasInit() > 0) TTF_Quit();
}

_TTF_Font* FontLibrary::Face(int fontId, int pixelSize) {
    int index = FaceIndex(fontId);
    pixelSize = std::max(1, pixelSize);
    // Keyed by face, not font id, so ids 0 and 1 share one handle.
    auto key = std::make_pair(index, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    TTF_Font* f = TTF_OpenFontIndex(path_.c_str(), pixelSize, index);
    if (f == nullptr) {
        static bool reported = false;
        if (!reported) Debug::LogErrorFormat("fonts: cannot open {0} face {1}: {2}", path_, index, TTF_GetError());
        reported = true;
        return nullptr;
    }
    faces_.emplace(key, std::unique_ptr<TTF_Font, Closer>(f));
    return f;
}

float FontLibrary::Width(int font, int pixelSize, std::string_view utf8) {
    TTF_Font* f = Face(font, pixelSize);
    if (f == nullptr || utf8.empty()) return 0;
    int w = 0, h = 0;
    // The view need not end in a zero byte, which the C call requires.
    std::string s(utf8);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

float FontLibrary::LineHeight(int font, int pixelSize) {
    TTF_Font* f = Face(font, pixelSize);
    return f ? static_cast<float>(TTF_FontHeight(f)) : 1.2f * static_cast<float>(pixelSize);
}

float FontLibrary::Ascent(int font, int pixelSize) {
    TTF_Font* f = Face(font, pixelSize);
    return f ? static_cast<float>(TTF_FontAscent(f)) : 0.88f * static_cast<float>(pixelSize);
}

}  // namespace engine
