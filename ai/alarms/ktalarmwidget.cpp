// The shell of the AI alarm tab: the function table, the device list, device
// and function selection, the request table and sender, the waiting dialog,
// the reply routing, and the face-group page's read and write.
#include "ai/alarms/ktalarmwidget.h"

#include "ai/aidevicelist.h"
#include "ai/aitabdialog.h"
#include "ai/faceidlogging.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Each request is handed this limit, while the dialog's limit below spans a whole chain: a Range
// and its Get may take 2 × 20 = 40 seconds and still fit into the 90.
constexpr int AlarmRequestTimeoutSeconds = 20;
constexpr int AlarmWaitMs = 90000;

// One AI alarm function: its button, the page-list keys that name it, the
// login capability it needs (none when empty) and its first request.
struct AlarmFunction
{
    // A pointer to member lets one constant table serve each widget; functionButton() resolves it
    // against that widget's own Form.
    KTFaceDevBtn *ktAlarmWidget::Form::*button;
    // An unused second place holds nullptr, which pageKeysOf() skips.
    const char *keys[2];
    bool DeviceIteminfo::*capability;
    // Starts a triple of Range, Get and Set at +0, +1 and +2. Face detection differs: its 27 is
    // already the Get, and 28 is the Modify.
    int firstRequest;
    int textId;
};

const AlarmFunction kAlarmFunctions[ktAlarmWidget::FunctionCount] = {
    {&ktAlarmWidget::Form::m_pBtnFaceDetection, {"alarm_ai_fr", "alarm_ai_lpr"}, nullptr, 27, 1158},
    {&ktAlarmWidget::Form::m_pBtnAttrDetection, {"alarm_ai_attribute", nullptr},
     &DeviceIteminfo::support_face_attribute, 9, 1561},
    {&ktAlarmWidget::Form::m_pBtnHVDetection, {"alarm_ai_pvd", nullptr}, nullptr, 12, 1563},
    {&ktAlarmWidget::Form::m_pBtnPID, {"alarm_ai_pid", nullptr}, &DeviceIteminfo::support_ai_pidlcd, 15, 1567},
    {&ktAlarmWidget::Form::m_pBtnLCD, {"alarm_ai_lcd", nullptr}, &DeviceIteminfo::support_ai_pidlcd, 18, 1566},
    {&ktAlarmWidget::Form::m_pBtnCrossCounting, {"alarm_ai_cc", nullptr}, &DeviceIteminfo::support_ai_cc, 21, 1583},
    {&ktAlarmWidget::Form::m_pBtnFaceAttendance, {"alarm_ai_fa", nullptr},
     &DeviceIteminfo::support_face_attendance, 24, 1269},
    {&ktAlarmWidget::Form::m_pBtnCD, {"alarm_ai_cd", nullptr}, nullptr, 29, 1865},
    {&ktAlarmWidget::Form::m_pBtnQD, {"alarm_ai_qd", nullptr}, nullptr, 32, 1866},
    {&ktAlarmWidget::Form::m_pBtnLPD, {"alarm_ai_lpd", nullptr}, nullptr, 35, 1910},
    {&ktAlarmWidget::Form::m_pBtnRSD, {"alarm_ai_rsd", nullptr}, nullptr, 38, 1911},
};

// The path of each request index from 9 to 40, by index - 9.
const char *const kAlarmPaths[] = {
    "/API/AI/Alarm/AttributeDetect/Range", "/API/AI/Alarm/AttributeDetect/Get",
    "/API/AI/Alarm/AttributeDetect/Set",   "/API/AI/Setup/PVD/Range",
    "/API/AI/Setup/PVD/Get",               "/API/AI/Setup/PVD/Set",
    "/API/AI/Setup/PID/Range",             "/API/AI/Setup/PID/Get",
    "/API/AI/Setup/PID/Set",               "/API/AI/Setup/LCD/Range",
    "/API/AI/Setup/LCD/Get",               "/API/AI/Setup/LCD/Set",
    "/API/AI/Setup/CrossCount/Range",      "/API/AI/Setup/CrossCount/Get",
    "/API/AI/Setup/CrossCount/Set",        "/API/AI/FDAttendance/Range",
    "/API/AI/FDAttendance/Get",            "/API/AI/FDAttendance/Set",
    "/API/AI/FDGroup/Get",                 "/API/AI/FDGroup/Modify",
    "/API/AI/Setup/CD/Range",              "/API/AI/Setup/CD/Get",
    "/API/AI/Setup/CD/Set",                "/API/AI/Setup/QD/Range",
    "/API/AI/Setup/QD/Get",                "/API/AI/Setup/QD/Set",
    "/API/AI/Setup/LPD/Range",             "/API/AI/Setup/LPD/Get",
    "/API/AI/Setup/LPD/Set",               "/API/AI/Setup/RSD/Range",
    "/API/AI/Setup/RSD/Get",               "/API/AI/Setup/RSD/Set",
};

