/*
 * Compress deflates and then encodes; Decompress undoes the layers in reverse, and each failing
 * stage logs its own message, so the log shows which layer was damaged.
 */
#include "core/Extensions.h"

#include "base/Base64.h"
#include "base/Debug.h"
#include "base/Deflate.h"

std::string Extensions::Compress(std::string_view text) { return base::Base64Encode(base::DeflateRaw(text)); }

std::string Extensions::Decompress(std::string_view text) {
    auto bytes = base::Base64Decode(text);
    if (!bytes) {
        Debug::LogErrorFormat("Decompress failed: the text is not Base64 ({0} characters)", text.size());
        return {};
    }
    auto inflated = base::InflateRaw(*bytes);
    if (!inflated) {
        Debug::LogErrorFormat("Decompress failed: not a raw DEFLATE stream ({0} bytes)", bytes->size());
        return {};
    }
    // `*inflated` is not a plain local name, so without the move the string would be copied.
    return std::move(*inflated);
}
