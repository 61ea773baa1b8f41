/*
 * Displays one of two shared deleted-channel models and passes their month-search signals on.
 * setModelType picks the model by type, and bindModel sets its mode, attaches it and keeps it
 * expanded after resets. Checks and lookups are answered by the bound model, held through a
 * QPointer so that a destroyed model reads as null.
 */
#include "localrecord/playback/ktdeltreeview.h"

#include "core/model_servicelocator.h"
#include "localrecord/playback/ktdeltreemodel.h"

#include <QHeaderView>

KTDelTreeView::KTDelTreeView(QWidget *parent)
    : KtTreeView(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    header()->setVisible(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShadow(QFrame::Sunken);
    setIndentation(20);
    setAllColumnsShowFocus(true);
    setAnimated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    resizeColumnToContents(0);
    // Both models are connected from the start, so requests are relayed before either is shown.
    // The unique connection keeps bindModel from adding a second relay, which would deliver each
    // request twice.
    relayRequests(Model_ServiceLocator::getDelTreeModel());
    relayRequests(Model_ServiceLocator::getSecondDelTreeModel());
}

KTDelTreeView::~KTDelTreeView() = default;

void KTDelTreeView::relayRequests(ktDelTreeModel *model)
{
    if (model != nullptr)
        connect(model, &ktDelTreeModel::localPbMonthSearchReq, this, &KTDelTreeView::localPbMonthSearch,
                Qt::UniqueConnection);
}

void KTDelTreeView::setModelType(int type)
{
    if (type == 1)
        bindModel(Model_ServiceLocator::getDelTreeModel(), type);
    else if (type == 2)
        bindModel(Model_ServiceLocator::getSecondDelTreeModel(), type);
    else
        m_type = type;
}

void KTDelTreeView::bindModel(ktDelTreeModel *model, int type)
{
    m_type = type;
    // Otherwise a reset of the tree left behind would still expand this view.
    if (m_model != nullptr && m_model != model)
        disconnect(m_model.data(), &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    m_model = model;
    if (model == nullptr)
        return;
    // Set before the model is attached, so the first drawing already uses the boxes and icons of
    // this mode.
    model->setMode(type);
    relayRequests(model);
    setModel(model);
    // A rebuilt tree opens again, so the kept channels stay in sight.
    connect(model, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll, Qt::UniqueConnection);
    // A tree filled before binding sends no reset now, so it is opened here.
    expandAll();
}

void KTDelTreeView::clearModel()
{
    if ((m_type == 1 || m_type == 2) && m_model != nullptr)
        m_model->clearChecks();
}

QList<ktChannelData *> KTDelTreeView::checkedChannels() const
{
    if ((m_type == 1 || m_type == 2) && m_model != nullptr)
        return m_model->checkedChannels();
    return {};
}

QModelIndex KTDelTreeView::indexOfChannel(const ktChannelData *channel) const
{
    return m_model != nullptr ? m_model->indexOfChannel(channel) : QModelIndex();
}

void KTDelTreeView::localPbMonthSearch(ktChannelData *ch, bool up)
{
    emit localPbMonthSearchReqsig(ch, up);
}
