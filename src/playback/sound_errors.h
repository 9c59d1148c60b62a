#ifndef VELMO_PLAYBACK_SOUND_ERRORS_H
#define VELMO_PLAYBACK_SOUND_ERRORS_H

// The message for a sound-library error code; "Unknown error" for any code outside 0..18.
const char *soundErrorText(int code);

#endif
