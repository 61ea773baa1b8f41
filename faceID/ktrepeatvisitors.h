#pragma once

#include <QFrame>

// The repeat-visitor page.
class KTRepeatVisitors : public QFrame
{
    Q_OBJECT
public:
    explicit KTRepeatVisitors(QWidget *parent = nullptr);
};
