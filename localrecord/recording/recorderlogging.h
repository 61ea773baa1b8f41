#pragma once

#include <QLoggingCategory>

// Lines of the local recorder (live-stream states, stop-all). Debug lines
// with "zelvo.localrecord.recorder.debug=true" among the logging rules.
Q_DECLARE_LOGGING_CATEGORY(lcRecorder)
