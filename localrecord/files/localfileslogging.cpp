#include "localrecord/files/localfileslogging.h"

Q_LOGGING_CATEGORY(lcLocalFiles, "zelvo.localrecord.files", QtWarningMsg)
