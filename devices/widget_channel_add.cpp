#include "devices/widget_channel_add.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktaddchanneltreeview.h"
#include "devices/storedchannels.h"
#include "devices/treeviewlinedelegate.h"
#include "devices/waitpoint.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/qdatabaseevent.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/ktplaybackmodeldelege.h"
#include "widgets/tables/kttreeview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

widget_channel_add::widget_channel_add(QWidget *parent)
    : Widget_DialogBase(parent)
{
    buildForm();
    m_ImportChannels->setText(LanguageTable::text(767));
    m_ImportChannels->setObjectName(QStringLiteral("tablebtn"));

    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();

    // Left: one row per configured device with a row per channel to tick.
    m_sourceProxy = new ktTreeModelProxy(1, this);
    m_sourceProxy->setFilterType(ktTreeModelProxy::REXTYPE_DEVICEVIEW);
    m_sourceProxy->setSourceModel(tree);
    m_sourceProxy->setDynamicSortFilter(true);
    m_SourceTree->setModel(m_sourceProxy);
    m_SourceTree->setProxyModel(m_sourceProxy);
    m_SourceTree->setItemDelegate(new KTPlayBackModelDelege(1, m_SourceTree));
    if (tree != nullptr)
        tree->buildDeviceView();

    // Right: the groups and channels the copies go to.
    m_destProxy = new ktTreeModelProxy(1, this);
    m_destProxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    m_destProxy->setSourceModel(tree);
    m_destProxy->setDynamicSortFilter(true);
    m_DestTree->setProxyModel(m_destProxy);
    m_DestTree->setModel(m_destProxy);
    m_DestTree->setItemDelegate(new TreeViewLineDelegate(0, m_DestTree));
    m_DestTree->header()->hide();
    m_DestTree->setFrameShadow(QFrame::Sunken);
    m_DestTree->setIndentation(20);
    m_DestTree->setAllColumnsShowFocus(true);
    m_DestTree->setAnimated(true);
    m_DestTree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_DestTree->setAcceptDrops(true);
    m_DestTree->setDragEnabled(true);
    m_DestTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_DestTree->setMouseTracking(true);

    connect(m_ImportChannels, &QPushButton::clicked, this, [this] { m_DestTree->addChildChannels(this); });
    connect(m_DestTree, &ktaddChannelTreeView::StartWaitForDialg, this, [this] {
        const QPoint centre = waitPointOf(this);
        emit StartWaitForDialgRequest(centre.x(), centre.y());
    });
    if (tree != nullptr)
        connect(m_DestTree, &ktaddChannelTreeView::dragInModReq, tree, &ktTreeModel::dragItemRes);
}

widget_channel_add::~widget_channel_add() = default;

void widget_channel_add::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("widget_channel_add"));
    resize(510, 622);
    setMinimumHeight(622);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_SourceTree = new KtTreeView(this);
    m_SourceTree->setObjectName(QStringLiteral("SourceTree"));
    row->addWidget(m_SourceTree);
    m_ImportChannels = new QPushButton(this);
    m_ImportChannels->setObjectName(QStringLiteral("ImportChannels"));
    row->addWidget(m_ImportChannels);
    m_DestTree = new ktaddChannelTreeView(this);
    m_DestTree->setObjectName(QStringLiteral("DestTree"));
    row->addWidget(m_DestTree);
}

void widget_channel_add::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != QDataBaseEvent::GroupChannelTable)
        return;
    if (static_cast<QDataBaseEvent *>(event)->kind() == 4) {
        // The copies of the last add: only those whose rows were stored go
        // into the tree.
        QList<ktChannelData *> &added = m_DestTree->addedChannels();
        const QList<ktChannelData *> pending = added;
        added.clear();
        int notStored = 0;
        attachStoredChannels(pending, Model_ServiceLocator::getTreeModel(), &notStored);
        if (notStored > 0) {
            if (Model_MsgHelper *notices = Model_MsgHelper::instance())
                notices->showResultMessage(channelsNotStoredText(notStored), NoticeKind::Failure);
        }
    }
    emit StopWaitForDialgRequest();
}