QJsonObject alarmBody(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

// A short account of a reply for the debug log: results and sizes, never the
// reply itself, which may carry names, ID numbers and pictures.
QString alarmReplySummary(const QJsonObject &obj)
{
    // Missing parts fall back to empty values, so an odd reply can still be summed up. No "Group"
    // array is logged as groups=-1, which keeps it apart from an empty array's 0.
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QJsonValue inner = data.value(QLatin1String("Result"));
    QString innerText;
    if (inner.isArray())
        innerText = QStringLiteral("array of %1").arg(inner.toArray().size());
    else if (!inner.isUndefined())
        innerText = QString::number(inner.toInt());
    const QJsonValue groups = data.value(QLatin1String("Group"));
    return QStringLiteral("result=%1 Result=%2 groups=%3 bytes=%4")
        .arg(obj.value(QLatin1String("result")).toString(), innerText)
        .arg(groups.isArray() ? groups.toArray().size() : -1)
        .arg(QJsonDocument(obj).toJson(QJsonDocument::Compact).size());
}

// The place of a request in its function's Range, Get, Set triple (0, 1,
// 2), for the nine functions of the shared linkage page; -1 otherwise.
int linkageStep(int type)
{
    // Request 16 belongs to the function that starts at 15 and gives 1, its Get. The face-group
    // pair and the attendance triple give -1 because HttpRespSlot() handles them separately, and
    // an index no function owns gives -1 through its code of -1.
    const int code = ktAlarmWidget::functionOfRequest(type);
    if (code <= ktAlarmWidget::FuncFaceDetection || code == ktAlarmWidget::FuncFaceAttendance)
        return -1;
    return type - ktAlarmWidget::firstRequestOf(code);
}

} // namespace

