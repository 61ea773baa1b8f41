#include "faceID/ktscenesetup.h"

#include "comm/deviceiteminfo.h"

ktSceneSetup::ktSceneSetup(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    setObjectName(QStringLiteral("ktSceneSetup"));
}

ktSceneSetup::~ktSceneSetup() = default;

void ktSceneSetup::resetPage()
{
    m_adSwitch = false;
    m_adDisplayMode = false;
    m_adSeqTime = 0;
    m_filled = false;
}

void ktSceneSetup::setDevice(DeviceIteminfo *device)
{
    m_device = device;
}

void ktSceneSetup::fillForm()
{
    m_filled = true;
    if (m_device != nullptr)
        emit imageConfigChange(m_adSwitch, m_adDisplayMode, m_adSeqTime);
    emit getImageSig(nullptr);
}

void ktSceneSetup::saveCCSetup() {}
void ktSceneSetup::setPopupWidgetData(int) {}
void ktSceneSetup::imageBtnClicked() {}
void ktSceneSetup::configChangeSlot() {}
void ktSceneSetup::channelCCSetupSlot(int) {}
void ktSceneSetup::channelCCAlarmSlot(int) {}
void ktSceneSetup::groupAlarmSetupSlot(int) {}
void ktSceneSetup::showNotice(int) {}
int ktSceneSetup::runDialog(QWidget *, const QString &, const std::function<void()> &) { return -1; }
void ktSceneSetup::alarmSetup(bool, int) {}
void ktSceneSetup::deviceGone() {}
void ktSceneSetup::buildForm() {}
void ktSceneSetup::connectForm() {}
