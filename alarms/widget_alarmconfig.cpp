#include "alarms/widget_alarmconfig.h"

#include "alarms/ktcopyalarmconfig.h"
#include "alarms/ktfacealarmconfigmodel.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/alarmslogging.h"
#include "services/ktequipmentmodel.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/pagebackground.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QSet>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>

namespace AlarmConfigForm {

// One tab's four switches in grid rows 0 to 3: capture, record, pop-up, sound.
struct SwitchRow
{
    QLabel *label = nullptr;
    KTSwitchControl *control = nullptr;
};

struct Form
{
    QGridLayout *gridLayout = nullptr;
    QLineEdit *m_FilterEdit = nullptr;
    QTreeView *m_pConfigTreeView = nullptr;
    QTabWidget *tabAlarmWidget = nullptr;
    QPushButton *m_Refresh = nullptr;
    QPushButton *m_CopyConfig = nullptr;
    QPushButton *m_SaveConfig = nullptr;

    // Index: tab 0 motion, 1 alarm input, 3 PIR, 4 intelligent; 2 unused.
    QList<KTSwitchControl *> triggers[5];
    QList<QLabel *> triggerLabels;
    KTSwitchControl *SoundSwitch_VideoLoss = nullptr;
    KTSwitchControl *SoundSwitch_DeviceOffline = nullptr;
    QCheckBox *checkBox_ALL = nullptr;
    QList<QCheckBox *> subTypeBoxes; // PID, LCD, SOD, PD, FD, CC
    QList<QLabel *> subTypeLabels;   // All, then the six
    QList<QWidget *> intelligentWidgets;

    QWidget *tabFace = nullptr;
    QTableView *faceTable = nullptr;
    KTSwitchControl *faceSwitch = nullptr;
    KTSwitchControl *humanVehicleSwitch = nullptr;
    QRadioButton *faceRadio = nullptr;
    QRadioButton *humanVehicleRadio = nullptr;

    void setupUi(QFrame *page);
};

namespace {

const char *const kindNames[] = {"Motion", "IO", "", "PIR", "INTMANAGE"};
const char *const triggerNames[] = {"CaptureSwitch_", "RecordSwitch_", "PopupSwitch_", "SoundSwitch_"};

KTSwitchControl *makeSwitch(QWidget *parent, const QString &name, const QSize &minimum)
{
    auto *control = new KTSwitchControl(parent);
    control->setObjectName(name);
    control->setMinimumSize(minimum);
    return control;
}

// A block of labelled switches in a grid, one row each.
QGridLayout *switchBlock(QWidget *tab, const QRect &geometry, const char *blockName)
{
    auto *block = new QWidget(tab);
    block->setObjectName(QString::fromLatin1(blockName));
    block->setGeometry(geometry);
    auto *grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

} // namespace

void Form::setupUi(QFrame *page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("Widget_AlarmConfig"));
    page->resize(1003, 726);
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    auto *left = new QVBoxLayout;
    m_FilterEdit = new QLineEdit(page);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    left->addWidget(m_FilterEdit);
    m_pConfigTreeView = new QTreeView(page);
    m_pConfigTreeView->setObjectName(QStringLiteral("m_pConfigTreeView"));
    m_pConfigTreeView->setFixedWidth(210);
    left->addWidget(m_pConfigTreeView);
    gridLayout->addLayout(left, 0, 0);