ktAlarmWidget::ktAlarmWidget(QWidget *parent)
    : QWidget(parent)
{
    m_ui = new Form;
    // Has to run before anything is reached through f, whose pointers the rest of the constructor
    // uses.
    buildForm();
    Form &f = *m_ui;
    for (QTimeEdit *edit : {f.m_pTeditSendEmail, f.m_pTeditOnWork, f.m_pTeditOffWork})
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    applyPalette();

    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(AlarmWaitMs);
    // The timer repeats until stopped; stopWaitDialog() stops it along with the dialog it guards.
    m_waitTimer->setSingleShot(false);

    // Worked out once at construction, so a language changed later does not alter the wrapping of
    // this widget's buttons. Without a configuration object no wrapping is asked for.
    const bool wrap = [] {
        LocalConfig *config = LocalConfig::instance();
        if (config == nullptr)
            return false;
        const int language = getSettingInt(config->languageCurrent);
        return language == 4 || language == 32;
    }();
    for (int code = 0; code < FunctionCount; ++code) {
        KTFaceDevBtn *button = functionButton(code);
        button->setBtnName(LanguageTable::text(kAlarmFunctions[code].textId));
    }
    f.m_pBtnSOD->setBtnName(LanguageTable::text(1865));
    // Runs one step past the function table so that the extra button, which has no table entry,
    // gets the same setup.
    for (int code = 0; code <= FunctionCount; ++code) {
        KTFaceDevBtn *button = code < FunctionCount ? functionButton(code) : f.m_pBtnSOD;
        button->hideCloseBtn();
        if (wrap)
            button->setWordWrap(true);
    }
    f.m_pBtnFaceDetection->setSelectStatus(true, false);
    f.m_pBtnSOD->hide();

    setFormTexts();
    f.m_pLaNopermission->hide();
    f.m_pBtnFDRefresh->hide();
    f.m_pBtnFDSave->hide();

    QTableView *view = f.m_FDtabelView;
    view->verticalHeader()->setDefaultSectionSize(40);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The stretched columns fill the width, and the height rule
    // (policyTableHeight) leaves no room for a horizontal bar: once shown it
    // takes the rows' height and brings the vertical bar, which narrows the
    // view, and the two bars then show and hide each other in a layout loop
    // that never ends and starves the event loop (replies wait seconds).
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setMouseTracking(true);
    m_fdModel = new ktalarmFDmodel({QStringLiteral("  "), LanguageTable::text(722), LanguageTable::text(75),
                                    LanguageTable::text(1568), LanguageTable::text(796), LanguageTable::text(1),
                                    LanguageTable::text(1558), LanguageTable::text(1557)});
    // The model's constructor takes no parent and a view does not own its model, so this is what
    // ties its lifetime to the widget.
    m_fdModel->setParent(this);
    m_fdDelegate = new ktalarmFDdelegate(view);
    view->setModel(m_fdModel);
    view->setItemDelegate(m_fdDelegate);

    f.m_pComBoxMode->addItem(LanguageTable::text(999));
    f.m_pComBoxMode->addItem(LanguageTable::text(1001));
    f.m_pComBoxMode->addItem(LanguageTable::text(1002));
    f.StackedWidget->setCurrentIndex(PageFaceDetection);
    for (QComboBox *combo : {f.m_pComBoxMode, f.m_pComboxChannel, f.m_pComboxBuzzer, f.m_pComboxLatchTime,
                             f.m_pComboxPostRecording})
        combo->setMinimumWidth(100);

    fillDeviceList(false);
    // Copying needs a source and at least one other device; updataDevLogin() applies the same rule
    // after a rebuild.
    f.m_pBtnCopyDev->setEnabled(f.m_pListGroup->count() >= 2);

    const int dayTexts[] = {1325, 1326, 1327, 1328, 1329, 1330, 1331};
    const char *dayCodes[] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
    // Maps the day name shown in the current language to its fixed English code, so the two arrays
    // must stay in the same order.
    for (int day = 0; day < 7; ++day)
        m_dayCodes.insert(LanguageTable::text(dayTexts[day]), QLatin1String(dayCodes[day]));

    connect(f.m_pListGroup, &QListWidget::itemClicked, this, &ktAlarmWidget::OnSingleClicked);
    // Position is the function code, so this order has to match kAlarmFunctions; swapping two
    // entries would make a button load another function's page.
    void (ktAlarmWidget::*functionSlots[FunctionCount])() = {
        &ktAlarmWidget::OnFaceDetectionChick, &ktAlarmWidget::OnAttrDetectionChick,
        &ktAlarmWidget::OnHVDetectionChick,   &ktAlarmWidget::OnPIDChick,
        &ktAlarmWidget::OnLCDChick,           &ktAlarmWidget::OnCrossCountingChick,
        &ktAlarmWidget::OnFaceAttendanceChick, &ktAlarmWidget::OnCDChick,
        &ktAlarmWidget::OnQDChick,            &ktAlarmWidget::OnLPDChick,
        &ktAlarmWidget::OnRSDChick};
    for (int code = 0; code < FunctionCount; ++code)
        connect(functionButton(code), &KTFaceDevBtn::btnClicked, this, functionSlots[code]);
    // A time-out just closes the dialog. The request is not cancelled and the device stays
    // connected, so a late reply is still handled by HttpRespSlot().
    connect(m_waitTimer, &QTimer::timeout, this, &ktAlarmWidget::stopWaitDialog);
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        connect(equipment, &KTEquipmentModel::devConnectStatusChange, this, &ktAlarmWidget::updataDevLogin);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::UpdataConfig, this, &ktAlarmWidget::updataDevLogin);
    connect(f.m_pBtnCopyDev, &QPushButton::clicked, this, &ktAlarmWidget::copyDevToDevs);
    connect(f.m_pCboxAll, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnCheckBoxAllChick);
    connect(f.m_pComboxChannel, &QComboBox::textActivated, this,
            &ktAlarmWidget::currentChannelChange);
    connect(f.m_pBtnEnable, &KTAlarmConfigBtn::statusChange, this, &ktAlarmWidget::setFAWidgetStatus);
    connect(f.m_pBtnSharedRefresh, &QPushButton::clicked, this, &ktAlarmWidget::OnSharedRefreshChick);
    connect(f.m_pBtnSharedAlarmOut, &QPushButton::clicked, this, &ktAlarmWidget::OnSharedAlarmOutChick);
    connect(f.m_pBtnSharedCopy, &QPushButton::clicked, this, &ktAlarmWidget::OnSharedCopyChick);
    connect(f.m_pBtnSharedSave, &QPushButton::clicked, this, &ktAlarmWidget::OnSharedSaveChick);
    connect(f.m_pCboxAllDays, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnCBoxAllDaysChick);
    connect(f.m_pCboxAllChannel, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnCBoxAllChannelChick);
    connect(f.m_pCboxAllGroup, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnCBoxAllGroupChick);
    // Connected after the mode items were added: the first item put into an empty combo changes
    // its current text and would run the handler during construction.
    connect(f.m_pComBoxMode, &QComboBox::currentTextChanged, this,
            &ktAlarmWidget::currentModeChange);
    connect(f.m_pComBoxSubMode, &QComboBox::currentTextChanged, this,
            &ktAlarmWidget::currentSubModeChange);
    connect(f.m_pBtnEnableRecord, &KTAlarmConfigBtn::statusChange, this, &ktAlarmWidget::OnRecordEnableChange);
    connect(f.m_pBtnFDRefresh, &QPushButton::clicked, this, &ktAlarmWidget::OnFDRefreshChick);
    connect(f.m_pBtnFDSave, &QPushButton::clicked, this, &ktAlarmWidget::OnFDSaveChick);
    connect(f.m_pBtnFARefresh, &QPushButton::clicked, this, &ktAlarmWidget::OnFARefreshChick);
    connect(f.m_pBtnFASave, &QPushButton::clicked, this, &ktAlarmWidget::OnFASaveChick);
    // An editor's Save saves the whole table, as the page's Save does.
    connect(m_fdDelegate, SIGNAL(SaveAlarm()), f.m_pBtnFDSave, SIGNAL(clicked()));
    // Chained by name because clicked carries a bool that this signal does not have. Going through
    // the button's signal brings the save to OnFDSaveChick(), including its threshold check.
    connect(m_fdDelegate, SIGNAL(SaveAlarmSchedule()), f.m_pBtnFDSave, SIGNAL(clicked()));
    connect(m_fdDelegate, &ktalarmFDdelegate::ChangeSimilarityData, m_fdModel, &ktalarmFDmodel::Setsimilaritydata);
    connect(m_fdDelegate, &ktalarmFDdelegate::ChangeEnableData, m_fdModel, &ktalarmFDmodel::SetEnabledata);
}

ktAlarmWidget::~ktAlarmWidget()
{
    // The dialog is a child of this widget. It is detached and deleted later, so that the base
    // destructor does not delete it directly while its own modal loop may still be running.
    if (m_waitDialog != nullptr) {
        m_waitTimer->stop();
        WaitingDialog *dialog = m_waitDialog;
        m_waitDialog = nullptr;
        dialog->stop();
        dialog->setParent(nullptr);
        dialog->deleteLater();
    }
    delete m_ui;
}

void ktAlarmWidget::setWaitMs(int ms)
{
    m_waitTimer->setInterval(ms);
}

// ---------------------------------------------------------------- tables

