#pragma once

class QModelIndex;
class ktChannelData;

// A table model whose rows are channel nodes of the device tree, shown behind
// a sort proxy (the channel table of device management). The shared table
// delegates and views read a row's node through it; the model itself keeps
// the nodes, it never owns them.
class ktRowObjectModel
{
public:
    virtual ~ktRowObjectModel();

    // The node behind an index of the model's sort proxy; null for an invalid
    // index.
    virtual ktChannelData *rowObjectFromProxyIndex(const QModelIndex &index) const = 0;
};
