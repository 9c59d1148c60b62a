// RIFF WAVE streams: PCM and G.711 decoded here, ADPCM and GSM through the platform codecs,
// MPEG audio handed to the MPEG decoder. Cue points become sync points.
#include "formats/acm.h"
#include "formats/codecs.h"
#include "formats/pcm.h"
#include "formats/riff.h"
#include "fsound.h"

#include <algorithm>

namespace soundlib {

bool probeWave(const uint8_t *data, size_t size) { return isRiffWave(data, size); }

// The coding of uncompressed samples; the container size is what counts (24 valid bits in
// 32-bit containers read as 32-bit), taken from the block size where that is consistent.
static bool pcmCoding(const WaveFormat &f, SampleCoding &c) {
    unsigned bytes = (f.bitsPerSample + 7u) / 8u;
    const unsigned perChannel = f.channels ? f.blockAlign / f.channels : 0;
    if (bytes && f.channels && f.blockAlign % f.channels == 0 && perChannel > bytes && perChannel <= 4)
        bytes = perChannel;
    if (f.tag == WaveTagPcm) {
        static const SampleCoding byBytes[] = {SampleCoding::U8, SampleCoding::S16LE, SampleCoding::S24LE,
                                               SampleCoding::S32LE};
        if (bytes < 1 || bytes > 4)
            return false;
        c = byBytes[bytes - 1];
        return true;
    }
    if (f.tag == WaveTagFloat && (bytes == 4 || bytes == 8)) {
        c = bytes == 4 ? SampleCoding::F32LE : SampleCoding::F64LE;
        return true;
    }
    if (f.tag == WaveTagMuLaw || f.tag == WaveTagALaw) {
        c = f.tag == WaveTagMuLaw ? SampleCoding::MuLaw : SampleCoding::ALaw;
        return true;
    }
    return false;
}

static std::unique_ptr<Decoder> openWaveData(const uint8_t *data, const WaveInfo &info, unsigned mode,
                                             int &error) {
    const WaveFormat &f = info.format;
    if (f.sampleRate == 0 || f.sampleRate > 1000000 || f.channels == 0) {
        error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    SampleCoding coding;
    if (pcmCoding(f, coding)) {
        auto d = makePcmDecoder(data + info.dataOffset, info.dataSize, coding, f.channels, int(f.sampleRate));
        if (!d)
            error = FMOD_ERR_FILE_FORMAT;
        return d;
    }
    if (f.tag == WaveTagMpeg || f.tag == WaveTagMpegLayer3) {
        if (info.dataSize == 0) {
            error = FMOD_ERR_FILE_BAD;
            return nullptr;
        }
        return openMpeg(data + info.dataOffset, info.dataSize, mode, error);
    }
    // IMA ADPCM, MS ADPCM, GSM 6.10, and any other tag the platform may have a codec for.
    return openAcmWave(data, info, error);
}

static void addSyncPoints(Decoder &d, const WaveInfo &info) {
    for (const WaveCue &cue : info.cues) {
        std::string name = cue.name.empty() ? "cue" + std::to_string(cue.id) : cue.name;
        d.syncPoints.push_back({int64_t(cue.sampleOffset), name});
    }
    std::stable_sort(d.syncPoints.begin(), d.syncPoints.end(),
                     [](const SyncPoint &a, const SyncPoint &b) { return a.frame < b.frame; });
}

std::unique_ptr<Decoder> openWave(const uint8_t *data, size_t size, unsigned mode, int &error) {
    WaveInfo info;
    if (!parseWave(data, size, info)) {
        error = FMOD_ERR_FILE_BAD; // a RIFF WAVE without a usable fmt or data chunk
        return nullptr;
    }
    auto d = openWaveData(data, info, mode, error);
    if (d)
        addSyncPoints(*d, info);
    return d;
}

} // namespace soundlib