    auto *right = new QVBoxLayout;
    tabAlarmWidget = new QTabWidget(page);
    tabAlarmWidget->setObjectName(QStringLiteral("tabAlarmWidget"));
    right->addWidget(tabAlarmWidget);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(428, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_Refresh = new QPushButton(page);
    m_Refresh->setObjectName(QStringLiteral("m_Refresh"));
    m_Refresh->setMinimumHeight(30);
    m_CopyConfig = new QPushButton(page);
    m_CopyConfig->setObjectName(QStringLiteral("m_CopyConfig"));
    m_CopyConfig->setFixedHeight(30);
    m_SaveConfig = new QPushButton(page);
    m_SaveConfig->setObjectName(QStringLiteral("m_SaveConfig"));
    m_SaveConfig->setFixedHeight(30);
    buttons->addWidget(m_Refresh);
    buttons->addWidget(m_CopyConfig);
    buttons->addWidget(m_SaveConfig);
    right->addLayout(buttons);
    gridLayout->addLayout(right, 0, 1);
    gridLayout->setColumnStretch(1, 1);

    // Tabs 0 to 5 in linkage order; the switch tabs 0, 1, 3, 4 share one form.
    const QSize switchSize(75, 20);
    for (int tabIndex = 0; tabIndex < 6; ++tabIndex) {
        auto *tab = new QWidget;
        tab->setObjectName(QStringLiteral("tab_%1").arg(tabIndex));
        tabAlarmWidget->addTab(tab, QString());
        if (tabIndex == 2 || tabIndex == 5) {
            QGridLayout *grid = switchBlock(tab, QRect(10, 10, 171, 31), "soundBlock");
            auto *label = new QLabel(tab);
            label->setMinimumSize(82, 23);
            KTSwitchControl *sound = makeSwitch(
                tab, tabIndex == 2 ? QStringLiteral("SoundSwitch_VideoLoss") : QStringLiteral("SoundSwitch_DeviceOffline"),
                QSize(81, 23));
            grid->addWidget(label, 0, 0);
            grid->addWidget(sound, 0, 1);
            triggerLabels.append(label);
            (tabIndex == 2 ? SoundSwitch_VideoLoss : SoundSwitch_DeviceOffline) = sound;
            continue;
        }
        const QRect geometry = tabIndex == 4 ? QRect(10, 120, 171, 111) : QRect(10, 10, 171, 111);
        QGridLayout *grid = switchBlock(tab, geometry, "switchBlock");
        for (int row = 0; row < 4; ++row) {
            auto *label = new QLabel(tab);
            KTSwitchControl *control = makeSwitch(
                tab, QString::fromLatin1(triggerNames[row]) + QString::fromLatin1(kindNames[tabIndex]), switchSize);
            grid->addWidget(label, row, 0);
            grid->addWidget(control, row, 1);
            triggerLabels.append(label);
            triggers[tabIndex].append(control);
            if (tabIndex == 4)
                intelligentWidgets << label << control;
        }
        if (tabIndex != 4)
            continue;
        auto *boxes = new QWidget(tab);
        boxes->setObjectName(QStringLiteral("subTypeBlock"));
        boxes->setGeometry(10, 10, 551, 101);
        auto *boxGrid = new QGridLayout(boxes);
        boxGrid->setContentsMargins(0, 0, 0, 0);
        const char *const names[] = {"All", "PID", "LCD", "SOD", "PD", "FD", "CC"};
        for (int n = 0; n < 7; ++n) {
            auto *label = new QLabel(boxes);
            label->setObjectName(QStringLiteral("label_") + QString::fromLatin1(names[n]));
            auto *box = new QCheckBox(boxes);
            box->setObjectName(QStringLiteral("checkBox_")
                               + (n == 0 ? QStringLiteral("ALL") : QString::fromLatin1(names[n])));
            // Row 0: All, PID, LCD, SOD in columns 0 to 7; row 1: PD, FD, CC in 2 to 7.
            const int row = n < 4 ? 0 : 1;
            const int column = n < 4 ? 2 * n : 2 * (n - 3);
            boxGrid->addWidget(label, row, column);
            boxGrid->addWidget(box, row, column + 1);
            subTypeLabels.append(label);
            if (n == 0)
                checkBox_ALL = box;
            else
                subTypeBoxes.append(box);
            intelligentWidgets << label << box;
        }
        checkBox_ALL->setTristate(true);
    }

    // The face tab: built with the form, never shown.
    tabFace = new QWidget;
    tabFace->setObjectName(QStringLiteral("tabFace"));
    auto *faceLayout = new QVBoxLayout(tabFace);
    auto *radios = new QHBoxLayout;
    faceRadio = new QRadioButton(QStringLiteral("Face"), tabFace);
    faceRadio->setObjectName(QStringLiteral("radioButton_Face"));
    faceRadio->setChecked(true);
    humanVehicleRadio = new QRadioButton(QStringLiteral("Human and Vehicle"), tabFace);
    humanVehicleRadio->setObjectName(QStringLiteral("radioButton_HumanVehicle"));
    radios->addWidget(faceRadio);
    radios->addWidget(humanVehicleRadio);
    faceLayout->addLayout(radios);
    faceSwitch = makeSwitch(tabFace, QStringLiteral("SwitchFace"), switchSize);
    humanVehicleSwitch = makeSwitch(tabFace, QStringLiteral("SwitchHumanVehicle"), switchSize);
    humanVehicleSwitch->hide();
    faceLayout->addWidget(faceSwitch);
    faceLayout->addWidget(humanVehicleSwitch);
    faceTable = new QTableView(tabFace);
    faceTable->setObjectName(QStringLiteral("tableView_Face"));
    faceLayout->addWidget(faceTable);
    QObject::connect(faceRadio, &QRadioButton::toggled, faceSwitch, &QWidget::setVisible);
    QObject::connect(humanVehicleRadio, &QRadioButton::toggled, humanVehicleSwitch, &QWidget::setVisible);
    tabAlarmWidget->addTab(tabFace, QStringLiteral("Face"));
}

} // namespace AlarmConfigForm

namespace alarmconfigpage {

// Linkage types of tabs 0, 1, 3 and 4.
const int tabTypes[5] = {0, 1, 2, 8, 4};

KTChannelAlarmConfig *recordOf(qulonglong channelId, int linkageType)
{
    return ktChannelAlarm::findConfig(channelId, linkageType);
}

void notice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(text, kind);
}

// The four triggers into the record; the record is flagged when one changed.
void setTriggers(KTChannelAlarmConfig *record, bool capture, bool recording, bool popup, bool sound)
{
    if (record->TriggerCapture == capture && record->TriggerRecord == recording && record->TriggerPopup == popup
        && record->TriggerSound == sound)
        return;
    record->TriggerCapture = capture;
    record->TriggerRecord = recording;
    record->TriggerPopup = popup;
    record->TriggerSound = sound;
    record->modified = 1;
}

void setSound(KTChannelAlarmConfig *record, bool sound)
{
    if (record->TriggerSound == sound)
        return;
    record->TriggerSound = sound;
    record->modified = 1;
}

void setIntelligentBit(KTChannelAlarmConfig *record, qint32 bits)
{
    if (record->IntelligentBit == bits)
        return;
    record->IntelligentBit = bits;
    record->modified = 1;
}

bool anyTrigger(const KTChannelAlarmConfig *record)
{
    return record != nullptr
        && (record->TriggerCapture || record->TriggerRecord || record->TriggerPopup || record->TriggerSound);
}

// Only the maker's devices answer the asynchronous JSON requests; a request
// to another vendor's device would wait for ever.
bool answersAsyncJson(const DeviceIteminfo *device)
{
    return device != nullptr && device->m_conn != nullptr && device->m_conn->vendorType() == 0;
}

// A "setPushSubscribe" on its way: the subscription sent, until the device
// answers. The library calls back on its own thread with the set as user;
// a set whose login ended is never answered and stays here until its device
// is gone.
struct PushSet
{
    QPointer<DeviceIteminfo> device;
    QJsonObject data;
};

struct PushSets
{
    ~PushSets() { qDeleteAll(open); }

