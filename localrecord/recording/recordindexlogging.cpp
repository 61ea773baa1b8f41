#include "localrecord/recording/recordindexlogging.h"

Q_LOGGING_CATEGORY(lcRecordIndex, "zelvo.localrecord.index", QtWarningMsg)
