#pragma once

#include <QLoggingCategory>

// devsim's debug lines: requests refused, connections closed, upgrades and
// restarts it plays. Off in a normal run; on with "zelvo.devsim.debug=true"
// among the logging rules (QT_LOGGING_RULES).
Q_DECLARE_LOGGING_CATEGORY(lcDevsim)
