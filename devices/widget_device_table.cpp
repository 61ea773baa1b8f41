#include "devices/widget_device_table.h"

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "devices/devicelisttransfer.h"
#include "devices/devicetablecolumns.h"
#include "devices/ktequipment.h"
#include "devices/ktequipmentdelegate.h"
#include "devices/widget_device_add.h"
#include "devices/widget_qbarcode.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "remote/ktremoteparametersetting.h"
#include "remote/ktwebpage.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/devicepassword/deviceloginid.h"
#include "services/devicepassword/devicepasswordpolicy.h"
#include "services/devicepassword/devicepasswordrequests.h"
#include "services/devicepassword/devicepasswordsecurity.h"
#include "services/devicepassword/devicerecoverycontext.h"
#include "services/devicepassword/recoverpswinitpage.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "services/deviceslogging.h"
#include "services/ktequipmentmodel.h"
#include "services/ktlog.h"
#include "storage/brands.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqltransactionguard.h"
#include "switch/ktremoteswitchsetting.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace DeviceTablePage {

// Gives every newly registered session a distinct number before it has an id.
int nextRegistrationNumber()
{
    static int counter = 0;
    return ++counter;
}

// The table view, with the widths its cells ask for open to the page.
class ColumnSizedView : public QTableView
{
public:
    using QTableView::QTableView;
    using QTableView::sizeHintForColumn;
};

} // namespace DeviceTablePage

widget_device_table::widget_device_table(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    const struct
    {
        QPushButton *button;
        const char *icon;
        int tip;
    } buttons[] = {{m_pbtnAddDevice, "Equipmentmanagement/AddDevice", 511},
                   {m_pdeleteDevice, "Equipmentmanagement/DeleteDevice", 610},
                   {m_pbtnImportDevice, "Equipmentmanagement/Import", 611},
                   {m_pbtnExportDevice, "Equipmentmanagement/Export", 612}};
    for (const auto &b : buttons) {
        b.button->setObjectName(QStringLiteral("tablebtn"));
        b.button->setIcon(QIcon(skinSvgPath(QLatin1String(b.icon))));
        b.button->setToolTip(LanguageTable::text(b.tip));
    }
    m_tableView->verticalHeader()->hide();
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setShowGrid(false);
    m_headView = new KTEquipmentHeadView(0, Qt::Horizontal, m_tableView);
    m_tableView->setHorizontalHeader(m_headView);
    m_headView->setStretchLastSection(true);
    // The columns are sized to their labels and cells; the style's wide
    // default minimum would pad the narrow ones.
    m_headView->setMinimumSectionSize(20);

    m_model = Model_ServiceLocator::getEquipmentModel();
    // Legacy list devices are registered and stored as added ones are.
    m_listFile = std::make_unique<DeviceListTransfer>(
        this, m_model,
        DeviceListTransfer::NewDeviceStore{[this] { return storingDevices(); },
                                           [this](const QList<DeviceIteminfo *> &devices) {
                                               for (DeviceIteminfo *device : devices)
                                                   registerNewDevice(device);
                                               storeRegistered();
                                           }});
    if (m_model != nullptr) {
        m_tableView->setModel(m_model);
        m_tableView->resizeColumnsToContents();
        m_model->resort();
        // Names and states change the widths the columns need.
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &widget_device_table::scheduleColumnFit);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &widget_device_table::scheduleColumnFit);
        connect(m_model, &QAbstractItemModel::modelReset, this, &widget_device_table::scheduleColumnFit);
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &widget_device_table::scheduleColumnFit);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &widget_device_table::scheduleColumnFit);
    }
    connect(m_headView, &QHeaderView::sortIndicatorChanged, this, &widget_device_table::scheduleColumnFit);
    // The row buttons show their hover look, the pointing hand and the
    // status icon's tool tip as the mouse moves over them.
    m_tableView->setMouseTracking(true);
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->sortByColumn(2, Qt::AscendingOrder);
    m_tableView->setSortingEnabled(true);
    m_headView->setSortIndicatorShown(true);
    connect(m_headView, &QHeaderView::sectionClicked, this, &widget_device_table::sortByColumnRes);
    m_delegate = new KTEquipmentDelegate(this);
    m_tableView->setItemDelegate(m_delegate);

    connect(m_pbtnAddDevice, &QPushButton::clicked, this, &widget_device_table::addDevice);
    connect(m_pdeleteDevice, &QPushButton::clicked, this, &widget_device_table::deleteSelectedInfo);
    if (m_model != nullptr) {
        connect(m_headView, &KTEquipmentHeadView::checkStateChange, m_model, &KTEquipmentModel::onCheckStateChange);
        connect(m_model, &KTEquipmentModel::checkStateToHeaderView, m_headView,
                &KTEquipmentHeadView::onCheckStateChangeToTable);
        connect(m_model, &KTEquipmentModel::CompleteQueryDevInfo, this, &widget_device_table::retryDeletion);
    }
    connect(m_delegate, &KTEquipmentDelegate::ModifyInfo, this, &widget_device_table::ModifyInfo);
    connect(m_delegate, &KTEquipmentDelegate::deleteInfo, this, &widget_device_table::deleteInfo);
    connect(m_delegate, &KTEquipmentDelegate::RemoteInfo, this, &widget_device_table::RemoteSetting);
    connect(m_delegate, &KTEquipmentDelegate::getP2PID, this, &widget_device_table::getP2PID);
    connect(m_delegate, &KTEquipmentDelegate::upgradeDev, this, &widget_device_table::upgradeDevSlot);
    connect(m_delegate, &KTEquipmentDelegate::GetPasswordRuleSig, this, &widget_device_table::getFirstLoginInfo);
    connect(m_delegate, &KTEquipmentDelegate::reconnectSig, this, &widget_device_table::reconnectSlot);
    connect(m_delegate, &KTEquipmentDelegate::recoverPwd, this, &widget_device_table::recvRecoverPwdSlot);
    connect(m_pbtnExportDevice, &QPushButton::clicked, this, &widget_device_table::exportDevice);
    connect(m_pbtnImportDevice, &QPushButton::clicked, this, &widget_device_table::importDevice);
}

