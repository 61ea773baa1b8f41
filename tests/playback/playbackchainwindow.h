#pragma once

#include <QObject>

namespace playbackdevsim {

// Stands in for the main window of the start chain: the live view counts as
// restored, so the services open no window of their own.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    Q_INVOKABLE void openSubWindow(int, bool) {}
    bool liveViewRestored = true;
};

} // namespace playbackdevsim
