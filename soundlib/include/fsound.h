/* The FSOUND interface of Velmo's sound library (fmod.dll).
   A flat C interface: every function is __stdcall and exported under its plain name,
   handles are opaque, and no memory owned by the library's runtime crosses it. */
#ifndef VELMO_FSOUND_H
#define VELMO_FSOUND_H

#ifdef __cplusplus
extern "C" {
#endif

#define F_API __stdcall

typedef struct FSOUND_STREAM FSOUND_STREAM;   /* opaque: never dereferenced by callers */
typedef struct FSOUND_SAMPLE FSOUND_SAMPLE;   /* opaque */
typedef struct FSOUND_DSPUNIT FSOUND_DSPUNIT; /* opaque, unused: pass 0 */

/* Stream callback: buff is 0 at the end of the stream, the sync point's name when one is passed. */
typedef signed char(F_API *FSOUND_STREAMCALLBACK)(FSOUND_STREAM *stream, void *buff, int len, void *userdata);

/* Output types */
enum {
    FSOUND_OUTPUT_NOSOUND = 0, /* no device: the mixer runs paced by the clock */
    FSOUND_OUTPUT_WINMM = 1,   /* Windows multimedia wave-out */
    FSOUND_OUTPUT_DSOUND = 2,  /* DirectSound */
    FSOUND_OUTPUT_ASIO = 7     /* ASIO: no drivers are listed */
};

/* Error codes, as FSOUND_GetError returns them */
enum {
    FMOD_ERR_NONE = 0,
    FMOD_ERR_BUSY = 1,
    FMOD_ERR_UNINITIALIZED = 2,
    FMOD_ERR_INIT = 3,
    FMOD_ERR_ALLOCATED = 4,
    FMOD_ERR_PLAY = 5,
    FMOD_ERR_OUTPUT_FORMAT = 6,
    FMOD_ERR_COOPERATIVELEVEL = 7,
    FMOD_ERR_CREATEBUFFER = 8,
    FMOD_ERR_FILE_NOTFOUND = 9,
    FMOD_ERR_FILE_FORMAT = 10,
    FMOD_ERR_FILE_BAD = 11,
    FMOD_ERR_MEMORY = 12,
    FMOD_ERR_VERSION = 13,
    FMOD_ERR_INVALID_PARAM = 14,
    FMOD_ERR_NO_EAX = 15,
    FMOD_ERR_CHANNEL_ALLOC = 16,
    FMOD_ERR_RECORD = 17,
    FMOD_ERR_MEDIAPLAYER = 18
};

/* Channel selectors */
#define FSOUND_FREE (-1) /* PlayEx: take any free channel */
#define FSOUND_ALL (-3)  /* SetVolume, SetPaused, SetSurround: every channel */

/* Stream open modes (bit flags) */
#define FSOUND_16BITS 0x00000010
#define FSOUND_MONO 0x00000020
#define FSOUND_SIGNED 0x00000100
#define FSOUND_NORMAL (FSOUND_16BITS | FSOUND_SIGNED | FSOUND_MONO)
#define FSOUND_LOADMEMORY 0x00008000   /* name_or_data is a memory image of length bytes */
#define FSOUND_MPEGACCURATE 0x00020000 /* scan MPEG data at open: exact length, exact seeks */

/* Set-up */
signed char F_API FSOUND_SetOutput(int outputtype);
int F_API FSOUND_GetNumDrivers(void);
signed char F_API FSOUND_GetDriverCaps(int id, unsigned int *caps);
const char *F_API FSOUND_GetDriverName(int id);
signed char F_API FSOUND_SetDriver(int driver);
signed char F_API FSOUND_SetMixer(int mixer);
signed char F_API FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
int F_API FSOUND_GetError(void);

/* Channels */
signed char F_API FSOUND_SetSurround(int channel, signed char surround);
signed char F_API FSOUND_SetVolume(int channel, int vol);
signed char F_API FSOUND_SetPaused(int channel, signed char paused);

/* Streams */
FSOUND_STREAM *F_API FSOUND_Stream_Open(const char *name_or_data, unsigned int mode, int offset, int length);
signed char F_API FSOUND_Stream_SetBufferSize(int ms);
signed char F_API FSOUND_Stream_SetEndCallback(FSOUND_STREAM *stream, FSOUND_STREAMCALLBACK callback, void *userdata);
signed char F_API FSOUND_Stream_SetSyncCallback(FSOUND_STREAM *stream, FSOUND_STREAMCALLBACK callback, void *userdata);
FSOUND_SAMPLE *F_API FSOUND_Stream_GetSample(FSOUND_STREAM *stream);
int F_API FSOUND_Stream_GetLengthMs(FSOUND_STREAM *stream);
int F_API FSOUND_Stream_GetLength(FSOUND_STREAM *stream);
int F_API FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM *stream, FSOUND_DSPUNIT *dsp, signed char startpaused);
int F_API FSOUND_Stream_GetTime(FSOUND_STREAM *stream);
signed char F_API FSOUND_Stream_SetTime(FSOUND_STREAM *stream, int ms);
signed char F_API FSOUND_Stream_Stop(FSOUND_STREAM *stream);
signed char F_API FSOUND_Stream_Close(FSOUND_STREAM *stream);

#ifdef __cplusplus
}
#endif

#endif