    QMutex mutex;
    QSet<PushSet *> open;
};

PushSets &pushSets()
{
    static PushSets sets;
    return sets;
}

// GUI thread: per device id, the last subscription sent and not answered
// yet. A change made before the answer builds on it, not on the stored one,
// so it keeps what the earlier change added.
QHash<qulonglong, QJsonObject> &awaitedSubscriptions()
{
    static QHash<qulonglong, QJsonObject> awaited;
    return awaited;
}

// GUI thread: the device's answer. The sent subscription becomes the stored
// one only when the device took it, so a refused one is sent again at the
// next save.
void pushSetAnswered(PushSet *set, bool taken, bool answered)
{
    DeviceIteminfo *device = set->device.data();
    if (device != nullptr) {
        auto awaited = awaitedSubscriptions().find(device->ID);
        if (awaited != awaitedSubscriptions().end() && awaited.value() == set->data)
            awaitedSubscriptions().erase(awaited);
    }
    // What the device took stays its subscription, also when the page that
    // sent it stopped waiting for the answer.
    if (device != nullptr && taken)
        device->m_PushSubscribe = set->data;
    qCDebug(lcAlarms) << "Widget_AlarmConfig: push subscription" << (taken ? "taken" : "refused");
    // No answer at all (the library gave the set up with its link): the
    // page's wait tells why when the device is gone or stays silent.
    const bool awaited = answered && device != nullptr && Widget_AlarmConfig::pushSubscriptionAnswered(device);
    if (awaited && !taken)
        Widget_AlarmConfig::pushSubscriptionRefused();
    delete set;
}

void pushSetReply(const char *json, void *user)
{
    auto *set = static_cast<PushSet *>(user);
    {
        PushSets &sets = pushSets();
        QMutexLocker lock(&sets.mutex);
        if (!sets.open.remove(set))
            return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(json != nullptr ? json : "")).object();
    // The device's answer names its message; the library's own "no reply
    // from the device" (the link closed or timed out) does not.
    const bool answered = reply.contains(QLatin1String("msgType"));
    const bool taken = reply.value(QLatin1String("msgType")).toString() == QLatin1String("setPushSubscribe")
        && reply.value(QLatin1String("data")).toObject().value(QLatin1String("result")).toString()
            == QLatin1String("success");
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) {
        delete set;
        return;
    }
    QMetaObject::invokeMethod(
        app, [set, taken, answered] { pushSetAnswered(set, taken, answered); }, Qt::QueuedConnection);
}

// Sets whose device has gone will never be answered.
void dropOrphanedPushSets()
{
    PushSets &sets = pushSets();
    QMutexLocker lock(&sets.mutex);
    for (auto it = sets.open.begin(); it != sets.open.end();) {
        if ((*it)->device.isNull()) {
            delete *it;
            it = sets.open.erase(it);
        } else {
            ++it;
        }
    }
}

