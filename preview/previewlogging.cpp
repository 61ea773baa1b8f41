/*
 * Defines the preview log category, with debug and info messages off by default.
 */
#include "preview/previewlogging.h"

Q_LOGGING_CATEGORY(lcPreview, "zelvo.preview", QtWarningMsg)
