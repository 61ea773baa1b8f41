#include "ai/occupancy/ktaiscene.h"

#include "ai/aidevicelist.h"
#include "ai/faceidlogging.h"
#include "ai/occupancy/ktscenegroupchannel.h"
#include "ai/occupancy/ktsceneimagewidget.h"
#include "ai/occupancy/ktscenesearch.h"
#include "ai/occupancy/ktscenesetup.h"
#include "ai/occupancy/scenerequests.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// The reply for a debug line: the client's download token and every other
// secret masked; evaluated only while the debug category is on.
QString aiSceneReplyForLog(const QJsonObject &obj)
{
    return maskSecretsInJson(QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
}

QWidget *aiScenePageHolder(const char *name, QWidget *page)
{
    auto *holder = new QWidget;
    holder->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(holder);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(page, 0, 0);
    return holder;
}

// The whole-client tests let the counters' poll tick in moments instead of
// 30 s; read once, the first window of the run keeps it.
int ktAIScenePollMs()
{
    static const int pollMs = [] {
        bool shortened = false;
        const int ms = qEnvironmentVariableIntValue("ZELVO_OCCUPANCY_POLL_MS", &shortened);
        return shortened && ms > 0 ? ms : int(ktAIScene::PollMs);
    }();
    return pollMs;
}

} // namespace

ktAIScene::ktAIScene(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<Form>())
{
    setObjectName(QStringLiteral("ktAIScene"));
    resize(989, 700);
    m_waitTimer = new QTimer(this);
    m_waitTimer->setSingleShot(true);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(ktAIScenePollMs());
    m_pollTimer->setSingleShot(false);
    m_watch = new DeviceWatch(this);
    connect(m_watch, &DeviceWatch::lost, this, &ktAIScene::onDeviceLost);
    connect(m_watch, &DeviceWatch::back, this, &ktAIScene::onDeviceBack);
    buildForm();
    connectForm();
    updataDevLogin();
    selectTab(TabChannel);
}

ktAIScene::~ktAIScene()
{
    unbindDevice();
    // The wait dialog may sit over the set-up page's picture list, outside
    // this widget tree; it runs no loop, so nothing returns into this window.
    stopWaitForDialg();
}

void ktAIScene::buildForm()
{
    const bool dark = Brands::darkStyle();
    const bool grey = Brands::greyStyle();
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window,
                 dark ? QColor(119, 119, 119) : grey ? QColor(185, 185, 185) : QColor(214, 226, 236));
    setPalette(pal);
    setAutoFillBackground(true);

    Form &f = *m_form;
    f.gridLayout = new QGridLayout(this);
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.horizontalLayout = new QHBoxLayout;
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.horizontalLayout->setSpacing(6);
    f.gridLayout->addLayout(f.horizontalLayout, 0, 0);

    f.m_pListGroup = new QListWidget(this);
    f.m_pListGroup->setObjectName(QStringLiteral("m_pListGroup"));
    f.m_pListGroup->setMinimumWidth(235);
    f.m_pListGroup->setStyleSheet(QStringLiteral("border:1px solid #9cb7c4;"));
    f.horizontalLayout->addWidget(f.m_pListGroup);

    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.tabLayout = new QHBoxLayout;
    f.tabLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    const struct
    {
        KTFaceDevBtn **button;
        const char *name;
        int textId;
    } tabs[] = {{&f.m_pBtnChannel, "m_pBtnChannel", 1647},
                {&f.m_pBtnGroup, "m_pBtnGroup", 1648},
                {&f.m_pBtnSearch, "m_pBtnSearch", 764},
                {&f.m_pBtnSetup, "m_pBtnSetup", 1646}};
    for (const auto &tab : tabs) {
        auto *button = new KTFaceDevBtn(this);
        button->setObjectName(QLatin1String(tab.name));
        button->setMinimumSize(75, 25);
        button->setBtnName(LanguageTable::text(tab.textId));
        button->hideCloseBtn();
        f.tabLayout->addWidget(button);
        *tab.button = button;
    }
    f.tabLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addLayout(f.tabLayout);

    f.stackedWidget = new QStackedWidget(this);
    f.stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_groupChannel = new ktSceneGroupChannel;
    m_search = new ktSceneSearch;
    m_setup = new ktSceneSetup;
    f.m_pGroupChanelScene = aiScenePageHolder("m_pGroupChanelScene", m_groupChannel);
    f.m_pSearchScene = aiScenePageHolder("m_pSearchScene", m_search);
    f.m_pSetupScene = aiScenePageHolder("m_pSetupScene", m_setup);
    f.stackedWidget->addWidget(f.m_pGroupChanelScene);
    f.stackedWidget->addWidget(f.m_pSearchScene);
    f.stackedWidget->addWidget(f.m_pSetupScene);
    f.verticalLayout->addWidget(f.stackedWidget);
    f.horizontalLayout->addLayout(f.verticalLayout, 1);
}

