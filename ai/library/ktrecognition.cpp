// The shell of the face recognition tab: layout, device list, page switching,
// waiting dialog, reply dispatch and the stop request on closing.
#include "ai/library/ktrecognition.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/library/ktfaceconfigdatebasemodel.h"
#include "ai/library/ktfaceconfigurationdelegate.h"
#include "ai/library/ktfacegroupsconfigmodel.h"
#include "ai/library/ktfacegroupsdelegate.h"
#include "ai/library/ktfacemodelconfiguration.h"
#include "ai/statistics/ktdataanalysis.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The stop-search request of the closing tab; its reply is not awaited and
// the session routes this index nowhere.
constexpr int StopSearchIndex = 126;
constexpr int RequestTimeoutSeconds = 20;

QListWidgetItem *newDeviceItem(const DeviceIteminfo *dev, int iconRole, const QFontMetrics &metrics)
{
    auto *item = new QListWidgetItem;
    item->setText(dev->Name);
    QIcon icon;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        if (ktGroupData *node = tree->findGroup(static_cast<qulonglong>(dev->GroupID)))
            icon = node->icon(iconRole);
    }
    if (icon.isNull()) {
        icon = QIcon(skinImagePath(iconRole == ktTreeModel::GroupOnlineIconRole ? QStringLiteral("model/grp_online")
                                                                                 : QStringLiteral("model/grp_offline")));
    }
    item->setIcon(icon);
    // Which of the two icons the entry shows.
    item->setData(Qt::UserRole, iconRole);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // A hint is used only when both sides are given: the name and its icon.
    item->setSizeHint(QSize(metrics.horizontalAdvance(dev->Name) + 40, 30));
    return item;
}

} // namespace

ktRecognition::ktRecognition(QWidget *parent)
    : QWidget(parent)
{
    m_ui = new Form;
    buildForm();

    QPushButton *pageButtons[] = {m_ui->m_pBtnModelPage, m_ui->m_pBtnGroupPage, m_ui->m_pBtnUploadPage};
    const int tips[] = {1524, 1525, 1526};
    const bool brand206 = Brands::orangeStyle();
    for (int i = 0; i < 3; ++i) {
        QPushButton *button = pageButtons[i];
        button->setObjectName(QStringLiteral("tabbutton"));
        button->setIconSize(QSize(48, 48));
        button->setToolTip(LanguageTable::text(tips[i]));
        if (brand206)
            button->setStyleSheet(QStringLiteral("background-color:#f0f0f0"));
    }
    markPageButtons(0);

    setupGroupTable();
    m_DataBaseModel = &Model_ServiceLocator::getFaceConfigDateBaseModel();
    m_ui->m_pDataView->setModel(m_DataBaseModel);
    const int dataWidths[] = {100, 150, 300, 300};
    for (int column = 0; column < 4; ++column)
        m_ui->m_pDataView->setColumnWidth(column, dataWidths[column]);
    m_ui->m_pDataView->horizontalHeader()->setStretchLastSection(true);
    setupDatabasePage();
    setupModelTable();

    fillDeviceList(false);

    connect(&m_ReplyWait, &DeviceReplyWait::failed, this, &ktRecognition::replyWaitFailed);
    // The dialog's time-out has the same length: whichever ends first, the
    // notice says why.
    connect(&m_Wait, &ModalWait::timedOut, &m_ReplyWait, &DeviceReplyWait::timeOut);
    connect(m_ui->m_pBtnModelPage, &QPushButton::clicked, this, &ktRecognition::showModelPage);
    connect(m_ui->m_pBtnGroupPage, &QPushButton::clicked, this, &ktRecognition::showGroupPage);
    connect(m_ui->m_pBtnUploadPage, &QPushButton::clicked, this, &ktRecognition::showDatabasePage);
    connect(m_ui->m_pListGroup, &QListWidget::itemClicked, this, &ktRecognition::OnSingleClicked);
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        connect(equipment, &KTEquipmentModel::devConnectStatusChange, this, &ktRecognition::updataDevLogin);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::UpdataConfig, this, &ktRecognition::updataDevLogin);
}

