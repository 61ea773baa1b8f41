#pragma once

#include <QFrame>
#include <QPointer>

class KTVideoControlBar;
class PreviewVideo;
class QLabel;
class QVBoxLayout;
class alarm_modelitem;
class ktChannelData;

// One small live pane: the live cell of one channel's sub stream, a title
// strip with the channel's name and a hover bar with the cell's tools. The
// alarm video screen uses it as a grid cell (alarm cell), the map as a fixed
// 352 x 288 window without title strip (small).
class KTPreviewVideoForEmap : public QFrame
{
    Q_OBJECT

public:
    KTPreviewVideoForEmap(ktChannelData *channel, QWidget *parent = nullptr, bool small = false,
                          bool alarmCell = false);
    ~KTPreviewVideoForEmap() override;

    // Binds the pane to the channel and opens its sub stream; null closes the
    // stream.
    void setChannel(ktChannelData *channel);
    // Closes the stream and frees the pane.
    void stop();
    // The tooltip tells the channel's last alarm.
    void setAlarmToolTip(alarm_modelitem *row);

    // Null while the pane is free.
    ktChannelData *channel() const;
    // Null after closeChannel took the cell away, until the pane is bound again.
    PreviewVideo *video() const;
    QLabel *titleStrip() const { return m_title; }
    KTVideoControlBar *controlBar() const { return m_controlBar; }
    bool isSmall() const { return m_small; }
    bool isAlarmCell() const { return m_alarmCell; }

    // The alarm tooltip's name of a program alarm type; empty for a type
    // without one.
    static QString alarmTypeText(int type);

public slots:
    // The channel is being deleted (bModify false: the cell goes with it) or
    // changed.
    void closeChannel(ktChannelData *channel, bool bModify = false);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PreviewVideo *createVideo();

    QPointer<PreviewVideo> m_video;
    QPointer<ktChannelData> m_channel;
    QLabel *m_title = nullptr;
    KTVideoControlBar *m_controlBar = nullptr;
    QVBoxLayout *m_layout = nullptr;
    bool m_stopped = false;
    bool m_alarmCell = false;
    bool m_small = false;
};
