#include "faceID/ktsetuppidwidget.h"

#include <QPushButton>

ktSetupPidWidget::ktSetupPidWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupPidWidget"));
    m_least.build(this, QStringLiteral("m_LabPIDResHint"), QStringLiteral("m_BtnPIDrefresh"));
    connect(m_least.refreshButton(), &QPushButton::clicked, this, &ktSetupPidWidget::refreshReq);
}

ktSetupPidWidget::~ktSetupPidWidget() = default;

void ktSetupPidWidget::clearChannelMaps()
{
    m_least.clearChannelMaps();
}

void ktSetupPidWidget::parseRangeReply(const QJsonObject &reply)
{
    m_least.parseRangeReply(reply);
}

void ktSetupPidWidget::parseGetReply(const QJsonObject &reply)
{
    m_least.parseGetReply(reply);
}

void ktSetupPidWidget::fillForm(const QString &)
{
    m_least.fillForm();
}

QJsonObject ktSetupPidWidget::buildSetBody() const
{
    return m_least.buildSetBody();
}

void ktSetupPidWidget::showFailureHint()
{
    m_least.showFailureHint();
}

void ktSetupPidWidget::setPicture(const QPixmap &picture)
{
    m_least.setPicture(picture);
    update();
}

void ktSetupPidWidget::OnEnableBtnClicked(bool)
{
}

void ktSetupPidWidget::curChannelChange(const QString &)
{
}

void ktSetupPidWidget::OnDeleteBtnClicked()
{
}

void ktSetupPidWidget::OnDeleteAllBtnClicked()
{
}

void ktSetupPidWidget::rNumberItemChange(const QString &)
{
}

void ktSetupPidWidget::rTypeChange(const QString &)
{
}
