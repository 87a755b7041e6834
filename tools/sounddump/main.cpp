// varnhold-sounddump OUTDIR [--assets DIR]: writes every effect and music item as OUTDIR/<name>.wav
// and prints its length and peak.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/audio/SoundLibrary.h"

// Loads the sound library, renders everything in it, then writes one WAV per name and prints a
// line of statistics for it. Errors don't stop the run: they clear ok, so whatever could be
// rendered is still dumped and the exit code becomes 1, while 2 means bad usage.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [--assets DIR]\n", argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::string assets = VARNHOLD_ASSET_DIR;
    // Stopping at i + 1 < argc guarantees a value after the flag; a trailing --assets is ignored,
    // and the last of several wins.
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--assets") assets = argv[++i];
    }
    audio::SoundLibrary lib;
    std::vector<std::string> errors;
    bool ok = lib.Load(assets + "/audio", &errors);
    for (const auto& e : errors) std::fprintf(stderr, "error: %s\n", e.c_str());
    size_t n = lib.BuildAll();
    std::printf("rendered %zu sounds (timing: bench/art)\n", n);
    std::filesystem::create_directories(out);
    std::vector<std::string> names = lib.EffectNames();
    names.insert(names.end(), lib.MusicNames().begin(), lib.MusicNames().end());
    for (const auto& name : names) {
        const auto* wav = lib.Wav(name);
        const auto* sound = lib.Get(name);
        if (!wav || !sound) continue;
        std::ofstream f(out / (name + ".wav"), std::ios::binary);
        f.write(reinterpret_cast<const char*>(wav->data()), static_cast<std::streamsize>(wav->size()));
        if (!f) ok = false;
        int peak = 0;
        for (int16_t v : sound->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Full scale is 32767, so a peak of 16384 prints about -6.02; silence prints -120 because
        // log10(0) is minus infinity.
        std::printf("%-32s %6.2f s  %d ch  peak %6.2f dBFS\n", name.c_str(), sound->Seconds(), sound->channels,
                    peak > 0 ? 20 * std::log10(peak / 32767.0) : -120.0);
    }
    return ok ? 0 : 1;
}
