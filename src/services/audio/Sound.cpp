/*
 * Converts a finished float buffer to 16-bit samples and wraps those in a WAV image, with one
 * running write position shared by the header and sample writers.
 */
#include "services/audio/Sound.h"

#include <algorithm>
#include <cmath>

namespace audio {

Sound ToSound(const Buffer& buf) {
    Sound s;
    s.channels = buf.channels;
    s.loop = buf.wrap;
    s.samples.resize(buf.data.size());
    for (size_t i = 0; i < buf.data.size(); ++i) {
        float v = std::clamp(buf.data[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps +1.0 within int16_t; -1.0 becomes -32767.
        s.samples[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return s;
}

std::vector<uint8_t> EncodeWav(const Sound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const uint32_t channels = static_cast<uint32_t>(sound.channels);
    const uint32_t rate = static_cast<uint32_t>(sound.sampleRate);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    size_t pos = 0;
    // Writes the low byte first on any host, as WAV requires: 0x1234 becomes 34 12.
    auto put = [&out, &pos](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[pos++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&out, &pos](const char* t) {
        for (int i = 0; i < 4; ++i) out[pos++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header, hence 44 - 8 = 36.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (int16_t v : sound.samples) put(static_cast<uint16_t>(v), 2);
    return out;
}

}  // namespace audio
