// Process-wide state shared by the user-interface thread, the shortcut thread, the player threads
// and the sound library's callback thread. Everything is static and of fixed size.
#ifndef VELMO_CORE_STATE_H
#define VELMO_CORE_STATE_H

#include <atomic>
#include <windows.h>

#include "fsound.h"
#include "mfc/afx.h"

enum { playlistCapacity = 9999, textSize = 1024 };

struct PlaylistEntry {
    char displayName[textSize]; // the text of the entry's row in the playlist box
    char path[textSize];        // full path of the audio file
    int listIndex;              // the row at which the entry was added
};

// Flags are single bytes holding 0 or 1; each is read and written whole, from any thread.
typedef std::atomic<unsigned char> Flag;

extern PlaylistEntry playlist[playlistCapacity];

extern Flag hasStartupList;
extern char startupListPath[textSize];
extern char commandLineCopy[textSize];
extern HICON appIcon;

extern FSOUND_STREAM *stream;
extern std::atomic<int> channel;
extern std::atomic<HWND> mainDialog;
extern std::atomic<HWND> playlistBox;
extern Flag isPlaying;
extern Flag repeatOn;
extern Flag shuffleOn;
extern Flag shortcutsOn;
extern Flag isPaused;
extern std::atomic<int> currentIndex;
extern Flag stopRequested;
extern Flag searchOpen;

extern CFile nameProbe;
extern const char emptyText[textSize];

// The start values that start-up gives the flags before any window opens.
void setStartValues();

#endif
