#pragma once

#include <QWidget>

// The page that searches the LAN for devices. The device list's ONVIF check
// finds it among the main window's children and, while it searches, waits a
// round rather than search at the same time.
class LanSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit LanSearchPage(QWidget *parent = nullptr);

    // True while no search runs.
    virtual bool isSearchIdle() const = 0;
};
