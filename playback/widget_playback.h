#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class ktChannelData;
class ktGroupData;

// The remote playback page: device recordings in a split-window grid.
class Widget_Playback : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Playback(QWidget *parent = nullptr);

    void closeAllWindows(bool clearTimeline);
    void closeDetachedWindow();
    void stopForWindowChange(bool stop);
    void stopActiveWindow();

    // Set while the page is in smart-search mode; the page then stays in its window.
    bool smartSearch = false;

    // The channels the playback windows hold, window by window (null: free).
    QList<ktChannelData *> windowChannels() const;
    // Places the channels in the windows, in order, from the first window on.
    void openChannelsInFreeWindows(const QList<ktChannelData *> &channels);

    static constexpr int windowCount = 16;

signals:
    void smartPlayBackSig(bool on);

public slots:
    void windowBaseMoveRes();
    // A device or group handed over by the live view or dropped on a window:
    // its channels the user may play back go into the windows.
    void openDragDevResp(ktGroupData *pGro);
    // Asks the channel's device for the days of the month that hold
    // recordings, for the calendar's marks.
    void searchRecFilesByMonth(ktChannelData *channel);

private:
    QList<QPointer<ktChannelData>> m_windowChannels;
};
