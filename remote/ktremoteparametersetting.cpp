#include "remote/ktremoteparametersetting.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "remote/ktremoteparametersettinginfo.h"
#include "remote/ktremoteparametersettinglive.h"
#include "remote/ktremoteparametersettingmaintain.h"
#include "remote/ktremoteparametersettingnetwork.h"
#include "remote/onvifcallrunner.h"
#include "remote/onvifparamsections.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace {

// Buffer sizes the device layer is given: the capability text and a
// section's reply. Zeroed, so a shorter reply ends at its first zero.
constexpr int CapabilityBufferSize = 512;
constexpr int ReplyBufferSize = 1024;

void showNotice(int textId, NoticeKind kind)
{
    qCDebug(lcOnvifDialog) << "notice" << textId;
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

KTFaceDevBtn *pageButton(QWidget *parent, const char *name, int textId)
{
    auto *button = new KTFaceDevBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setBtnName(LanguageTable::text(textId));
    button->hideCloseBtn();
    return button;
}

QPushButton *bottomButton(QWidget *parent, const char *name, int textId)
{
    auto *button = new QPushButton(LanguageTable::text(textId), parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(90);
    return button;
}

} // namespace

ktRemoteParameterSetting::ktRemoteParameterSetting(QWidget *parent)
    : QWidget(parent)
    , m_capabilities(std::make_unique<OnvifCapabilities>())
{
    setObjectName(QStringLiteral("ktRemoteParameterSetting"));
    m_runner = new OnvifCallRunner(this);
    buildForm();
    applyLook();

    m_pBtnLive->setSelectStatus(true, false);
    for (KTFaceDevBtn *button : {m_pBtnNetWork, m_pBtnReboot, m_pBtnMaintain, m_pBtnInfo})
        button->setSelectStatus(false, false);
    stackedWidget->setCurrentWidget(m_pWidSystem);
    stackedWidget_2->setCurrentWidget(m_pWidgetMaintain);

    connect(m_pBtnLive, &KTFaceDevBtn::btnClicked, this, &ktRemoteParameterSetting::showLivePage);
    connect(m_pBtnNetWork, &KTFaceDevBtn::btnClicked, this, &ktRemoteParameterSetting::showNetworkPage);
    connect(m_pBtnReboot, &KTFaceDevBtn::btnClicked, this, &ktRemoteParameterSetting::showSystemPage);
    connect(m_pBtnMaintain, &KTFaceDevBtn::btnClicked, this, &ktRemoteParameterSetting::showMaintainTab);
    connect(m_pBtnInfo, &KTFaceDevBtn::btnClicked, this, &ktRemoteParameterSetting::showInfoTab);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &ktRemoteParameterSetting::refreshCurrentPage);
    connect(m_pBtnSave, &QPushButton::clicked, this, &ktRemoteParameterSetting::onSaveClicked);
    connect(m_pWidgetMaintain, &ktRemoteParameterSettingMaintain::rebootSig, this,
            &ktRemoteParameterSetting::RebootClickedSlot);
    connect(m_pWidgetMaintain, &ktRemoteParameterSettingMaintain::restoreSig, this,
            &ktRemoteParameterSetting::RestoreClickedSlot);
    connect(m_pWidgetMaintain, &ktRemoteParameterSettingMaintain::upgradeSig, this,
            &ktRemoteParameterSetting::UpgradeClickedSlot);
    connect(m_pWidgetMaintain, &ktRemoteParameterSettingMaintain::disablebtn, this,
            &ktRemoteParameterSetting::disablebtnSlot);
    connect(m_runner, &OnvifCallRunner::busyChanged, this, &ktRemoteParameterSetting::showWaiting);

    // The whole-client tests count the restart down in moments instead of 30 s.
    bool shortened = false;
    const int tickMs = qEnvironmentVariableIntValue("ZELVO_ONVIF_RESTART_TICK_MS", &shortened);
    if (shortened && tickMs > 0)
        m_pWidgetMaintain->setTimerIntervals(100, tickMs);
}

ktRemoteParameterSetting::~ktRemoteParameterSetting()
{
    m_pWidLive->stopPreview();
    // A call still running uses the device object: it returns before the
    // window goes, and its answer is dropped with the runner.
    delete m_runner;
    m_runner = nullptr;
    delete m_waiting.data();
}

