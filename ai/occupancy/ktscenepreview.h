#pragma once

#include "ai/occupancy/displaynumbar.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class DeviceIteminfo;
class ktChannelData;
class QGridLayout;
class QLabel;
class QPushButton;
class QResizeEvent;
class QSpacerItem;
class QTimer;

// One video cell of the occupancy screen: plays the live stream of one
// channel into its video area while it is on the shown page, with a counter
// band and a channel caption floating over the picture as frameless windows
// of their own. An empty cell shows the button that leads to the set-up page.
class ktScenePreview : public QWidget
{
    Q_OBJECT

public:
    explicit ktScenePreview(QWidget *parent = nullptr);
    // Closes the stream through the device that opened it.
    ~ktScenePreview() override;

    // Binds the channel and its device and opens the stream unless open is
    // false (the screen opens streams only for the page it lays out);
    // nothing for null.
    void setChannel(ktChannelData *ch, bool open = true);
    // On the shown page: the stream opens; off it: the stream closes.
    void setActive(bool on);
    void setHideInfo(bool on);
    void setCounterHidden(bool on);
    // The screen's view of the cell: whether its screen is on view, and
    // whether the band always takes its compact form.
    void setScreenVisible(bool on);
    void setCompact(bool on);

    void openStream();
    void closeStream();
    // Closes the stream and forgets channel and device: a cell whose device
    // session is going away keeps no reference into it.
    void releaseChannel();

    ktChannelData *channel() const;
    DeviceIteminfo *device() const;
    int channelNumber() const { return m_channelNumber; }
    bool isActive() const { return m_active; }
    bool isStreaming() const { return m_streamHandle != nullptr; }
    bool isScreenVisible() const { return m_screenVisible; }
    bool isCompact() const { return m_compact; }
    bool isCounterHidden() const { return m_counterHidden; }
    bool isHideInfo() const { return m_hideInfo; }

    ktDisplayNumbar *overlay() const { return m_overlay; }
    QLabel *caption() const { return m_caption; }
    // The picture area over which band and caption are placed.
    QWidget *pictureArea() const;
    // The video area whose native window receives the stream.
    QWidget *videoArea() const;
    QPushButton *setupButton() const;

    // The delay after the last resize at which band and caption are placed
    // once more; 100 ms unless a test makes it shorter.
    void setPlacementInterval(int ms);
    int placementInterval() const;

signals:
    void sendnumber(const displayNumbar &number);
    void toSetupWidget();

public slots:
    // The device logged out: the stream closes; the cell stays bound, idle.
    void logoutStreamstop(qulonglong deviceId, int reason);
    // Places band and caption over the picture area and shows them when the
    // cell is on view, bound, active and visible.
    void setpoint();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Ui
    {
        QGridLayout *gridLayout_3 = nullptr;
        QWidget *widget = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        QWidget *widget_2 = nullptr;
        QGridLayout *gridLayout = nullptr;
        QSpacerItem *verticalSpacer = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;
        QPushButton *m_pBtnToSetup = nullptr;
        QSpacerItem *horizontalSpacer_2 = nullptr;
        QSpacerItem *verticalSpacer_2 = nullptr;
    };

    void setupUi();
    void loadIdleImage();
    void hideFloating();

    Ui ui;
    int m_channelNumber = 0;
    QPointer<ktChannelData> m_channel;
    QPointer<DeviceIteminfo> m_device;
    void *m_streamHandle = nullptr;
    // The device that opened the stream: the one to close it through.
    QPointer<DeviceIteminfo> m_streamDevice;
    QImage m_idleImage;
    ktDisplayNumbar *m_overlay = nullptr;
    QLabel *m_caption = nullptr;
    QTimer *m_placeTimer = nullptr;
    bool m_counterHidden = false;
    bool m_active = false;
    bool m_screenVisible = false;
    bool m_compact = false;
    bool m_hideInfo = false;
};