widget_device_table::~widget_device_table()
{
    closeRemoteWindows();
}

void widget_device_table::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_device_table"));
    resize(1000, 347);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("widget_device_table"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto *vertical = new QVBoxLayout;
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    top->setSpacing(6);
    top->addItem(new QSpacerItem(598, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    m_pbtnExportDevice = new QPushButton(this);
    m_pbtnExportDevice->setObjectName(QStringLiteral("m_pbtnExportDevice"));
    m_pbtnImportDevice = new QPushButton(this);
    m_pbtnImportDevice->setObjectName(QStringLiteral("m_pbtnImportDevice"));
    m_pbtnAddDevice = new QPushButton(this);
    m_pbtnAddDevice->setObjectName(QStringLiteral("m_pbtnAddDevice"));
    m_pbtnAddDevice->setMinimumWidth(32);
    m_pdeleteDevice = new QPushButton(this);
    m_pdeleteDevice->setObjectName(QStringLiteral("m_pdeleteDevice"));
    m_pdeleteDevice->setMinimumWidth(32);
    buttons->addWidget(m_pbtnExportDevice);
    buttons->addWidget(m_pbtnImportDevice);
    buttons->addWidget(m_pbtnAddDevice);
    buttons->addWidget(m_pdeleteDevice);
    top->addLayout(buttons);
    vertical->addLayout(top);
    m_tableView = new DeviceTablePage::ColumnSizedView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->verticalHeader()->setDefaultSectionSize(28);
    vertical->addWidget(m_tableView);
    grid->addLayout(vertical, 0, 0);
}

void widget_device_table::resizeColumns()
{
    m_columnFitPending = false;
    const int n = m_headView->count();
    if (n < 3)
        return;
    auto *view = static_cast<DeviceTablePage::ColumnSizedView *>(m_tableView);
    // Button columns: their buttons and a margin; the operations column holds
    // as many buttons as its fullest row.
    int operations = 3;
    for (int row = 0; m_model != nullptr && row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, KTEquipmentModel::OperationColumn);
        operations = qMax(operations, KTEquipmentDelegate::operations(
                                          index.data(KTEquipmentModel::UpgradeStateRole).toInt(),
                                          index.data(KTEquipmentModel::RecoveryInUseRole).toBool())
                                          .size());
    }
    const int buttonMargin = 10;
    const int sorted = m_headView->isSortIndicatorShown() ? m_headView->sortIndicatorSection() : -1;

    QVector<DeviceTableColumns::Column> columns(n);
    for (int c = 0; c < n; ++c) {
        DeviceTableColumns::Column &column = columns[c];
        column.least = m_headView->labelWidth(c);
        // The sorted header keeps the arrow's room on both sides of its
        // centred text, so the arrow never runs into the text.
        if (c == sorted)
            column.least += 2 * m_headView->sortArrowRoom(c);
        switch (c) {
        case KTEquipmentModel::CheckColumn:
            column.least = qMax(column.least, 20);
            break;
        case KTEquipmentModel::StatusColumn: {
            // The icon, and the longest caption that says why a device is not in.
            int wanted = 25;
            for (int row = 0; m_model != nullptr && row < m_model->rowCount(); ++row) {
                const QString caption
                    = m_model->index(row, c).data(KTEquipmentModel::StatusCaptionRole).toString();
                wanted = qMax(wanted, KTEquipmentDelegate::statusCellWidth(m_tableView->fontMetrics(), caption));
            }
            column.wanted = wanted + buttonMargin;
            break;
        }
        case KTEquipmentModel::P2pIdColumn:
            column.wanted = 25 + buttonMargin;
            break;
        case KTEquipmentModel::OperationColumn:
            // Never narrower than its buttons: a cut button cannot be pressed.
            column.wanted = operations * 30 - 5 + buttonMargin;
            column.least = qMax(column.least, column.wanted);
            break;
        default:
            column.wanted = view->sizeHintForColumn(c);
            break;
        }
        column.takesRest = c >= KTEquipmentModel::NameColumn && c <= KTEquipmentModel::ChannelColumn;
    }
    // Names stay whole while the table has room for them: at most two fifths
    // of the table's width goes to a name before it is shortened.
    const int available = m_tableView->viewport()->width();
    DeviceTableColumns::Column &names = columns[KTEquipmentModel::NameColumn];
    names.least = qMax(names.least, qMin(names.wanted, available * 2 / 5));
    const QVector<int> widths = DeviceTableColumns::fit(columns, available, KTEquipmentModel::NameColumn);
    for (int c = 0; c < n; ++c)
        m_tableView->setColumnWidth(c, widths.at(c));
}

void widget_device_table::scheduleColumnFit()
{
    if (m_columnFitPending)
        return;
    m_columnFitPending = true;
    QTimer::singleShot(0, this, &widget_device_table::resizeColumns);
}

bool widget_device_table::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::Resize)
        scheduleColumnFit();
    return QWidget::eventFilter(watched, event);
}

void widget_device_table::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resizeColumns();
}

void widget_device_table::leaveEvent(QEvent *event)
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    if (cursor != nullptr && cursor->shape() != Qt::ArrowCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_tableView->viewport()->update();
    }
    QWidget::leaveEvent(event);
}

void widget_device_table::sortByColumnRes(int column)
{
    if (m_model == nullptr)
        return;
    if (column >= 2 && column <= 6) {
        m_model->setSortEnabled(true);
        m_tableView->sortByColumn(column, m_headView->sortIndicatorOrder());
        return;
    }
    m_model->setSortEnabled(false);
    m_headView->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
}

int widget_device_table::runDialog(QWidget *content, const QString &title, QObject **result,
                                   const std::function<void()> &beforeClose)
{
    if (m_runDialog) {
        const int r = m_runDialog(content, title, result);
        if (beforeClose)
            beforeClose();
        delete content;
        return r;
    }
    Dialog_Base dialog(content, title, this);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    const int r = dialog.exec();
    if (result != nullptr)
        *result = dialog.resultObject;
    if (beforeClose)
        beforeClose();
    return r;
}

