#include "faceID/ktsetupfdwidget.h"

#include <QPushButton>

ktSetupFDWidget::ktSetupFDWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupFDWidget"));
    m_least.build(this, QStringLiteral("m_LabFDResHint"), QStringLiteral("m_BtnFDrefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupFDWidget::refreshFDReq);
}

ktSetupFDWidget::~ktSetupFDWidget() = default;

void ktSetupFDWidget::clearChannelMaps()
{
    m_least.clearChannelMaps();
}

void ktSetupFDWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupFDWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupFDWidget::fillForm(const QString &)
{
    m_least.fillForm();
}

QJsonObject ktSetupFDWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupFDWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupFDWidget::setPicture(const QPixmap &picture)
{
    m_least.setPicture(picture);
    update();
}

void ktSetupFDWidget::hideAllOptions()
{
}

bool ktSetupFDWidget::saveFDChannelConfig(const QString &)
{
    return true;
}

void ktSetupFDWidget::setBtnstatus(bool)
{
}

void ktSetupFDWidget::ChangeFDmodel(const QString &)
{
}

void ktSetupFDWidget::ChangeFDContorl(const QString &)
{
}

void ktSetupFDWidget::currentFDChannelChange(const QString &)
{
}

void ktSetupFDWidget::rKindChange(const QString &)
{
}

void ktSetupFDWidget::paintEvent(QPaintEvent *)
{
}

void ktSetupFDWidget::mousePressEvent(QMouseEvent *)
{
}

void ktSetupFDWidget::mouseMoveEvent(QMouseEvent *)
{
}

void ktSetupFDWidget::mouseReleaseEvent(QMouseEvent *)
{
}
