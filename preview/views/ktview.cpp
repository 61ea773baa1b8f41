/*
 * Copies a saved view's stored fields into another record, leaving that record's QObject parent
 * and takenNames untouched.
 */
#include "preview/views/ktview.h"

KTView::KTView(QObject *parent)
    : QObject(parent)
{
}

KTView::KTView(const KTView &other)
    : QObject(nullptr)
{
    assignFrom(other);
}

void KTView::assignFrom(const KTView &other)
{
    ScreenIndex = other.ScreenIndex;
    ID = other.ID;
    Name = other.Name;
    cells = other.cells;
    Time = other.Time;
    CruisePlanID = other.CruisePlanID;
}
