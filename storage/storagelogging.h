#pragma once

#include <QLoggingCategory>

// Debug lines of the database worker threads. Off in a normal run; on with
// "zelvo.storage.debug=true" among the logging rules (QT_LOGGING_RULES), or "zelvo.*.debug=true"
// for every area.
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
