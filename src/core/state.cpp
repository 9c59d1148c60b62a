/*
 * Holds the one definition of each shared variable and sets the start values.
 */
#include "core/state.h"

// Static because of its size: 9999 entries of 2052 bytes, about 20 MB, would overflow a thread's
// stack.
PlaylistEntry playlist[playlistCapacity];

Flag hasStartupList{0};
char startupListPath[textSize];
char commandLineCopy[textSize];
HICON appIcon;

FSOUND_STREAM *stream;
std::atomic<int> channel{0};
std::atomic<HWND> mainDialog{nullptr};
std::atomic<HWND> playlistBox{nullptr};
Flag isPlaying{0};
Flag repeatOn{0};
Flag shuffleOn{0};
Flag shortcutsOn{0};
Flag isPaused{0};
std::atomic<int> currentIndex{0};
Flag stopRequested{0};
Flag searchOpen{0};

CFile nameProbe;
const char emptyText[textSize] = {};

void setStartValues() {
    shuffleOn = 0;
    repeatOn = 0;
    shortcutsOn = 1;
    channel = -1;
}
