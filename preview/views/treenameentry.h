#pragma once

#include <QString>
#include <QtGlobal>

// One name used in the custom preview tree, with the id of the node it sits
// under. Names of groups and views are unique across the whole tree, so the
// lists of these entries are checked before a name is taken.
struct TreeNameEntry
{
    QString name;
    qint64 parentId = 0;
};