bool sendPushSet(DeviceIteminfo *device, const QJsonObject &data)
{
    dropOrphanedPushSets();
    auto *set = new PushSet{device, data};
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("setPushSubscribe")},
                                  {QStringLiteral("data"), data}})
            .toJson(QJsonDocument::Indented);
    PushSets &sets = pushSets();
    {
        QMutexLocker lock(&sets.mutex);
        sets.open.insert(set);
    }
    AsyncJsonParamRequest request;
    std::memset(&request, 0, sizeof request);
    request.data = text.constData();
    request.length = text.size();
    request.callback = &pushSetReply;
    request.user = set;
    if (device->m_conn->asyncSetParamJson(&request) != 0)
        return true;
    QMutexLocker lock(&sets.mutex);
    if (sets.open.remove(set))
        delete set;
    return false;
}

// The pages alive, GUI thread only.
QList<Widget_AlarmConfig *> &livePages()
{
    static QList<Widget_AlarmConfig *> pages;
    return pages;
}

void noticeRefusedLater()
{
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [] { notice(LanguageTable::text(721), NoticeKind::Failure); });
}

} // namespace alarmconfigpage

bool Widget_AlarmConfig::pushSubscriptionAnswered(DeviceIteminfo *device)
{
    bool awaited = false;
    for (Widget_AlarmConfig *page : qAsConst(alarmconfigpage::livePages())) {
        DeviceReplyWait *wait = page->m_pushWaits.value(device, nullptr);
        if (wait == nullptr)
            continue;
        awaited = wait->finish() || awaited;
        page->m_pushWaits.remove(device);
        wait->deleteLater();
        page->endWaitWhenDone();
    }
    return awaited;
}

void Widget_AlarmConfig::pushWaitFailed(DeviceIteminfo *device, DeviceFailure failure)
{
    if (DeviceReplyWait *wait = m_pushWaits.take(device))
        wait->deleteLater();
    const QString text = deviceFailureText(failure, LanguageTable::text(2041).arg(device->Name));
    qCDebug(lcAlarms) << "Widget_AlarmConfig: no push subscription answer," << int(failure);
    if (!m_saveEnded)
        m_laterFailures.append(text);
    else
        alarmconfigpage::notice(text, NoticeKind::Failure);
    endWaitWhenDone();
}

void Widget_AlarmConfig::saveEnded()
{
    m_saveEnded = true;
    endWaitWhenDone();
}

void Widget_AlarmConfig::endWaitWhenDone()
{
    if (m_saveEnded && m_pushWaits.isEmpty())
        stopWaitForDialg();
}

void Widget_AlarmConfig::pushSubscriptionRefused()
{
    for (Widget_AlarmConfig *page : qAsConst(alarmconfigpage::livePages())) {
        if (page->isWaiting()) {
            page->m_pushRefused = true;
            return;
        }
    }
    alarmconfigpage::notice(LanguageTable::text(721), NoticeKind::Failure);
}

Widget_AlarmConfig::Widget_AlarmConfig(QWidget *parent)
    : QFrame(parent)
    , form(new AlarmConfigForm::Form)
    , alarmStore(new ktChannelAlarm(this))
{
    form->setupUi(this);
    // The face tab is built with the form but never offered.
    form->tabAlarmWidget->removeTab(form->tabAlarmWidget->indexOf(form->tabFace));
    setUpWidgets();
    setUpTexts();
    setUpConnections();
    alarmconfigpage::livePages().append(this);
}

Widget_AlarmConfig::~Widget_AlarmConfig()
{
    alarmconfigpage::livePages().removeOne(this);
    stopWaitForDialg();
    delete form;
}

