#pragma once

#include <QFrame>

class QCheckBox;
class QHBoxLayout;

// The filter row under the alarm list: one box per group of alarm kinds. The
// alarm panel reads the boxes directly.
class Widget_StatusBottom : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_StatusBottom(QWidget *parent = nullptr);

    QCheckBox *motionBox = nullptr;      // group 0
    QCheckBox *humanBox = nullptr;       // groups 2 and 9
    QCheckBox *unusedBox = nullptr;      // never shown
    QCheckBox *pirBox = nullptr;         // group 8
    QCheckBox *alarmInputBox = nullptr;  // group 1
    QCheckBox *smartBox = nullptr;       // group 4
    QCheckBox *modelBox = nullptr;       // group 16

private:
    QHBoxLayout *m_layout = nullptr;
};