ktRecognition::~ktRecognition()
{
    clearDataBaseRows();
    if (m_CurDevice != nullptr)
        sendStopSearch(m_CurDevice);
    delete m_ui;
}

void ktRecognition::buildForm()
{
    setObjectName(QStringLiteral("ktRecognition"));
    resize(853, 671);
    Form &f = *m_ui;
    f.gridLayout_2 = new QGridLayout(this);
    f.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    f.gridLayout_2->setContentsMargins(0, 0, 0, 0);
    f.horizontalLayout_5 = new QHBoxLayout;
    f.horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));

    f.horizontalLayout = new QHBoxLayout;
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    const auto pageButton = [this, &f](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(48, 48);
        f.verticalLayout->addWidget(button);
        return button;
    };
    f.m_pBtnModelPage = pageButton("m_pBtnModelPage");
    f.m_pBtnGroupPage = pageButton("m_pBtnGroupPage");
    f.m_pBtnUploadPage = pageButton("m_pBtnUploadPage");
    f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.horizontalLayout->addLayout(f.verticalLayout);
    f.m_pListGroup = new QListWidget(this);
    f.m_pListGroup->setObjectName(QStringLiteral("m_pListGroup"));
    f.horizontalLayout->addWidget(f.m_pListGroup);
    f.horizontalLayout_5->addLayout(f.horizontalLayout);

    f.stackedWidget = new QStackedWidget(this);
    f.stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    buildModelPage();
    buildGroupPage();
    buildDatabasePage();
    f.horizontalLayout_5->addWidget(f.stackedWidget);
    f.horizontalLayout_5->setStretch(1, 1);
    f.gridLayout_2->addLayout(f.horizontalLayout_5, 0, 0);
    f.stackedWidget->setCurrentIndex(0);
}

void ktRecognition::buildDatabasePage()
{
    Form &f = *m_ui;
    f.page_3 = new QWidget;
    f.page_3->setObjectName(QStringLiteral("page_3"));
    f.gridLayout_4 = new QGridLayout(f.page_3);
    f.gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    f.gridLayout_4->setSpacing(0);
    f.gridLayout_4->setContentsMargins(0, 0, 0, 0);
    f.m_pDataView = new QTableView(f.page_3);
    f.m_pDataView->setObjectName(QStringLiteral("m_pDataView"));
    f.m_pDataView->setFocusPolicy(Qt::NoFocus);
    f.m_pDataView->horizontalHeader()->setFixedHeight(30);
    f.m_pDataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f.m_pDataView->setSelectionMode(QAbstractItemView::SingleSelection);
    f.m_pDataView->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.m_pDataView->verticalHeader()->setVisible(false);
    f.m_pDataView->setMouseTracking(true);
    f.gridLayout_4->addWidget(f.m_pDataView, 0, 0);
    f.stackedWidget->addWidget(f.page_3);
}

void ktRecognition::markPageButtons(int page)
{
    ktDataAnalysis::setBtnSelected(m_ui->m_pBtnModelPage, page == 0);
    ktDataAnalysis::setBtnSelected(m_ui->m_pBtnGroupPage, page == 1);
    ktDataAnalysis::setBtnSelected(m_ui->m_pBtnUploadPage, page == 2);
    const auto icon = [](const char *base, bool on) {
        return QIcon(skinSvgPath(QLatin1String(base) + (on ? QLatin1String("_on") : QLatin1String("_off"))));
    };
    m_ui->m_pBtnModelPage->setIcon(icon("faceID/modelConfig", page == 0));
    m_ui->m_pBtnGroupPage->setIcon(icon("faceID/groDataBase", page == 1));
    m_ui->m_pBtnUploadPage->setIcon(icon("faceID/dataBase", page == 2));
}

void ktRecognition::showModelPage()
{
    m_ui->stackedWidget->setCurrentIndex(0);
    markPageButtons(0);
    m_ui->m_pListGroup->setVisible(true);
    requestModelConfig();
}