void Widget_AlarmConfig::setUpWidgets()
{
    intelligentBoxes = form->subTypeBoxes;
    faceModel = new ktFaceAlarmConfigmodel(this);
    form->faceTable->setModel(faceModel);
    form->faceTable->setColumnWidth(0, 350);
    form->faceTable->setColumnWidth(1, 350);

    treeProxy = new ktTreeModelProxy(1, this);
    treeProxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    treeProxy->setDynamicSortFilter(true);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        treeProxy->setSourceModel(tree);
    QTreeView *view = form->m_pConfigTreeView;
    view->setObjectName(QStringLiteral("m_pTreeView"));
    view->setModel(treeProxy);
    view->setFocusPolicy(Qt::NoFocus);
    view->setIconSize(QSize(25, 25));
    view->header()->setVisible(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->header()->setStretchLastSection(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    setEditingEnabled(false);
    form->tabAlarmWidget->setCurrentIndex(0);
    getAllVVpush();
}

void Widget_AlarmConfig::setUpTexts()
{
    const int triggerTexts[4] = {505, 506, 507, 508};
    int label = 0;
    for (int tabIndex = 0; tabIndex < 6; ++tabIndex) {
        const int rows = tabIndex == 2 || tabIndex == 5 ? 1 : 4;
        for (int row = 0; row < rows; ++row) {
            QLabel *text = form->triggerLabels.at(label++);
            text->setText(LanguageTable::text(rows == 1 ? 508 : triggerTexts[row]));
            text->setObjectName(QStringLiteral("LabAlarm"));
        }
    }
    const int tabTexts[5] = {758, 759, 803, 760, 110};
    for (int tabIndex = 0; tabIndex < 5; ++tabIndex)
        form->tabAlarmWidget->setTabText(tabIndex, LanguageTable::text(tabTexts[tabIndex]));
    form->tabAlarmWidget->setTabText(5, QStringLiteral("OffLine"));

    const int subTypeTexts[7] = {14, 186, 120, 250, 179, 83, 688};
    for (int n = 0; n < 7; ++n)
        form->subTypeLabels.at(n)->setText(LanguageTable::text(subTypeTexts[n]));
    form->checkBox_ALL->setObjectName(QStringLiteral("HeadercheckBox"));
    for (QCheckBox *box : qAsConst(intelligentBoxes))
        box->setObjectName(QStringLiteral("HeadercheckBox"));

    const QString off = skinSvgPath(QStringLiteral("common/switch_off"));
    const QString on = skinSvgPath(QStringLiteral("common/switch_on"));
    for (KTSwitchControl *control : findChildren<KTSwitchControl *>())
        control->setImages(off, on);

    form->m_Refresh->setText(LanguageTable::text(1342));
    form->m_CopyConfig->setText(LanguageTable::text(756));
    form->m_SaveConfig->setText(LanguageTable::text(757));
    for (QPushButton *button : {form->m_Refresh, form->m_CopyConfig, form->m_SaveConfig})
        button->setObjectName(QStringLiteral("tablebtn"));
    form->m_FilterEdit->setPlaceholderText(LanguageTable::text(764));
    form->m_FilterEdit->setClearButtonEnabled(true);
    searchAction = new QAction(QIcon(skinSvgPath(QStringLiteral("preview/Zoom"))), QString(), this);
    form->m_FilterEdit->addAction(searchAction, QLineEdit::TrailingPosition);

    fillPageBackground(this);
}

void Widget_AlarmConfig::setUpConnections()
{
    connect(form->m_pConfigTreeView, &QTreeView::clicked, this, &Widget_AlarmConfig::clickTreeItemRes);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        // Device data changed (a device came or went): the selection is shown
        // again, without the notices that answer an operator's click.
        connect(tree, &ktTreeModel::UpdataConfig, this,
                [this] { showTreeItem(form->m_pConfigTreeView->currentIndex(), false); });
    }
    connect(form->m_SaveConfig, &QPushButton::clicked, this, &Widget_AlarmConfig::SaveAlarmConfig);
    connect(form->m_CopyConfig, &QPushButton::clicked, this, &Widget_AlarmConfig::CopyChannelConfig);
    connect(form->m_Refresh, &QPushButton::clicked, this, &Widget_AlarmConfig::getAllVVpush);
    connect(form->checkBox_ALL, &QCheckBox::clicked, this, &Widget_AlarmConfig::SelectAll);
    for (QCheckBox *box : qAsConst(intelligentBoxes))
        connect(box, &QCheckBox::clicked, this, &Widget_AlarmConfig::checkedSingle);
    connect(searchAction, &QAction::triggered, this, &Widget_AlarmConfig::SearchFilter);
    connect(alarmStore, &ktChannelAlarm::StopWaitreq, this, &Widget_AlarmConfig::saveEnded);
}

void Widget_AlarmConfig::setEditingEnabled(bool enabled)
{
    form->tabAlarmWidget->setEnabled(enabled);
    form->m_CopyConfig->setEnabled(enabled);
    form->m_SaveConfig->setEnabled(enabled);
}

void Widget_AlarmConfig::clickTreeItemRes(const QModelIndex &index)
{
    showTreeItem(index, true);
}

void Widget_AlarmConfig::showTreeItem(const QModelIndex &index, bool clicked)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (!index.isValid() || tree == nullptr) {
        m_currentChannel = nullptr;
        clearSwitches();
        return;
    }
    const QModelIndex source = treeProxy->mapToSource(index);
    ktItemData *item = tree->itemFromIndex(source);
    const int type = item != nullptr ? item->itemType() : 0;
    if (type != 3 && type != 4) {
        setEditingEnabled(false);
        m_currentChannel = nullptr;
        clearSwitches();
        return;
    }
    if (type == 3) {
        if (item->childCount() == 0)
            return;
        item = item->childAt(0);
        deviceNode = true;
    } else {
        deviceNode = false;
    }
    auto *channel = dynamic_cast<ktChannelData *>(item);
    if (channel == nullptr) {
        // A group whose first node is no channel: nothing to configure.
        setEditingEnabled(false);
        m_currentChannel = nullptr;
        clearSwitches();
        return;
    }
    DeviceIteminfo *device = channel->device();
    form->SoundSwitch_DeviceOffline->setEnabled(deviceNode);
    if (device == nullptr || !device->isOnline()) {
        setEditingEnabled(false);
        if (clicked)
            alarmconfigpage::notice(QStringLiteral("Cannot set offline devices"), NoticeKind::Failure);
        return;
    }
    form->tabAlarmWidget->setEnabled(true);
    m_currentChannel = channel;
    faceModel->loadGroups(device->m_PushSubscribe.value(QLatin1String("FaceAlarm")).toObject(), channel);
    enableByCapabilities(device, channel);
    showRecords(channel->id());
}