KTFaceDevBtn *ktAlarmWidget::functionButton(int code) const
{
    // Out of range covers the code -1, which m_curFunc holds when a device offers no function;
    // callers then get no button.
    if (code < 0 || code >= FunctionCount)
        return nullptr;
    return m_ui->*(kAlarmFunctions[code].button);
}

QStringList ktAlarmWidget::pageKeysOf(int code)
{
    QStringList keys;
    if (code < 0 || code >= FunctionCount)
        return keys;
    for (const char *key : kAlarmFunctions[code].keys) {
        if (key != nullptr)
            keys << QLatin1String(key);
    }
    return keys;
}

bool ktAlarmWidget::deviceOffers(const DeviceIteminfo *dev, int code)
{
    if (dev == nullptr || code < 0 || code >= FunctionCount)
        return false;
    // A null capability means the function does not depend on a login flag, so any existing device
    // offers it.
    const auto capability = kAlarmFunctions[code].capability;
    return capability == nullptr || dev->*capability;
}

int ktAlarmWidget::firstRequestOf(int code)
{
    return code >= 0 && code < FunctionCount ? kAlarmFunctions[code].firstRequest : -1;
}

int ktAlarmWidget::functionOfRequest(int index)
{
    // Tested ahead of the triples because face detection has just two requests. Treated as a
    // triple from 27 it would also claim 29, which is the Range of another function; for the same
    // reason the loop starts at 1.
    if (index == ReqFaceGroupGet || index == ReqFaceGroupModify)
        return FuncFaceDetection;
    for (int code = 1; code < FunctionCount; ++code) {
        const int first = kAlarmFunctions[code].firstRequest;
        if (index >= first && index < first + 3)
            return code;
    }
    return -1;
}

// Fills path and body for an index, leaving both untouched when it returns false. The body depends
// on the kind of request: attendance reads send empty data, the group read sends its flags, writes
// collect the edited values through buildSetBody(), and the remaining reads name the page type.
// Request 23, for example, is step 2 of the triple from 21 and so is built as a write.
bool ktAlarmWidget::requestFor(int index, QString *path, QJsonObject *body)
{
    if (index < ReqFirst || index > ReqLast)
        return false;
    *path = QLatin1String(kAlarmPaths[index - ReqFirst]);
    if (index == ReqAttendanceRange || index == ReqAttendanceGet) {
        *body = alarmBody(QJsonObject());
    } else if (index == ReqFaceGroupGet) {
        *body = alarmBody(QJsonObject{{QStringLiteral("TypeFlags"), 1},
                                      {QStringLiteral("DefaultVal"), 0},
                                      {QStringLiteral("WithInternal"), 0},
                                      {QStringLiteral("SimpleInfo"), 0}});
    } else if (index == ReqFaceGroupModify || index == ReqAttendanceSet || linkageStep(index) == 2) {
        *body = buildSetBody(functionOfRequest(index));
    } else {
        *body = alarmBody(QJsonObject{{QStringLiteral("page_type"), QStringLiteral("AlarmConfig")}});
    }
    return true;
}

QJsonObject ktAlarmWidget::buildSetBody(int code)
{
    if (code == FuncFaceDetection)
        return buildFaceGroupBody();
    if (code == FuncFaceAttendance)
        return buildAttendanceSetBody();
    return buildLinkageSetBody(code);
}

bool ktAlarmWidget::groupModifyAccepted(const QJsonObject &reply)
{
    return FaceGroupJson::writeSucceeded(reply);
}

// The 40 per group is the row height set in the constructor. Five groups ask for 40 × 5 + 32 =
// 232; in a frame 200 high the result is capped at 180. A frame of 20 or less gives 0 or below,
// which paintEvent() ignores.
int ktAlarmWidget::policyTableHeight(int groups, int frameHeight)
{
    if (groups <= 0)
        return 0;
    return qMin(40 * groups + 32, frameHeight - 20);
}

// ---------------------------------------------------------------- devices

void ktAlarmWidget::setDeviceSource(DeviceSource source)
{
    AiDeviceList::setDeviceSource(std::move(source));
}

QList<DeviceIteminfo *> ktAlarmWidget::devices() const
{
    return AiDeviceList::devices();
}

DeviceIteminfo *ktAlarmWidget::deviceById(quint64 id) const
{
    return AiDeviceList::deviceById(id);
}

bool ktAlarmWidget::isLoggedIn(const DeviceIteminfo *dev)
{
    return AiDeviceList::isLoggedIn(dev);
}

// The filter decides which devices this tab can work on: they support face configuration, their
// m_IsHttps is not 2, and they are not an IPC.
void ktAlarmWidget::fillDeviceList(bool rebuild)
{
    // The first fill shows every device as online; a rebuild marks the
    // offline ones, which then carry no device.
    AiDeviceList::fill(
        m_ui->m_pListGroup,
        [](const DeviceIteminfo *dev) { return dev->support_face_config && dev->m_IsHttps != 2 && !dev->isIpc(); },
        rebuild);
}

// Replaces the current device but does not let go of the previous one, so disconnectDevice() has
// to come first or replies from both would arrive. The unique connection keeps a repeated call
// from handling each reply twice.
void ktAlarmWidget::connectDevice(DeviceIteminfo *dev)
{
    m_curDev = dev;
    if (dev != nullptr)
        connect(dev, &DeviceIteminfo::sendHttpObjSigAlarmWidget, this, &ktAlarmWidget::HttpRespSlot,
                Qt::UniqueConnection);
}