bool widget_device_table::confirm(const QString &text, const QString &title)
{
    return runDialog(new Widget_ConfirmBox(text), title) == ResultConfirmed;
}

void widget_device_table::emitWaitAtTable()
{
    const QPoint centre = m_tableView->mapToGlobal(m_tableView->rect().center());
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_table::addDevice()
{
    auto *form = new Widget_Device_Add(nullptr);
    form->focusDeviceName();
    QObject *result = nullptr;
    const int r = runDialog(form, LanguageTable::text(511), &result);
    auto *session = qobject_cast<DeviceIteminfo *>(result);
    if (r != ResultAccepted || session == nullptr)
        return;
    registerNewDevice(session);
    storeRegistered();
}

void widget_device_table::registerNewDevice(DeviceIteminfo *session)
{
    if (session == nullptr)
        return;
    m_pending.insert(DeviceTablePage::nextRegistrationNumber(), newDeviceEntry(session));
}

void widget_device_table::storeRegistered()
{
    if (m_pending.isEmpty())
        return;
    m_storing.append(std::exchange(m_pending, {}));
    KTEquipmentTable().addDevices(m_storing.last(), this);
}

PendingDevice widget_device_table::newDeviceEntry(DeviceIteminfo *session)
{
    PendingDevice entry;
    entry.device = session;
    auto *group = new ktGroupData;
    group->setName(session->Name);
    group->m_groupName = session->Name;
    group->m_deviceName = session->Name;
    group->setParentId(1);
    entry.group = group;
    const int stream = getSettingInt(LocalConfig::instance()->liveDefaultStream) == 1 ? 1 : 0;
    for (int i = 0; i < session->ChannelNum; ++i) {
        auto *channel = new ktChannelData;
        channel->m_channelNo = static_cast<qulonglong>(i);
        channel->m_sortKey = static_cast<qulonglong>(i);
        channel->setName(getChannelDefaultName(channel, session) + QStringLiteral("_") + session->Name);
        channel->m_deviceName = session->Name;
        channel->m_streamType = static_cast<qulonglong>(stream);
        entry.channels.append(channel);
    }
    return entry;
}

void widget_device_table::addFoundDevices(const QList<KTEquipment *> &rows, QPoint centre)
{
    if (m_model == nullptr)
        return;
    for (KTEquipment *row : rows)
        row->m_Name = m_model->uniqueName(row->m_Name, row->m_Name);
    for (KTEquipment *row : rows) {
        auto *session = new DeviceIteminfo(true);
        session->Port = row->m_WebPort;
        if (!row->m_bHttpSupport && row->m_MediaPort != 0) {
            session->Port = row->m_MediaPort;
            session->EnableHttpCheck = false;
        }
        session->MediaPort = row->m_MediaPort;
        session->WebPort = row->m_WebPort;
        session->User = row->m_User;
        session->Password = row->m_Password;
        session->Address = row->m_Ip;
        session->P2PID = row->m_P2PID;
        session->FactoryType = static_cast<int>(row->m_ProtocolType);
        session->Name = row->m_Name;
        session->ChannelNum = row->m_ChannelNum;
        session->AnalogNum = row->m_AnalogChannelNum;
        session->AgreementType = KTEquipmentTable::vendorText(session->FactoryType);
        session->LoginType = row->m_LoginType;
        if (row->m_LoginType == 1) {
            QString id = session->P2PID;
            int port = session->Port;
            int type = 0;
            classifyDeviceLoginId(id, port, type);
            session->P2PID = id;
            session->Port = static_cast<quint16>(port);
            session->LoginType = type;
        }
        session->m_bHasP2PID = !row->m_P2PID.isEmpty();
        registerNewDevice(session);
    }
    storeRegistered();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_table::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != QDataBaseEvent::DeviceTable)
        return;
    auto *done = static_cast<QDataBaseEvent *>(event);
    switch (done->kind()) {
    case 4:
        if (!m_storing.isEmpty())
            devicesStored(m_storing.takeFirst());
        break;
    case 5:
        if (!m_writingDefaults.isEmpty() && m_writingDefaults.takeFirst() > 30 && m_model != nullptr)
            m_model->startLoginQueue();
        if (!storingDevices())
            emit StopWaitForDialgRequest();
        break;
    case 2:
        if (m_model == nullptr || (m_model->blockedDevice() == nullptr && m_model->busyCheckedIds().isEmpty()))
            emit StopWaitForDialgRequest();
        break;
    default:
        break;
    }
}

void widget_device_table::devicesStored(QMap<int, PendingDevice> batch)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    m_writingDefaults.append(batch.size());
    const bool few = batch.size() <= 30;
    // Copied here: the alarm task must read nothing the GUI thread owns.
    QList<qulonglong> storedChannels;
    QStringList failed;
    for (auto it = batch.begin(); it != batch.end(); ++it) {
        PendingDevice &entry = it.value();
        if (entry.device == nullptr || entry.group == nullptr)
            continue;
        if (entry.device->ID == 0) {
            // Its rows were not stored: nothing of it reaches the tree or the list.
            failed << entry.device->Name;
            qDeleteAll(entry.channels);
            delete entry.group;
            entry.device->deleteLater();
            entry = PendingDevice();
            continue;
        }
        for (const ktChannelData *channel : qAsConst(entry.channels)) {
            if (channel->id() != 0)
                storedChannels.append(channel->id());
        }
        if (tree != nullptr) {
            tree->addGroup(entry.group, false);
            tree->attachChannels(entry.channels);
        } else {
            // No tree to take the nodes (a page without the tree service).
            qDeleteAll(entry.channels);
            delete entry.group;
            entry.channels.clear();
            entry.group = nullptr;
        }
        if (m_model != nullptr)
            m_model->addDevice(entry.device, few);
        KTLog::instance()->logDeviceAdded(entry.device);
    }
    if (!failed.isEmpty()) {
        qWarning() << "widget_device_table: devices not stored:" << failed;
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showResultMessage(LanguageTable::text(1020) + QStringLiteral(" ") + failed.join(QStringLiteral(", ")),
                                     NoticeKind::Failure);
    }
    const QPointer<QObject> self(this);
    DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([storedChannels, self](ktDataBase *db) {
        {
            SqlTransactionGuard guard(db);
            if (!guard.begun())
                qWarning() << "widget_device_table: BEGIN IMMEDIATE failed";
            KTChannelAlarmConfigTable::insertDefaults(db, storedChannels);
            if (guard.begun())
                guard.commit();
        }
        postDataBaseEvent(QDataBaseEvent::DeviceTable, 5, 1, self);
    });
}

