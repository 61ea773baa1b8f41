#pragma once

#include <QLoggingCategory>

// Debug lines of the local file pages and the record-file player; off unless
// "zelvo.localrecord.files.debug=true" is set in QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcLocalFiles)
