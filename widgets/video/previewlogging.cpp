/*
 * Defines the lcPreview category with warnings as its lowest default level.
 */
#include "widgets/video/previewlogging.h"

Q_LOGGING_CATEGORY(lcPreview, "zelvo.preview", QtWarningMsg)
