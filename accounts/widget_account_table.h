#pragma once

#include "widgets/widget_dialogbase.h"

// The account page: client accounts with their feature and channel rights.
class Widget_Account_Table : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Table(QWidget *parent = nullptr);
};
