#include "localrecord/recording/recorderlogging.h"

Q_LOGGING_CATEGORY(lcRecorder, "zelvo.localrecord.recorder", QtWarningMsg)
