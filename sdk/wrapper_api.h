#pragma once

// Entry points of the maker's device SDK wrapper (vendor type 0). Handles are
// the addresses of the wrapper's objects; a null handle is the only one
// rejected. Texts are NUL-terminated UTF-8 JSON; a text handed to a callback
// lives only during the call. Callbacks run on the network library's threads.

#include <cstdint>

extern "C" {

typedef void (*WrapperStatusCallback)(const char *json, void *user);
typedef void (*WrapperMessageCallback)(const char *type, const char *json, void *user);
typedef void (*WrapperRawAlarmCallback)(uint16_t code, const uint8_t *data, uint32_t length, void *user);

// Argument of wrapperLogin.
struct LoginCallRecord
{
    void *connection;
    const char *request;
    WrapperStatusCallback statusCallback;
    WrapperMessageCallback messageCallback;
    WrapperRawAlarmCallback rawAlarmCallback;
    void *user;
};

// Argument of wrapperSimpleCommand.
struct SimpleCommandInput
{
    uint32_t firstWord;
    uint32_t command;
    uint64_t param64;
    uint32_t param;
};

int32_t wrapperInit(const char *json);

void *wrapperCreateConnection(void);
int32_t wrapperDestroyConnection(void *connection);

int32_t wrapperLogin(const LoginCallRecord *call);
int32_t wrapperLogout(void *connection);
int32_t wrapperResetConnection(void *connection);

int32_t wrapperGetDeviceInfo(void *connection, char *buffer, int32_t bufferSize);
int32_t wrapperGetDeviceClass(void *connection);
int32_t wrapperGetAbilityByte(void *connection);
int32_t wrapperGetAbilityByte2(void *connection);

int32_t wrapperSimpleCommand(void *connection, const SimpleCommandInput *input);
int32_t wrapperCaptureFromDevice(void *connection, const char *json);

} // extern "C"
