#pragma once

#include <QLoggingCategory>

// Debug lines of the live page: cells opened and closed, stream states, sound. Off in a normal run;
// on with "zelvo.preview.debug=true" among the logging rules (QT_LOGGING_RULES), or
// "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcPreview)
