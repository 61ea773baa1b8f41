/*
 * Defines the logging category with warnings and above enabled by default.
 */
#include "playback/playbacklogging.h"

Q_LOGGING_CATEGORY(lcPlayback, "zelvo.playback", QtWarningMsg)
