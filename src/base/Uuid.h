// Random (version 4) UUIDs as 36-character lower-case text.
#pragma once

#include <string>

namespace base {

/// A new version-4 UUID from the operating system's random source, e.g. "1b4e28ba-2fa1-4d3b-9f6e-0c9e6f1a2b3c".
std::string NewUuid();
/// True for 36-character lower- or upper-case UUID text of any version.
bool IsUuidText(const std::string& text);

}  // namespace base
