#include "faceID/ktsetupccountwidget.h"

#include <QPushButton>

ktSetupCCountWidget::ktSetupCCountWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupCCountWidget"));
    m_least.build(this, QStringLiteral("m_LabCCResHint"), QStringLiteral("m_BtnCCrefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupCCountWidget::refreshCCReq);
}

ktSetupCCountWidget::~ktSetupCCountWidget() = default;

void ktSetupCCountWidget::clearChannelMaps()
{
    m_least.clearChannelMaps();
}

void ktSetupCCountWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupCCountWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupCCountWidget::fillForm(const QString &)
{
    m_least.fillForm();
}

QJsonObject ktSetupCCountWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupCCountWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupCCountWidget::setPicture(const QPixmap &picture)
{
    m_least.setPicture(picture);
    update();
}

void ktSetupCCountWidget::setBtnstatus(bool)
{
}

void ktSetupCCountWidget::currentChannelChange(const QString &)
{
}

void ktSetupCCountWidget::ruleTypeChange(const QString &)
{
}
