// sources: ../src/core/commandline.cpp
// seeds: *.lst
// libFuzzer harness for the command-line rule: any text, a small output buffer and a fake file
// test; traps when the rule writes past the buffer or returns a path it was not allowed to return.
#include <stdint.h>
#include <string.h>

#include <string>

#include "../src/core/commandline.h"

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// A path "exists" when it ends in ".lst": deterministic, and reachable by the fuzzer.
bool endsInLst(const char *path) {
    size_t n = strlen(path);
    return n >= 4 && strcmp(path + n - 4, ".lst") == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // First byte picks the output buffer size, so short buffers are exercised too.
    size_t outSize = 1 + data[0] % 64;
    std::string line(reinterpret_cast<const char *>(data + 1), size - 1);
    line = line.c_str(); // the rule sees a zero-terminated text

    char guarded[64 + 16];
    memset(guarded, 0x5a, sizeof guarded);
    char *out = guarded;
    CommandLineOutcome outcome =
        findPlaylistArgument(line.c_str(), "C:\\velmo\\velmo.exe", endsInLst, out, outSize);
    for (size_t i = outSize; i < sizeof guarded; ++i)
        check(guarded[i] == 0x5a);
    check(memchr(out, 0, outSize) != nullptr);
    size_t n = strlen(out);
    if (outcome == playlistNamed) {
        check(n > 0 && endsInLst(out));
        check(line.find(out) != std::string::npos); // the path is a piece of the command line
    } else {
        check(n == 0);
        check(outcome == noPlaylistNamed || outcome == invalidPlaylist);
    }
    return 0;
}
