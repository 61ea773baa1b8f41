#pragma once

// An in-process stand-in for the maker's wrapper entries that the device
// layer calls. A test executable that links this file defines those entries
// itself, and the client library binds to them. Each call is noted; starts
// hand out fake session handles and keep the callback and user pointer they
// were given, so a test can call back later from a thread of its own, as the
// SDK does. Connections are the wrapper's own connection objects, which no
// fake entry logs in; sessions are wrapper instances owned by the connection
// they were started on, as the device layer expects when it releases them.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QVector>

#include <functional>

namespace fakewrapper {

// A session handed out by a start: what the caller gave it.
class Session : public base_instance
{
public:
    explicit Session(void *owner);
    int32_t stop() override;

    QByteArray entry;                   // the start entry's name
    void *connection = nullptr;
    WrapperStatusCallback status = nullptr;
    void *firstCallback = nullptr;      // face sessions: data or report callback
    void *user = nullptr;
    int memberCount = 0;                // synchronised playback
    bool released = false;
};

// Forgets everything; every start succeeds, every call answers 0.
void reset();

QStringList calls();
int callCount(const char *entry);

// Scripted answers.
void setResult(const char *entry, int result);     // int entries
void setStartFails(const char *entry, bool fails); // starts answer null
// Runs inside the start, before it returns (a status sent during the start).
void setDuringStart(const char *entry, std::function<void(Session *)> action);
// Runs inside a get (the request thread's vendor call): writes the reply.
void setGetAction(std::function<int(void *connection, const char *request, char *out, int size)> action);
void setDeviceInfo(int result, const QByteArray &text);
void setAbility(int byte, int byte2);

Session *lastSession();
Session *session(void *handle);

// What the last calls carried.
QByteArray lastLoginJson();
void *lastLoginUser();
LoginCallRecord lastLogin();
SimpleCommandInput lastSimpleCommand();
QByteArray lastSimpleCommandData();
int lastAsyncMessageId();
QVector<void *> lastSyncMembers();
QVector<QPair<void *, QByteArray>> getRequests();  // connection, request text, in call order

} // namespace fakewrapper
