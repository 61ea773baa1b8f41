#include "faceID/ktdataanalysis.h"

#include <QStyle>
#include <QVariant>

ktDataAnalysis::ktDataAnalysis(QWidget *parent)
    : QWidget(parent)
{
}

void ktDataAnalysis::openAttendanceRecord(DeviceIteminfo *)
{
}

void ktDataAnalysis::onAttendanceBtnClicked()
{
}

void ktDataAnalysis::setBtnSelected(QWidget *button, bool selected)
{
    if (button == nullptr)
        return;
    button->setProperty("selected", selected);
    // The style sheet picks its rules when a widget is polished.
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}