void widget_device_table::ModifyInfo(int row)
{
    if (m_model == nullptr || m_model->deviceAt(row) == nullptr)
        return;
    const qulonglong id = m_model->deviceAt(row)->ID;
    m_model->deviceAt(row)->stopDevLockTimedown();
    // No login of its own while the operator edits the device.
    m_model->deviceAt(row)->pauseLockoutRetry();
    auto *form = new Widget_Device_Add(m_model->deviceAt(row));
    QObject *result = nullptr;
    const int r = runDialog(form, LanguageTable::text(613), &result);
    auto *edited = qobject_cast<DeviceIteminfo *>(result);
    DeviceIteminfo *device = m_model->findDeviceById(id);
    if (r == ResultAccepted && edited != nullptr && device != nullptr) {
        const QString oldName = device->Name;
        if (m_model->modifyDevice(id, *edited)) {
            ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
            ktGroupData *group = tree != nullptr ? tree->findGroup(static_cast<qulonglong>(device->GroupID)) : nullptr;
            if (group != nullptr) {
                group->setName(device->Name);
                group->m_groupName = device->Name;
                group->m_deviceName = device->Name;
                if (oldName != device->Name)
                    tree->saveGroupRecord(group);
            }
            emit UpdataChannelTable(QModelIndex());
        }
    }
    delete edited;
    if (device != nullptr) {
        if (device->m_LoginStatus == 12 && !device->m_LockRemain.isEmpty())
            device->startModifyTimer();
        else
            device->stopDevLockTimedown();
        // Left without a change: the device is tried again after its
        // lock-out as before (a saved change logged it in anew instead).
        device->resumeLockoutRetry();
    }
}

void widget_device_table::deleteInfo(int row)
{
    if (m_model == nullptr || m_model->deviceAt(row) == nullptr)
        return;
    const qulonglong id = m_model->deviceAt(row)->ID;
    bool inUse = false;
    m_model->deviceAt(row)->checkStreamsInUse(-1, &inUse);
    if (!confirm(LanguageTable::text(inUse ? 614 : 616), LanguageTable::text(610)))
        return;
    DeviceIteminfo *device = m_model->findDeviceById(id);
    if (device == nullptr)
        return;
    if (inUse)
        device->checkStreamsInUse(-1, &inUse);
    m_model->deleteDevice(id, this);
    m_model->refreshRows(0);
    emitWaitAtTable();
}

void widget_device_table::deleteSelectedInfo()
{
    if (m_model == nullptr || m_model->rowCount() == 0 || m_headView->checkState() == 0)
        return;
    const bool busy = m_model->collectCheckedBusy();
    if (!confirm(LanguageTable::text(busy ? 602 : 616), LanguageTable::text(610)))
        return;
    if (busy) {
        for (DeviceIteminfo *device : m_model->busyDevices()) {
            bool inUse = true;
            device->checkStreamsInUse(-1, &inUse);
        }
    }
    m_model->deletepartInfo(this);
    m_model->refreshRows(0);
    emitWaitAtTable();
}

void widget_device_table::retryDeletion()
{
    if (m_model == nullptr)
        return;
    if (DeviceIteminfo *blocked = m_model->blockedDevice())
        m_model->deleteDevice(blocked->ID, this);
    else if (!m_model->busyCheckedIds().isEmpty())
        m_model->deletepartInfo(this);
    else
        return;
    m_model->refreshRows(0);
}

void widget_device_table::reconnectSlot(int row)
{
    if (m_model == nullptr || m_model->deviceAt(row) == nullptr)
        return;
    const qulonglong id = m_model->deviceAt(row)->ID;
    if (!confirm(LanguageTable::text(2017), LanguageTable::text(2018)))
        return;
    if (DeviceIteminfo *device = m_model->findDeviceById(id))
        device->loginByOperator(1);
}

void widget_device_table::RemoteSetting(int row)
{
    if (m_model == nullptr || m_model->deviceAt(row) == nullptr)
        return;
    DeviceIteminfo *device = m_model->deviceAt(row);
    KTLog::instance()->logRemoteConfig(device);
    if (m_webPage != nullptr) {
        m_webPage->activateWindow();
        m_webPage->showNormal();
        return;
    }
    if (m_onvifWindow != nullptr) {
        m_onvifWindow->activateWindow();
        m_onvifWindow->showNormal();
        return;
    }
    if (device->FactoryType == 3) {
        m_onvifWindow = new ktRemoteParameterSetting(nullptr);
        m_onvifWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_onvifWindow, &ktRemoteParameterSetting::onvifParamClose, this, [this] { m_onvifWindow = nullptr; });
        m_onvifWindow->setDevice(device);
        m_onvifWindow->show();
    } else if (device->m_DevKind == 7) {
        runDialog(new ktRemoteSwitchSetting(device), LanguageTable::text(2009));
    } else {
        m_webPage = new ktWebPage(nullptr);
        connect(m_webPage, &ktWebPage::webPageClose, this, [this] { m_webPage = nullptr; });
        m_webPage->setDevice(device);
        const LocalConfig *config = LocalConfig::instance();
        m_webPage->startPage(0, config->brandIdentity, config->languageCode, -1);
        m_webPage->setAttribute(Qt::WA_DeleteOnClose);
        m_webPage->show();
        device->queryChannelNames(1);
    }
}