// Also leaves m_curDev null, after which sendHttpReq() and the function buttons do nothing until
// another device is connected.
void ktAlarmWidget::disconnectDevice()
{
    if (m_curDev != nullptr)
        disconnect(m_curDev, &DeviceIteminfo::sendHttpObjSigAlarmWidget, this, &ktAlarmWidget::HttpRespSlot);
    m_curDev = nullptr;
}

void ktAlarmWidget::clearTables()
{
    m_copyQueue.clear();
    m_faceGroups.clear();
    for (int code = 1; code < FunctionCount; ++code) {
        // Attendance keeps its values in tables of its own, cleared below; code 0 is left out
        // because face groups live in m_faceGroups.
        if (code == FuncFaceAttendance)
            continue;
        m_linkageRange[code].clear();
        m_linkageValues[code].clear();
    }
    m_attendanceRange.clear();
    m_attendanceValues.clear();
}

// Switching devices starts from a blank state: the old device is released, the running-operation
// flags are dropped and the tables emptied before the new page list is read. When the lookup finds
// no device, it stops there without a request.
void ktAlarmWidget::OnSingleClicked(QListWidgetItem *item)
{
    disconnectDevice();
    const quint64 id = AiDeviceList::deviceIdOf(item);
    connectDevice(deviceById(id));
    m_isCopying = false;
    m_isLoading = false;
    m_isSaving = false;
    clearTables();
    if (m_curDev == nullptr)
        return;
    loadAlarmPageList();
}

void ktAlarmWidget::loadAlarmPageList()
{
    if (m_curDev == nullptr)
        return;
    QJsonArray pages;
    bool found = false;
    // Takes the pages of the first menu entry titled "Alarm"; later entries with that title are
    // not looked at.
    for (const QJsonValue &entry : m_curDev->m_AiMenu) {
        const QJsonObject object = entry.toObject();
        if (object.value(QLatin1String("title")).toString() == QLatin1String("Alarm")) {
            pages = object.value(QLatin1String("pages")).toArray();
            found = true;
            break;
        }
    }
    if (!found || pages.isEmpty()) {
        // The device offers no AI alarm function: no button of an earlier
        // device may stay up to send requests this device does not know.
        for (int code = 0; code <= FunctionCount; ++code)
            (code < FunctionCount ? functionButton(code) : m_ui->m_pBtnSOD)->hide();
        m_curFunc = FuncFaceDetection;
        resetFunctionPage();
        // Set after the reset, so that updateFunctionButtons() finds no button for the code and
        // leaves all of them unselected.
        m_curFunc = -1;
        updateFunctionButtons();
        m_ui->m_pBtnFDRefresh->hide();
        m_ui->m_pBtnFDSave->hide();
        m_ui->m_FDtabelView->hide();
        m_ui->m_pLaNopermission->hide();
        // The page says so, in words, rather than staying blank.
        m_ui->m_pLaNoFunctions->setText(LanguageTable::text(2215));
        m_ui->m_pLaNoFunctions->show();
        m_ui->StackedWidget->setCurrentIndex(PageFaceDetection);
        return;
    }
    applyPageList(pages);
}

void ktAlarmWidget::applyPageList(const QJsonArray &pages)
{
    // All buttons go down first, since the list names just those to show and a button from the
    // previous device would otherwise remain.
    for (int code = 0; code <= FunctionCount; ++code)
        (code < FunctionCount ? functionButton(code) : m_ui->m_pBtnSOD)->hide();
    m_ui->m_pLaNoFunctions->hide();
    int columns[2] = {0, 0};
    for (int k = 0; k < pages.size(); ++k) {
        const QString key = pages.at(k).toObject().value(QLatin1String("page")).toString();
        KTFaceDevBtn *button = nullptr;
        for (int code = 0; code < FunctionCount && button == nullptr; ++code) {
            if (pageKeysOf(code).contains(key))
                button = functionButton(code);
        }
        // A page this tab does not know is skipped and uses up no column: a known, an unknown and
        // a known page put their buttons in columns 0 and 1.
        if (button == nullptr)
            continue;
        // The row follows the position in the device's list, unknown pages included: entries 0 to
        // 6 go to the first row, later ones to the second.
        const int row = k <= 6 ? 0 : 1;
        // The button may still hold the cell an earlier page list gave it, so it leaves the layout
        // before it is placed again.
        m_ui->gridLayout_3->removeWidget(button);
        m_ui->gridLayout_3->addWidget(button, row, columns[row]++);
        button->show();
    }
    if (m_curDev != nullptr) {
        // The state is complete before the request goes out, because sendHttpReq() can stay in the
        // wait dialog's loop and have the reply handled before it returns.
        m_isLoading = true;
        m_curFunc = FuncFaceDetection;
        updateFunctionButtons();
        // Until the groups come, the page shows nothing of an earlier device.
        resetFunctionPage();
        m_ui->StackedWidget->setCurrentIndex(PageFaceDetection);
        sendHttpReq(ReqFaceGroupGet);
    }
}

void ktAlarmWidget::updateFunctionButtons()
{
    for (int code = 0; code < FunctionCount; ++code)
        functionButton(code)->setSelectStatus(false, false);
    if (KTFaceDevBtn *button = functionButton(m_curFunc))
        button->setSelectStatus(true, false);
}