void ktRemoteParameterSetting::buildForm()
{
    m_pBtnLive = pageButton(this, "m_pBtnLive", 1651);
    m_pBtnNetWork = pageButton(this, "m_pBtnNetWork", 1795);
    m_pBtnReboot = pageButton(this, "m_pBtnReboot", 1798);
    for (KTFaceDevBtn *button : {m_pBtnLive, m_pBtnNetWork, m_pBtnReboot})
        button->setMinimumSize(180, 20);

    auto *buttonColumn = new QWidget(this);
    buttonColumn->setObjectName(QStringLiteral("widget_buttons"));
    buttonColumn->setStyleSheet(QStringLiteral("border: 2px;"));
    auto *columnLayout = new QVBoxLayout(buttonColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(4);
    columnLayout->addWidget(m_pBtnLive);
    columnLayout->addWidget(m_pBtnNetWork);
    columnLayout->addWidget(m_pBtnReboot);
    columnLayout->addStretch(1);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_pWidLive = new ktRemoteParameterSettingLive(stackedWidget);
    m_pWidLive->setObjectName(QStringLiteral("m_pWidLive"));
    m_pWidNetWork = new ktRemoteParameterSettingNetWork(stackedWidget);
    m_pWidNetWork->setObjectName(QStringLiteral("m_pWidNetWork"));
    m_pWidSystem = new QWidget(stackedWidget);
    m_pWidSystem->setObjectName(QStringLiteral("m_pWidSystem"));
    stackedWidget->addWidget(m_pWidLive);
    stackedWidget->addWidget(m_pWidNetWork);
    stackedWidget->addWidget(m_pWidSystem);

    m_pBtnMaintain = pageButton(m_pWidSystem, "m_pBtnMaintain", 1797);
    m_pBtnInfo = pageButton(m_pWidSystem, "m_pBtnInfo", 1367);
    m_pBtnMaintain->setMinimumWidth(120);
    m_pBtnInfo->setMinimumWidth(120);
    stackedWidget_2 = new QStackedWidget(m_pWidSystem);
    stackedWidget_2->setObjectName(QStringLiteral("stackedWidget_2"));
    m_pWidgetMaintain = new ktRemoteParameterSettingMaintain(stackedWidget_2);
    m_pWidgetMaintain->setObjectName(QStringLiteral("m_pWidgetMaintain"));
    m_pWidInfo = new ktRemoteParameterSettingInfo(stackedWidget_2);
    m_pWidInfo->setObjectName(QStringLiteral("m_pWidInfo"));
    stackedWidget_2->addWidget(m_pWidgetMaintain);
    stackedWidget_2->addWidget(m_pWidInfo);
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(4);
    tabRow->addWidget(m_pBtnMaintain);
    tabRow->addWidget(m_pBtnInfo);
    tabRow->addStretch(1);
    auto *systemLayout = new QVBoxLayout(m_pWidSystem);
    systemLayout->setContentsMargins(0, 0, 0, 0);
    systemLayout->addLayout(tabRow);
    systemLayout->addWidget(stackedWidget_2, 1);

    m_pBtnRefresh = bottomButton(this, "m_pBtnRefresh", 1342);
    m_pBtnSave = bottomButton(this, "m_pBtnSave", 224);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->addStretch(1);
    bottomRow->addWidget(m_pBtnRefresh);
    bottomRow->addWidget(m_pBtnSave);

    auto *rightSide = new QVBoxLayout;
    rightSide->addWidget(stackedWidget, 1);
    rightSide->addLayout(bottomRow);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buttonColumn);
    layout->addLayout(rightSide, 1);

    // The style sheet styles the push buttons by this name.
    m_pBtnRefresh->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnSave->setObjectName(QStringLiteral("tablebtn"));
}

void ktRemoteParameterSetting::applyLook()
{
    setFixedSize(870, 630);
    QColor background(214, 226, 236);
    if (Brands::darkStyle())
        background = QColor(119, 119, 119);
    else if (Brands::greyStyle())
        background = QColor(185, 185, 185);
    QPalette look = palette();
    look.setColor(QPalette::All, QPalette::Window, background);
    setPalette(look);
    setAutoFillBackground(true);
}

