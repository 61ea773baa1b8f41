#pragma once

#include <QLoggingCategory>

// Debug lines of the tree's filter and state steps: a search over a large tree
// writes two lines per node, so they are off unless "zelvo.tree.debug=true" is
// among the logging rules (QT_LOGGING_RULES).
Q_DECLARE_LOGGING_CATEGORY(lcTree)
