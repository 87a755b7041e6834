/*
 * Compresses in a single zlib call and inflates in a loop of fixed-size chunks, since the inflated
 * size is not known beforehand. Both sides pass -15 as window bits, where the minus sign selects a
 * stream without header or trailer, so the two must agree.
 */
#include "base/Deflate.h"

#include <zlib.h>

#include <cstring>

namespace base {

std::string DeflateRaw(std::string_view bytes) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound needs the initialised stream and gives a size that lets one Z_FINISH call
    // complete.
    std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    // An empty result means failure, because even empty input compresses to a nonempty stream.
    return rc == Z_STREAM_END ? out : std::string{};
}

std::optional<std::string> InflateRaw(std::string_view stream) {
    if (stream.empty()) return std::string{};
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, -15) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended before the final block
    }
    inflateEnd(&zs);
    // Only Z_STREAM_END proves the final block was reached; output gathered from a cut-off stream
    // is discarded.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace base
