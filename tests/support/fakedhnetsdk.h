#pragma once

// An in-process stand-in for the Dahua network and play libraries, for unit
// tests of the Dahua adapter. The test executable defines the libraries'
// functions itself (fakedhnetsdk.cpp, fakedhplay.cpp), so its definitions
// take precedence over the libraries'. Calls are recorded under the role
// they play (the names below); results are scripted; callbacks come from the
// fake's own thread.

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <vector>

namespace fakedh {

struct Call
{
    QByteArray function;        // the role: "login", "realPlay", "ptzCommand", "play", ...
    QVector<int64_t> values;    // the numbers passed, in order
    QByteArray text;            // the text passed (address, file name, path)
    QByteArray record;          // a record passed by address
};

// Forgets the calls and every scripted result. Logins still waiting are let go.
void reset();

QVector<Call> calls();
QVector<Call> callsOf(const char *function);
int countOf(const char *function);

// A role that answers failure (false, 0 or null) from now on, or success again.
void setFails(const char *function, bool fails = true);

// Login: the handle of the next successful login (each login takes the next
// one), the error code of a failing one (0: success), the device record.
void setLoginError(int32_t error);
void setDeviceInfo(int32_t alarmInputs, int32_t alarmOutputs, int32_t typeCode, int32_t channels);
int64_t lastLoginHandle();
// Logins wait inside the library until released (or until the library's
// cancel of a running login ends them).
void holdLogins(bool hold);
void releaseLogins();
// Whether the library's cancel ends a held login (as a failed connection);
// true after reset.
void setPendingLoginsEnd(bool ends);
int heldLogins();

// Channel states answered by the state query (2 online).
void setChannelStates(const std::vector<int32_t> &states);

// Records: the days with recordings of the month query, the files of the
// file search (196 bytes each), the current time of a playback.
void setMonthDays(const std::vector<int> &days);
void setFoundFiles(const QVector<QByteArray> &files);
void setPlaybackTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// Play library: the played milliseconds, the file length answers in order
// (the last one repeats), the answers of "set played time" in order (the
// last one repeats), paths that do not open.
void setPlayedMilliseconds(uint32_t milliseconds);
void setFileLengths(const std::vector<uint32_t> &answers);
void setSeekResults(const std::vector<int32_t> &answers);
void setUnopenable(const QByteArray &path);

// Callbacks of the libraries, delivered on the fake's thread; each returns
// once the adapter's callback did.
void deliverMessage(int32_t command, int64_t loginHandle, const QByteArray &buffer);
void deliverDisconnect(int64_t loginHandle);
void deliverReconnect(int64_t loginHandle);
void deliverSearchRecord(const QByteArray *record);  // null: end of the search
void deliverProgress(uint32_t total, uint32_t done); // of the last download
void deliverPosition(int32_t total, int32_t position); // of the last playback
void deliverFileEnd();                               // of the last file-end callback
// A search result or progress report posted without waiting for it.
void postSearchRecord(const QByteArray &record);

// Used by the export files.
void record(const Call &call);
bool fails(const char *function);

} // namespace fakedh
