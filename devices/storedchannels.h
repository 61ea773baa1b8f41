#pragma once

#include <QList>
#include <QString>

class ktChannelData;
class ktTreeModel;

// New channel nodes that a group page handed to ktgroupChTable::addChannels.
// Once the task has reported, the channels it stored (they carry the id of
// their new row) join the tree under their groups; the others are freed, so
// no node without a row reaches the tree's channel map. A stored channel
// whose group left the tree meanwhile loses its row and is freed too.
// Returns the channels now in the tree; *notStored counts the others.
QList<ktChannelData *> attachStoredChannels(const QList<ktChannelData *> &pending, ktTreeModel *tree,
                                            int *notStored);

// The notice of channels that could not be stored (UI text 1962).
QString channelsNotStoredText(int count);
