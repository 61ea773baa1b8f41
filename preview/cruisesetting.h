#pragma once

#include <QFrame>

// The view tour page.
class CruiseSetting : public QFrame
{
    Q_OBJECT
public:
    explicit CruiseSetting(QWidget *parent = nullptr);
};
