#include "faceID/ktsetuppvdwidget.h"

#include <QPushButton>

ktSetupPVDWidget::ktSetupPVDWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupPVDWidget"));
    m_least.build(this, QStringLiteral("m_LabPVDResHint"), QStringLiteral("m_BtnPVDrefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupPVDWidget::refreshPVDReq);
}

ktSetupPVDWidget::~ktSetupPVDWidget() = default;

void ktSetupPVDWidget::clearChannelMaps()
{
    m_least.clearChannelMaps();
}

void ktSetupPVDWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupPVDWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupPVDWidget::fillForm(const QString &)
{
    m_least.fillForm();
}

QJsonObject ktSetupPVDWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupPVDWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupPVDWidget::setPicture(const QPixmap &picture)
{
    m_least.setPicture(picture);
    update();
}

void ktSetupPVDWidget::setBtnstatus(bool)
{
}

void ktSetupPVDWidget::ChangePVDmodel(const QString &)
{
}

void ktSetupPVDWidget::currentChannelChange(const QString &)
{
}

void ktSetupPVDWidget::paintEvent(QPaintEvent *)
{
}

void ktSetupPVDWidget::mousePressEvent(QMouseEvent *)
{
}

void ktSetupPVDWidget::mouseMoveEvent(QMouseEvent *)
{
}

void ktSetupPVDWidget::mouseReleaseEvent(QMouseEvent *)
{
}
