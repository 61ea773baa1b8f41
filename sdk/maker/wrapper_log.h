#pragma once

// The wrapper's call log "KTWrapper.txt": one time-stamped line per call,
// written only when the network library's "KTNet.ini" names a log path.

#include <QString>

// printf-style; the caller's format ends with a line feed. A line that would
// not fit 255 bytes with its time stamp is dropped, not cut.
void wrapperLogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

namespace wrapperlog {

// Reads "KTNet.ini" from the program folder (else from the settings folder)
// and opens the call log it names. The log goes into the folder of the
// "log_path" value, or into the settings folder when that folder is not
// writable. Returns whether a log is open.
bool openFromIni(const QString &programFolder, const QString &settingsFolder);

// Closes the call log (tests re-open it between cases).
void close();

// Path of the open call log; empty when none is open.
QString path();

// The program folder as Linux gives it, and the folder of the settings file.
QString programFolder();
QString settingsFolder();

} // namespace wrapperlog
