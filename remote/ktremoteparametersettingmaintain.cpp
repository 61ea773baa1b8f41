#include "remote/ktremoteparametersettingmaintain.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/wholefile.h"
#include "remote/kthttp.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const int OnvifRestartSeconds = 30;

void onvifMaintenanceNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

QString runOnvifFirmwareFileDialog()
{
    KTFileDialog dialog;
    dialog.fileMode = 3; // existing files
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.exec();
    return dialog.selectedFiles.value(0);
}

QPushButton *onvifMaintenanceButton(QWidget *owner, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), owner);
    button->setMinimumSize(100, 24);
    return button;
}

QLabel *onvifMaintenanceLabel(QWidget *owner, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumSize(120, 24);
    return label;
}

} // namespace

ktRemoteParameterSettingMaintain::ktRemoteParameterSettingMaintain(QWidget *parent)
    : QWidget(parent)
    , m_chooseFile(runOnvifFirmwareFileDialog)
{
    buildForm();

    m_uploader = new KTHttp(this);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(1000);

    connect(m_pBtnRestore, &QPushButton::clicked, this, &ktRemoteParameterSettingMaintain::onRestoreClicked);
    connect(m_pBtnReboot, &QPushButton::clicked, this, &ktRemoteParameterSettingMaintain::onRebootClicked);
    connect(m_pBtnOpenFile, &QPushButton::clicked, this, &ktRemoteParameterSettingMaintain::onOpenFileClicked);
    connect(m_pBtnUpgrade, &QPushButton::clicked, this, &ktRemoteParameterSettingMaintain::onUpgradeClicked);
    connect(m_uploader, &KTHttp::httpRespSig, this, &ktRemoteParameterSettingMaintain::httpRespSlot);
    connect(m_progressTimer, &QTimer::timeout, this, &ktRemoteParameterSettingMaintain::onProgressTick);
    connect(m_countdownTimer, &QTimer::timeout, this, &ktRemoteParameterSettingMaintain::onCountdownTick);

    // The buttons share the style name; the members keep them apart.
    for (QPushButton *button : {m_pBtnRestore, m_pBtnReboot, m_pBtnOpenFile, m_pBtnUpgrade})
        button->setObjectName(QStringLiteral("tablebtn"));
}

ktRemoteParameterSettingMaintain::~ktRemoteParameterSettingMaintain()
{
    // An upload ending while the children go must not reach this page.
    disconnect(m_uploader, nullptr, this, nullptr);
    m_progressTimer->stop();
    m_countdownTimer->stop();
}

