#include "model/treelogging.h"

Q_LOGGING_CATEGORY(lcTree, "zelvo.tree", QtInfoMsg)
