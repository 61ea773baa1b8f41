#pragma once

#include <QFrame>

// The alarm linkage page.
class Widget_AlarmConfig : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_AlarmConfig(QWidget *parent = nullptr);
};