void widget_device_table::getP2PID(int row)
{
    if (m_model == nullptr || m_model->deviceAt(row) == nullptr)
        return;
    auto *form = new Widget_QBarcode;
    form->setP2PId(m_model->deviceAt(row)->P2PID);
    runDialog(form, LanguageTable::text(620));
}

void widget_device_table::upgradeDevSlot(int row)
{
    if (m_model == nullptr || m_model->deviceAt(row) == nullptr)
        return;
    DeviceIteminfo *device = m_model->deviceAt(row);
    if (!device->checkFtpUpgrade())
        device->startOnlineUpgrade(0);
}

void widget_device_table::closeRemoteWindows()
{
    // A window that deletes itself on close leaves its guard empty at once.
    for (QWidget *window : {static_cast<QWidget *>(m_webPage.data()), static_cast<QWidget *>(m_onvifWindow.data())}) {
        if (window == nullptr)
            continue;
        QPointer<QWidget> guard(window);
        window->close();
        if (guard != nullptr)
            guard->deleteLater();
    }
    m_webPage = nullptr;
    m_onvifWindow = nullptr;
}

// ---- the device password flows ---------------------------------------------

namespace DeviceTablePassword {

// Replies of the password requests come within this many seconds.
constexpr int kReplySeconds = 20;
// The first password needs the rules and the key; a reset needs five replies.
constexpr int kFirstLoginReplies = 2;
constexpr int kResetReplies = 5;

bool isSuccess(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toString() == QLatin1String("success");
}

} // namespace DeviceTablePassword

DeviceIteminfo *widget_device_table::flowSession(DeviceIteminfo *session, qulonglong flowId) const
{
    if (session == nullptr || m_model == nullptr || m_model->findDeviceById(flowId) != session)
        return nullptr;
    return session;
}

int widget_device_table::rowOf(qulonglong id) const
{
    if (m_model == nullptr)
        return -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (DeviceIteminfo *device = m_model->deviceAt(row); device != nullptr && device->ID == id)
            return row;
    }
    return -1;
}

bool widget_device_table::postPasswordRequest(DeviceIteminfo *session, int index, const QJsonObject &body)
{
    if (session == nullptr || session->m_httpObj == nullptr) {
        qCWarning(lcDevices) << "password request" << index << "not sent: the device has no HTTP client";
        return false;
    }
    session->m_httpObj->postJson(DevicePasswordRequests::path(index), body, index,
                                 DeviceTablePassword::kReplySeconds, -1);
    return true;
}

void widget_device_table::showPasswordNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showMessage(text, kind);
}

void widget_device_table::getFirstLoginInfo(int row)
{
    DeviceIteminfo *session = m_model != nullptr ? m_model->deviceAt(row) : nullptr;
    if (session == nullptr)
        return;
    if (session->m_PasswordEnc != 0) {
        if (!m_passwordPolicy)
            m_passwordPolicy = std::make_unique<DevicePasswordPolicy>();
        // An attempt whose replies did not all come leaves nothing behind:
        // no rules or key of it reach this one.
        m_passwordPolicy->reset();
        m_firstLoginCount = 0;
        m_firstLoginId = session->ID;
        connect(session, &DeviceIteminfo::sendGetPasswordRuleRes, this, &widget_device_table::recvGetPasswordResSlot,
                Qt::UniqueConnection);
        postPasswordRequest(session, DevicePasswordRequests::AccountRules,
                            DevicePasswordRequests::body(DevicePasswordRequests::AccountRules));
        requestTransKey(row, 0);
        return;
    }
    // A device without encryption takes its first password in clear.
    const qulonglong id = session->ID;
    auto *form = new widget_ChangePwd(nullptr);
    form->setFixedSize(470, 430);
    QString typed;
    const int r = runDialog(form, QString(), nullptr, [form, &typed] { typed = form->originalPwd; });
    session = m_model->findDeviceById(id);
    if (r != ResultAccepted || typed.isEmpty() || session == nullptr)
        return;
    m_pendingPassword = typed;
    m_firstLoginId = id;
    connect(session, &DeviceIteminfo::SetEncyPwdSuccess, this, &widget_device_table::recoverPasswordSetSlot,
            Qt::UniqueConnection);
    if (!postPasswordRequest(session, DevicePasswordRequests::FirstLoginSet,
                             DevicePasswordRequests::firstLoginPlain(typed))) {
        disconnect(session, &DeviceIteminfo::SetEncyPwdSuccess, this, &widget_device_table::recoverPasswordSetSlot);
        m_pendingPassword.clear();
    }
}

void widget_device_table::requestTransKey(int row, int mode)
{
    DeviceIteminfo *session = m_model != nullptr ? m_model->deviceAt(row) : nullptr;
    if (session == nullptr)
        return;
    if (mode == 2)
        connect(session, &DeviceIteminfo::sendGetPublicKeyRes, this, &widget_device_table::recvBasexForRecoverSetPwd,
                Qt::UniqueConnection);
    else
        connect(session, &DeviceIteminfo::sendGetPublicKeyRes, this, &widget_device_table::recvBasexForInitPwd,
                Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::TransKey,
                        DevicePasswordRequests::body(DevicePasswordRequests::TransKey));
}

void widget_device_table::requestRecoverySalt(int row)
{
    DeviceIteminfo *session = m_model != nullptr ? m_model->deviceAt(row) : nullptr;
    if (session == nullptr)
        return;
    connect(session, &DeviceIteminfo::GetSaltRecvoerPwdSetRes, this, &widget_device_table::recvSaltForRecoverSetAnswer,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::Salt, DevicePasswordRequests::body(DevicePasswordRequests::Salt));
}

