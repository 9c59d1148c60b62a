// The command-line rule: which playlist file, if any, the command line names.
// Portable (no Win32), so that it can be fuzzed natively.
#ifndef VELMO_CORE_COMMANDLINE_H
#define VELMO_CORE_COMMANDLINE_H

#include <stddef.h>

enum CommandLineOutcome {
    noPlaylistNamed, // nothing but the program path and blanks
    playlistNamed,   // an existing file: its path is in the output buffer
    invalidPlaylist  // anything else: missing, a folder, empty quotes, too long for the buffer
};

// isExistingFile tells whether a path names an existing file (a folder does not count).
typedef bool (*ExistingFileTest)(const char *path);

// commandLine: the whole command line, program path first, quoted or not.
// modulePath: the program's own path, used to skip an unquoted program path that contains blanks.
// out receives the playlist path (zero-terminated, never more than outSize bytes); it is empty
// unless the outcome is playlistNamed.
CommandLineOutcome findPlaylistArgument(const char *commandLine, const char *modulePath,
                                        ExistingFileTest isExistingFile, char *out, size_t outSize);

#endif
