// A read cursor over a memory image, for decoder libraries that take read/seek callbacks.
// Reads and seeks are clamped to the image: nothing outside [data, data + size) is ever touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace soundlib {

struct MemReader {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t pos = 0;

    size_t read(void *buf, size_t n) {
        size_t left = size - pos;
        if (n > left)
            n = left;
        if (n)
            std::memcpy(buf, data + pos, n);
        pos += n;
        return n;
    }

    // Returns the new position, or -1 (position unchanged) if it would leave the image.
    int64_t seek(int64_t offset, int whence) {
        int64_t base = whence == SEEK_CUR ? int64_t(pos) : whence == SEEK_END ? int64_t(size) : 0;
        if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
            return -1;
        int64_t to = base + offset;
        if (to < 0 || to > int64_t(size))
            return -1;
        pos = size_t(to);
        return to;
    }
};

} // namespace soundlib
