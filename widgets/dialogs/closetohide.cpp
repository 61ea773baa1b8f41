#include "widgets/dialogs/closetohide.h"

#include <QCloseEvent>
#include <QWidget>

void closeToHide(QWidget *widget, QCloseEvent *event)
{
    event->ignore();
    widget->hide();
}
