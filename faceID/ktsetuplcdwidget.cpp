#include "faceID/ktsetuplcdwidget.h"

#include <QPushButton>

ktSetupLcdWidget::ktSetupLcdWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupLcdWidget"));
    m_least.build(this, QStringLiteral("m_LabLCDResHint"), QStringLiteral("m_BtnLCDrefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupLcdWidget::refreshReq);
}

ktSetupLcdWidget::~ktSetupLcdWidget() = default;

void ktSetupLcdWidget::clearChannelMaps()
{
    m_least.clearChannelMaps();
}

void ktSetupLcdWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupLcdWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupLcdWidget::fillForm(const QString &)
{
    m_least.fillForm();
}

QJsonObject ktSetupLcdWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupLcdWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupLcdWidget::setPicture(const QPixmap &picture)
{
    m_least.setPicture(picture);
    update();
}

void ktSetupLcdWidget::OnEnableBtnClicked(bool)
{
}

void ktSetupLcdWidget::curChannelChange(const QString &)
{
}

void ktSetupLcdWidget::OnDeleteBtnClicked()
{
}

void ktSetupLcdWidget::OnDeleteAllBtnClicked()
{
}

void ktSetupLcdWidget::rNumberItemChange(const QString &)
{
}

void ktSetupLcdWidget::rTypeChange(const QString &)
{
}