// Runs when a device's connection or the device tree changes. If the current device can still be
// selected by name, the page and its unsaved edits stay; otherwise the device is released, a
// pending wait is closed and the tab falls back to an empty face detection page.
void ktAlarmWidget::updataDevLogin()
{
    fillDeviceList(true);
    QListWidget *list = m_ui->m_pListGroup;
    m_ui->m_pBtnCopyDev->setEnabled(list->count() >= 2);
    if (m_curDev != nullptr && AiDeviceList::selectNamed(list, m_curDev->Name))
        return;
    disconnectDevice();
    m_curFunc = FuncFaceDetection;
    stopWaitDialog();
    resetFunctionPage();
    updateFunctionButtons();
    m_ui->m_pBtnFDRefresh->hide();
    m_ui->StackedWidget->setCurrentIndex(PageFaceDetection);
}

// ---------------------------------------------------------------- functions

void ktAlarmWidget::functionClicked(int code)
{
    if (m_curDev == nullptr)
        return;
    m_curFunc = code;
    updateFunctionButtons();
    // No request is sent for a function the device lacks. Its stored tables are emptied first, so
    // the page is not built from values read earlier. Face detection has no capability to fail, so
    // code 0 does not get here.
    if (!deviceOffers(m_curDev, code)) {
        if (code == FuncFaceAttendance) {
            m_attendanceRange.clear();
            m_attendanceValues.clear();
        } else {
            m_linkageRange[code].clear();
            m_linkageValues[code].clear();
        }
        showLinkagePage(code, QString());
        m_ui->StackedWidget->setCurrentIndex(code == FuncFaceAttendance ? PageFaceAttendance : PageShared);
        showNotice(1348, NoticeKind::Success);
        return;
    }
    // Starts the chain that HttpRespSlot() carries on: for a function that begins at 15, the reply
    // to 15 sends 16, and the reply to 16 shows the page. The flag tells a failed reply that it
    // was a load.
    m_isLoading = true;
    sendHttpReq(firstRequestOf(code));
}

void ktAlarmWidget::OnFaceDetectionChick() { functionClicked(FuncFaceDetection); }
void ktAlarmWidget::OnAttrDetectionChick() { functionClicked(FuncAttrDetection); }
void ktAlarmWidget::OnHVDetectionChick() { functionClicked(FuncHVDetection); }
void ktAlarmWidget::OnPIDChick() { functionClicked(FuncPID); }
void ktAlarmWidget::OnLCDChick() { functionClicked(FuncLCD); }
void ktAlarmWidget::OnCrossCountingChick() { functionClicked(FuncCrossCounting); }
void ktAlarmWidget::OnFaceAttendanceChick() { functionClicked(FuncFaceAttendance); }
void ktAlarmWidget::OnCDChick() { functionClicked(FuncCD); }
void ktAlarmWidget::OnQDChick() { functionClicked(FuncQD); }
void ktAlarmWidget::OnLPDChick() { functionClicked(FuncLPD); }
void ktAlarmWidget::OnRSDChick() { functionClicked(FuncRSD); }

void ktAlarmWidget::OnFDRefreshChick()
{
    m_isLoading = true;
    sendHttpReq(ReqFaceGroupGet);
}

void ktAlarmWidget::OnFDSaveChick()
{
    // A threshold outside what a group takes is refused before anything is
    // sent: the device's groups stay as they are and the entry stays shown.
    if (m_fdModel->firstSimilarityOutOfRange() >= 0) {
        refuseEntry(EntryRefusal::outOfRange(LanguageTable::text(796), ktalarmFDdelegate::SimilarityLowest,
                                             ktalarmFDdelegate::SimilarityHighest));
        return;
    }
    // Raised before sending, because a failed reply is told apart by this flag and not by its
    // request number.
    m_isSaving = true;
    sendHttpReq(ReqFaceGroupModify);
}

// ---------------------------------------------------------------- requests

void ktAlarmWidget::showNotice(int textId, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

// Like showNotice(), but for a text already composed with its limits, and shown as a failure when
// the helper displays it.
void ktAlarmWidget::refuseEntry(const QString &text)
{
    if (m_refusalSink)
        m_refusalSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, NoticeKind::Failure);
}

// Sends one request for the current device and opens the wait dialog unless one is open. The call
// that opens it stays in the dialog's loop until the exchange ends; a chained call from a reply
// handler returns at once. Callers therefore set flags and page state beforehand and do nothing
// afterwards that must come before the reply.
void ktAlarmWidget::sendHttpReq(int index)
{
    DeviceIteminfo *dev = m_curDev;
    // The device's own HTTP object is needed just when no sender has been set to take its place.
    if (dev == nullptr || (!m_requestSender && dev->m_httpObj == nullptr))
        return;
    if (!isLoggedIn(dev)) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    qCDebug(lcFaceId) << "sendHttpReq: " << index;
    QString path;
    QJsonObject body;
    // Checked before the dialog opens, so an index without a path does not leave the user waiting
    // for a reply.
    if (!requestFor(index, &path, &body))
        return;
    if (m_requestSender)
        m_requestSender(dev, path, body, index);
    else
        dev->m_httpObj->postJson(path, body, index, AlarmRequestTimeoutSeconds, -1);
    if (m_waitDialog != nullptr)
        return;
    // The timer counts from the first request of an exchange: chained
    // requests reuse the open dialog and leave it running.
    m_waitTimer->start();
    m_waitDialog = new WaitingDialog(this, 1);
    m_waitDialog->start();
    // A runner, when set, is handed the started dialog and replaces the modal loop, so this call
    // returns without blocking on exec().
    if (m_waitRunner) {
        m_waitRunner(m_waitDialog);
        return;
    }
    // The pointer may be gone when the loop returns: a reply handler or the
    // time-out ends the wait from inside it.
    QPointer<WaitingDialog> dialog = m_waitDialog;
    dialog->exec();
}

