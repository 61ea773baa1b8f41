#include "devices/customgroupwidget.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktdevtreeview.h"
#include "devices/storedchannels.h"
#include "devices/treeviewlinedelegate.h"
#include "devices/waitpoint.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupchtable.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "services/deviceslogging.h"
#include "services/ktchannelrighttable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/qdatabaseevent.h"
#include "storage/sqltransactionguard.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/devicetreefilter.h"
#include "widgets/tables/ktalarmconfigdelege.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegExp>
#include <QSqlError>

namespace CustomGroupPanel {

void refuse(int textId)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showResultMessage(LanguageTable::text(textId), NoticeKind::Failure);
}

// The channel children of a node.
QList<ktChannelData *> channelChildren(const ktItemData *node)
{
    QList<ktChannelData *> channels;
    for (ktItemData *child : node->children()) {
        if (child->itemType() == 4)
            channels.append(static_cast<ktChannelData *>(child));
    }
    return channels;
}

bool holdsChannel(const QList<ktChannelData *> &channels, const ktChannelData *source)
{
    for (const ktChannelData *channel : channels) {
        if (channel->m_deviceId == source->m_deviceId && channel->m_channelNo == source->m_channelNo)
            return true;
    }
    return false;
}

// A copy of a device channel for the destination group, in the state the
// device reports for that channel now.
ktChannelData *copyOf(const ktChannelData *source, const ktItemData *destination)
{
    auto *copy = new ktChannelData;
    copy->m_checkCustomGroupAlarm = 0;
    copy->m_deviceId = source->m_deviceId;
    copy->m_channelNo = source->m_channelNo;
    copy->m_deviceName = source->m_deviceName;
    copy->m_online = source->m_online;
    copy->m_streamType = source->m_streamType;
    copy->m_groupId = destination->id();
    copy->m_groupName = destination->name();
    copy->setName(source->name());
    DeviceIteminfo *device = copy->device();
    if (device != nullptr && device->m_ParamWrap != nullptr) {
        const int number = static_cast<int>(copy->m_channelNo);
        const int connectStatus = device->m_ParamWrap->channelConnectStatus(number);
        const int statusFlag = device->m_ParamWrap->channelStatusFlag(number);
        if (connectStatus == 2) {
            copy->syncStatusWithDevice(0);
            copy->setSwitchAlarmStatus(0, statusFlag);
        } else if (connectStatus == 6) {
            copy->syncStatusWithDevice(3);
            copy->setSwitchAlarmStatus(0, statusFlag);
        } else {
            copy->syncStatusWithDevice(2);
            copy->setSwitchAlarmStatus(2, statusFlag);
        }
    }
    return copy;
}

} // namespace CustomGroupPanel

CustomGroupWidget::CustomGroupWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();

    // Right: the custom groups with their copies.
    m_customProxy = new ktTreeModelProxy(0, this);
    m_customProxy->setFilterType(ktTreeModelProxy::REXTYPE_CUSTOMGROUP);
    m_customProxy->setSourceModel(tree);
    m_customProxy->setDynamicSortFilter(true);
    // Left: the devices with their channels to check.
    m_sourceProxy = new ktTreeModelProxy(1, this);
    m_sourceProxy->setFilterType(ktTreeModelProxy::REXTYPE_SOURCE);
    m_sourceProxy->setSourceModel(tree);
    m_sourceProxy->setDynamicSortFilter(true);
    m_sourceDelegate = new KTAlarmConfigDelege(2, this);

    m_SourceTree->setModel(m_sourceProxy);
    m_SourceTree->setProxyModel(m_sourceProxy);
    m_SourceTree->setItemDelegate(m_sourceDelegate);
    setUpTree(m_SourceTree);
    m_CustomTree->setModel(m_customProxy);
    m_CustomTree->setProxyModel(m_customProxy);
    m_CustomTree->setItemDelegate(new TreeViewLineDelegate(0, m_CustomTree));
    setUpTree(m_CustomTree);
    m_CustomTree->setAcceptDrops(true);
    m_CustomTree->setDragEnabled(true);
    m_CustomTree->expandAll();
    m_CustomTree->setContextMenuEnabled(true);

    // The panel offers no search; the fields are kept for their slots.
    m_devSearchAction = setUpTreeFilterField(m_FilterDev);
    m_groupSearchAction = setUpTreeFilterField(m_FilterGroup);
    m_FilterDev->hide();
    m_FilterGroup->hide();
    connect(m_devSearchAction, &QAction::triggered, this, &CustomGroupWidget::SearchDevFilter);
    connect(m_groupSearchAction, &QAction::triggered, this, &CustomGroupWidget::SearchGroupFilter);

    connect(m_pBtnaddGroup, &QPushButton::clicked, m_CustomTree,
            static_cast<void (ktDevTreeView::*)()>(&ktDevTreeView::OnTriggeredNewGroup));
    connect(m_pBtnModify, &QPushButton::clicked, m_CustomTree,
            static_cast<void (ktDevTreeView::*)()>(&ktDevTreeView::OnTriggeredModify));
    connect(m_pBtnDelete, &QPushButton::clicked, m_CustomTree,
            static_cast<void (ktDevTreeView::*)()>(&ktDevTreeView::OnTriggeredDelete));
    connect(m_pbtnExportChn, &QPushButton::clicked, this, &CustomGroupWidget::ExportChannels);
    connect(m_sourceDelegate, &KTAlarmConfigDelege::UpDateCustomGroupView, m_SourceTree->viewport(),
            static_cast<void (QWidget::*)()>(&QWidget::update));
    connect(m_CustomTree, &ktDevTreeView::StartWaitForDialg, this, [this] {
        const QPoint centre = waitPointOf(this);
        emit StartWaitForDialgRequest(centre.x(), centre.y());
    });
    if (tree != nullptr)
        connect(m_CustomTree, &ktDevTreeView::dragInModReq, tree, &ktTreeModel::dragInModRes);
}

