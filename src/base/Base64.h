// Base64 text encoding, standard alphabet ("+" and "/"), padded with "=".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

/// Encodes bytes as padded standard Base64.
std::string Base64Encode(std::string_view bytes);
/// Decodes padded or unpadded standard Base64; nullopt for any other character or a bad length.
/// White space (line breaks of wrapped encoders) is skipped.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace base
