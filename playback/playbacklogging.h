#pragma once

#include <QLoggingCategory>

// Debug lines of the remote playback page: play controls, groups, sound. Off in a
// normal run; on with "zelvo.playback.debug=true" among the logging rules
// (QT_LOGGING_RULES), or "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
