// The Noto CJK faces behind the font ids, opened once per size, and a text measurer on them.
//   font id 0 KR, 1 EN -> Korean face;  2 JP -> Japanese;  3 CN_SC -> simplified Chinese;
//   4 -> traditional Chinese; other ids -> Korean. Every face of the collection holds Hangul,
//   kana and both sets of ideographs, so a text in any of the game's scripts has no boxes in
//   any face; the id picks the regional glyph forms.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/TextLayout.h"

struct _TTF_Font;

namespace engine {

class FontLibrary final : public TextMeasurer {
public:
    /// The collection Debian's fonts-noto-cjk installs.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    /// Face index inside the collection for a font id.
    static int FaceIndex(int fontId);

    /// Opens the library (TTF_Init); `path` empty = $VARNHOLD_FONT or kDefaultPath.
    explicit FontLibrary(std::string path = {});
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// False (logged once) when the collection could not be opened.
    bool ok() const { return ok_; }
    /// The face for (font id, pixel size), opened on first use; nullptr when it cannot be.
    _TTF_Font* Face(int fontId, int pixelSize);

    float Width(int font, int pixelSize, std::string_view utf8) override;
    float LineHeight(int font, int pixelSize) override;
    float Ascent(int font, int pixelSize) override;

private:
    std::string path_;
    bool ok_ = false;
    struct Closer {
        void operator()(_TTF_Font* f) const;
    };
    std::map<std::pair<int, int>, std::unique_ptr<_TTF_Font, Closer>> faces_;  // (face index, size)
};

}  // namespace engine
