#pragma once

#include <QLoggingCategory>

// Debug lines of the device sessions, requests, HTTP clients and certificate pins. Off in a normal
// run; on with "zelvo.comm.debug=true" among the logging rules (QT_LOGGING_RULES), or
// "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcComm)
