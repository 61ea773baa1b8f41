#pragma once

#include <QLoggingCategory>

// Debug lines of the embedded browser's bridge to the built-in device pages:
// off unless "zelvo.remote.web.debug=true" is among the logging rules.
Q_DECLARE_LOGGING_CATEGORY(lcWebBridge)
