#pragma once

#include "widgets/widget_dialogbase.h"

class KTUser;

// Adds a client account or edits one: name, password, feature rights and
// the channel rights per channel.
class Widget_Account_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    // addMode with no account creates one; otherwise edits account, the
    // model's own object, shown at that row.
    Widget_Account_Add(bool addMode, KTUser *account, int row, QWidget *parent = nullptr);
    ~Widget_Account_Add() override;
};
