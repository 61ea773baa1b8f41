#pragma once

#include <QHash>
#include <QList>
#include <QListWidget>
#include <QPoint>
#include <QPointer>

class DeviceIteminfo;
class QAction;
class QMenu;
class QMimeData;
class ktChannelData;

// A list of one device's channels with their state icons. In device-login mode
// the live page shows it with the login device's channels (row r is channel r
// of the device), as a drag source for the video grid and with a per-channel
// stream menu; the channel check list uses it as checkable channel rows of one
// device. The list itself never opens a stream.
class PreviewDevList : public QListWidget
{
    Q_OBJECT
public:
    explicit PreviewDevList(QWidget *parent = nullptr);
    ~PreviewDevList() override;

    // Appends one unchecked, checkable row per channel of the device (none for
    // null): "CH<n>" with the channel number plus one when numbered, else the
    // channel's name; the row's item type is the channel number plus one. Does
    // not clear the list. The icons follow the channels of the last fill only.
    void fillDeviceChannels(DeviceIteminfo *device, bool numberNames);
    // Appends the row of every checked item.
    void checkedRows(QList<int> &rows) const;
    // Checks exactly the listed rows.
    void setCheckedRows(const QList<int> &rows);
    // Brings the rows in line with a new channel list: names of the first rows,
    // new unchecked checkable rows for further channels, rows past the list
    // removed. Existing rows keep their icons, check states and flags.
    void syncChannelItems(const QList<ktChannelData *> &channels);

    // The row of channel number chNo, or null.
    QListWidgetItem *itemOfChannel(int chNo) const;
    // The login device of device-login mode; null in account login.
    DeviceIteminfo *loginDevice() const;

    // Stream menu entries, for the page to connect.
    QAction *mainStreamAction() const { return m_mainStream; }
    QAction *subStreamAction() const { return m_subStream; }
    QAction *mobileStreamAction() const { return m_mobileStream; }
    QMenu *streamMenu() const { return m_streamMenu; }
    // Fills the stream menu entries for a row; false when the row gets no menu.
    bool prepareStreamMenu(int row);
    // The "grouptree-drag" data of a drag starting at a view position, or null
    // when none starts there (account login, no row).
    QMimeData *dragDataAt(const QPoint &position) const;

public slots:
    // A channel's state changed: its row shows the channel's icon again.
    void updateItemIcon(int chNo);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // The login device is an HDVR seen in device-login mode: its two streams
    // are offered as "HD" and "SD".
    bool isHdvrInDeviceLogin() const;
    void applyStreamNames();
    void forgetChannels();
    void followChannel(int chNo, ktChannelData *channel);
    // Runs the drag of the row under the last press, if it starts one.
    void runDrag();

    QPoint m_pressPosition;
    QListWidgetItem *m_pressedItem = nullptr;
    QPointer<DeviceIteminfo> m_loginDevice;
    QMenu *m_streamMenu = nullptr;
    QAction *m_mainStream = nullptr;
    QAction *m_subStream = nullptr;
    QAction *m_mobileStream = nullptr;
    QHash<int, QPointer<ktChannelData>> m_channels;
    int m_dragCount = 0;
};
