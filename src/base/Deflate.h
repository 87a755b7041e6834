// Raw DEFLATE streams (no zlib or gzip header or trailer), through zlib.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

/// Compresses bytes as a raw DEFLATE stream at the fastest level.
std::string DeflateRaw(std::string_view bytes);
/// Inflates a raw DEFLATE stream; nullopt when the stream is damaged or incomplete.
/// Empty input inflates to empty output.
std::optional<std::string> InflateRaw(std::string_view stream);

}  // namespace base