void ktAlarmWidget::stopWaitDialog()
{
    if (m_waitDialog == nullptr)
        return;
    if (m_waitTimer->isActive())
        m_waitTimer->stop();
    WaitingDialog *dialog = m_waitDialog;
    // Cleared before the dialog is touched: a nested call finds nothing left to stop, and the next
    // request can open a dialog of its own.
    m_waitDialog = nullptr;
    dialog->stop();
    // This may run inside the dialog's own modal loop: the loop ends here and
    // the dialog goes once it has returned.
    dialog->done(0);
    dialog->setParent(nullptr);
    dialog->deleteLater();
}

int ktAlarmWidget::runDialog(QWidget *content, const QString &title)
{
    return AiTabDialog::run(m_dialogRunner, content, title, this);
}

// ---------------------------------------------------------------- replies

void ktAlarmWidget::HttpRespSlot(int type, QJsonObject data, int res)
{
    qCDebug(lcFaceId).noquote() << "ktAlarmWidget::HttpRespSlot" << __LINE__ << "-------------" << type << res
                                << alarmReplySummary(data);
    // Failure is sorted by what was under way, not by request type. Each flag is tested on its
    // own: a load shows its error page, a save reports, and a copy is abandoned as a whole.
    if (res != 0 || data.isEmpty()) {
        if (m_isLoading)
            onLoadFailed();
        if (m_isSaving) {
            m_isSaving = false;
            stopWaitDialog();
            showNotice(378, NoticeKind::Failure);
        }
        if (m_isCopying)
            finishDeviceCopy(false);
        return;
    }
    if (type < ReqFirst || type > ReqLast)
        return;
    const int code = functionOfRequest(type);
    // The ranges are stored under the function that owns the request, then the Get follows at the
    // next index, 18 leading to 19. The wait dialog stays open in between, and a copy takes the
    // same path.
    if (linkageStep(type) == 0) {
        parseLinkageRange(m_linkageRange[code], data);
        sendHttpReq(type + 1);
        return;
    }
    if (linkageStep(type) == 1) {
        parseLinkageGet(m_linkageValues[code], data);
        // While copying, the values are just collected for the next step; the page, the dialog and
        // the notice are left alone.
        if (m_isCopying) {
            copyNextStep();
            return;
        }
        m_isLoading = false;
        showLinkagePage(m_curFunc, QString());
        m_ui->StackedWidget->setCurrentIndex(PageShared);
        stopWaitDialog();
        showNotice(1348, NoticeKind::Success);
        return;
    }
    switch (type) {
    // Attendance runs the same Range, then Get exchange as above, but with its own tables and
    // page.
    case ReqAttendanceRange:
        parseAttendanceRange(data);
        sendHttpReq(ReqAttendanceGet);
        return;
    case ReqAttendanceGet:
        parseAttendanceGet(data);
        if (m_isCopying) {
            copyNextStep();
            return;
        }
        m_isLoading = false;
        showAttendancePage();
        m_ui->StackedWidget->setCurrentIndex(PageFaceAttendance);
        stopWaitDialog();
        showNotice(1348, NoticeKind::Success);
        return;
    case ReqFaceGroupGet:
        parseFaceGroups(data);
        if (m_isCopying) {
            copyNextStep();
            return;
        }
        m_isLoading = false;
        // The table is refilled just while face detection is still the selected function; the
        // groups themselves have been stored above in either case.
        if (m_curFunc == FuncFaceDetection) {
            resetFunctionPage();
            if (!m_faceGroups.isEmpty()) {
                // Order matters: setGroups() resets the model and so closes the persistent
                // editors, which openPolicyEditors() then opens for the new rows.
                m_fdModel->setGroups(m_faceGroups);
                openPolicyEditors();
                m_ui->m_FDtabelView->show();
                m_ui->m_pBtnFDSave->show();
            } else {
                m_ui->m_pLaNopermission->setText(LanguageTable::text(1147));
                m_ui->m_pLaNopermission->show();
            }
        }
        m_ui->StackedWidget->setCurrentIndex(PageFaceDetection);
        stopWaitDialog();
        showNotice(1348, NoticeKind::Success);
        // A repaint lets paintEvent() fit the table's height to the new number of groups.
        update();
        return;
    default:
        break;
    }
    // Writes: the face groups' Modify and the Set of every other function.
    const bool ok = type == ReqFaceGroupModify
                        ? groupModifyAccepted(data)
                        : data.value(QLatin1String("result")).toString() == QLatin1String("success");
    // An accepted write moves the copy on to its next step. A refused one ends the copy, so the
    // steps still queued are not sent.
    if (m_isCopying) {
        if (ok)
            copyNextStep();
        else
            finishDeviceCopy(false);
        return;
    }
    m_isSaving = false;
    stopWaitDialog();
    showNotice(ok ? 225 : 1171, ok ? NoticeKind::Success : NoticeKind::Failure);
}

