#include "faceID/ktaisceneattendance.h"

ktAISceneAttendance::ktAISceneAttendance(QWidget *parent)
    : QWidget(parent)
{
}

void ktAISceneAttendance::setWidgetVisible(bool visible)
{
    m_widgetVisible = visible;
}

void ktAISceneAttendance::windowBaseMoveRes()
{
}
