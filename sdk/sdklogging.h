#pragma once

#include <QLoggingCategory>

// Debug lines of the device wrapper's device information and preview messages. Off in a normal run;
// on with "zelvo.sdk.debug=true" among the logging rules (QT_LOGGING_RULES), or
// "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcSdk)
