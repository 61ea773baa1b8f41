#pragma once

#include <QFrame>
#include <QList>

class DeviceIteminfo;
class PreviewDevList;
class QCheckBox;
class QListWidgetItem;

// A pop-up check list of one device's channels with a select-all box. A close
// request only hides it, so the checks stay for the next time it opens.
class SelChannelWidget : public QFrame
{
    Q_OBJECT
public:
    explicit SelChannelWidget(QWidget *parent = nullptr);

    // Lists the device's channels, every one checked.
    void setDevice(DeviceIteminfo *device, bool numbered);
    // Appends the rows of the checked channels.
    void checkedChannels(QList<int> &rows);
    // Checks exactly the listed rows.
    void setCheckedChannels(QList<int> rows);

    DeviceIteminfo *device() const { return m_device; }
    QCheckBox *selectAllBox() const { return m_pChkChAll; }
    PreviewDevList *channelList() const { return m_pListCh; }

public slots:
    void checkChannel(QListWidgetItem *item);

signals:
    void channelCheck(QListWidgetItem *item);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void checkAll(bool checked);
    bool allChecked() const;

    QCheckBox *m_pChkChAll = nullptr;
    PreviewDevList *m_pListCh = nullptr;
    DeviceIteminfo *m_device = nullptr;
};