// Ends a load that brought no usable reply. The failure text is set after resetFunctionPage(), so
// that it is what remains on the page. A current function of -1 matches neither branch and gets
// the notice alone.
void ktAlarmWidget::onLoadFailed()
{
    m_isLoading = false;
    stopWaitDialog();
    resetFunctionPage();
    showNotice(211, NoticeKind::Failure);
    if (m_curFunc == FuncFaceDetection) {
        m_ui->m_pLaNopermission->setText(LanguageTable::text(378));
        m_ui->m_pLaNopermission->show();
        m_ui->StackedWidget->setCurrentIndex(PageFaceDetection);
    } else if (m_curFunc >= 1 && m_curFunc < FunctionCount) {
        m_ui->resHintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_ui->m_pLaResHint->setText(LanguageTable::text(378));
        m_ui->m_pLaResHint->show();
        m_ui->StackedWidget->setCurrentIndex(PageShared);
    }
}

// Ends a copy, finished or broken off, and returns to the device it started from. Copy state and
// connection are cleared first, because selecting that device again starts an ordinary load that
// must not be taken for a copy step.
void ktAlarmWidget::finishDeviceCopy(bool ok)
{
    m_isCopying = false;
    m_copyQueue.clear();
    m_copyTargets.clear();
    m_copyTargetMissing = false;
    stopWaitDialog();
    disconnectDevice();
    if (m_devBeforeCopy != nullptr) {
        // The name is taken before the pointer is cleared, as it is what finds the device's entry
        // in the list. If two entries share a name, the first one is used.
        const QString name = m_devBeforeCopy->Name;
        m_devBeforeCopy = nullptr;
        QListWidget *list = m_ui->m_pListGroup;
        QListWidgetItem *match = nullptr;
        for (int row = 0; row < list->count() && match == nullptr; ++row) {
            if (list->item(row)->text() == name)
                match = list->item(row);
        }
        if (match != nullptr) {
            list->setCurrentItem(match);
            // Reloads the device. With a wait dialog running its own loop this returns when that
            // load has ended, so the copy's notice below comes after the load's own.
            OnSingleClicked(match);
        } else {
            // The starting device is no longer listed, so there is nothing to reload and the tab
            // shows an empty face detection page.
            m_curFunc = FuncFaceDetection;
            resetFunctionPage();
            updateFunctionButtons();
            m_ui->m_pBtnFDRefresh->hide();
            m_ui->StackedWidget->setCurrentIndex(PageFaceDetection);
        }
    }
    showNotice(ok ? 1564 : 1565, ok ? NoticeKind::Success : NoticeKind::Failure);
}

// ---------------------------------------------------------------- small slots

void ktAlarmWidget::OnCheckBoxAllChick(int state)
{
    const QList<QPushButton *> buttons = m_recordButtons.keys();
    if (state == Qt::Checked) {
        for (QPushButton *button : buttons)
            button->setChecked(true);
    } else if (state == Qt::Unchecked && m_recordCheckedCount == buttons.size()) {
        for (QPushButton *button : buttons)
            button->setChecked(false);
    }
    update();
}

void ktAlarmWidget::currentChannelChange(QString curChannel)
{
    // Stored first, while m_curChannel still names the channel being left; showing the new channel
    // before that would lose the edits on the page.
    storeLinkagePage(m_curFunc, m_curChannel);
    showLinkagePage(m_curFunc, curChannel);
}

void ktAlarmWidget::setFAWidgetStatus(bool status)
{
    Form &f = *m_ui;
    for (QWidget *widget : std::initializer_list<QWidget *>{f.m_pTeditSendEmail, f.m_pTeditOnWork, f.m_pTeditOffWork,
                                                            f.m_pComBoxMode, f.m_pComBoxSubMode})
        widget->setEnabled(status);
    // A box whose group id is "3" stays disabled even when attendance is switched on; the others
    // follow the switch.
    for (QCheckBox *box : f.scrollArea_FA->findChildren<QCheckBox *>())
        box->setEnabled(status && box->property(attendanceGroupIdProperty).toString() != QLatin1String("3"));
}

void ktAlarmWidget::openPolicyEditors()
{
    ktalarmFDmodel::openPersistentEditors(m_ui->m_FDtabelView);
}

void ktAlarmWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Both inputs can change between paints, the group count through a read and the frame through
    // resizing, so the height is worked out again here.
    const int height = policyTableHeight(m_faceGroups.size(), m_ui->m_FDwidget->height());
    // Compared with the constraint, not the current height: a view the
    // layout has not placed yet (a hidden page) would otherwise be given its
    // height again on every paint, and every paint would ask for another.
    QTableView *view = m_ui->m_FDtabelView;
    if (height > 0 && (view->minimumHeight() != height || view->maximumHeight() != height))
        view->setFixedHeight(height);
}

// ---------------------------------------------------------------- face groups

void ktAlarmWidget::parseFaceGroups(const QJsonObject &reply)
{
    // Replaces the stored groups even when the reply holds none, so groups of an earlier read do
    // not survive an empty one.
    m_faceGroups = FaceGroupJson::parseReply(reply);
}

// The two sources differ after an edit. The model works on its own copy of the rows, so if a
// similarity read as 80 is changed to 85 in the table, a save writes 85 while m_faceGroups still
// holds 80.
QJsonObject ktAlarmWidget::buildFaceGroupBody()
{
    // A copy to other devices writes what the source device sent; a save
    // writes the table with its edits.
    return FaceGroupJson::modifyBody(m_isCopying ? m_faceGroups : m_fdModel->groups());
}
