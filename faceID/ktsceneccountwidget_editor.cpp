#include "faceID/ktsceneccountwidget.h"

#include "comm/deviceiteminfo.h"

#include <QMouseEvent>

struct Ui_ktSceneCCountWidget
{
};

ktSceneCCountWidget::ktSceneCCountWidget(DeviceIteminfo *device, int channel, QWidget *parent)
    : QWidget(parent)
    , form(std::make_unique<Ui_ktSceneCCountWidget>())
    , channelIndex(channel)
    , session(device)
{
}

ktSceneCCountWidget::~ktSceneCCountWidget() = default;

QString ktSceneCCountWidget::channelKey() const { return QStringLiteral("CH%1").arg(channelIndex + 1); }
bool ktSceneCCountWidget::sendRequest(int) { return false; }
void ktSceneCCountWidget::parseRangeReply(const QJsonObject &) {}
void ktSceneCCountWidget::parseGetReply(const QJsonObject &) {}
void ktSceneCCountWidget::fillForm() {}
bool ktSceneCCountWidget::storeForm() { return false; }
QJsonObject ktSceneCCountWidget::buildSetBody() const { return {}; }
QString ktSceneCCountWidget::buildSetFailureText(const QJsonObject &) { return {}; }
void ktSceneCCountWidget::clearRuleGeometry() {}
void ktSceneCCountWidget::hideAllControls() {}
void ktSceneCCountWidget::setControlsEnabled(bool) {}
void ktSceneCCountWidget::openStream() {}
void ktSceneCCountWidget::closeStream() {}
void ktSceneCCountWidget::setFrameClock(std::function<qint64()> clock) { m_frameClock = std::move(clock); }
void ktSceneCCountWidget::onFrame(const uint8_t *, int) {}
void ktSceneCCountWidget::HttpRespSlot(int, QJsonObject, int) {}
void ktSceneCCountWidget::ruleTypeChange(const QString &) {}
void ktSceneCCountWidget::stopStream(qulonglong) {}
void ktSceneCCountWidget::mousePressEvent(QMouseEvent *) {}
void ktSceneCCountWidget::mouseReleaseEvent(QMouseEvent *) {}
void ktSceneCCountWidget::mouseMoveEvent(QMouseEvent *) {}
void ktSceneCCountWidget::paintEvent(QPaintEvent *) {}
void ktSceneCCountWidget::resizeEvent(QResizeEvent *) {}
void ktSceneCCountWidget::buildForm() {}
void ktSceneCCountWidget::initTexts() {}
void ktSceneCCountWidget::save() {}
void ktSceneCCountWidget::showPicture(const QByteArray &) {}
void ktSceneCCountWidget::deviceGone() {}
qint64 ktSceneCCountWidget::frameNow() const { return 0; }
QVariantMap *ktSceneCCountWidget::currentRecord() { return nullptr; }
CrossCountFrame ktSceneCCountWidget::currentFrame() const { return {}; }
void ktSceneCCountWidget::frameCallback(const uint8_t *, int32_t, int64_t, void *) {}
