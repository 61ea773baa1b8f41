#include "alarms/ktlogpage.h"

KTLogPage::KTLogPage(QWidget *parent)
    : QFrame(parent)
{
}
