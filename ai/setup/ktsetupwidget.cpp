// The shell of the AI set-up tab: the function and request tables, the device
// list, device and function selection, the sender and its waiting dialog, the
// reply routing and the texts of a failure.
#include "ai/setup/ktsetupwidget.h"

#include "ai/aidevicelist.h"
#include "ai/faceidlogging.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr int SetupRequestTimeoutSeconds = 20;
constexpr int SetupWaitMs = 90000;

// One function of the tab: its button, caption, page-list key and the path
// token of its requests.
struct SetupFunction
{
    KTFaceDevBtn *Ui_ktSetupWidget::*button;
    QWidget *Ui_ktSetupWidget::*page;
    int textId;
    const char *pageKey;
    const char *pathBase;
};

const SetupFunction kSetupFunctions[ktSetupWidget::FunctionCount] = {
    {&Ui_ktSetupWidget::m_pBtnFD, &Ui_ktSetupWidget::page_FD, 1158, "chn_ai_fd", "/API/AI/Setup/FD/"},
    {&Ui_ktSetupWidget::m_pBtnPVD, &Ui_ktSetupWidget::page_PVD, 1563, "chn_ai_pvd", "/API/AI/Setup/PVD/"},
    {&Ui_ktSetupWidget::m_pBtnPID, &Ui_ktSetupWidget::page_PID, 1567, "chn_ai_pid", "/API/AI/Setup/PID/"},
    {&Ui_ktSetupWidget::m_pBtnLCD, &Ui_ktSetupWidget::page_LCD, 1566, "chn_ai_lcd", "/API/AI/Setup/LCD/"},
    {&Ui_ktSetupWidget::m_pBtnCC, &Ui_ktSetupWidget::page_CC, 1583, "chn_ai_cc", "/API/AI/Setup/CrossCount/"},
    {&Ui_ktSetupWidget::m_pBtnHeatMap, &Ui_ktSetupWidget::page_HeatMap, 1640, "chn_heat_map",
     "/API/AI/Setup/HeatMap/"},
    {&Ui_ktSetupWidget::m_pBtnCD, &Ui_ktSetupWidget::page, 1865, "chn_ai_cd", "/API/AI/Setup/CD/"},
    {&Ui_ktSetupWidget::m_pBtnQD, &Ui_ktSetupWidget::page_2, 1866, "chn_ai_qd", "/API/AI/Setup/QD/"},
    {&Ui_ktSetupWidget::m_pBtnLPD, &Ui_ktSetupWidget::page_3, 1910, "chn_ai_lpd", "/API/AI/Setup/LPD/"},
    {&Ui_ktSetupWidget::m_pBtnRSD, &Ui_ktSetupWidget::page_4, 1911, "chn_ai_rsd", "/API/AI/Setup/RSD/"},
    {&Ui_ktSetupWidget::m_pBtnSchedule, &Ui_ktSetupWidget::page_Schedule, 1641, "schedules_ai",
     "/API/Schedules/AI/"},
};

const char *const kSetupSteps[] = {"Range", "Get", "Set"};

// The captions that stand for the excluding functions a refused Set names.
const struct
{
    const char *token;
    int textId;
} kExclusionCaptions[] = {{"PD&VD", 1563}, {"PID", 1567}, {"LCD", 1566}, {"CC", 1583}};

bool deviceQualifies(const DeviceIteminfo *dev)
{
    // Recorders with face and AI operations whose HTTP interface is known.
    return dev->SupportFaceOP && dev->m_IsHttps != 2 && !dev->isIpc();
}

} // namespace

ktSetupWidget::ktSetupWidget(QWidget *parent)
    : QWidget(parent)
{
    ui = new Ui_ktSetupWidget;
    ui->setupUi(this);
    bindPages();
    initView();
    setupConnections();
}

ktSetupWidget::~ktSetupWidget()
{
    // The stream stops synchronously: after this no picture callback runs for
    // this tab.
    closeLiveVideo();
    stopWaitDialog();
    delete ui;
}

// ---------------------------------------------------------------- tables