void widget_device_table::recvGetPasswordResSlot(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::sendGetPasswordRuleRes, this, &widget_device_table::recvGetPasswordResSlot);
    DeviceIteminfo *session = flowSession(sent, m_firstLoginId);
    if (session == nullptr || !m_passwordPolicy)
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDevices) << "get password Rules failed!" << res;
        return;
    }
    const QJsonValue rules = obj.value(QStringLiteral("data")).toObject().value(QStringLiteral("password"));
    // A reply without rules leaves them unloaded: the dialog then says so.
    if (rules.isObject())
        m_passwordPolicy->parseRules(rules.toObject());
    ++m_firstLoginCount;
    firstLoginReplyCounted();
}

void widget_device_table::recvBasexForInitPwd(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::sendGetPublicKeyRes, this, &widget_device_table::recvBasexForInitPwd);
    DeviceIteminfo *session = flowSession(sent, m_firstLoginId);
    if (session == nullptr || !m_passwordPolicy)
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDevices) << "get public key basex failed!" << res;
        return;
    }
    // A reply without a key counts: sealing then fails and says so.
    DevicePasswordRequests::KeyEntry key;
    DevicePasswordRequests::firstKeyEntry(obj, key);
    m_passwordPolicy->setPeerKey(key.key.toStdString(), key.seq);
    ++m_firstLoginCount;
    firstLoginReplyCounted();
}

void widget_device_table::firstLoginReplyCounted()
{
    if (m_firstLoginCount != DeviceTablePassword::kFirstLoginReplies)
        return;
    const int row = rowOf(m_firstLoginId);
    if (row >= 0)
        SendSetPassWord(row);
}

void widget_device_table::SendSetPassWord(int Row)
{
    DeviceIteminfo *session = m_model != nullptr ? m_model->deviceAt(Row) : nullptr;
    if (session == nullptr || !m_passwordPolicy)
        return;
    const qulonglong id = session->ID;
    if (!m_passwordPolicy->rulesLoaded)
        showPasswordNotice(LanguageTable::text(2010), NoticeKind::Failure);
    auto *form = new widget_ChangePwd(nullptr);
    form->setPasswordPolicy(m_passwordPolicy.get());
    form->setFixedSize(470, 430);
    QString typed;
    QString cipher;
    const int r = runDialog(form, QString(), nullptr, [form, &typed, &cipher] {
        typed = form->originalPwd;
        cipher = form->encryptedPwd;
    });
    session = m_model->findDeviceById(id);
    if (r == ResultAccepted && !typed.isEmpty() && session != nullptr) {
        // Without rules the form keeps the password in clear: it is sealed
        // here, for this device takes no password in clear.
        if (cipher.isEmpty())
            cipher = m_passwordPolicy->encryptPassword(typed);
        if (cipher.isEmpty()) {
            qCWarning(lcDevices) << "first login password not sent: it could not be encrypted";
            showPasswordNotice(LanguageTable::text(1020), NoticeKind::Failure);
        } else {
            m_pendingPassword = typed;
            m_firstLoginId = id;
            connect(session, &DeviceIteminfo::SetEncyPwdSuccess, this, &widget_device_table::recoverPasswordSetSlot,
                    Qt::UniqueConnection);
            const QJsonObject body = DevicePasswordRequests::firstLoginEncrypted(
                cipher, m_passwordPolicy->keySequence(), QString::fromStdString(m_passwordPolicy->publicKey()));
            if (!postPasswordRequest(session, DevicePasswordRequests::FirstLoginSet, body)) {
                disconnect(session, &DeviceIteminfo::SetEncyPwdSuccess, this,
                           &widget_device_table::recoverPasswordSetSlot);
                m_pendingPassword.clear();
            }
        }
    }
    m_passwordPolicy->reset();
}

void widget_device_table::recoverPasswordSetSlot(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::SetEncyPwdSuccess, this, &widget_device_table::recoverPasswordSetSlot);
    DeviceIteminfo *session = flowSession(sent, m_firstLoginId);
    if (session == nullptr)
        return;
    const QString password = m_pendingPassword;
    m_pendingPassword.clear();
    if (res != 0) {
        qCDebug(lcDevices) << "first login set password failed" << res;
        return;
    }
    if (!DeviceTablePassword::isSuccess(obj)) {
        qCDebug(lcDevices) << "first login password refused by the device";
        return;
    }
    session->Password = password;
    session->queryDevStatusReq();
    // A device that waited for its first password logs in with it once the
    // exchange with it is over; the row is written then. A logged-in one
    // only has its row written.
    if (session->isOnline())
        KTEquipmentTable().updateDeviceAsync(session);
    else
        m_reloginId = session->ID;
    if (session->m_SupportRecoverPwd != 0)
        startRecoverySetup(session);
    else
        finishFirstPassword();
}

void widget_device_table::finishFirstPassword()
{
    const qulonglong id = m_reloginId;
    m_reloginId = 0;
    if (id == 0 || m_model == nullptr)
        return;
    if (DeviceIteminfo *session = m_model->findDeviceById(id))
        m_model->modifyDevice(id, *session);
}

void widget_device_table::startRecoverySetup(DeviceIteminfo *session)
{
    if (!m_recoveryContext)
        m_recoveryContext = std::make_unique<DeviceRecoveryContext>();
    m_recoveryContext->clear();
    m_recoveryId = session->ID;
    connect(session, &DeviceIteminfo::getRecoverPwdRangeRes, this, &widget_device_table::recvRecoverPswRange,
            Qt::UniqueConnection);
    if (!postPasswordRequest(session, DevicePasswordRequests::RecoverRange,
                             DevicePasswordRequests::body(DevicePasswordRequests::RecoverRange))) {
        disconnect(session, &DeviceIteminfo::getRecoverPwdRangeRes, this, &widget_device_table::recvRecoverPswRange);
        finishFirstPassword();
    }
}

