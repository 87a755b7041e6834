// Text compression of stored strings: UTF-8 bytes, raw DEFLATE at the fastest level, Base64.
#pragma once

#include <string>
#include <string_view>

class Extensions {
public:
    /// Raw-deflates the text and encodes the stream as padded standard Base64.
    static std::string Compress(std::string_view text);
    /// Reverses Compress. Text that is not Base64 or not a raw DEFLATE stream logs one error and
    /// gives ""; "" gives "" without an error.
    static std::string Decompress(std::string_view text);
};
