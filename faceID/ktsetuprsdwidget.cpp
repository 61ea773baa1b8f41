#include "faceID/ktsetuprsdwidget.h"


struct ktSetupRSDWidgetForm {};

ktSetupRSDWidget::ktSetupRSDWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupRSDWidgetForm>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupRSDWidget"));
}

ktSetupRSDWidget::~ktSetupRSDWidget() = default;

void ktSetupRSDWidget::clearChannelMaps()
{
}

void ktSetupRSDWidget::parseRangeReply(const QJsonObject &)
{
}

void ktSetupRSDWidget::parseGetReply(const QJsonObject &)
{
}

void ktSetupRSDWidget::fillForm(const QString &)
{
}

QJsonObject ktSetupRSDWidget::buildSetBody() const
{
    return AiSetupPage::setEnvelope(QJsonObject());
}

void ktSetupRSDWidget::showFailureHint()
{
}

void ktSetupRSDWidget::setBtnstatus(bool)
{
}

void ktSetupRSDWidget::currentChannelChange(const QString &)
{
}

void ktSetupRSDWidget::buildForm()
{
}

void ktSetupRSDWidget::setTexts()
{
}

void ktSetupRSDWidget::makeConnections()
{
}

void ktSetupRSDWidget::hideAllOptions()
{
}

void ktSetupRSDWidget::storeForm(const QString &)
{
}

void ktSetupRSDWidget::save()
{
}
