#include "faceID/ktsetupwidget.h"

ktSetupWidget::ktSetupWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktSetupWidget"));
}