QString ktSetupWidget::pageKeyOf(int function)
{
    if (function < 0 || function >= FunctionCount)
        return QString();
    return QLatin1String(kSetupFunctions[function].pageKey);
}

int ktSetupWidget::functionOfPageKey(const QString &key)
{
    for (int function = 0; function < FunctionCount; ++function) {
        if (key == QLatin1String(kSetupFunctions[function].pageKey))
            return function;
    }
    return -1;
}

int ktSetupWidget::functionOfRequest(int index)
{
    if (index == ReqCopyFDGet)
        return FuncFD;
    if (index < ReqFirst || index >= ReqFirst + 3 * FunctionCount)
        return -1;
    return (index - ReqFirst) / 3;
}

int ktSetupWidget::requestStep(int index)
{
    if (index == ReqCopyFDGet)
        return 1;
    if (functionOfRequest(index) < 0)
        return -1;
    return (index - ReqFirst) % 3;
}

QString ktSetupWidget::requestPath(int index)
{
    const int function = functionOfRequest(index);
    if (function < 0)
        return QString();
    return QLatin1String(kSetupFunctions[function].pathBase) + QLatin1String(kSetupSteps[requestStep(index)]);
}

QJsonObject ktSetupWidget::readBody(int index)
{
    QJsonObject data;
    if (functionOfRequest(index) != FuncSchedule)
        data.insert(QStringLiteral("page_type"), QStringLiteral("ChannelConfig"));
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

bool ktSetupWidget::requestFor(int index, QString *path, QJsonObject *body)
{
    const int function = functionOfRequest(index);
    if (function < 0)
        return false;
    *path = requestPath(index);
    if (requestStep(index) == 2) {
        const PageOps &ops = m_pages[function];
        *body = ops.buildSetBody ? ops.buildSetBody() : QJsonObject();
    } else {
        *body = readBody(index);
    }
    return true;
}

QString ktSetupWidget::buildSetFailureText(const QJsonObject &reply)
{
    const QJsonArray errors = reply.value(QLatin1String("ch_error_code")).toArray();
    if (errors.isEmpty() || errors.first().toObject().isEmpty())
        return LanguageTable::text(1171);
    QStringList names;
    for (const QJsonValue &value : errors.first().toObject().value(QLatin1String("mutual_array")).toArray()) {
        QString name = value.toString();
        for (const auto &caption : kExclusionCaptions) {
            if (name == QLatin1String(caption.token)) {
                name = LanguageTable::text(caption.textId);
                break;
            }
        }
        names << name;
    }
    return LanguageTable::text(1645) + names.join(QLatin1Char(','));
}

int ktSetupWidget::channelNumberOf(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int number = match.captured(0).toInt(&ok);
    // A run too long for an int names no channel the device can have.
    return ok ? number : -1;
}

KTFaceDevBtn *ktSetupWidget::functionButton(int function) const
{
    if (function < 0 || function >= FunctionCount)
        return nullptr;
    return ui->*(kSetupFunctions[function].button);
}

QWidget *ktSetupWidget::stackPage(int function) const
{
    if (function < 0 || function >= FunctionCount)
        return nullptr;
    return ui->*(kSetupFunctions[function].page);
}

const ktSetupWidget::PageOps &ktSetupWidget::pageOps(int function) const
{
    static const PageOps none;
    if (function < 0 || function >= FunctionCount)
        return none;
    return m_pages[function];
}

DeviceIteminfo *ktSetupWidget::currentDevice() const
{
    return m_curDev.data();
}

WaitingDialog *ktSetupWidget::waitDialog() const
{
    return m_waitDialog.data();
}

DeviceIteminfo *ktSetupWidget::streamDevice() const
{
    return m_streamDev.data();
}

// ---------------------------------------------------------------- view

void ktSetupWidget::initView()
{
    LocalConfig *config = LocalConfig::instance();
    const bool dark = Brands::darkStyle();
    const bool grey = Brands::greyStyle();
    const QColor ground = dark ? QColor(119, 119, 119) : grey ? QColor(185, 185, 185) : QColor(214, 226, 236);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, ground);
    setPalette(pal);
    setAutoFillBackground(true);
    // The text stands on the ground the pages fill, which the look's text
    // colour is made for.
    ui->m_pLaNoFunctions->setStyleSheet(
        QStringLiteral("padding: 25px 0px 10px 15px; background-color: %1;").arg(ground.name()));

    ui->m_pListGroup->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    for (int function = 0; function < FunctionCount; ++function) {
        KTFaceDevBtn *button = functionButton(function);
        button->setBtnName(LanguageTable::text(kSetupFunctions[function].textId));
        button->hideCloseBtn();
    }
    ui->m_pBtnCopyDev->setText(LanguageTable::text(756));
    ui->m_pLaNoFunctions->setText(LanguageTable::text(2216));

    if (m_pages[FuncFD].hideAllOptions)
        m_pages[FuncFD].hideAllOptions();
    ui->stackedWidget->setCurrentIndex(FuncFD);
    m_currentFunction = FuncFD;
    updateButtonStates();

    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(SetupWaitMs);
    m_waitTimer->setSingleShot(false);

    const int language = config != nullptr ? getSettingInt(config->languageCurrent) : 0;
    if (language == 4 || language == 32) {
        for (int function = 0; function < FunctionCount; ++function)
            functionButton(function)->setWordWrap(true);
    }

    fillDeviceList(false);
    ui->m_pBtnCopyDev->setEnabled(ui->m_pListGroup->count() >= 2);
}

