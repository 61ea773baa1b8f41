#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the live device tree and the view builder's tree: the
// icon comes from the tree model's live-view icon role, and the drop line of an
// internal move is drawn along the row it marks.
class KTPreviewModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    KTPreviewModelDelege();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A device has IP channels when it is an NVR (kind 3) or an IPC (kind 4), or
// when its channel count differs from its analog channel count.
bool hasIpChannels(int deviceKind, int channelCount, int analogChannelCount);
// The channel is an IP channel of such a device (at or after the analog ones).
bool isIpChannel(int deviceKind, int channelCount, int analogChannelCount, quint64 channel);
