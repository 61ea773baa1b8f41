#pragma once

#include <QLoggingCategory>

// Debug lines of start-up, the P2P companion, the service locator and the main window. Off in a
// normal run; on with "zelvo.app.debug=true" among the logging rules (QT_LOGGING_RULES), or
// "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
