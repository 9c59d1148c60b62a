#include "core/commandline.h"

#include <string.h>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// True when text begins with prefix, compared without regard to ASCII case (Windows paths).
bool startsWithPath(const char *text, const char *prefix) {
    for (; *prefix; ++text, ++prefix)
        if (lowerAscii(*text) != lowerAscii(*prefix))
            return false;
    return true;
}

// Returns the text after the program path: a quoted path ends at its closing quote; an unquoted
// one is the module path itself when the line starts with it, else it ends at the first blank.
const char *skipProgramPath(const char *line, const char *modulePath) {
    while (isBlank(*line))
        ++line;
    if (*line == '"') {
        const char *close = strchr(line + 1, '"');
        return close ? close + 1 : line + strlen(line);
    }
    size_t m = modulePath ? strlen(modulePath) : 0;
    if (m && startsWithPath(line, modulePath) && (line[m] == 0 || isBlank(line[m])))
        return line + m;
    while (*line && !isBlank(*line))
        ++line;
    return line;
}

} // namespace

CommandLineOutcome findPlaylistArgument(const char *commandLine, const char *modulePath,
                                        ExistingFileTest isExistingFile, char *out, size_t outSize) {
    if (outSize)
        out[0] = 0;
    const char *begin = skipProgramPath(commandLine ? commandLine : "", modulePath);
    while (isBlank(*begin))
        ++begin;
    const char *end = begin + strlen(begin);
    while (end > begin && isBlank(end[-1]))
        --end;
    if (begin == end)
        return noPlaylistNamed;

    // One path, with its surrounding quotes removed; what is inside the quotes is kept as it is.
    if (*begin == '"') {
        ++begin;
        if (end > begin && end[-1] == '"')
            --end;
    }
    size_t n = size_t(end - begin);
    if (n == 0 || n >= outSize)
        return invalidPlaylist; // a cut path would name another file
    memcpy(out, begin, n);
    out[n] = 0;
    if (isExistingFile && isExistingFile(out))
        return playlistNamed;
    out[0] = 0;
    return invalidPlaylist;
}
