// Compressed WAVE data (IMA ADPCM, MS ADPCM, GSM 6.10 and whatever else the platform has a codec
// for) decoded block by block through the platform's Audio Compression Manager.
#pragma once
#include "formats/decoder.h"
#include "formats/riff.h"

namespace soundlib {

// A decoder over the data chunk of `image` described by `info`. Null with `error` set
// (FMOD_ERR_FILE_FORMAT: no codec or an unusable format) otherwise.
std::unique_ptr<Decoder> openAcmWave(const uint8_t *image, const WaveInfo &info, int &error);

} // namespace soundlib