void Widget_AlarmConfig::enableByCapabilities(DeviceIteminfo *device, ktChannelData *channel)
{
    const KTDevParamWrap *wrap = device->m_ParamWrap;
    const int number = int(channel->channelNo());
    const bool alarmIn = wrap != nullptr && wrap->supportAlarmIn(number);
    const bool pir = wrap != nullptr && wrap->supportPirRecord();
    const bool intelligent = wrap != nullptr && wrap->channelAlarmInFlag(number);
    QTabWidget *tabs = form->tabAlarmWidget;
    tabs->setTabEnabled(1, alarmIn);
    for (KTSwitchControl *control : qAsConst(form->triggers[1]))
        control->setEnabled(alarmIn);
    tabs->setTabEnabled(3, pir);
    for (KTSwitchControl *control : qAsConst(form->triggers[3]))
        control->setEnabled(pir);
    tabs->setTabEnabled(4, intelligent);
    for (QWidget *widget : qAsConst(form->intelligentWidgets))
        widget->setEnabled(intelligent);
}

void Widget_AlarmConfig::showRecords(qulonglong channelId)
{
    using alarmconfigpage::recordOf;
    if (recordOf(channelId, 0) == nullptr)
        return;
    for (int tabIndex : {0, 1, 3, 4}) {
        const KTChannelAlarmConfig *record = recordOf(channelId, alarmconfigpage::tabTypes[tabIndex]);
        if (record == nullptr)
            continue;
        const QList<KTSwitchControl *> &row = form->triggers[tabIndex];
        row.at(0)->setChecked(record->TriggerCapture, false);
        row.at(1)->setChecked(record->TriggerRecord, false);
        row.at(2)->setChecked(record->TriggerPopup, false);
        row.at(3)->setChecked(record->TriggerSound, false);
    }
    if (const KTChannelAlarmConfig *record = recordOf(channelId, 2))
        form->SoundSwitch_VideoLoss->setChecked(record->TriggerSound, false);
    if (const KTChannelAlarmConfig *record = recordOf(channelId, 17))
        form->SoundSwitch_DeviceOffline->setChecked(record->TriggerSound, false);
    if (const KTChannelAlarmConfig *record = recordOf(channelId, 4)) {
        for (int bit = 0; bit < intelligentBoxes.size(); ++bit)
            intelligentBoxes.at(bit)->setChecked((record->IntelligentBit >> bit) & 1);
        setAllBoxFromSingles();
    }
    form->m_CopyConfig->setEnabled(true);
    form->m_SaveConfig->setEnabled(true);
    form->tabAlarmWidget->setEnabled(true);
}

void Widget_AlarmConfig::clearSwitches()
{
    for (int tabIndex : {0, 1, 3, 4}) {
        for (KTSwitchControl *control : qAsConst(form->triggers[tabIndex]))
            control->setChecked(false, false);
    }
    form->SoundSwitch_VideoLoss->setChecked(false, false);
    form->SoundSwitch_DeviceOffline->setChecked(true, false);
    form->checkBox_ALL->setCheckState(Qt::Unchecked);
    for (QCheckBox *box : qAsConst(intelligentBoxes))
        box->setChecked(false);
}

bool Widget_AlarmConfig::collectChannelConfig()
{
    using namespace alarmconfigpage;
    if (m_currentChannel == nullptr)
        return false;
    const qulonglong channelId = m_currentChannel->id();
    if (recordOf(channelId, 0) == nullptr)
        return false;
    for (int tabIndex : {0, 1, 3, 4}) {
        KTChannelAlarmConfig *record = recordOf(channelId, tabTypes[tabIndex]);
        if (record == nullptr)
            continue;
        const QList<KTSwitchControl *> &row = form->triggers[tabIndex];
        setTriggers(record, row.at(0)->isChecked(), row.at(1)->isChecked(), row.at(2)->isChecked(),
                    row.at(3)->isChecked());
    }
    if (KTChannelAlarmConfig *record = recordOf(channelId, 2))
        setSound(record, form->SoundSwitch_VideoLoss->isChecked());
    if (KTChannelAlarmConfig *record = recordOf(channelId, 17))
        setSound(record, form->SoundSwitch_DeviceOffline->isChecked());
    if (KTChannelAlarmConfig *record = recordOf(channelId, 4)) {
        qint32 bits = record->IntelligentBit;
        if (form->checkBox_ALL->checkState() == Qt::Checked) {
            bits = 63;
        } else {
            for (int bit = 0; bit < intelligentBoxes.size(); ++bit) {
                if (intelligentBoxes.at(bit)->isChecked())
                    bits |= 1 << bit;
                else
                    bits &= ~(1 << bit);
            }
        }
        setIntelligentBit(record, bits);
    }
    return true;
}

