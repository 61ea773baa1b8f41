#pragma once

#include <QFrame>

// The local playback page: local recordings in a split-window grid.
class Widget_LocalPlayback : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback(QWidget *parent = nullptr);

    void closeAllWindows(bool clear);
    void closeDetachedWindow();
    void stopForWindowChange(bool stop);
};
