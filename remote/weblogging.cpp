#include "remote/weblogging.h"

Q_LOGGING_CATEGORY(lcWebBridge, "zelvo.remote.web", QtWarningMsg)
