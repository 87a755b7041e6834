/*
 * Reads and writes the math types as JSON. Apart from colour strings, each Read seeds a small
 * local float array, lets ReadFloats overwrite it and assigns `out` only on success, so a failed
 * read leaves the caller's value as it was. The seed decides what an omitted component becomes.
 * Writing goes through WriteFloats, except that colours become hex strings.
 */
#include "engine/math/MathJson.h"

#include <string>

#include "base/Json.h"

namespace base {

namespace {
// Reads N floats from [a, b, ...] (at least `minCount`) or from an object with the given names.
bool ReadFloats(const JsonView& v, float* out, const char* const* names, int count, int minCount,
                JsonReadContext& ctx) {
    if (v.IsArray()) {
        int n = static_cast<int>(v.Size());
        // This check also bounds the writes below, since `out` has room for `count` floats. A
        // shorter array that still passes leaves the remaining slots at the caller's seed.
        if (n < minCount || n > count) {
            ctx.Error("expected " + std::to_string(minCount) + (minCount == count ? "" : ".." + std::to_string(count)) +
                      " numbers");
            return false;
        }
        int i = 0;
        for (JsonView item : v.Items()) {
            if (!item.IsNumber()) {
                ctx.Error("expected numbers");
                return false;
            }
            out[i++] = static_cast<float>(item.GetDouble());
        }
        return true;
    }
    if (v.IsObject()) {
        // Objects may name any subset of the components: minCount is not applied, and absent ones
        // keep their seed. Reading {"y": 5} over a Vector3 (1, 2, 3) gives (1, 5, 3), and an empty
        // object changes nothing.
        for (const JsonView::Member member : v.Members()) {
            std::string_view key = member.name;
            int index = -1;
            // Only the first `count` names are compared, so a Vector2 refuses "z" although it
            // passes the same four-name table as Vector4.
            for (int i = 0; i < count; ++i) {
                if (detail::EqualsIgnoreCase(key, names[i])) index = i;
            }
            if (index < 0) {
                ctx.Error("unknown member \"" + std::string(key) + "\"");
                return false;
            }
            if (!member.value.IsNumber()) {
                ctx.Error("member \"" + std::string(key) + "\" must be a number");
                return false;
            }
            out[index] = static_cast<float>(member.value.GetDouble());
        }
        return true;
    }
    ctx.Error("expected an array of numbers or an object");
    return false;
}

void WriteFloats(JsonWriter& w, const float* values, int count) {
    w.StartArray();
    for (int i = 0; i < count; ++i) detail::WriteFloat(w, values[i], true);
    w.EndArray();
}

const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
const char* const kRect[] = {"x", "y", "width", "height"};
}  // namespace

bool JsonCodec<engine::Vector2>::Read(const JsonView& v, engine::Vector2& out, JsonReadContext& ctx,
                                      const FieldOptions&) {
    float f[2] = {out.x, out.y};
    if (!ReadFloats(v, f, kXYZW, 2, 2, ctx)) return false;
    out = {f[0], f[1]};
    return true;
}
void JsonCodec<engine::Vector2>::Write(JsonWriter& w, const engine::Vector2& value, const FieldOptions&) {
    float f[2] = {value.x, value.y};
    WriteFloats(w, f, 2);
}

bool JsonCodec<engine::Vector3>::Read(const JsonView& v, engine::Vector3& out, JsonReadContext& ctx,
                                      const FieldOptions&) {
    // A two-number array resets z to 0, while an object without "z" keeps the current z.
    float f[3] = {out.x, out.y, v.IsArray() ? 0.0f : out.z};
    if (!ReadFloats(v, f, kXYZW, 3, 2, ctx)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}
void JsonCodec<engine::Vector3>::Write(JsonWriter& w, const engine::Vector3& value, const FieldOptions&) {
    float f[3] = {value.x, value.y, value.z};
    WriteFloats(w, f, 3);
}

bool JsonCodec<engine::Vector4>::Read(const JsonView& v, engine::Vector4& out, JsonReadContext& ctx,
                                      const FieldOptions&) {
    float f[4] = {out.x, out.y, out.z, out.w};
    if (!ReadFloats(v, f, kXYZW, 4, 4, ctx)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
void JsonCodec<engine::Vector4>::Write(JsonWriter& w, const engine::Vector4& value, const FieldOptions&) {
    float f[4] = {value.x, value.y, value.z, value.w};
    WriteFloats(w, f, 4);
}

bool JsonCodec<engine::Quaternion>::Read(const JsonView& v, engine::Quaternion& out, JsonReadContext& ctx,
                                         const FieldOptions&) {
    // The components here are euler angles in degrees, not the quaternion's own, so "w" is
    // refused. The seed is zero rather than the current rotation: {"y": 90} means (0, 90, 0)
    // whatever `out` held before.
    float f[3] = {0, 0, 0};
    if (!ReadFloats(v, f, kXYZW, 3, 3, ctx)) return false;
    out = engine::Quaternion::Euler(f[0], f[1], f[2]);
    return true;
}
void JsonCodec<engine::Quaternion>::Write(JsonWriter& w, const engine::Quaternion& value, const FieldOptions&) {
    // The angles are worked out from the stored rotation, so they may differ from the numbers once
    // read while describing the same rotation.
    engine::Vector3 e = value.eulerAngles();
    float f[3] = {e.x, e.y, e.z};
    WriteFloats(w, f, 3);
}

bool JsonCodec<engine::Color>::Read(const JsonView& v, engine::Color& out, JsonReadContext& ctx,
                                    const FieldOptions&) {
    // FromHtml also takes text without '#'. Six digits set alpha to 1 instead of keeping the
    // current one.
    if (v.IsString()) {
        auto c = engine::Color::FromHtml(v.GetString());
        if (!c) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        out = *c;
        return true;
    }
    // As with Vector3's z, the form decides the default: [r, g, b] becomes opaque, but an object
    // without "a" keeps the current alpha.
    float f[4] = {out.r, out.g, out.b, v.IsArray() ? 1.0f : out.a};
    if (!ReadFloats(v, f, kRGBA, 4, 3, ctx)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
void JsonCodec<engine::Color>::Write(JsonWriter& w, const engine::Color& value, const FieldOptions&) {
    // Hex text holds one byte per channel, so values outside 0..1 are clamped and others may shift
    // slightly: 0.5 is written as 80 and reads back as 128/255, about 0.502.
    std::string text = "#" + value.ToHtmlRGBA();
    w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

bool JsonCodec<engine::Rect>::Read(const JsonView& v, engine::Rect& out, JsonReadContext& ctx, const FieldOptions&) {
    // An array must give all four numbers, but an object can change one side alone: {"width": 10}
    // keeps x, y and height.
    float f[4] = {out.x, out.y, out.width, out.height};
    if (!ReadFloats(v, f, kRect, 4, 4, ctx)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}
void JsonCodec<engine::Rect>::Write(JsonWriter& w, const engine::Rect& value, const FieldOptions&) {
    float f[4] = {value.x, value.y, value.width, value.height};
    WriteFloats(w, f, 4);
}

}  // namespace base