void ktRecognition::showGroupPage()
{
    m_ui->stackedWidget->setCurrentIndex(1);
    markPageButtons(1);
    m_ui->m_pListGroup->setVisible(true);
    GetFaceGroupsInfo();
}

void ktRecognition::showDatabasePage()
{
    // The database page lists the devices itself.
    m_ui->stackedWidget->setCurrentIndex(2);
    markPageButtons(2);
    m_ui->m_pListGroup->setVisible(false);
}

namespace {

ktRecognition::DeviceSource &recognitionDeviceSource()
{
    static ktRecognition::DeviceSource source;
    return source;
}

} // namespace

void ktRecognition::setDeviceSource(DeviceSource source)
{
    recognitionDeviceSource() = std::move(source);
}

QList<DeviceIteminfo *> ktRecognition::devices() const
{
    if (recognitionDeviceSource())
        return recognitionDeviceSource()();
    // The device model's map is keyed by device ID: its values come in
    // ascending ID order.
    if (KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel())
        return equipment->devices();
    return {};
}

bool ktRecognition::isLoggedIn(const DeviceIteminfo *dev)
{
    return dev != nullptr && dev->m_bOnline && dev->isOnline();
}

void ktRecognition::fillDeviceList(bool rebuild)
{
    QListWidget *list = m_ui->m_pListGroup;
    list->clear();
    for (DeviceIteminfo *dev : devices()) {
        if (dev == nullptr || !dev->SupportFaceOP || dev->m_IsHttps == 2)
            continue;
        // The first filling leaves IPCs out and shows every entry online;
        // a rebuild lists IPCs and shows the login state.
        if (!rebuild && dev->isIpc())
            continue;
        const int role = !rebuild || dev->isOnline() ? int(ktTreeModel::GroupOnlineIconRole)
                                                     : int(ktTreeModel::GroupOfflineIconRole);
        list->addItem(newDeviceItem(dev, role, list->fontMetrics()));
    }
}

void ktRecognition::updataDevLogin()
{
    fillDeviceList(true);
    refreshDataBaseRows();
}

void ktRecognition::OnSingleClicked(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    if (m_CurDevice != nullptr)
        disconnect(m_CurDevice, &DeviceIteminfo::sendHttpObjSigCognition, this, &ktRecognition::recHttpResp);
    DeviceIteminfo *found = nullptr;
    for (DeviceIteminfo *dev : devices()) {
        if (dev != nullptr && dev->Name == item->text()) {
            found = dev;
            break;
        }
    }
    if (found == nullptr) {
        // The entry names no device any more (renamed or deleted since the
        // list was built): no device is current until another is chosen.
        m_CurDevice = nullptr;
        return;
    }
    m_CurDevice = found;
    m_ui->m_plabAutoSelect->setVisible(false);
    m_ui->m_pBtnAutoSelect->setVisible(false);
    m_ModelRows.clear();
    m_ModelDelegate->clearSwitches();
    m_ModelConfig->setRows(m_ModelRows);
    connect(found, &DeviceIteminfo::sendHttpObjSigCognition, this, &ktRecognition::recHttpResp,
            Qt::UniqueConnection);
    switch (m_ui->stackedWidget->currentIndex()) {
    case 0:
        requestModelConfig();
        break;
    case 1:
        GetFaceGroupsInfo();
        break;
    default:
        break;
    }
}

void ktRecognition::showWaitDialog(QWidget *parent, DeviceIteminfo *device)
{
    if (!m_Wait.isWaiting()) {
        m_WaitIndex = m_LastIndex;
        m_Abandoned.remove(m_WaitIndex);
        // Armed before the dialog's loop: an offline device fails at once.
        m_ReplyWait.start(device != nullptr ? device : m_CurDevice.data(), m_Wait.timeoutMs());
    }
    m_Wait.start(parent);
}

void ktRecognition::stopWaitForDialg()
{
    m_ReplyWait.cancel();
    m_Wait.stop();
}

