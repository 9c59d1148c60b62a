// Entry points of each format file, gathered here for the format table and for containers
// that carry another codec's data (MPEG audio inside WAVE).
#pragma once
#include "formats/decoder.h"

namespace soundlib {

bool probeWave(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openWave(const uint8_t *data, size_t size, unsigned mode, int &error);

bool probeAu(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openAu(const uint8_t *data, size_t size, unsigned mode, int &error);

bool probeOgg(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openVorbis(const uint8_t *data, size_t size, unsigned mode, int &error);

// ASF (Windows Media) and MPEG-4 / ADTS (AAC), decoded by the platform's Media Foundation.
bool probeMediaFoundation(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openMediaFoundation(const uint8_t *data, size_t size, unsigned mode, int &error);

// MPEG-1/2/2.5 audio, layers 1-3, through libmpg123. Probed last: its sync search is the weakest.
bool probeMpeg(const uint8_t *data, size_t size);
std::unique_ptr<Decoder> openMpeg(const uint8_t *data, size_t size, unsigned mode, int &error);

} // namespace soundlib
