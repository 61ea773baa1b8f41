#include "remote/weblogging.h"

Q_LOGGING_CATEGORY(lcWebBridge, "zelvo.remote.web", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWebServer, "zelvo.remote.webserver", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWebFile, "zelvo.remote.webfile", QtWarningMsg)
