#pragma once

#include <QLoggingCategory>

// Debug lines of the device table, logins and the online device search. Off in a normal run; on
// with "zelvo.devices.debug=true" among the logging rules (QT_LOGGING_RULES), or
// "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
