/*
 * Leaves wheel and key events unaccepted, so Qt passes them on to the parent widget.
 */
#include "app/ktscrollarea.h"

#include <QKeyEvent>
#include <QWheelEvent>

KtScrollArea::KtScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

void KtScrollArea::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void KtScrollArea::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}
