#pragma once

#include <QLoggingCategory>

// Debug lines of the embedded browser's bridge to the built-in device pages:
// off unless "zelvo.remote.web.debug=true" is among the logging rules.
Q_DECLARE_LOGGING_CATEGORY(lcWebBridge)
// The picture server of the built-in pages ("zelvo.remote.webserver") and their
// file bridge ("zelvo.remote.webfile").
Q_DECLARE_LOGGING_CATEGORY(lcWebServer)
Q_DECLARE_LOGGING_CATEGORY(lcWebFile)
