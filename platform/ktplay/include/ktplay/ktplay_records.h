#pragma once

// Records handed to the play library by pointer; read during the call only.
// Little-endian, fixed layout, zero-filled by the caller before use.

#include <cstddef>
#include <cstdint>

extern "C" {

// A play instance; null is failure.
typedef void *KTPlayHandle;

// Times of the play library: microseconds since 1970-01-01 00:00:00 UTC.
typedef int64_t KTPlayTime;

// Decoder and player messages (code, user, two values of the message).
typedef void (*KTPlayMessageCallback)(int32_t code, void *user, int64_t value1, int64_t value2);

// Called for every frame drawn, so the caller can add its drawing calls.
typedef void (*KTPlayDrawCallback)(void *user);

// Decoded pictures (bytes, byte count, value or time stamp, user).
typedef void (*KTPlayPictureCallback)(const uint8_t *data, int32_t length, int64_t value, void *user);

// Talk: microphone samples to send (byte count, samples, user); returns 0.
typedef int32_t (*KTPlayDualCallback)(int32_t length, const uint8_t *data, void *user);

// Talk: record and play levels.
typedef void (*KTPlayAudioDbCallback)(int32_t recordDb, int32_t playDb, void *user);

// File conversion progress; returns 0.
typedef int32_t (*KTPlayConvertCallback)(int32_t progress, void *user);

// Zoom state handed to the zoom callback: six signed 32-bit numbers.
struct KTPlayZoomInfo
{
    int32_t PictureWidth;
    int32_t PictureHeight;
    int32_t ZoomLeft;
    int32_t ZoomTop;
    int32_t ZoomWidth;
    int32_t ZoomHeight;
};
static_assert(sizeof(KTPlayZoomInfo) == 24, "KTPlayZoomInfo size");

typedef void (*KTPlayZoomCallback)(const KTPlayZoomInfo *zoom, void *user);

// Window options (KTPlaySetPlayWndEx), 260 bytes.
struct KTPlayWndOptions
{
    uint8_t Reserved0[4];
    uint8_t DisableHardwareDecode;
    uint8_t Reserved5[255];
};
static_assert(sizeof(KTPlayWndOptions) == 260, "KTPlayWndOptions size");
static_assert(offsetof(KTPlayWndOptions, DisableHardwareDecode) == 4, "KTPlayWndOptions layout");

// Zoom callback registration (KTPlaySetZoomCallback), 80 bytes.
struct KTPlayZoomCallbackRecord
{
    KTPlayZoomCallback Callback;
    void *User;
    uint8_t Reserved16[64];
};
static_assert(sizeof(KTPlayZoomCallbackRecord) == 80, "KTPlayZoomCallbackRecord size");
static_assert(offsetof(KTPlayZoomCallbackRecord, User) == 8, "KTPlayZoomCallbackRecord layout");

// Picture callbacks (KTPlayRegisterPictureCallback), 272 bytes.
struct KTPlayPictureCallbackRecord
{
    KTPlayPictureCallback Callback;
    void *User;
    KTPlayPictureCallback SecondCallback;
    int32_t SecondValue;
    uint8_t Reserved28[244];
};
static_assert(sizeof(KTPlayPictureCallbackRecord) == 272, "KTPlayPictureCallbackRecord size");
static_assert(offsetof(KTPlayPictureCallbackRecord, User) == 8, "KTPlayPictureCallbackRecord layout");
static_assert(offsetof(KTPlayPictureCallbackRecord, SecondCallback) == 16, "KTPlayPictureCallbackRecord layout");
static_assert(offsetof(KTPlayPictureCallbackRecord, SecondValue) == 24, "KTPlayPictureCallbackRecord layout");

// Three further callbacks registered together (KTPlayRegisterManyCallbacks),
// 2080 bytes. Their shapes belong to the caller that passes them through.
struct KTPlayManyCallbacksRecord
{
    void *User;
    void *Callbacks[3];
    uint8_t Reserved32[2048];
};
static_assert(sizeof(KTPlayManyCallbacksRecord) == 2080, "KTPlayManyCallbacksRecord size");
static_assert(offsetof(KTPlayManyCallbacksRecord, Callbacks) == 8, "KTPlayManyCallbacksRecord layout");

// One file of a local playback list (1376 bytes): path, time range, password.
struct KTPlayFileRecord
{
    char Path[1024];            // at most 1023 bytes and a NUL
    KTPlayTime BeginTime;       // 0 for the whole file
    KTPlayTime EndTime;
    uint8_t Reserved1040[16];
    char Password[64];          // at most 63 bytes and a NUL
    uint8_t Reserved1120[256];
};
static_assert(sizeof(KTPlayFileRecord) == 1376, "KTPlayFileRecord size");
static_assert(offsetof(KTPlayFileRecord, BeginTime) == 1024, "KTPlayFileRecord layout");
static_assert(offsetof(KTPlayFileRecord, EndTime) == 1032, "KTPlayFileRecord layout");
static_assert(offsetof(KTPlayFileRecord, Password) == 1056, "KTPlayFileRecord layout");

// File list (KTPlayNewOpenPlayFileListExV1).
struct KTPlayFileListRecord
{
    const KTPlayFileRecord *Files;
    uint32_t Count;
    uint8_t Reserved12[260];
};
static_assert(sizeof(KTPlayFileListRecord) == 272, "KTPlayFileListRecord size");
static_assert(offsetof(KTPlayFileListRecord, Count) == 8, "KTPlayFileListRecord layout");
static_assert(offsetof(KTPlayFileListRecord, Reserved12) == 12, "KTPlayFileListRecord layout");

// Talk audio (KTPlayStartDualTalk), 20 bytes.
struct KTPlayDualTalkRecord
{
    uint32_t SampleRate;
    uint32_t BitsPerSample;     // 16
    uint32_t AudioFormat;
    uint32_t PlayFlag;
    uint32_t Reserved;          // 0
};
static_assert(sizeof(KTPlayDualTalkRecord) == 20, "KTPlayDualTalkRecord size");

// Drawing colour (KTPlaySetColor), 12 bytes copied by value: red, green and
// blue from 0.0 to 1.0.
struct KTPlayDrawColor
{
    float Red;
    float Green;
    float Blue;
};
static_assert(sizeof(KTPlayDrawColor) == 12, "KTPlayDrawColor size");

// Where a drawing goes, as fractions of the picture (0.0 to 1.0): a rectangle,
// a line from (Left, Top) to (Right, Bottom), the box of a circle, of a text
// or of a picture. 16 bytes.
struct KTPlayDrawShape
{
    float Left;
    float Top;
    float Right;
    float Bottom;
};
static_assert(sizeof(KTPlayDrawShape) == 16, "KTPlayDrawShape size");
static_assert(offsetof(KTPlayDrawShape, Right) == 8, "KTPlayDrawShape layout");

// Fisheye control (KTPlayFishControl), 288 bytes. A mouse operation has
// IsMouse 1 and Code = the mouse code, X, Y and Delta; a PTZ operation has
// IsMouse 0, Code = the operation, X = speed / 10, Y = 1.0 zoom in, -1.0 zoom
// out, else 0, and byte 28 = 1 when the operation starts.
struct KTPlayFishControlRecord
{
    uint8_t Reserved0[4];
    int32_t IsMouse;
    uint8_t Reserved8[8];
    int32_t Code;
    float X;
    float Y;
    union {
        float Delta;
        uint8_t Start;
    };
    uint8_t Reserved32[256];
};
static_assert(sizeof(KTPlayFishControlRecord) == 288, "KTPlayFishControlRecord size");
static_assert(offsetof(KTPlayFishControlRecord, IsMouse) == 4, "KTPlayFishControlRecord layout");
static_assert(offsetof(KTPlayFishControlRecord, Code) == 16, "KTPlayFishControlRecord layout");
static_assert(offsetof(KTPlayFishControlRecord, X) == 20, "KTPlayFishControlRecord layout");
static_assert(offsetof(KTPlayFishControlRecord, Y) == 24, "KTPlayFishControlRecord layout");
static_assert(offsetof(KTPlayFishControlRecord, Delta) == 28, "KTPlayFishControlRecord layout");
static_assert(offsetof(KTPlayFishControlRecord, Start) == 28, "KTPlayFishControlRecord layout");

// Local recording of the played stream (KTPlayStartlocalrecordFileEx), 280
// bytes: the record file, the picture written at the first picture, and the
// largest size of one file in MB (0: no limit).
struct KTPlayLocalRecordRequest
{
    const char *FileName;
    const char *PictureName;
    int32_t MaxSingleFileSize;
    uint8_t Reserved20[260];
};
static_assert(sizeof(KTPlayLocalRecordRequest) == 280, "KTPlayLocalRecordRequest size");
static_assert(offsetof(KTPlayLocalRecordRequest, PictureName) == 8, "KTPlayLocalRecordRequest layout");
static_assert(offsetof(KTPlayLocalRecordRequest, MaxSingleFileSize) == 16, "KTPlayLocalRecordRequest layout");

} // extern "C"