void ktAIScene::connectForm()
{
    const Form &f = *m_form;
    connect(f.m_pBtnChannel, &KTFaceDevBtn::btnClicked, this, [this] { selectTab(TabChannel); });
    connect(f.m_pBtnGroup, &KTFaceDevBtn::btnClicked, this, [this] { selectTab(TabGroup); });
    connect(f.m_pBtnSearch, &KTFaceDevBtn::btnClicked, this, [this] { selectTab(TabSearch); });
    connect(f.m_pBtnSetup, &KTFaceDevBtn::btnClicked, this, [this] { selectTab(TabSetup); });
    connect(m_groupChannel, &ktSceneGroupChannel::togetImage, this,
            [this] { m_groupChannel->setAdvertisingImages(m_imageCache); });
    connect(m_groupChannel, &ktSceneGroupChannel::toSetupWidget, f.m_pBtnSetup, &KTFaceDevBtn::btnClicked);
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel()) {
        connect(equipment, &KTEquipmentModel::devConnectStatusChange, this, &ktAIScene::updataDevLogin);
        connect(equipment, &KTEquipmentModel::delDevForZelvoOpReq, this, &ktAIScene::onDeviceDeleted);
    }
    connect(f.m_pListGroup, &QListWidget::itemClicked, this, &ktAIScene::OnSingleClicked);
    connect(m_waitTimer, &QTimer::timeout, this, &ktAIScene::stopWaitForDialg);
    connect(m_pollTimer, &QTimer::timeout, this, &ktAIScene::getCCScenario);
    connect(m_search, &ktSceneSearch::startWaitsig, this, &ktAIScene::startWaitForDialg);
    connect(m_groupChannel, &ktSceneGroupChannel::startWaitsig, this, &ktAIScene::startWaitForDialg);
    connect(m_setup, &ktSceneSetup::imageConfigChange, m_groupChannel, &ktSceneGroupChannel::ImageConfigChangeSlot);
    connect(m_setup, &ktSceneSetup::getImageSig, this, &ktAIScene::getImageSlot);
    connect(m_setup, &ktSceneSetup::addImageSig, this, &ktAIScene::addImageSlot);
    connect(m_setup, &ktSceneSetup::deleteImageSig, this, &ktAIScene::deleteImageSlot);
    connect(m_setup, &ktSceneSetup::getParamConfig, this, &ktAIScene::getCCSetupData);
}

void ktAIScene::setPollInterval(int ms)
{
    m_pollTimer->setInterval(ms);
}

void ktAIScene::showNotice(int textId, NoticeKind kind)
{
    showNoticeText(LanguageTable::text(textId), kind);

}