void ktRemoteParameterSetting::setDevice(DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    if (m_device != nullptr)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
    // The device object goes at a logout: a call still using it has to
    // return first.
    connect(device, &DeviceIteminfo::DevLogout, this, [this] { m_runner->waitIdle(); },
            Qt::DirectConnection);
    setWindowTitle(deviceText());
    qCDebug(lcOnvifDialog) << "device bound, channels" << device->ChannelNum;

    if (device->ChannelNum == 0 || device->ChannelNum == 1) {
        stackedWidget->setCurrentWidget(m_pWidLive);
        m_pWidLive->setDevice(device);
        m_pBtnLive->setVisible(true);
        readCapabilities([this](bool) { querySection(QStringLiteral("LiveParam"), 0); });
    } else {
        // A recorder with several channels never offers the live page.
        stackedWidget->setCurrentWidget(m_pWidNetWork);
        selectPageButton(m_pBtnNetWork);
        m_pBtnSave->setEnabled(false);
        m_pBtnRefresh->setEnabled(true);
        m_pWidLive->stopPreview();
        m_pBtnLive->setVisible(false);
        readCapabilities([this](bool) { querySection(QStringLiteral("NetworkParam"), 1); });
    }
}

QString ktRemoteParameterSetting::deviceText() const
{
    if (m_device == nullptr)
        return QString();
    return LanguageTable::text(581) + QLatin1Char(' ') + m_device->Name + QStringLiteral("  ")
           + LanguageTable::text(582) + QLatin1Char(' ') + m_device->Address;
}

bool ktRemoteParameterSetting::isCallRunning() const
{
    return m_runner != nullptr && m_runner->isBusy();
}

void ktRemoteParameterSetting::readCapabilities(Finished finished)
{
    devBase *connection = m_device != nullptr ? m_device->m_conn : nullptr;
    const bool started = connection != nullptr && m_runner->start(
        [connection] {
            std::vector<char> buffer(CapabilityBufferSize, 0);
            OnvifCallRunner::Result result;
            result.code = connection->onvifRequest(buffer.data(), CapabilityBufferSize);
            result.reply = onvifsections::replyText(buffer.data(), CapabilityBufferSize);
            return result;
        },
        [this, finished](const OnvifCallRunner::Result &result) {
            // A failed query or a reply that does not parse leaves the flags.
            const bool ok = result.code == 0
                            && onvifsections::parseCapabilities(result.reply, m_capabilities.get());
            qCDebug(lcOnvifDialog) << "capabilities" << result.code << ok << m_capabilities->firmwareUpgrade
                                   << m_capabilities->supportOsd;
            if (finished)
                finished(ok);
        });
    if (!started && finished)
        finished(false);
}

bool ktRemoteParameterSetting::querySection(const QString &section, int flag, Finished finished)
{
    const QByteArray request = onvifsections::readRequest(section, flag);
    devBase *connection = m_device != nullptr ? m_device->m_conn : nullptr;
    if (connection == nullptr)
        return false;
    return m_runner->start(
        [connection, request] {
            std::vector<char> buffer(ReplyBufferSize, 0);
            OnvifCallRunner::Result result;
            result.code = connection->queryParamDirect(request.constData(), buffer.data(), ReplyBufferSize);
            result.reply = onvifsections::replyText(buffer.data(), ReplyBufferSize);
            return result;
        },
        [this, section, finished](const OnvifCallRunner::Result &result) {
            handleReadReply(section, result.code, result.reply, finished);
        });
}

void ktRemoteParameterSetting::handleReadReply(const QString &section, int code, const QByteArray &reply,
                                               Finished finished)
{
    auto report = [&finished](bool ok) {
        if (finished)
            finished(ok);
    };
    qCDebug(lcOnvifDialog) << "read" << section << code << reply.size() << "bytes";
    if (code != 0) {
        showNotice(1799, NoticeKind::Failure);
        report(false);
        return;
    }
    QJsonObject data;
    if (!onvifsections::replyData(reply, &data)) {
        report(false);
        return;
    }
    if (section == QLatin1String("BaseParam")) {
        m_pWidInfo->setBaseParam(new OnvifBaseParam(onvifsections::baseParamFrom(data)));
    } else if (section == QLatin1String("LiveParam")) {
        m_pWidLive->setLiveParam(new OnvifLiveParam(onvifsections::liveParamFrom(data)));
    } else if (section == QLatin1String("NetworkParam")) {
        m_pWidNetWork->setNetworkParam(new OnvifNetworkParam(onvifsections::networkParamFrom(data)));
    } else if (section == QLatin1String("Upgrade")) {
        const QString url = onvifsections::upgradeUrlFrom(data);
        qCDebug(lcOnvifDialog) << "url:" << QUrl(url).toDisplayString(QUrl::RemoveUserInfo);
        if (!url.isEmpty())
            m_pWidgetMaintain->startUpload(url);
    }
    report(true);
}