CustomGroupWidget::~CustomGroupWidget() = default;

void CustomGroupWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CustomGroupWidget"));
    resize(1133, 813);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));

    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_chk_group = new QCheckBox(this);
    m_chk_group->setObjectName(QStringLiteral("chk_group"));
    m_chk_group->setText(LanguageTable::text(1957));
    m_chk_group->setChecked(true);
    top->addWidget(m_chk_group);
    top->addItem(new QSpacerItem(498, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnaddGroup = new QPushButton(LanguageTable::text(1875), this);
    m_pBtnaddGroup->setObjectName(QStringLiteral("m_pBtnaddGroup"));
    m_pBtnModify = new QPushButton(LanguageTable::text(1876), this);
    m_pBtnModify->setObjectName(QStringLiteral("m_pBtnModify"));
    m_pBtnDelete = new QPushButton(LanguageTable::text(1877), this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDelete"));
    for (QPushButton *button : {m_pBtnaddGroup, m_pBtnModify, m_pBtnDelete}) {
        button->setMinimumWidth(75);
        top->addWidget(button);
    }
    outer->addLayout(top, 0, 0);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_FilterDev = new QLineEdit(this);
    m_FilterDev->setObjectName(QStringLiteral("m_FilterDev"));
    grid->addWidget(m_FilterDev, 0, 0);
    m_FilterGroup = new QLineEdit(this);
    m_FilterGroup->setObjectName(QStringLiteral("m_FilterGroup"));
    grid->addWidget(m_FilterGroup, 0, 2);
    m_SourceTree = new KtTreeView(this);
    m_SourceTree->setObjectName(QStringLiteral("SourceTree"));
    grid->addWidget(m_SourceTree, 1, 0);
    m_pbtnExportChn = new QPushButton(QStringLiteral(">>"), this);
    m_pbtnExportChn->setObjectName(QStringLiteral("m_pbtnExportChn"));
    m_pbtnExportChn->setToolTip(LanguageTable::text(1874));
    m_pbtnExportChn->setMinimumSize(75, 23);
    grid->addWidget(m_pbtnExportChn, 1, 1);
    m_CustomTree = new ktDevTreeView(this);
    m_CustomTree->setObjectName(QStringLiteral("CustomTree"));
    m_CustomTree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    grid->addWidget(m_CustomTree, 1, 2);
    // The two trees share the width; the button between them keeps its own.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid, 1, 0);

    // The style sheet styles the buttons by this name.
    for (QPushButton *button : {m_pBtnaddGroup, m_pBtnModify, m_pBtnDelete, m_pbtnExportChn})
        button->setObjectName(QStringLiteral("tablebtn"));
}

void CustomGroupWidget::setUpTree(QTreeView *view)
{
    view->header()->hide();
    view->setFrameShadow(QFrame::Sunken);
    view->setIndentation(20);
    view->setAllColumnsShowFocus(true);
    view->setAnimated(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setMouseTracking(true);
    view->resizeColumnToContents(0);
}

void CustomGroupWidget::SearchDevFilter()
{
    m_sourceProxy->setMatchRegExp(QRegExp(m_FilterDev->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_sourceProxy->refilter();
    m_SourceTree->expandAll();
}

void CustomGroupWidget::SearchGroupFilter()
{
    m_customProxy->setMatchRegExp(QRegExp(m_FilterGroup->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_customProxy->refilter();
    m_CustomTree->expandAll();
}

void CustomGroupWidget::getCurGroupChannel(QList<ktChannelData *> chList)
{
    Q_UNUSED(chList)
}

void CustomGroupWidget::StateChangeRsp(int state)
{
    Q_UNUSED(state)
}

void CustomGroupWidget::ExportChannels()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    const bool byGroup = m_chk_group->checkState() != Qt::Unchecked;

    const QModelIndex current = m_CustomTree->currentIndex();
    ktItemData *target = current.isValid() ? tree->itemFromIndex(m_customProxy->mapToSource(current)) : nullptr;
    if (target == nullptr || target->itemType() == 4 || target->itemType() == 1) {
        CustomGroupPanel::refuse(1878);
        return;
    }

    // Copies go into a group of sub-groups (by group) or of channels (flat), never both.
    QMap<QString, ktGroupData *> subGroups;
    QList<ktChannelData *> targetChannels;
    for (ktItemData *child : target->children()) {
        if (child->itemType() == 3) {
            if (!byGroup) {
                CustomGroupPanel::refuse(1953);
                return;
            }
            if (auto *group = qobject_cast<ktGroupData *>(child))
                subGroups.insert(group->name(), group);
        } else if (child->itemType() == 4) {
            if (byGroup) {
                CustomGroupPanel::refuse(1954);
                return;
            }
            targetChannels.append(static_cast<ktChannelData *>(child));
        }
    }

    QList<ktChannelData *> &pending = m_CustomTree->pendingChannels();
    pending.clear();
    m_notCopied = 0;
    const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
    qCDebug(lcDevices) << "chNums = " << channels.size();
    for (ktChannelData *source : channels) {
        if (source->m_checkCustomGroupAlarm != 2)
            continue;
        ktGroupData *group = source->group();
        if (group == nullptr || ktGroupData::isHttpsDeviceGroup(group->id()))
            continue;
        ktItemData *destination = target;
        QList<ktChannelData *> present = targetChannels;
        bool newGroup = false;
        if (byGroup) {
            ktGroupData *sub = subGroups.value(group->name(), nullptr);
            if (sub == nullptr) {
                sub = new ktGroupData;
                sub->setName(group->name());
                sub->setParentId(target->id());
                sub->setGroupType(2);
                sub->m_state = 0;
                if (!tree->addGroup(sub, true)) {
                    // Its group could not be stored: the channel stays checked for another try.
                    qWarning() << "custom group not stored";
                    delete sub;
                    ++m_notCopied;
                    continue;
                }
                subGroups.insert(group->name(), sub);
                newGroup = true;
            }
            destination = sub;
            present = CustomGroupPanel::channelChildren(sub);
        }
        if (newGroup || !CustomGroupPanel::holdsChannel(present, source))
            pending.append(CustomGroupPanel::copyOf(source, destination));
        tree->setData(tree->indexForItem(source), 0, ktTreeModel::CustomGroupAlarmCheckRole);
    }

    if (pending.isEmpty()) {
        if (m_notCopied > 0) {
            if (Model_MsgHelper *notices = Model_MsgHelper::instance())
                notices->showResultMessage(channelsNotStoredText(m_notCopied), NoticeKind::Failure);
            m_notCopied = 0;
        }
        return;
    }
    ktgroupChTable(nullptr).addChannels(pending, this);
    m_CustomTree->viewport()->update();
    emit m_CustomTree->StartWaitForDialg();
}

void CustomGroupWidget::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != QDataBaseEvent::GroupChannelTable)
        return;
    switch (static_cast<QDataBaseEvent *>(event)->kind()) {
    case 4:
        copiesStored();
        emit StopWaitForDialgRequest();
        break;
    case 2:
        emit StopWaitForDialgRequest();
        break;
    default:
        break;
    }
}

void CustomGroupWidget::copiesStored()
{
    QList<ktChannelData *> &pendingRef = m_CustomTree->pendingChannels();
    const QList<ktChannelData *> pending = pendingRef;
    pendingRef.clear();
    int notStored = 0;
    const QList<ktChannelData *> attached =
        attachStoredChannels(pending, Model_ServiceLocator::getTreeModel(), &notStored);
    notStored += m_notCopied;
    m_notCopied = 0;

    if (!attached.isEmpty()) {
        // Granted once the rows exist: the rights name the copies by their new ids.
        KTChannelRightTable(nullptr).grantFullRights(attached, nullptr);
        // The task takes the ids: the nodes belong to the GUI thread.
        QList<qulonglong> ids;
        for (const ktChannelData *channel : attached)
            ids.append(channel->id());
        DataBaseWrap::instance(QStringLiteral("Alarm"))->postSql([ids](ktDataBase *db) {
            SqlTransactionGuard guard(db);
            if (!guard.begun())
                qCDebug(lcDevices) << "custom group alarm defaults: BEGIN IMMEDIATE" << db->db.lastError().text();
            KTChannelAlarmConfigTable::insertDefaults(db, ids);
            if (guard.begun() && !guard.commit())
                qCDebug(lcDevices) << "custom group alarm defaults: COMMIT" << db->db.lastError().text();
        });
    }
    if (Model_MsgHelper *notices = Model_MsgHelper::instance()) {
        if (notStored > 0)
            notices->showResultMessage(channelsNotStoredText(notStored), NoticeKind::Failure);
        else
            notices->showMessage(LanguageTable::text(1958), NoticeKind::Success);
    }
}