void Widget_AlarmConfig::SaveAlarmConfig()
{
    pushChannels.clear();
    if (!collectChannelConfig()) {
        alarmconfigpage::notice(LanguageTable::text(721), NoticeKind::Failure);
        return;
    }
    DeviceIteminfo *device = m_currentChannel->device();
    if (deviceNode) {
        ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
        if (tree != nullptr && device != nullptr) {
            for (ktChannelData *channel : tree->channelsOfDevice(device->ID))
                tree->setData(tree->indexOf(channel), 2, ktTreeModel::AlarmConfigCheckRole);
        }
        applyToCheckedChannels();
        return;
    }
    m_saveEnded = false;
    alarmStore->saveConfigs();
    pushChannels.append(m_currentChannel);
    sendPushSubscription(device);
    waitCentredOnPage();
}

void Widget_AlarmConfig::CopyChannelConfig()
{
    auto *content = new KTCopyAlarmConfig(nullptr);
    if (runDialogContent(m_dialogRunner, content, LanguageTable::text(509)) == 1)
        applyToCheckedChannels();
}

void Widget_AlarmConfig::applyToCheckedChannels()
{
    using namespace alarmconfigpage;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    const qulonglong sourceId = m_currentChannel != nullptr ? m_currentChannel->id() : 0;
    const KTChannelAlarmConfig *source[6] = {nullptr};
    const int types[6] = {0, 1, 2, 8, 4, 17};
    for (int n = 0; n < 6; ++n)
        source[n] = m_currentChannel != nullptr ? recordOf(sourceId, types[n]) : nullptr;
    pushDevices.clear();
    pushChannels.clear();

    bool missing = false;
    const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
    for (ktChannelData *channel : channels) {
        DeviceIteminfo *device = channel->device();
        if (device == nullptr || !device->isOnline() || channel->m_checkAlarmConfig != 2)
            continue;
        pushChannels.append(channel);
        const KTDevParamWrap *wrap = device->m_ParamWrap;
        const int number = int(channel->channelNo());
        for (int n = 0; n < 6; ++n) {
            const KTChannelAlarmConfig *from = source[n];
            if (from == nullptr)
                continue;
            if (types[n] == 1 && (wrap == nullptr || !wrap->supportAlarmIn(number)))
                continue;
            if (types[n] == 8 && (wrap == nullptr || !wrap->supportPirRecord()))
                continue;
            KTChannelAlarmConfig *to = recordOf(channel->id(), types[n]);
            if (to == nullptr) {
                missing = true;
                continue;
            }
            if (to == from)
                continue;
            if (types[n] == 2 || types[n] == 17) {
                setSound(to, from->TriggerSound);
                continue;
            }
            setTriggers(to, from->TriggerCapture, from->TriggerRecord, from->TriggerPopup, from->TriggerSound);
            if (types[n] == 4)
                setIntelligentBit(to, from->IntelligentBit);
        }
        pushDevices.insert(device, true);
    }
    tree->clearAlarmConfigChecks();

    if (missing) {
        // The records that were changed already drive the linkage; they stay
        // flagged and go with the next save.
        qCDebug(lcAlarms) << "Widget_AlarmConfig: a checked channel has no linkage record";
        notice(LanguageTable::text(721), NoticeKind::Failure);
        return;
    }
    if (pushChannels.isEmpty())
        return;
    m_saveEnded = false;
    alarmStore->saveConfigs();
    for (auto it = pushDevices.cbegin(); it != pushDevices.cend(); ++it)
        sendPushSubscription(it.key());
    waitCentredOnPage();
}

