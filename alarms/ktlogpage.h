#pragma once

#include <QFrame>

// The log page: alarm, operation and system logs.
class KTLogPage : public QFrame
{
    Q_OBJECT
public:
    explicit KTLogPage(QWidget *parent = nullptr);
};