bool ktRemoteParameterSetting::writeSection(const QString &section, Finished finished)
{
    devBase *connection = m_device != nullptr ? m_device->m_conn : nullptr;
    if (connection == nullptr)
        return false;
    QByteArray request;
    if (section == QLatin1String("LiveParam")) {
        const OnvifLiveParam *live = m_pWidLive->liveParam();
        if (live == nullptr)
            return false;
        request = onvifsections::writeRequest(section, live);
    } else {
        request = onvifsections::writeRequest(section);
    }
    return m_runner->start(
        [connection, request] {
            OnvifCallRunner::Result result;
            result.code = connection->setParamDirect(request.constData());
            return result;
        },
        [section, finished](const OnvifCallRunner::Result &result) {
            qCDebug(lcOnvifDialog) << "write" << section << result.code;
            if (finished)
                finished(result.code == 0);
        });
}

void ktRemoteParameterSetting::showWaiting(bool busy)
{
    if (busy && m_waiting == nullptr) {
        auto *dialog = new WaitingDialog(this, 1);
        dialog->setWindowModality(Qt::ApplicationModal);
        const QPoint centre = mapToGlobal(rect().center());
        dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
        m_waiting = dialog;
        if (isVisible())
            dialog->show();
    } else if (!busy && m_waiting != nullptr) {
        WaitingDialog *dialog = m_waiting.data();
        m_waiting = nullptr;
        dialog->stop();
        delete dialog;
    }
}

void ktRemoteParameterSetting::selectPageButton(KTFaceDevBtn *selected)
{
    for (KTFaceDevBtn *button : {m_pBtnLive, m_pBtnNetWork, m_pBtnReboot})
        button->setSelectStatus(button == selected, false);
}

void ktRemoteParameterSetting::showLivePage()
{
    if (stackedWidget->currentWidget() == m_pWidLive)
        return;
    stackedWidget->setCurrentWidget(m_pWidLive);
    selectPageButton(m_pBtnLive);
    m_pBtnSave->setEnabled(true);
    m_pBtnRefresh->setEnabled(true);
    if (m_device != nullptr)
        m_pWidLive->setDevice(m_device);
    querySection(QStringLiteral("LiveParam"), 0);
    qCDebug(lcOnvifDialog) << "page m_pWidLive";
}

void ktRemoteParameterSetting::showNetworkPage()
{
    if (stackedWidget->currentWidget() == m_pWidNetWork)
        return;
    stackedWidget->setCurrentWidget(m_pWidNetWork);
    selectPageButton(m_pBtnNetWork);
    m_pBtnSave->setEnabled(false);
    m_pBtnRefresh->setEnabled(true);
    m_pWidLive->stopPreview();
    querySection(QStringLiteral("NetworkParam"), 1);
    qCDebug(lcOnvifDialog) << "page m_pWidNetWork";
}

void ktRemoteParameterSetting::showSystemPage()
{
    if (stackedWidget->currentWidget() == m_pWidSystem)
        return;
    stackedWidget->setCurrentWidget(m_pWidSystem);
    stackedWidget_2->setCurrentWidget(m_pWidgetMaintain);
    selectPageButton(m_pBtnReboot);
    m_pBtnMaintain->setSelectStatus(true, false);
    m_pBtnInfo->setSelectStatus(false, false);
    m_pBtnSave->setEnabled(false);
    m_pBtnRefresh->setEnabled(false);
    if (m_device != nullptr)
        m_pWidgetMaintain->setDevice(m_device);
    qCDebug(lcOnvifDialog) << "page m_pWidgetMaintain";
}

