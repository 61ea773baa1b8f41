#include "accounts/widget_account_table.h"

Widget_Account_Table::Widget_Account_Table(QWidget *parent)
    : Widget_DialogBase(parent)
{
}
