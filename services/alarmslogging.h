#pragma once

#include <QLoggingCategory>

// Debug lines of the alarm pages and of the logs below them (one category for both, so one rule turns
// them on). Off in a normal run; on with "zelvo.alarms.debug=true" among the logging rules
// (QT_LOGGING_RULES), or "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcAlarms)
