// Shared by the WAVE / AU / Media Foundation test files: fixtures and decoding helpers.
#pragma once
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/decoder.h"
#include "fsound.h"

namespace wamf {

using Bytes = std::vector<uint8_t>;


// The fixtures are made at build time into <build>/fixtures (VELMO_FIXTURES), beside <build>/bin.
inline std::string fixturePath(const std::string &name) {
#ifdef VELMO_FIXTURES
    return std::string(VELMO_FIXTURES) + "/" + name;
#else
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    dir = dir.substr(0, dir.find_last_of("\\/"));
    return dir + "\\..\\fixtures\\" + name;
#endif
}

inline Bytes readFixture(const std::string &name) {
    Bytes b;
    FILE *f = std::fopen(fixturePath(name).c_str(), "rb");
    if (!f)
        return b;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        b.push_back(uint8_t(c));
    std::fclose(f);
    return b;
}

inline std::unique_ptr<soundlib::Decoder> open(const Bytes &b, int &error) {
    return soundlib::openDecoder(b.data(), b.size(), FSOUND_LOADMEMORY | FSOUND_MPEGACCURATE, error);
}

// Every frame to the end, interleaved; bounded so that a decoder that never ends fails, not hangs.
inline std::vector<float> decodeAll(soundlib::Decoder &d, size_t capFrames) {
    std::vector<float> all, buf(4096 * size_t(d.channels));
    size_t n;
    while ((n = d.read(buf.data(), 4096)) > 0 && all.size() / size_t(d.channels) <= capFrames)
        all.insert(all.end(), buf.begin(), buf.begin() + long(n * size_t(d.channels)));
    return all;
}

inline std::vector<float> leftChannel(const std::vector<float> &s, int channels) {
    std::vector<float> l;
    for (size_t i = 0; i < s.size(); i += size_t(channels))
        l.push_back(s[i]);
    return l;
}

} // namespace wamf
