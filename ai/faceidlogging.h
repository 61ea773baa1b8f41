#pragma once

#include <QLoggingCategory>

// Debug lines of the face picture pages. Off in a normal run; on with "zelvo.faceid.debug=true"
// among the logging rules (QT_LOGGING_RULES), or "zelvo.*.debug=true" for every area.
Q_DECLARE_LOGGING_CATEGORY(lcFaceId)
