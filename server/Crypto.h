// Secrets that clients hold (tokens, guest ids) are kept only as SHA-256 hashes.
#pragma once

#include <string>
#include <string_view>

namespace server {

/// A new bearer token: 256 bits from the kernel's random source as 64 hex digits.
std::string NewToken();
/// SHA-256 of `text` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

}  // namespace server
