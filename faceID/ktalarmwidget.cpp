#include "faceID/ktalarmwidget.h"

ktAlarmWidget::ktAlarmWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktAlarmWidget"));
}
