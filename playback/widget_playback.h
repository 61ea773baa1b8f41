#pragma once

#include <QFrame>

class ktChannelData;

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

signals:
    void smartPlayBackSig(bool on);

public slots:
    void windowBaseMoveRes();
    // Asks the channel's device for the days of the month that hold
    // recordings, for the calendar's marks.
    void searchRecFilesByMonth(ktChannelData *channel);
};
