#include "accounts/widget_account_add.h"

Widget_Account_Add::Widget_Account_Add(bool addMode, KTUser *account, int row, QWidget *parent)
    : Widget_DialogBase(parent)
{
    Q_UNUSED(addMode)
    Q_UNUSED(account)
    Q_UNUSED(row)
}

Widget_Account_Add::~Widget_Account_Add() = default;
