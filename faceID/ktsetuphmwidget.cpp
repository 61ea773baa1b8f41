#include "faceID/ktsetuphmwidget.h"


struct ktSetupHMWidgetForm {};

ktSetupHMWidget::ktSetupHMWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupHMWidgetForm>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupHMWidget"));
}

ktSetupHMWidget::~ktSetupHMWidget() = default;

void ktSetupHMWidget::clearChannelMaps()
{
}

void ktSetupHMWidget::parseRangeReply(const QJsonObject &)
{
}

void ktSetupHMWidget::parseGetReply(const QJsonObject &)
{
}

void ktSetupHMWidget::fillForm(const QString &)
{
}

QJsonObject ktSetupHMWidget::buildSetBody() const
{
    return AiSetupPage::setEnvelope(QJsonObject());
}

void ktSetupHMWidget::showFailureHint()
{
}

void ktSetupHMWidget::setBtnstatus(bool)
{
}

void ktSetupHMWidget::currentChannelChange(const QString &)
{
}

void ktSetupHMWidget::buildForm()
{
}

void ktSetupHMWidget::setTexts()
{
}

void ktSetupHMWidget::makeConnections()
{
}

void ktSetupHMWidget::hideAllOptions()
{
}

void ktSetupHMWidget::storeForm(const QString &)
{
}

void ktSetupHMWidget::save()
{
}

void ktSetupHMWidget::setPicture(const QPixmap &)
{
}

void ktSetupHMWidget::deleteRect()
{
}

void ktSetupHMWidget::paintEvent(QPaintEvent *)
{
}

void ktSetupHMWidget::mousePressEvent(QMouseEvent *)
{
}

void ktSetupHMWidget::mouseMoveEvent(QMouseEvent *)
{
}

void ktSetupHMWidget::mouseReleaseEvent(QMouseEvent *)
{
}

void ktSetupHMWidget::placeDeleteButtons()
{
}

RuleFrame ktSetupHMWidget::currentFrame() const
{
    return RuleFrame();
}