void ktSetupWidget::setupConnections()
{
    connect(m_waitTimer, &QTimer::timeout, this, &ktSetupWidget::stopWaitDialog);
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel()) {
        connect(equipment, &KTEquipmentModel::devConnectStatusChange, this, &ktSetupWidget::updataDevLogin);
        connect(equipment, &KTEquipmentModel::delDevForZelvoOpReq, this, &ktSetupWidget::stopStream);
    }
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::UpdataConfig, this, &ktSetupWidget::updataDevLogin);
    connect(ui->m_pListGroup, &QListWidget::itemClicked, this, &ktSetupWidget::OnSingleClicked);
    connect(ui->m_pBtnCopyDev, &QPushButton::clicked, this, &ktSetupWidget::copyDevToDevs);
    void (ktSetupWidget::*buttonSlots[FunctionCount])() = {
        &ktSetupWidget::btnFDetectionClicked, &ktSetupWidget::btnPVDetectionClicked,
        &ktSetupWidget::btnPIDClicked,        &ktSetupWidget::btnLCDClicked,
        &ktSetupWidget::btnCCountingClick,    &ktSetupWidget::btnHMapClicked,
        &ktSetupWidget::btnCDClicked,         &ktSetupWidget::btnQDClicked,
        &ktSetupWidget::btnLPDClicked,        &ktSetupWidget::btnRSDClicked,
        &ktSetupWidget::btnScheduleClicked};
    for (int function = 0; function < FunctionCount; ++function)
        connect(functionButton(function), &KTFaceDevBtn::btnClicked, this, buttonSlots[function]);
    connectPages();
}

void ktSetupWidget::setPageOps(int function, const PageOps &ops)
{
    if (function >= 0 && function < FunctionCount)
        m_pages[function] = ops;
}

void ktSetupWidget::setWaitMs(int ms)
{
    m_waitTimer->setInterval(ms);
}

