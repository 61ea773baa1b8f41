#pragma once

#include <QHash>
#include <QList>
#include <QListWidget>
#include <QPointer>

class DeviceIteminfo;
class ktChannelData;

// The live view's list of one device's channels, each row a checkable channel
// with its state icon. The row's item type is the channel number plus one, so
// a channel finds its row whatever the order of the rows.
class PreviewDevList : public QListWidget
{
    Q_OBJECT
public:
    explicit PreviewDevList(QWidget *parent = nullptr);

    // Appends one unchecked, checkable row per channel of the device (none for
    // null): "CH<n>" with the channel number plus one when numbered, else the
    // channel's name. Does not clear the list. The icons follow the channels
    // of the last fill only.
    void fillChannels(DeviceIteminfo *device, bool numbered);
    // Appends the row of every checked item.
    void checkedRows(QList<int> &rows) const;
    // Checks exactly the listed rows.
    void setCheckedRows(const QList<int> &rows);

    // The row of channel number chNo, or null.
    QListWidgetItem *itemOfChannel(int chNo) const;

public slots:
    // A channel's state changed: its row shows the channel's icon again.
    void updateItemIcon(int chNo);

private:
    void forgetChannels();

    QHash<int, QPointer<ktChannelData>> m_channels;
};
