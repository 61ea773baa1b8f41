#pragma once

#include <QLoggingCategory>

// Lines of the record-file indexes (the day tables, the alarm and manual
// tables). Warnings show in a normal run; debug lines with
// "zelvo.localrecord.index.debug=true" among the logging rules.
Q_DECLARE_LOGGING_CATEGORY(lcRecordIndex)