void ktRemoteParameterSetting::showMaintainTab()
{
    if (stackedWidget_2->currentWidget() == m_pWidgetMaintain)
        return;
    stackedWidget_2->setCurrentWidget(m_pWidgetMaintain);
    m_pBtnMaintain->setSelectStatus(true, false);
    m_pBtnInfo->setSelectStatus(false, false);
    m_pBtnRefresh->setEnabled(false);
    m_pWidLive->stopPreview();
    qCDebug(lcOnvifDialog) << "page m_pWidgetMaintain";
}

void ktRemoteParameterSetting::showInfoTab()
{
    if (stackedWidget_2->currentWidget() == m_pWidInfo)
        return;
    stackedWidget_2->setCurrentWidget(m_pWidInfo);
    m_pBtnInfo->setSelectStatus(true, false);
    m_pBtnMaintain->setSelectStatus(false, false);
    m_pBtnRefresh->setEnabled(true);
    m_pWidLive->stopPreview();
    querySection(QStringLiteral("BaseParam"), 0);
    qCDebug(lcOnvifDialog) << "page m_pWidInfo";
}

void ktRemoteParameterSetting::refreshCurrentPage()
{
    auto noticeOnSuccess = [](bool ok) {
        if (ok)
            showNotice(212, NoticeKind::Success);
    };
    QWidget *page = stackedWidget->currentWidget();
    if (page == m_pWidLive)
        querySection(QStringLiteral("LiveParam"), 0, noticeOnSuccess);
    else if (page == m_pWidNetWork)
        querySection(QStringLiteral("NetworkParam"), 1, noticeOnSuccess);
    else if (page == m_pWidSystem && stackedWidget_2->currentWidget() == m_pWidInfo)
        querySection(QStringLiteral("BaseParam"), 0, noticeOnSuccess);
}

void ktRemoteParameterSetting::onSaveClicked()
{
    if (stackedWidget->currentWidget() != m_pWidLive)
        return;
    if (!m_capabilities->supportOsd) {
        showNotice(1825, NoticeKind::Failure);
        return;
    }
    // Refused here rather than sent: the device would take the empty name
    // and the channel would lose the one it has.
    if (!m_pWidLive->hasChannelName()) {
        if (Model_MsgHelper *helper = Model_MsgHelper::instance())
            helper->showMessage(LanguageTable::text(578), NoticeKind::Failure);
        return;
    }
    const bool started = writeSection(QStringLiteral("LiveParam"), [this](bool ok) {
        if (ok) {
            // The kept record, now holding what was sent, is shown again.
            m_pWidLive->setLiveParam(nullptr);
            showNotice(1281, NoticeKind::Success);
        } else {
            showNotice(1171, NoticeKind::Failure);
        }
    });
    if (!started)
        showNotice(1171, NoticeKind::Failure);
}

void ktRemoteParameterSetting::RebootClickedSlot()
{
    writeSection(QStringLiteral("Reboot"), [this](bool ok) {
        if (ok)
            m_pWidgetMaintain->startRestartCountdown();
    });
}

void ktRemoteParameterSetting::RestoreClickedSlot()
{
    const bool started = writeSection(QStringLiteral("Restore"), [](bool ok) {
        showNotice(ok ? 1800 : 1801, ok ? NoticeKind::Success : NoticeKind::Failure);
    });
    if (!started)
        showNotice(1801, NoticeKind::Failure);
}

void ktRemoteParameterSetting::UpgradeClickedSlot()
{
    const bool started = m_capabilities->firmwareUpgrade
                         && querySection(QStringLiteral("Upgrade"), 0, [this](bool ok) {
                                if (!ok)
                                    m_pWidgetMaintain->showUnsupported();
                            });
    if (!started)
        m_pWidgetMaintain->showUnsupported();
}

void ktRemoteParameterSetting::disablebtnSlot(bool b)
{
    qCDebug(lcOnvifDialog) << "navigation locked" << b;
    for (KTFaceDevBtn *button : {m_pBtnLive, m_pBtnNetWork, m_pBtnReboot, m_pBtnMaintain, m_pBtnInfo})
        button->setEnabled(!b);
}

void ktRemoteParameterSetting::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first reads start before the device table shows the window.
    if (m_waiting != nullptr && !m_waiting->isVisible())
        m_waiting->show();
}

void ktRemoteParameterSetting::closeEvent(QCloseEvent *event)
{
    emit onvifParamClose();
    QWidget::closeEvent(event);
}
