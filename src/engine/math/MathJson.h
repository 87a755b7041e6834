// JSON codecs for the math types, so template fields and records can hold them.
// Vectors read from [x, y(, z(, w))] or {"x":..,"y":..}; colours from "#RRGGBB(AA)", [r,g,b(,a)]
// or {"r":..}; rectangles from [x, y, w, h] or {"x","y","width","height"}; rotations from euler
// degrees [x, y, z]. Writing uses the array (or "#RRGGBBAA") form.
#pragma once

#include "base/JsonFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"

namespace base {

template <>
struct JsonCodec<engine::Vector2> {
    static bool Read(const JsonView& v, engine::Vector2& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::Vector2& value, const FieldOptions&);
};
template <>
struct JsonCodec<engine::Vector3> {
    static bool Read(const JsonView& v, engine::Vector3& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::Vector3& value, const FieldOptions&);
};
template <>
struct JsonCodec<engine::Vector4> {
    static bool Read(const JsonView& v, engine::Vector4& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::Vector4& value, const FieldOptions&);
};
template <>
struct JsonCodec<engine::Quaternion> {
    static bool Read(const JsonView& v, engine::Quaternion& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::Quaternion& value, const FieldOptions&);
};
template <>
struct JsonCodec<engine::Color> {
    static bool Read(const JsonView& v, engine::Color& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::Color& value, const FieldOptions&);
};
template <>
struct JsonCodec<engine::Rect> {
    static bool Read(const JsonView& v, engine::Rect& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::Rect& value, const FieldOptions&);
};

}  // namespace base
