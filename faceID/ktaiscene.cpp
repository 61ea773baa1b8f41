#include "faceID/ktaiscene.h"

#include <QListWidgetItem>

ktAIScene::ktAIScene(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
}

ktAIScene::~ktAIScene() = default;

void ktAIScene::setWidgetVisible(bool visible) { m_widgetVisible = visible; }
void ktAIScene::requestDayStatistics(const QJsonObject &) {}
void ktAIScene::handleImageListReply(const QJsonObject &) {}
void ktAIScene::handleImageDataReply(const QJsonObject &) {}
void ktAIScene::handleImageAddReply(const QJsonObject &) {}
void ktAIScene::handleDeleteImageReply(const QJsonObject &) {}
void ktAIScene::selectTab(int tab) { m_currentTab = tab; }
bool ktAIScene::isCurrentOnline() const { return false; }
quint64 ktAIScene::deviceIdOf(const QListWidgetItem *) { return 0; }
bool ktAIScene::listsDevice(const DeviceIteminfo *) { return false; }
void ktAIScene::setPollInterval(int) {}
void ktAIScene::OnSingleClicked(QListWidgetItem *) {}
void ktAIScene::updataDevLogin() {}
void ktAIScene::getCCScenario() {}
void ktAIScene::getCCSetupData() {}
void ktAIScene::getImageSlot(QWidget *) {}
void ktAIScene::getSingleImage() {}
void ktAIScene::addImageSlot(QString, QString, QWidget *) {}
void ktAIScene::deleteImageSlot(QStringList, QWidget *) {}
void ktAIScene::recHttpResp(int, QJsonObject, int) {}
void ktAIScene::startWaitForDialg(QWidget *) {}
void ktAIScene::stopWaitForDialg() {}
void ktAIScene::windowBaseMoveRes() {}
void ktAIScene::onDeviceDeleted(qulonglong) {}
void ktAIScene::buildForm() {}
void ktAIScene::connectForm() {}
void ktAIScene::showNotice(int) {}
void ktAIScene::showNoticeText(const QString &) {}
void ktAIScene::bindDevice(DeviceIteminfo *) {}
void ktAIScene::unbindDevice() {}
void ktAIScene::giveImagesToWidget() {}
void ktAIScene::finishImageFetch() {}
DeviceIteminfo *ktAIScene::currentDevice() const { return nullptr; }
void ktAIScene::forgetDevice(qulonglong) {}
WaitingDialog *ktAIScene::waitDialog() const { return nullptr; }