void ktRemoteParameterSettingMaintain::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktRemoteParameterSettingMaintain"));
    resize(590, 426);

    auto *outer = new QVBoxLayout(this);

    groupBox_2 = new QGroupBox(LanguageTable::text(1810), this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto *operations = new QHBoxLayout(groupBox_2);
    m_pBtnRestore = onvifMaintenanceButton(groupBox_2, 221);
    m_pBtnReboot = onvifMaintenanceButton(groupBox_2, 361);
    operations->addWidget(m_pBtnRestore);
    operations->addWidget(m_pBtnReboot);
    operations->addStretch();
    outer->addWidget(groupBox_2);

    groupBox = new QGroupBox(LanguageTable::text(568), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *upgrade = new QGridLayout(groupBox);
    m_pLabUpgradeFile = onvifMaintenanceLabel(groupBox, "m_pLabUpgradeFile", 1811);
    m_pLinePath = new QLineEdit(groupBox);
    m_pLinePath->setObjectName(QStringLiteral("m_pLinePath"));
    m_pLinePath->setMinimumSize(280, 24);
    m_pBtnOpenFile = new QPushButton(QStringLiteral("..."), groupBox);
    m_pBtnOpenFile->setMinimumHeight(24);
    upgrade->addWidget(m_pLabUpgradeFile, 0, 0);
    upgrade->addWidget(m_pLinePath, 0, 1);
    upgrade->addWidget(m_pBtnOpenFile, 0, 2);
    m_pLabUpgrade = onvifMaintenanceLabel(groupBox, "m_pLabUpgrade", 1814);
    m_pPgBar = new QProgressBar(groupBox);
    m_pPgBar->setObjectName(QStringLiteral("m_pPgBar"));
    m_pPgBar->setRange(1, 100);
    m_pPgBar->setValue(1);
    m_pPgBar->setTextVisible(false);
    m_pPgBar->setStyleSheet(QStringLiteral("border:1px solid #808080;background: #f5f7f8;"));
    m_pBtnUpgrade = onvifMaintenanceButton(groupBox, 1812);
    upgrade->addWidget(m_pLabUpgrade, 1, 0);
    upgrade->addWidget(m_pPgBar, 1, 1);
    upgrade->addWidget(m_pBtnUpgrade, 1, 2);
    outer->addWidget(groupBox);

    groupBox_3 = new QGroupBox(this);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto *restart = new QHBoxLayout(groupBox_3);
    m_pLabRestart = new QLabel(LanguageTable::text(1813), groupBox_3);
    m_pLabRestart->setObjectName(QStringLiteral("m_pLabRestart"));
    m_pLabCountdown = new QLabel(groupBox_3);
    m_pLabCountdown->setObjectName(QStringLiteral("m_pLabCountdown"));
    m_pLabCountdown->setMinimumSize(100, 100);
    m_pLabCountdown->setStyleSheet(QStringLiteral("font-size: 50px;"));
    restart->addWidget(m_pLabRestart);
    restart->addStretch();
    restart->addWidget(m_pLabCountdown);
    restart->addStretch();
    outer->addWidget(groupBox_3);
    showRestartBox(false);

    m_pLabInformation = new QLabel(this);
    m_pLabInformation->setObjectName(QStringLiteral("m_pLabInformation"));
    outer->addWidget(m_pLabInformation);
    outer->addStretch();
}

void ktRemoteParameterSettingMaintain::setDevice(DeviceIteminfo *device)
{
    if (device != nullptr)
        m_device = device;
}

void ktRemoteParameterSettingMaintain::setTimerIntervals(int progressMs, int countdownMs)
{
    m_progressTimer->setInterval(progressMs);
    m_countdownTimer->setInterval(countdownMs);
}

bool ktRemoteParameterSettingMaintain::confirmPassword() const
{
    return ktVerifyPassWord::confirm(m_device != nullptr ? m_device->Password : QString(), m_confirm);
}

void ktRemoteParameterSettingMaintain::onRestoreClicked()
{
    if (confirmPassword())
        emit restoreSig();
}

void ktRemoteParameterSettingMaintain::onRebootClicked()
{
    if (confirmPassword())
        emit rebootSig();
}

void ktRemoteParameterSettingMaintain::onOpenFileClicked()
{
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty()) {
        onvifMaintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    m_pLinePath->setText(path);
    if (path == m_firmwarePath)
        return;
    // What is sent is read again when the upgrade is confirmed; this load
    // only fills the page early.
    loadFirmware(path);
}

bool ktRemoteParameterSettingMaintain::loadFirmware(const QString &path)
{
    m_firmwareConfirmed = false;
    m_firmwarePath = path;
    m_firmwareSize = 0;
    if (!readWholeFile(path, m_firmwareData) || m_firmwareData.isEmpty()) {
        m_firmwareData.clear();
        return false;
    }
    m_firmwareSize = m_firmwareData.size();
    return true;
}

void ktRemoteParameterSettingMaintain::onUpgradeClicked()
{
    m_firmwareConfirmed = false;
    const QString path = m_pLinePath->text();
    if (path.isEmpty()) {
        onvifMaintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    if (!confirmPassword())
        return;
    // The file the path names now is the one sent: a typed path, or a file
    // changed since it was chosen, counts as it stands.
    if (!loadFirmware(path)) {
        onvifMaintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    m_firmwareConfirmed = true;
    emit upgradeSig();
}

void ktRemoteParameterSettingMaintain::startUpload(const QString &url)
{
    if (m_uploader == nullptr)
        return;
    // Only a file read whole at a confirmation is posted, once: another
    // upload needs another confirmation, which reads the file again.
    if (!m_firmwareConfirmed) {
        onvifMaintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    m_firmwareConfirmed = false;
    m_progressTimer->start();
    if (m_device != nullptr) {
        m_uploader->setCredentials(m_device->User, m_device->Password);
        m_uploader->setCredentialHost(m_device->Address);
    } else {
        m_uploader->setCredentials(QString(), QString());
    }
    QNetworkRequest request;
    m_uploader->postData(request, url, m_firmwareData);
    m_pLabInformation->setText(LanguageTable::text(517));
}

void ktRemoteParameterSettingMaintain::onProgressTick()
{
    if (m_progressValue < 100) {
        m_pPgBar->setValue(m_progressValue);
        ++m_progressValue;
    } else {
        m_progressValue = 1;
    }
}

void ktRemoteParameterSettingMaintain::httpRespSlot(int ret)
{
    m_progressTimer->stop();
    m_pPgBar->setValue(100);
    if (ret == 1) {
        m_pLabInformation->setText(LanguageTable::text(1817));
        startRestartCountdown();
        return;
    }
    m_pPgBar->setValue(1);
    m_pLabInformation->setText(LanguageTable::text(1818));
}

void ktRemoteParameterSettingMaintain::startRestartCountdown()
{
    showRestartBox(true);
    setControlsLocked(true);
    m_countdownTimer->start();
}

void ktRemoteParameterSettingMaintain::onCountdownTick()
{
    if (m_countdownSeconds > 0) {
        m_pLabCountdown->setText(QString::number(m_countdownSeconds));
        --m_countdownSeconds;
        return;
    }
    setControlsLocked(false);
    m_countdownTimer->stop();
    m_pPgBar->setValue(1);
    m_pLabInformation->clear();
    showRestartBox(false);
    m_countdownSeconds = OnvifRestartSeconds;
}

void ktRemoteParameterSettingMaintain::showUnsupported()
{
    m_pLabInformation->setText(LanguageTable::text(1825));
}

void ktRemoteParameterSettingMaintain::setControlsLocked(bool locked)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_pBtnRestore, m_pBtnReboot, m_pBtnUpgrade,
                                                             m_pBtnOpenFile, m_pLinePath})
        control->setDisabled(locked);
    emit disablebtn(locked);
}

void ktRemoteParameterSettingMaintain::showRestartBox(bool shown)
{
    groupBox_3->setVisible(shown);
    m_pLabCountdown->setVisible(shown);
    m_pLabRestart->setVisible(shown);
}
