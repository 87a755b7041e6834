/*
 * Exercises the Base64, raw deflate and UUID helpers against fixed expected texts and, for
 * compression, against zlib itself. Compression is tested in both directions: streams made
 * elsewhere go through base::InflateRaw, and base::DeflateRaw output goes through ReferenceInflate
 * as well as base::InflateRaw, so a mistake shared by the pair would still show. The decoders
 * report bad input as an empty optional, which differs from an empty text.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "base/Base64.h"
#include "base/Deflate.h"
#include "base/Uuid.h"

namespace {

// An inflater written against zlib's plain API, independent of base::InflateRaw.
std::string ReferenceInflate(const std::string& in, size_t capacity) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // Negative window bits make zlib expect raw deflate data, without header or checksum.
    inflateInit2(&zs, -MAX_WBITS);
    std::string out(capacity, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // A single Z_FINISH call has to reach the end of the stream, so `capacity` must hold the whole
    // output; otherwise the marker text is returned.
    int rc = inflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? out : "<failed>";
}

}  // namespace

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(base::Base64Encode(plain), encoded);
        EXPECT_EQ(base::Base64Decode(encoded), std::string(plain));
    }
}

TEST(Base64, RejectsWhatIsNotBase64) {
    // In turn: characters outside the alphabet, data after padding, a lone character carrying just
    // 6 bits, excess padding, and a stray fifth character.
    for (const char* bad : {"@@@@", "Zg=a", "Z", "Zg===", "Zm9v!"}) {
        EXPECT_FALSE(base::Base64Decode(bad).has_value()) << bad;
    }
}

TEST(Deflate, FixturesFromAnIndependentDeflaterDecode) {
    // Produced once with Python's zlib.compressobj(1, zlib.DEFLATED, -15) on "abc" and on a
    // UTF-8 text; any conforming raw inflater reads them.
    EXPECT_EQ(base::InflateRaw(*base::Base64Decode("S0xKBgA=")), "abc");
    EXPECT_EQ(base::InflateRaw(*base::Base64Decode("ARMA7P/tlZzqta3slrQg5pel5pys6Kqe")), "한국어 日本語");
}

TEST(Deflate, OursInflateWithAReferenceInflater) {
    std::string text = R"({"nick":"용사","tags":["日本語","中文","한국어"],"n":[1,2,3]})";
    // Each pass doubles the text, so six passes give 64 copies, repetitive enough for the bound of
    // one quarter.
    for (int i = 0; i < 6; ++i) text += text;
    std::string compressed = base::DeflateRaw(text);
    EXPECT_LT(compressed.size(), text.size() / 4);
    EXPECT_NE(static_cast<unsigned char>(compressed[0]), 0x78);  // raw stream: no zlib header
    EXPECT_TRUE(ReferenceInflate(compressed, text.size() + 64) == text);
    EXPECT_TRUE(base::InflateRaw(compressed) == text);
}

TEST(Deflate, DamagedStreamsFail) {
    std::string compressed = base::DeflateRaw("some text that compresses into more than a few bytes");
    EXPECT_FALSE(base::InflateRaw(compressed.substr(0, compressed.size() / 2)).has_value());
    EXPECT_FALSE(base::InflateRaw("\xff\xff\xff\xff").has_value());
    EXPECT_EQ(base::InflateRaw(""), "");
}

TEST(Uuid, Version4Text) {
    std::string a = base::NewUuid();
    std::string b = base::NewUuid();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_TRUE(base::IsUuidText(a));
    EXPECT_EQ(a[14], '4');
    // Index 19 holds the variant: its top bits are 10, which leaves 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
    EXPECT_NE(a, b);
    for (char c : a) EXPECT_FALSE(c >= 'A' && c <= 'Z');
}