void ktAIScene::showNoticeText(const QString &text, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

// ---------------------------------------------------------------- devices

bool ktAIScene::listsDevice(const DeviceIteminfo *dev)
{
    // m_IsHttps 2: the device is still reached through the SDK route only.
    return dev != nullptr && dev->support_cc_scenario && dev->m_IsHttps != 2;
}

quint64 ktAIScene::deviceIdOf(const QListWidgetItem *item)
{
    return AiDeviceList::deviceIdOf(item);
}

bool ktAIScene::isCurrentOnline() const
{
    return m_curDev != nullptr && m_curDev->m_bOnline && m_curDev->isOnline();
}

void ktAIScene::updataDevLogin()
{
    fillDeviceList(0, false);
}

void ktAIScene::fillDeviceList(quint64 leavingId, bool leaving)
{
    QListWidget *list = m_form->m_pListGroup;
    list->clear();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (DeviceIteminfo *dev : AiDeviceList::devices()) {
        if (!listsDevice(dev) || (leaving && dev->ID == leavingId))
            continue;
        const quint64 id = dev->ID;
        // The item type cannot hold every 64-bit id: the whole id travels in
        // the item's data, by which the device is found again.
        auto *item = new QListWidgetItem(dev->Name, nullptr,
                                         id <= quint64(INT_MAX) ? int(id) : int(QListWidgetItem::UserType));
        item->setData(AiDeviceList::DeviceIdRole, QVariant::fromValue<quint64>(id));
        if (tree != nullptr) {
            if (ktGroupData *node = tree->findGroup(static_cast<qulonglong>(dev->GroupID)))
                item->setIcon(node->icon(361));
        }
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(QFontMetrics(list->font()).horizontalAdvance(dev->Name) + 40, 30));
        list->addItem(item);
    }
}

DeviceIteminfo *ktAIScene::currentDevice() const
{
    return m_curDev.data();
}

WaitingDialog *ktAIScene::waitDialog() const
{
    return m_waitDialog.data();
}

void ktAIScene::bindDevice(DeviceIteminfo *dev)
{
    connect(dev, &DeviceIteminfo::sendHttpObjSigAISceneCC, this, &ktAIScene::recHttpResp, Qt::UniqueConnection);
    m_bound = true;
}

void ktAIScene::unbindDevice()
{
    m_pollTimer->stop();
    if (m_curDev != nullptr)
        disconnect(m_curDev.data(), &DeviceIteminfo::sendHttpObjSigAISceneCC, this, &ktAIScene::recHttpResp);
    m_curDev.clear();
    m_bound = false;
    m_watch->watch(nullptr);
    m_groupChannel->setNotCurrent(false);
}

void ktAIScene::OnSingleClicked(QListWidgetItem *item)
{
    unbindDevice();
    DeviceIteminfo *dev = AiDeviceList::deviceById(deviceIdOf(item));
    m_curDev = dev;
    if (dev == nullptr)
        return;
    m_watch->watch(dev);
    // A session that is not logged in stays current without binding: the
    // poll stays stopped, the pages keep what they show, marked as not
    // current, and the device is taken on once it is back.
    if (dev->m_ConnState != 0) {
        m_groupChannel->setNotCurrent(true, m_watch->notCurrentText());
        return;
    }
    startOnDevice(dev);
}

void ktAIScene::onDeviceLost()
{
    if (m_curDev == nullptr)
        return;
    qCDebug(lcFaceId) << "occupancy device" << m_curDev->ID << "offline";
    m_groupChannel->setNotCurrent(true, m_watch->notCurrentText());
}

void ktAIScene::onDeviceBack()
{
    DeviceIteminfo *dev = m_curDev.data();
    if (dev == nullptr)
        return;
    qCDebug(lcFaceId) << "occupancy device" << dev->ID << "back";
    m_groupChannel->setNotCurrent(false);
    if (!m_bound) {
        startOnDevice(dev);
        return;
    }
    // The counts are asked for at once, not at the poll's next tick.
    getCCScenario();
}

