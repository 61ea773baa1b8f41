#include "services/lansearchpage.h"

LanSearchPage::LanSearchPage(QWidget *parent)
    : QWidget(parent)
{
}
