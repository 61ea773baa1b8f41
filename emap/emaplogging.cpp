#include "emap/emaplogging.h"

Q_LOGGING_CATEGORY(lcEmap, "zelvo.emap", QtWarningMsg)
