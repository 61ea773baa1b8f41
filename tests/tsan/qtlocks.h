#pragma once

// The application object of a stress program that links qtlocks.cpp: every
// event it delivers, on any thread, acquires what the program's posting of
// events and queued calls released (see qtlocks.cpp).

#include <QApplication>

class TsanApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
