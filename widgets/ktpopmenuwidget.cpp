#include "widgets/ktpopmenuwidget.h"

#include "widgets/closetohide.h"

ktPopMenuWidget::ktPopMenuWidget(QWidget *parent)
    : QMenu(parent)
{
}

void ktPopMenuWidget::closeEvent(QCloseEvent *event)
{
    closeToHide(this, event);
}