void widget_device_table::recvRecoverPswRange(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::getRecoverPwdRangeRes, this, &widget_device_table::recvRecoverPswRange);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_recoveryContext)
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "Get recover password range failed!" << res;
        finishFirstPassword();
        return;
    }
    m_recoveryContext->parseOptions(obj.value(QStringLiteral("data")).toObject());
    connect(session, &DeviceIteminfo::sendGetPbkSetRecvoerPwd, this, &widget_device_table::recvPbkSetRecoverPwd,
            Qt::UniqueConnection);
    if (!postPasswordRequest(session, DevicePasswordRequests::RecoverTransKey,
                             DevicePasswordRequests::body(DevicePasswordRequests::RecoverTransKey))) {
        disconnect(session, &DeviceIteminfo::sendGetPbkSetRecvoerPwd, this, &widget_device_table::recvPbkSetRecoverPwd);
        finishFirstPassword();
    }
}

void widget_device_table::recvPbkSetRecoverPwd(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::sendGetPbkSetRecvoerPwd, this, &widget_device_table::recvPbkSetRecoverPwd);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_recoveryContext)
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "get publick basex failed!" << res;
        finishFirstPassword();
        return;
    }
    DevicePasswordRequests::KeyEntry key;
    DevicePasswordRequests::firstKeyEntry(obj, key);
    m_recoveryContext->setPeerKey(key.key.toStdString(), key.seq);
    openRecoverySetupPage(session);
}

void widget_device_table::openRecoverySetupPage(DeviceIteminfo *session)
{
    const qulonglong id = session->ID;
    auto *page = new recoverPswInitPage(nullptr);
    page->setRecoveryContext(m_recoveryContext.get());
    page->setSession(session);
    QJsonObject data;
    const int r = runDialog(page, LanguageTable::text(1915), nullptr, [page, &data] { data = page->resultBody(); });
    session = m_model != nullptr ? m_model->findDeviceById(id) : nullptr;
    if (r != ResultAccepted) {
        // The password itself is set; only the recovery means are not.
        showPasswordNotice(LanguageTable::text(276), NoticeKind::Success);
        finishFirstPassword();
        return;
    }
    if (session == nullptr)
        return;
    connect(session, &DeviceIteminfo::recvSetRecoverPwd, this, &widget_device_table::recvSetRecoverPwdSlot,
            Qt::UniqueConnection);
    if (!postPasswordRequest(session, DevicePasswordRequests::RecoverSet, DevicePasswordRequests::recoverSet(data))) {
        disconnect(session, &DeviceIteminfo::recvSetRecoverPwd, this, &widget_device_table::recvSetRecoverPwdSlot);
        showPasswordNotice(LanguageTable::text(1020), NoticeKind::Failure);
        finishFirstPassword();
    }
}

void widget_device_table::recvSetRecoverPwdSlot(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::recvSetRecoverPwd, this, &widget_device_table::recvSetRecoverPwdSlot);
    if (flowSession(sent, m_recoveryId) == nullptr)
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "set recover password failed!" << res;
        showPasswordNotice(LanguageTable::text(1020), NoticeKind::Failure);
    } else {
        const bool done = DeviceTablePassword::isSuccess(obj);
        showPasswordNotice(LanguageTable::text(done ? 276 : 1020),
                           done ? NoticeKind::Success : NoticeKind::Failure);
    }
    finishFirstPassword();
}

void widget_device_table::recvRecoverPwdSlot(int row)
{
    DeviceIteminfo *session = m_model != nullptr ? m_model->deviceAt(row) : nullptr;
    if (session == nullptr)
        return;
    if (!m_passwordSecurity)
        m_passwordSecurity = std::make_unique<DevicePasswordSecurity>();
    m_recoveryId = session->ID;
    m_recoveryCount = 0;
    m_passwordSecurity->reset();
    connect(session, &DeviceIteminfo::getRecoverPwdAuthRangeRes, this, &widget_device_table::recvRecoverPswAuthRange,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::AuthorizationRange,
                        DevicePasswordRequests::body(DevicePasswordRequests::AuthorizationRange));
    connect(session, &DeviceIteminfo::RecoverPwdAuthRes, this, &widget_device_table::recvRecoverPswAuth,
            Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::Authorization,
                        DevicePasswordRequests::body(DevicePasswordRequests::Authorization));
    requestTransKey(row, 2);
    requestRecoverySalt(row);
    connect(session, &DeviceIteminfo::sendGetPasswordRuleRes, this,
            &widget_device_table::recvPasswordRuleForUseRecoverPwd, Qt::UniqueConnection);
    postPasswordRequest(session, DevicePasswordRequests::AccountRules,
                        DevicePasswordRequests::body(DevicePasswordRequests::AccountRules));
}

void widget_device_table::recoveryReplyCounted(DeviceIteminfo *session)
{
    ++m_recoveryCount;
    if (m_recoveryCount == DeviceTablePassword::kResetReplies)
        openRecoveryResetPage(session);
}

void widget_device_table::recvRecoverPswAuthRange(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::getRecoverPwdAuthRangeRes, this,
                   &widget_device_table::recvRecoverPswAuthRange);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_passwordSecurity)
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "get recover password range failed!" << res;
        return;
    }
    m_passwordSecurity->parseAuthorizationRange(obj);
    recoveryReplyCounted(session);
}

void widget_device_table::recvRecoverPswAuth(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::RecoverPwdAuthRes, this, &widget_device_table::recvRecoverPswAuth);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_passwordSecurity)
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "recover password get failed" << res;
        return;
    }
    m_passwordSecurity->parseAuthorization(obj);
    recoveryReplyCounted(session);
}

void widget_device_table::recvBasexForRecoverSetPwd(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::sendGetPublicKeyRes, this, &widget_device_table::recvBasexForRecoverSetPwd);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_passwordSecurity)
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDevices) << "get public key basex failed" << res;
        return;
    }
    DevicePasswordRequests::KeyEntry key;
    DevicePasswordRequests::firstKeyEntry(obj, key);
    m_passwordSecurity->setPeerKey(key.key.toStdString(), key.seq);
    recoveryReplyCounted(session);
}

