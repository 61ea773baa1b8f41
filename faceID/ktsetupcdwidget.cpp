#include "faceID/ktsetupcdwidget.h"

#include <QPushButton>

ktSetupCDWidget::ktSetupCDWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupCDWidget"));
    m_least.build(this, QStringLiteral("m_LabCDResHint"), QStringLiteral("m_BtnCDrefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupCDWidget::refreshCdReq);
}

ktSetupCDWidget::~ktSetupCDWidget() = default;

void ktSetupCDWidget::clearChannelMaps()
{
    m_least.clearChannelMaps();
}

void ktSetupCDWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupCDWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupCDWidget::fillForm(const QString &)
{
    m_least.fillForm();
}

QJsonObject ktSetupCDWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupCDWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupCDWidget::setPicture(const QPixmap &picture)
{
    m_least.setPicture(picture);
    update();
}

void ktSetupCDWidget::setBtnstatus(bool)
{
}

void ktSetupCDWidget::currentChannelChange(const QString &)
{
}

void ktSetupCDWidget::ChangeMode(const QString &)
{
}