void ktRecognition::replyWaitFailed(DeviceFailure failure)
{
    qCDebug(lcFaceId) << "ktRecognition: request" << m_WaitIndex << "failed," << int(failure);
    m_Abandoned.insert(m_WaitIndex);
    m_Wait.stop();
    if (m_NoticeSink) {
        m_NoticeSink(deviceFailureTextId(failure));
    } else if (Model_MsgHelper *helper = Model_MsgHelper::instance()) {
        helper->showMessage(deviceFailureText(failure, LanguageTable::text(2044)), NoticeKind::Failure);
    }
}

void ktRecognition::showNotice(int textId, NoticeKind kind)
{
    if (m_NoticeSink)
        m_NoticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

int ktRecognition::runDialog(QWidget *content, const QString &title)
{
    return runDialogContent(m_DialogRunner, content, title);
}

void ktRecognition::postRequest(const QString &path, const QJsonObject &body, int index)
{
    DeviceIteminfo *dev = m_CurDevice;
    if (dev == nullptr)
        return;
    // The HTTP bodies of this tab carry no MsgId: the request index names
    // the request, and its reply, in the log.
    qCDebug(lcFaceId).noquote() << "ktRecognition request" << index << path << jsonMessageSummary(body);
    m_LastIndex = index;
    if (m_RequestSender) {
        m_RequestSender(dev, path, body, index);
        return;
    }
    if (dev->m_httpObj != nullptr)
        dev->m_httpObj->postJson(path, body, index, RequestTimeoutSeconds, -1);
}

void ktRecognition::sendStopSearch(DeviceIteminfo *dev)
{
    QJsonObject data;
    data.insert(QStringLiteral("MsgId"), QStringLiteral("Zelvo"));
    data.insert(QStringLiteral("Engine"), QJsonArray{0, 1});
    QJsonObject envelope;
    envelope.insert(QStringLiteral("msgType"), QStringLiteral("AI_stopSearchSnapedFaces"));
    envelope.insert(QStringLiteral("data"), data);
    qCDebug(lcFaceId).noquote() << "ktRecognition request" << StopSearchIndex << jsonMessageSummary(envelope);
    if (dev->m_IsHttps != 2) {
        const QString path = QStringLiteral("/API/AI/SnapedFaces/StopSearch");
        if (m_RequestSender)
            m_RequestSender(dev, path, envelope, StopSearchIndex);
        else if (dev->m_httpObj != nullptr)
            dev->m_httpObj->postJson(path, envelope, StopSearchIndex, RequestTimeoutSeconds, -1);
    } else if (dev->m_FaceOperate != nullptr) {
        dev->m_FaceOperate->OnOperateRsp(envelope, dev);
    }
}

void ktRecognition::recHttpResp(int index, QJsonObject obj, int res)
{
    qCDebug(lcFaceId).noquote() << "ktRecognition::recHttpResp" << index << "res" << res << jsonMessageSummary(obj);
    if (m_Abandoned.remove(index)) {
        qCDebug(lcFaceId) << "ktRecognition: answer" << index << "after its wait failed; dropped";
        return;
    }
    if (index == m_WaitIndex)
        m_ReplyWait.finish();
    if (res == 1 || obj.isEmpty()) {
        stopWaitForDialg();
        showNotice(1515, NoticeKind::Failure);
        return;
    }
    if (res == 2) {
        stopWaitForDialg();
        showNotice(1517, NoticeKind::Failure);
        return;
    }
    switch (index) {
    case ModelGetIndex:
        parseModelConfigReply(obj);
        break;
    case ModelSetIndex:
        onModelSetReply(obj);
        break;
    case GroupGetIndex:
        parseGroupsReply(obj);
        break;
    case GroupAddIndex:
        onGroupAddReply(obj);
        break;
    case GroupModifyIndex:
        parseGroupModifyReply(obj);
        break;
    case GroupRemoveIndex:
        onGroupRemoveReply(obj);
        break;
    default:
        break;
    }
}
