// Media Foundation containers told apart by their first bytes (ASF, MPEG-4, ADTS), and the check that
// an image holds what its container needs before anything can play. No platform dependency: fuzzed
// natively.
#pragma once
#include <cstddef>
#include <cstdint>

namespace soundlib {

enum class Container { None, Asf, Mp4, Adts };

Container containerOf(const uint8_t *data, size_t size);

// ASF: the whole header, then a data object with some bytes. MPEG-4: a whole moov among the
// top-level boxes. ADTS: a sane first frame, followed by another or the end.
bool containerPlayable(const uint8_t *data, size_t size, Container c);

} // namespace soundlib