void widget_device_table::recvSaltForRecoverSetAnswer(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::GetSaltRecvoerPwdSetRes, this,
                   &widget_device_table::recvSaltForRecoverSetAnswer);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_passwordSecurity)
        return;
    if (res != 0 || obj.isEmpty()) {
        qCDebug(lcDevices) << "get public key salt failed" << res;
        return;
    }
    // An empty key list counts all the same and keeps the salt held.
    DevicePasswordRequests::KeyEntry salt;
    if (DevicePasswordRequests::firstKeyEntry(obj, salt))
        m_passwordSecurity->setSalt(salt.key.toStdString(), salt.seq, salt.iter);
    recoveryReplyCounted(session);
}

void widget_device_table::recvPasswordRuleForUseRecoverPwd(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::sendGetPasswordRuleRes, this,
                   &widget_device_table::recvPasswordRuleForUseRecoverPwd);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr || !m_passwordSecurity)
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "Get password rules failed" << res;
        return;
    }
    m_passwordSecurity->parseRules(obj.value(QStringLiteral("data")).toObject().value(QStringLiteral("password")).toObject());
    recoveryReplyCounted(session);
}

void widget_device_table::openRecoveryResetPage(DeviceIteminfo *session)
{
    if (session == nullptr || !m_passwordSecurity)
        return;
    const qulonglong id = session->ID;
    auto *page = new recoverPswUsePage(nullptr);
    page->setPasswordSecurity(*m_passwordSecurity);
    page->setSession(session);
    if (m_resetWait == nullptr) {
        m_resetWait = new DeviceReplyWait(this);
        connect(m_resetWait, &DeviceReplyWait::failed, this, [this](DeviceFailure failure) {
            resetFailed(deviceFailureText(failure, LanguageTable::text(2186)));
        });
    }
    // The page sends the reset and stays open until the device answers, so
    // that a refused proof can be typed again.
    page->setSender([this, id](const QJsonObject &body) {
        DeviceIteminfo *device = m_model != nullptr ? m_model->findDeviceById(id) : nullptr;
        m_pendingPassword = m_resetPage ? m_resetPage->newPassword() : QString();
        m_recoveryId = id;
        if (device == nullptr || body.isEmpty() || m_pendingPassword.isEmpty()) {
            qCWarning(lcDevices) << "recover password not sent: the reset page gave no request";
            resetFailed(LanguageTable::text(1020));
            return;
        }
        connect(device, &DeviceIteminfo::SetRecoverPwdAuthRes, this, &widget_device_table::recvRecoverPswAuthSet,
                Qt::UniqueConnection);
        if (!postPasswordRequest(device, DevicePasswordRequests::AuthorizationSet, body)) {
            disconnect(device, &DeviceIteminfo::SetRecoverPwdAuthRes, this,
                       &widget_device_table::recvRecoverPswAuthSet);
            resetFailed(deviceFailureText(DeviceFailure::Offline, LanguageTable::text(2186)));
            return;
        }
        m_resetWait->start(device, DeviceTablePassword::kReplySeconds * 1000 + 5000);
    });
    m_resetPage = page;
    runDialog(page, LanguageTable::text(1915), nullptr);
    // Closed: an answer still to come is no longer the page's to show.
    m_resetPage = nullptr;
    m_resetWait->cancel();
}

void widget_device_table::resetFailed(const QString &text)
{
    if (m_resetPage)
        m_resetPage->replyArrived(false, text);
    else
        showPasswordNotice(text, NoticeKind::Failure);
}

void widget_device_table::recvRecoverPswAuthSet(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    auto *sent = qobject_cast<DeviceIteminfo *>(sender());
    if (sent != nullptr)
        disconnect(sent, &DeviceIteminfo::SetRecoverPwdAuthRes, this, &widget_device_table::recvRecoverPswAuthSet);
    DeviceIteminfo *session = flowSession(sent, m_recoveryId);
    if (session == nullptr)
        return;
    const bool waited = m_resetWait != nullptr && m_resetWait->finish();
    const QString password = m_pendingPassword;
    // A wait that has ended already said why; only a late success still
    // counts, as the device has the new password then.
    if (!waited && !(res == 0 && DeviceTablePassword::isSuccess(obj) && !password.isEmpty()))
        return;
    if (res != 0) {
        qCDebug(lcDevices) << "recover password set failed" << res;
        resetFailed(deviceFailureText(DeviceWatch::sessionIsCurrent(session) ? DeviceFailure::NoAnswer
                                                                             : DeviceFailure::Offline,
                                      LanguageTable::text(2186)));
        return;
    }
    if (!DeviceTablePassword::isSuccess(obj)) {
        // The device weighed the proof and said no: the step that failed
        // is the means the page sent.
        m_pendingPassword.clear();
        const QString mode = m_resetPage ? m_resetPage->sentMode() : QString();
        const int id = mode == QLatin1String("Certificate") ? 2184
                       : mode == QLatin1String("SuperPwd")  ? 2185
                                                            : 2183;
        resetFailed(LanguageTable::text(id));
        return;
    }
    m_pendingPassword.clear();
    if (m_resetPage)
        m_resetPage->replyArrived(true);
    // The device logs in again with its new password and its row is written.
    session->Password = password;
    m_model->modifyDevice(session->ID, *session);
    session->queryDevStatusReq();
    showPasswordNotice(LanguageTable::text(276), NoticeKind::Success);
}

// ---- the device list file ----------------------------------------------------

void widget_device_table::setFileChooser(const FileChooser &chooser)
{
    m_listFile->setFileChooser(chooser);
}

bool widget_device_table::isReadingDeviceList() const
{
    return m_listFile->isReading();
}

void widget_device_table::exportDevice()
{
    m_listFile->exportList();
}

void widget_device_table::exportGroupsAndChannels(QDomDocument &document, QDomElement root)
{
    DeviceListTransfer::appendGroupsAndChannels(document, root);
}

void widget_device_table::importDevice()
{
    m_listFile->importList();
}

void widget_device_table::importDeviceList(const QVector<DeviceListReader::Element> &elements)
{
    m_listFile->readList(elements);
}

void widget_device_table::resolveDroppedGroups()
{
    m_listFile->resolveDroppedGroups();
}