void Widget_AlarmConfig::sendPushSubscription(DeviceIteminfo *device)
{
    using namespace alarmconfigpage;
    if (!answersAsyncJson(device) || m_currentChannel == nullptr)
        return;
    if (device->m_PushSubscribe.isEmpty())
        return;
    const QJsonObject stored = awaitedSubscriptions().value(device->ID, device->m_PushSubscribe);
    const qulonglong sourceId = m_currentChannel->id();
    const KTChannelAlarmConfig *smart = recordOf(sourceId, 4);
    const struct
    {
        const char *key;
        bool linked;
    } kinds[] = {{"MotionAlarm", anyTrigger(recordOf(sourceId, 0))},
                 {"IOAlarm", anyTrigger(recordOf(sourceId, 1))},
                 {"VideoLoss", anyTrigger(recordOf(sourceId, 2))},
                 {"PIRAlarm", anyTrigger(recordOf(sourceId, 8))},
                 {"SmartAlarm", smart != nullptr && smart->IntelligentBit != 0}};

    QJsonObject data;
    for (const char *key : {"HddAlarm", "HumanVehicle", "LowPower", "FaceAlarm"})
        data.insert(QLatin1String(key), stored.value(QLatin1String(key)));
    for (const auto &kind : kinds) {
        const QString key = QLatin1String(kind.key);
        QJsonObject object = stored.value(key).toObject();
        QJsonArray flags = object.value(QLatin1String("ChnFlags")).toArray();
        if (kind.linked) {
            for (const ktChannelData *channel : qAsConst(pushChannels)) {
                if (channel->device() != device)
                    continue;
                const int number = int(channel->channelNo());
                // A channel beyond the device's array is not one it pushes.
                if (number / 8 >= flags.size())
                    continue;
                flags[number / 8] = flags.at(number / 8).toInt() | (1 << (number % 8));
            }
        }
        object.insert(QStringLiteral("ChnFlags"), flags);
        data.insert(key, object);
    }
    if (device->m_IsHttps != 2 || data == stored)
        return;
    if (sendPushSet(device, data)) {
        awaitedSubscriptions().insert(device->ID, data);
        // The save's wait ends when the device answers, goes or stays silent.
        if (!m_pushWaits.contains(device)) {
            auto *wait = new DeviceReplyWait(this);
            m_pushWaits.insert(device, wait);
            connect(wait, &DeviceReplyWait::failed, this, [this, wait](DeviceFailure failure) {
                if (DeviceIteminfo *silent = m_pushWaits.key(wait, nullptr))
                    pushWaitFailed(silent, failure);
            });
            wait->start(device, PushReplyMs);
        }
    } else
        notice(LanguageTable::text(721), NoticeKind::Failure);
}

void Widget_AlarmConfig::getAllVVpush()
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return;
    for (DeviceIteminfo *device : devices->devices()) {
        if (device->isOnline() && alarmconfigpage::answersAsyncJson(device))
            device->queryPushSubscription();
    }
}

void Widget_AlarmConfig::SelectAll()
{
    QCheckBox *all = form->checkBox_ALL;
    if (all->checkState() == Qt::PartiallyChecked) {
        const bool blocked = all->blockSignals(true);
        all->setCheckState(Qt::Checked);
        all->blockSignals(blocked);
    }
    const bool on = all->checkState() == Qt::Checked;
    for (QCheckBox *box : qAsConst(intelligentBoxes))
        box->setChecked(on);
}

void Widget_AlarmConfig::checkedSingle()
{
    setAllBoxFromSingles();
}

void Widget_AlarmConfig::setAllBoxFromSingles()
{
    int checked = 0;
    for (const QCheckBox *box : qAsConst(intelligentBoxes))
        checked += box->isChecked() ? 1 : 0;
    QCheckBox *all = form->checkBox_ALL;
    const bool blocked = all->blockSignals(true);
    all->setCheckState(checked == 0 ? Qt::Unchecked
                                    : checked == intelligentBoxes.size() ? Qt::Checked : Qt::PartiallyChecked);
    all->blockSignals(blocked);
}

void Widget_AlarmConfig::SearchFilter()
{
    treeProxy->setMatchRegExp(QRegExp(form->m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    treeProxy->refilter();
    form->m_pConfigTreeView->expandAll();
}

void Widget_AlarmConfig::waitCentredOnPage()
{
    // Every answer came or failed before the dialog could open.
    if (m_saveEnded && m_pushWaits.isEmpty())
        return;
    startWaitForDialg(mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2));
}

void Widget_AlarmConfig::startWaitForDialg(const QPoint &centre)
{
    if (m_waitDialog != nullptr)
        return;
    auto *dialog = new WaitingDialog(this, 1);
    m_waitDialog = dialog;
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->start();
    dialog->activateWindow();
    // The end of the save deletes the dialog and so ends this loop; the page
    // may be gone by then.
    dialog->exec();
}

void Widget_AlarmConfig::stopWaitForDialg()
{
    WaitingDialog *dialog = m_waitDialog;
    if (dialog == nullptr) {
        if (m_saveEnded)
            showLaterFailures();
        return;
    }
    m_waitDialog = nullptr;
    dialog->setParent(nullptr);
    dialog->stop();
    delete dialog;
    // The save's own notice follows this signal; the refusal goes after it.
    if (m_pushRefused) {
        m_pushRefused = false;
        alarmconfigpage::noticeRefusedLater();
    }
    showLaterFailures();
}

void Widget_AlarmConfig::showLaterFailures()
{
    // After the save's own notice, which follows the end of the wait.
    const QStringList failures = m_laterFailures;
    m_laterFailures.clear();
    for (const QString &text : failures)
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [text] { alarmconfigpage::notice(text, NoticeKind::Failure); });
}
