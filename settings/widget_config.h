#pragma once

#include <QWidget>

// The local settings page: general, file, hot-key and other local settings.
class Widget_Config : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Config(QWidget *parent = nullptr);
};
