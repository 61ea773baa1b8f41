#include "faceID/ktsetupschedulewidget.h"

#include <QPushButton>

ktSetupScheduleWidget::ktSetupScheduleWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupScheduleWidget"));
    m_least.build(this, QStringLiteral("m_LabScheResHint"), QStringLiteral("m_BtnScherefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupScheduleWidget::refreshScheReq);
}

ktSetupScheduleWidget::~ktSetupScheduleWidget() = default;

void ktSetupScheduleWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupScheduleWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupScheduleWidget::fillForm()
{
    m_least.fillForm();
}

QJsonObject ktSetupScheduleWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupScheduleWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupScheduleWidget::currentChannelChange(const QString &)
{
}