void ktAIScene::startOnDevice(DeviceIteminfo *dev)
{
    bindDevice(dev);
    if (m_form->stackedWidget->currentIndex() != 0)
        m_groupChannel->setOverlaysVisible(false);
    m_groupChannel->setDevice(dev);
    m_setup->resetPage();
    m_setup->setDevice(dev);
    getCCSetupData();
    m_search->setDevice(dev);
    getCCScenario();
    m_pollTimer->start();
}

void ktAIScene::onDeviceDeleted(qulonglong id)
{
    if (m_curDev != nullptr && m_curDev->ID == id) {
        unbindDevice();
        m_imageQueue.clear();
        stopWaitForDialg();
    }
    // The pages may still show a device that is no longer the current one
    // (a click on a device that is not logged in leaves them as they were).
    // The live page's cells close their streams before its screens drop them.
    m_groupChannel->deviceDeleted(id);
    if (m_setup->device() != nullptr && m_setup->device()->ID == id) {
        m_setup->resetPage();
        m_setup->setDevice(nullptr);
    }
    if (m_search->device() != nullptr && m_search->device()->ID == id)
        m_search->setDevice(nullptr);
    // The device model announces the deletion before it drops the device and
    // its session, whose logout may rebuild the list meanwhile: once more
    // when the deletion is through.
    fillDeviceList(id, true);
    QMetaObject::invokeMethod(this, &ktAIScene::updataDevLogin, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- requests

void ktAIScene::getCCScenario()
{
    if (!isCurrentOnline())
        return;
    SceneRequests::post(m_curDev.data(), SceneRequests::realTime());
}

void ktAIScene::getCCSetupData()
{
    if (m_curDev == nullptr)
        return;
    if (!isCurrentOnline()) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    SceneRequests::post(m_curDev.data(), SceneRequests::configRange());
}

void ktAIScene::getImageSlot(QWidget *widget)
{
    if (m_curDev == nullptr)
        return;
    if (!isCurrentOnline()) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    m_imageWidget = widget;
    m_imageCache.clear();
    SceneRequests::post(m_curDev.data(), SceneRequests::imageList());
    if (widget != nullptr)
        startWaitForDialg(widget);
}

void ktAIScene::getSingleImage()
{
    if (m_curDev == nullptr)
        return;
    if (!isCurrentOnline()) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    if (m_imageQueue.isEmpty())
        return;
    SceneRequests::post(m_curDev.data(), SceneRequests::imageData(m_imageQueue.takeFirst()));
}

void ktAIScene::addImageSlot(QString imageName, QString imageData, QWidget *imageWidget)
{
    if (imageName.isEmpty() || imageData.isEmpty() || imageWidget == nullptr || m_curDev == nullptr)
        return;
    if (!isCurrentOnline()) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    m_pendingImageName = imageName;
    m_pendingImageData = imageData.toLatin1();
    m_imageWidget = imageWidget;
    SceneRequests::post(m_curDev.data(), SceneRequests::imageAdd(imageName, imageData));
    startWaitForDialg(imageWidget);
}

void ktAIScene::deleteImageSlot(QStringList imageName, QWidget *imageWidget)
{
    if (imageName.isEmpty() || imageWidget == nullptr || m_curDev == nullptr)
        return;
    if (!isCurrentOnline()) {
        showNotice(1310, NoticeKind::Failure);
        return;
    }
    m_imageQueue = imageName;
    SceneRequests::post(m_curDev.data(), SceneRequests::imageDelete(imageName));
    // Over the widget of the last list or upload; the argument is not kept.
    startWaitForDialg(m_imageWidget.data());
}

void ktAIScene::requestDayStatistics(const QJsonObject &obj)
{
    if (!isCurrentOnline() || obj.isEmpty() || !SceneRequests::isUsableReply(obj))
        return;
    SceneRequests::post(m_curDev.data(),
                        SceneRequests::dayStatisticsRequest(SceneRequests::dayStatisticsOf(obj, QDate::currentDate())));
}

// ---------------------------------------------------------------- replies

void ktAIScene::recHttpResp(int index, QJsonObject obj, int res)
{
    // Every reply carries the client's download token: masked with every
    // other secret before the line is written.
    qCDebug(lcFaceId).noquote() << "ktAIScene::recHttpResp" << "-------------" << index << res
                                << aiSceneReplyForLog(obj);
    if (!SceneRequests::isBackgroundIndex(index) && (res == SceneRequests::ReplyNotJson || obj.isEmpty())) {
        stopWaitForDialg();
        showNotice(1515, NoticeKind::Failure);
        return;
    }
    switch (index) {
    case SceneRequests::RealTime:
        m_groupChannel->applyRealTimeReply(obj, m_form->stackedWidget->currentIndex() == 0);
        m_search->onRealTimeReply(obj);
        requestDayStatistics(obj);
        break;
    case SceneRequests::StatisticsSearch:
        stopWaitForDialg();
        m_search->onStatisticsReply(obj);
        break;
    case SceneRequests::DayStatistics:
        m_groupChannel->applyDayStatistics(obj);
        break;
    case SceneRequests::MapGet:
        if (!obj.isEmpty())
            m_groupChannel->analyseGroupEmapCCScenario(obj);
        stopWaitForDialg();
        break;
    case SceneRequests::MapSet:
        qCDebug(lcFaceId).noquote() << "Set_CC_GroupEmap index :" << index << "recv obj:" << aiSceneReplyForLog(obj);
        break;
    case SceneRequests::ConfigRange:
        m_setup->parseRangeReply(obj);
        // The Get follows every Range reply, also when the device went
        // offline in between (it then answers with a time-out).
        SceneRequests::post(m_curDev.data(), SceneRequests::configGet());
        break;
    case SceneRequests::ConfigGet:
        m_setup->parseGetReply(obj);
        m_setup->fillForm();
        break;
    case SceneRequests::ConfigSet: {
        stopWaitForDialg();
        const bool saved = obj.value(QLatin1String("result")).toString() == QLatin1String("success");
        showNotice(saved ? 225 : 1171, saved ? NoticeKind::Success : NoticeKind::Failure);
        break;
    }
    case SceneRequests::ImageList:
        handleImageListReply(obj);
        break;
    case SceneRequests::ImageData:
        handleImageDataReply(obj);
        break;
    case SceneRequests::ImageAdd:
        handleImageAddReply(obj);
        break;
    case SceneRequests::ImageDelete:
        handleDeleteImageReply(obj);
        break;
    default:
        break;
    }
}

void ktAIScene::giveImagesToWidget()
{
    QWidget *widget = m_imageWidget.data();
    if (widget == nullptr)
        return;
    if (m_imageSink) {
        m_imageSink(widget, m_imageCache);
        return;
    }
    if (auto *images = qobject_cast<ktSceneImageWidget *>(widget))
        images->setImages(m_imageCache);
}

void ktAIScene::finishImageFetch()
{
    if (m_imageQueue.isEmpty()) {
        stopWaitForDialg();
        showNotice(1793, NoticeKind::Success);
    } else {
        getSingleImage();
    }
}

void ktAIScene::handleImageListReply(const QJsonObject &obj)
{
    if (obj.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        stopWaitForDialg();
        showNotice(1515, NoticeKind::Failure);
        return;
    }
    m_imageQueue.clear();
    for (const QJsonValue &name : obj.value(QLatin1String("data")).toObject().value(QLatin1String("image_list")).toArray())
        m_imageQueue << name.toString();
    finishImageFetch();
}

void ktAIScene::handleImageDataReply(const QJsonObject &obj)
{
    const QString result = obj.value(QLatin1String("result")).toString();
    if (result == QLatin1String("success")) {
        const QJsonObject data = obj.value(QLatin1String("data")).toObject();
        m_imageCache.insert(data.value(QLatin1String("image_name")).toString(),
                            data.value(QLatin1String("image_data")).toString().toLatin1());
        giveImagesToWidget();
        finishImageFetch();
        return;
    }
    if (result == QLatin1String("failed") && obj.value(QLatin1String("reason")).toString() == QLatin1String("Image not exist!")) {
        finishImageFetch();
        return;
    }
    stopWaitForDialg();
    showNotice(1515, NoticeKind::Failure);
}

void ktAIScene::handleImageAddReply(const QJsonObject &obj)
{
    stopWaitForDialg();
    if (obj.value(QLatin1String("result")).toString() == QLatin1String("success")) {
        m_imageCache.insert(m_pendingImageName, m_pendingImageData);
        giveImagesToWidget();
        showNotice(1282, NoticeKind::Success);
    } else {
        showNotice(1283, NoticeKind::Failure);
    }
}

void ktAIScene::handleDeleteImageReply(const QJsonObject &obj)
{
    stopWaitForDialg();
    if (obj.value(QLatin1String("result")).toString() != QLatin1String("success")) {
        showNotice(1427, NoticeKind::Failure);
        return;
    }
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    QString text;
    bool allDeleted = true;
    for (const QString &name : qAsConst(m_imageQueue)) {
        const QString status = data.value(name).toString();
        text += name + QLatin1Char(':') + status + QLatin1Char('\n');
        if (status == QLatin1String("Delete success!") || status == QLatin1String("File not exist!"))
            m_imageCache.remove(name);
        if (status != QLatin1String("Delete success!"))
            allDeleted = false;
    }
    text.chop(1);
    // One picture the device kept makes the whole report a failure.
    showNoticeText(text, allDeleted ? NoticeKind::Success : NoticeKind::Failure);
    giveImagesToWidget();
}

// ---------------------------------------------------------------- wait dialog

void ktAIScene::startWaitForDialg(QWidget *pParent)
{
    if (m_waitDialog != nullptr)
        return;
    // Modal to the window, without a loop of its own: this returns at once
    // and the replies, ticks and pushed reports come in the ordinary event
    // loop, where the window may close without anything returning into it.
    auto *dialog = new WaitingDialog(pParent != nullptr ? pParent : this, 1);
    dialog->setWindowModality(Qt::WindowModal);
    m_waitDialog = dialog;
    dialog->start();
    m_waitTimer->start(m_waitMs);
    dialog->show();
}

void ktAIScene::stopWaitForDialg()
{
    WaitingDialog *dialog = m_waitDialog.data();
    if (dialog == nullptr)
        return;
    m_waitTimer->stop();
    m_waitDialog.clear();
    dialog->setParent(nullptr);
    dialog->stop();
    delete dialog;
}

// ---------------------------------------------------------------- tabs

void ktAIScene::selectTab(int tab)
{
    if (tab < TabChannel || tab > TabSetup)
        return;
    const Form &f = *m_form;
    KTFaceDevBtn *buttons[] = {f.m_pBtnChannel, f.m_pBtnGroup, f.m_pBtnSearch, f.m_pBtnSetup};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setSelectStatus(i == tab, false);
    m_currentTab = tab;
    switch (tab) {
    case TabChannel:
        f.stackedWidget->setCurrentIndex(0);
        m_groupChannel->setMode(0);
        break;
    case TabGroup:
        f.stackedWidget->setCurrentIndex(0);
        m_groupChannel->setMode(1);
        break;
    case TabSearch:
        f.stackedWidget->setCurrentIndex(1);
        m_groupChannel->setOverlaysVisible(false);
        break;
    case TabSetup:
        f.stackedWidget->setCurrentIndex(2);
        m_groupChannel->setOverlaysVisible(false);
        break;
    }
}

void ktAIScene::setWidgetVisible(bool visible)
{
    m_widgetVisible = visible;
    m_groupChannel->setOverlaysVisible(visible && m_form->stackedWidget->currentIndex() == 0);
}

void ktAIScene::windowBaseMoveRes()
{
    m_groupChannel->windowBaseMoveRes();
}