void ktSetupWidget::showNotice(const QString &text, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// ---------------------------------------------------------------- devices

void ktSetupWidget::fillDeviceList(bool markOffline)
{
    AiDeviceList::fill(ui->m_pListGroup, deviceQualifies, markOffline);
}

void ktSetupWidget::connectDevice(DeviceIteminfo *dev)
{
    m_curDev = dev;
    if (dev != nullptr)
        connect(dev, &DeviceIteminfo::sendHttpObjSigSetupWidget, this, &ktSetupWidget::HttpRespSlot,
                Qt::UniqueConnection);
}

void ktSetupWidget::disconnectDevice()
{
    if (m_curDev != nullptr)
        disconnect(m_curDev, &DeviceIteminfo::sendHttpObjSigSetupWidget, this, &ktSetupWidget::HttpRespSlot);
    m_curDev = nullptr;
}

void ktSetupWidget::OnSingleClicked(QListWidgetItem *item)
{
    // An offline row names no device, and a device may have left the model
    // since the list was filled: such a click changes nothing, so the tab
    // never works on a device that is not there.
    DeviceIteminfo *dev = AiDeviceList::deviceById(AiDeviceList::deviceIdOf(item));
    if (dev == nullptr)
        return;
    if (m_curDev != nullptr) {
        m_channelIndex = -1;
        closeLiveVideo();
        disconnectDevice();
    }
    connectDevice(dev);
    m_copyInProgress = false;
    m_pageLoading = false;
    m_savePending = false;
    m_readBack = false;
    readSetupPages();
}

void ktSetupWidget::readSetupPages()
{
    if (m_curDev == nullptr)
        return;
    QJsonArray pages;
    for (const QJsonValue &entry : m_curDev->m_AiMenu) {
        const QJsonObject object = entry.toObject();
        if (object.value(QLatin1String("title")).toString() == QLatin1String("Setup")) {
            pages = object.value(QLatin1String("pages")).toArray();
            break;
        }
    }
    if (pages.isEmpty()) {
        showNoFunctions();
        return;
    }
    setNoFunctionsShown(false);
    applyPageButtons(pages);
}

void ktSetupWidget::showNoFunctions()
{
    // Nothing of an earlier device may stay: neither its buttons, which
    // would ask this device for functions it does not know, nor its pages.
    for (int function = 0; function < FunctionCount; ++function) {
        functionButton(function)->hide();
        if (m_pages[function].clearChannelMaps)
            m_pages[function].clearChannelMaps();
    }
    m_currentFunction = FuncFD;
    updateButtonStates();
    if (m_pages[FuncFD].hideAllOptions)
        m_pages[FuncFD].hideAllOptions();
    ui->stackedWidget->setCurrentIndex(FuncFD);
    setNoFunctionsShown(true);
}

void ktSetupWidget::setNoFunctionsShown(bool shown)
{
    ui->m_pLaNoFunctions->setVisible(shown);
    ui->stackedWidget->setVisible(!shown);
}

void ktSetupWidget::applyPageButtons(const QJsonArray &pages)
{
    for (int function = 0; function < FunctionCount; ++function)
        functionButton(function)->hide();
    // The device's list fixes the order; its first seven positions form the
    // first row, also where a position holds a key the tab does not know.
    int columns[2] = {0, 0};
    for (int k = 0; k < pages.size(); ++k) {
        const int function = functionOfPageKey(pages.at(k).toObject().value(QLatin1String("page")).toString());
        if (function < 0)
            continue;
        KTFaceDevBtn *button = functionButton(function);
        const int row = k <= 6 ? 0 : 1;
        ui->gridLayout->removeWidget(button);
        ui->gridLayout->addWidget(button, row, columns[row]++);
        button->show();
    }
    if (m_curDev == nullptr)
        return;
    // The face-detection page opens first, also for a device whose list
    // lacks it.
    m_pageLoading = true;
    m_currentFunction = FuncFD;
    updateButtonStates();
    if (m_pages[FuncFD].clearChannelMaps)
        m_pages[FuncFD].clearChannelMaps();
    sendHttpReq(rangeRequestOf(FuncFD));
}

void ktSetupWidget::updateButtonStates()
{
    for (int function = 0; function < FunctionCount; ++function)
        functionButton(function)->setSelectStatus(false, false);
    if (KTFaceDevBtn *button = functionButton(m_currentFunction))
        button->setSelectStatus(true, false);
}

void ktSetupWidget::updataDevLogin()
{
    fillDeviceList(true);
    QListWidget *list = ui->m_pListGroup;
    ui->m_pBtnCopyDev->setEnabled(list->count() >= 2);
    if (m_curDev != nullptr) {
        if (AiDeviceList::selectNamed(list, m_curDev->Name))
            return;
        // The dropped device's stream is closed through that device now: no
        // later close may hand its handle to another device.
        m_channelIndex = -1;
        closeLiveVideo();
        disconnectDevice();
    }
    if (m_copyInProgress) {
        // The device the copy works on is gone: its answer cannot come.
        finishCopy(false, LanguageTable::text(1310));
        return;
    }
    m_currentFunction = FuncFD;
    updateButtonStates();
    stopWaitDialog();
    if (m_pages[FuncFD].clearChannelMaps)
        m_pages[FuncFD].clearChannelMaps();
    if (m_pages[FuncFD].hideAllOptions)
        m_pages[FuncFD].hideAllOptions();
    ui->stackedWidget->setCurrentIndex(FuncFD);
    setNoFunctionsShown(false);
}

// ---------------------------------------------------------------- functions

void ktSetupWidget::openFunction(int function, bool readBack)
{
    if (m_curDev == nullptr)
        return;
    m_pageLoading = true;
    m_readBack = readBack;
    m_currentFunction = function;
    updateButtonStates();
    if (m_pages[function].clearChannelMaps)
        m_pages[function].clearChannelMaps();
    if (!sendHttpReq(rangeRequestOf(function)) && readBack) {
        // Nothing is outstanding: the dialog of the refused Set closes.
        m_pageLoading = false;
        m_readBack = false;
        stopWaitDialog();
    }
}

void ktSetupWidget::savePage(int function)
{
    m_savePending = true;
    sendHttpReq(rangeRequestOf(function) + 2);
}

void ktSetupWidget::btnFDetectionClicked() { openFunction(FuncFD); }
void ktSetupWidget::btnPVDetectionClicked() { openFunction(FuncPVD); }
void ktSetupWidget::btnPIDClicked() { openFunction(FuncPID); }
void ktSetupWidget::btnLCDClicked() { openFunction(FuncLCD); }
void ktSetupWidget::btnCCountingClick() { openFunction(FuncCC); }
void ktSetupWidget::btnHMapClicked() { openFunction(FuncHM); }
void ktSetupWidget::btnCDClicked() { openFunction(FuncCD); }
void ktSetupWidget::btnQDClicked() { openFunction(FuncQD); }
void ktSetupWidget::btnLPDClicked() { openFunction(FuncLPD); }
void ktSetupWidget::btnRSDClicked() { openFunction(FuncRSD); }
void ktSetupWidget::btnScheduleClicked() { openFunction(FuncSchedule); }

// ---------------------------------------------------------------- requests

bool ktSetupWidget::sendHttpReq(int index)
{
    DeviceIteminfo *dev = m_curDev;
    if (m_copyInProgress && (dev == nullptr || (!m_requestSender && dev->m_httpObj == nullptr) ||
                             !AiDeviceList::isLoggedIn(dev))) {
        // A copy waiting on a device that cannot answer would never end.
        finishCopy(false, LanguageTable::text(1310));
        return false;
    }
    if (dev == nullptr || (!m_requestSender && dev->m_httpObj == nullptr))
        return false;
    if (!AiDeviceList::isLoggedIn(dev)) {
        showNotice(LanguageTable::text(1310), NoticeKind::Failure);
        requestRefused(index);
        return false;
    }
    QString path;
    QJsonObject body;
    if (!requestFor(index, &path, &body))
        return false;
    if (m_copyInProgress && requestStep(index) == 2)
        restrictChannels(body, functionOfRequest(index) == FuncSchedule ? m_reportedChannels : m_usableChannels);
    qCDebug(lcFaceId) << "sendHttpReq: " << index << "m_curDev:" << dev->ID;
    if (m_requestSender)
        m_requestSender(dev, path, body, index);
    else
        dev->m_httpObj->postJson(path, body, index, SetupRequestTimeoutSeconds, -1);
    if (m_waitDialog != nullptr)
        return true;
    // The backstop counts from the first request of an exchange: chained
    // requests find the dialog up and leave it running.
    m_waitTimer->start();
    // Modal to the window, without a loop of its own: this call returns at
    // once and the replies come in the ordinary event loop, where the window
    // or the tab may close without anything returning into them.
    m_waitDialog = new WaitingDialog(this, 1);
    m_waitDialog->setWindowModality(Qt::WindowModal);
    m_waitDialog->start();
    m_waitDialog->show();
    return true;
}

void ktSetupWidget::requestRefused(int index)
{
    // The flag of the step the request belonged to goes, so that a later
    // failure is not also taken for this one.
    const int step = requestStep(index);
    if (step == 0 || step == 1)
        m_pageLoading = false;
    else if (step == 2)
        m_savePending = false;
    // A chained request refused mid-way leaves nothing outstanding.
    if (!m_pageLoading && !m_savePending && !m_copyInProgress)
        stopWaitDialog();
}

void ktSetupWidget::stopWaitDialog()
{
    if (m_waitDialog == nullptr)
        return;
    if (m_waitTimer->isActive())
        m_waitTimer->stop();
    WaitingDialog *dialog = m_waitDialog;
    m_waitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    delete dialog;
}

// ---------------------------------------------------------------- replies

void ktSetupWidget::HttpRespSlot(int index, QJsonObject obj, int res)
{
    // The client adds its download token to every reply object: masked with
    // every other secret before the line is written.
    qCDebug(lcFaceId).noquote() << "ktSetupWidget::HttpRespSlot" << 1034 << "-------------" << index << res
                                << maskSecretsInJson(
                                       QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
    if (res != 0 || obj.isEmpty()) {
        if (m_pageLoading)
            showPageFailure();
        if (m_savePending) {
            m_savePending = false;
            stopWaitDialog();
            showNotice(LanguageTable::text(378), NoticeKind::Failure);
        }
        if (m_copyInProgress)
            finishCopy(false, LanguageTable::text(378));
        return;
    }
    const int function = functionOfRequest(index);
    if (function < 0)
        return;
    if (index == ReqCopyFDGet) {
        if (m_copyInProgress) {
            readTargetChannels(obj);
            nextQueuedRequest();
        }
        return;
    }
    const PageOps &ops = m_pages[function];
    switch (requestStep(index)) {
    case 0:
        if (ops.parseRangeReply)
            ops.parseRangeReply(obj);
        sendHttpReq(index + 1);
        return;
    case 1: {
        if (ops.parseGetReply)
            ops.parseGetReply(obj);
        if (m_copyInProgress) {
            nextQueuedRequest();
            return;
        }
        m_pageLoading = false;
        const bool readBack = m_readBack;
        m_readBack = false;
        // The editors but RSD and the schedule report their channel here, so
        // the live video of the form's channel opens now.
        if (ops.fillForm)
            ops.fillForm();
        ui->stackedWidget->setCurrentIndex(function);
        stopWaitDialog();
        if (!readBack)
            showNotice(LanguageTable::text(1348), NoticeKind::Success);
        return;
    }
    default:
        break;
    }
    if (m_copyInProgress) {
        copySetAnswered(function, obj);
        return;
    }
    m_savePending = false;
    if (obj.value(QLatin1String("result")).toString() == QLatin1String("success")) {
        stopWaitDialog();
        showNotice(LanguageTable::text(225), NoticeKind::Success);
        return;
    }
    if (function == FuncHM || function == FuncSchedule)
        showNotice(LanguageTable::text(1171), NoticeKind::Failure);
    else
        showNotice(buildSetFailureText(obj), NoticeKind::Failure);
    // The form still shows what the device refused (a switch left on, say):
    // the page is read again, under the same waiting dialog, so that it shows
    // what the device holds.
    openFunction(function, true);
}

void ktSetupWidget::showPageFailure()
{
    const PageOps &ops = m_pages[m_currentFunction];
    if (ops.showFailureHint)
        ops.showFailureHint();
    ui->stackedWidget->setCurrentIndex(m_currentFunction);
    m_pageLoading = false;
    m_readBack = false;
    stopWaitDialog();
    showNotice(LanguageTable::text(211), NoticeKind::Failure);
}
