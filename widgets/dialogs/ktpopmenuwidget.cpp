#include "widgets/dialogs/ktpopmenuwidget.h"

#include "widgets/dialogs/closetohide.h"

ktPopMenuWidget::ktPopMenuWidget(QWidget *parent)
    : QMenu(parent)
{
}

void ktPopMenuWidget::closeEvent(QCloseEvent *event)
{
    closeToHide(this, event);
}
