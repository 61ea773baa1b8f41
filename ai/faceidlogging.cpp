#include "ai/faceidlogging.h"

Q_LOGGING_CATEGORY(lcFaceId, "zelvo.faceid", QtWarningMsg)
