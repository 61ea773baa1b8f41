/*
 * Shows a searchable channel tree beside a stack whose first page is the map selection. Opening a
 * map, from that page or from a hot region, puts a new map view on the stack; going back shows the
 * widget it was opened from and deletes the view later from the event loop. Clicks in the tree are
 * passed to the map views as channel ids, and a press on a map object selects its channel in the
 * tree. Open views save on saveSig, sent by requestSave or, failing that, by the destructor.
 */
#include "emap/ktemappage.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "emap/ktconfigemapwidget.h"
#include "emap/ktemap.h"
#include "emap/ktemapmodeldelege.h"
#include "emap/ktemapsmodel.h"
#include "emap/ktemaptreeview.h"
#include "emap/ktselmapwidget.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QRegExp>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Detaches a map view from the page and deletes it; connected queued, so it
// runs once control is back in the event loop.
void discardMapView(QWidget *widget)
{
    if (widget == nullptr)
        return;
    widget->setParent(nullptr);
    delete widget;
}

} // namespace

KTEmapPage::KTEmapPage(QWidget *parent)
    : QFrame(parent)
{
    // Must come first: everything below uses the widgets it creates.
    buildForm();

    m_FilterEdit->setPlaceholderText(LanguageTable::text(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_pSearchAction = new QAction(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
                                  QString(), m_FilterEdit);
    m_pSearchAction->setObjectName(QStringLiteral("m_pSearchAction"));
    m_FilterEdit->addAction(m_pSearchAction, QLineEdit::TrailingPosition);

    m_pProxyModel = new ktTreeModelProxy(1, this);
    m_pProxyModel->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        m_pProxyModel->setSourceModel(tree);
    m_pProxyModel->setDynamicSortFilter(true);
    m_pTreeView->setModel(m_pProxyModel);
    m_pTreeView->setProxyModel(m_pProxyModel);
    // setItemDelegate does not take ownership, so the tree view is made the delegate's parent to
    // have it deleted along with the view.
    m_pTreeView->setItemDelegate(new KTEmapModelDelege(m_pTreeView));
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    m_pTreeView->setDragEnabled(true);
    m_pTreeView->setAcceptDrops(true);

    connect(m_pSelMapWidget, &KTSelMapWidget::openEmapEdit, this, &KTEmapPage::openEmapEditRsp);
    // The page is the context object, so a call still queued when the page is destroyed is
    // dropped. The view is then still a child of the stack and is deleted with it.
    connect(this, &KTEmapPage::removeConfigWidget, this, &discardMapView, Qt::QueuedConnection);
    connect(m_pTreeView, &QAbstractItemView::clicked, this, &KTEmapPage::pressTreeChannel);
    // Only the search icon filters; typing alone leaves the tree as it is.
    connect(m_pSearchAction, &QAction::triggered, this, &KTEmapPage::SearchFilter);
}

// The signal still reaches the views from here, because child widgets are deleted only after this
// body has run.
KTEmapPage::~KTEmapPage()
{
    // Without the main window's close request the open views save now.
    if (!m_bSaveRequested)
        emit saveSig();
}

void KTEmapPage::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTEmapPage"));
    setWindowTitle(QStringLiteral("Form"));
    resize(999, 723);

    auto *horizontalLayout_2 = new QHBoxLayout(this);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(5);
    horizontalLayout_2->setContentsMargins(2, 2, 2, 2);

    auto *verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_FilterEdit = new QLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    horizontalLayout->addWidget(m_FilterEdit);
    verticalLayout_3->addLayout(horizontalLayout);
    m_pTreeView = new KTEmapTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    verticalLayout_3->addWidget(m_pTreeView);
    // The tree gets stretch 1 and the stack 4. At the initial width of 999, margins of 2 on both
    // sides and the spacing of 5 leave 990, that is about 198 and 792 as far as the widgets'
    // minimum sizes allow.
    horizontalLayout_2->addLayout(verticalLayout_3, 1);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    m_pSelMapPage = new QWidget;
    m_pSelMapPage->setObjectName(QStringLiteral("m_pSelMapPage"));
    auto *verticalLayout = new QVBoxLayout(m_pSelMapPage);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(m_pSelMapPage);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 790, 717));
    auto *verticalLayout_2 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    m_pSelMapWidget = new KTSelMapWidget(scrollAreaWidgetContents);
    m_pSelMapWidget->setObjectName(QStringLiteral("m_pSelMapWidget"));
    verticalLayout_2->addWidget(m_pSelMapWidget);
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);
    // The selection page must stay the first one added: pressTreeChannel takes index 0 to mean
    // that no map is shown.
    m_pStackedWidget->addWidget(m_pSelMapPage);
    m_pStackedWidget->setCurrentIndex(0);
    horizontalLayout_2->addWidget(m_pStackedWidget, 4);
}

KTConfigEmapWidget *KTEmapPage::currentMapView() const
{
    // Null while the selection page is shown, as the cast succeeds only for a map view.
    return qobject_cast<KTConfigEmapWidget *>(m_pStackedWidget->currentWidget());
}

void KTEmapPage::requestSave()
{
    // Set so that the destructor does not emit saveSig a second time.
    m_bSaveRequested = true;
    emit saveSig();
}

// Makes a new view on each call, even if the map is already open in another one. Each view
// remembers the widget it was opened from, so the views form a chain that is walked back one step
// at a time; without a previous widget the chain ends at the selection page.
void KTEmapPage::openEmapEditRsp(KTEmap *pEmap, QWidget *prevWidget)
{
    auto *view = new KTConfigEmapWidget(this);
    view->m_pPrevWidget = prevWidget != nullptr ? prevWidget : m_pSelMapPage;
    // The view is not in the stack yet and has no laid-out size of its own, so it is given the
    // size of the stack it will fill. The map must be opened before mapId() is read for the model
    // below.
    view->openEmap(pEmap, m_pStackedWidget->width(), m_pStackedWidget->height());
    if (KTEMapsModel *model = Model_ServiceLocator::getEMapsModel())
        model->setCurrentMapId(view->mapId());

    connect(view, &KTConfigEmapWidget::onBackReq, this, &KTEmapPage::goBackPrevWidgetRsp);
    connect(view, &KTConfigEmapWidget::openRegionReq, this, &KTEmapPage::openEmapEditRsp);
    connect(this, &KTEmapPage::saveSig, view, &KTConfigEmapWidget::saveData);
    // Each open view is connected, so a tree click reaches the hidden ones as well as the one on
    // top.
    connect(this, &KTEmapPage::onTreeChannelSig, view, &KTConfigEmapWidget::onTreeChannelClicked);
    connect(view, &KTConfigEmapWidget::pressEmapObjSig, this, &KTEmapPage::pressObjectResponse);

    m_pStackedWidget->addWidget(view);
    m_pStackedWidget->setCurrentWidget(view);
}

void KTEmapPage::goBackPrevWidgetRsp(QWidget *prevWidget)
{
    // sender() is the view that asked to go back. Called directly instead of through a signal it
    // is null, and then the page only switches and removes nothing.
    auto *view = qobject_cast<QWidget *>(sender());
    // If the widget to return to is no longer in the stack, the request is ignored and the view
    // stays open.
    if (prevWidget == nullptr || m_pStackedWidget->indexOf(prevWidget) < 0)
        return;
    // Only another map view changes the current map id; on return to the selection page the model
    // keeps the last one.
    if (auto *prevView = qobject_cast<KTConfigEmapWidget *>(prevWidget)) {
        if (KTEMapsModel *model = Model_ServiceLocator::getEMapsModel())
            model->setCurrentMapId(prevView->mapId());
    }
    // Switching comes before removal: removing the widget on top would make the stack choose a new
    // current one by itself.
    m_pStackedWidget->setCurrentWidget(prevWidget);
    if (view == nullptr || m_pStackedWidget->indexOf(view) < 0)
        return;
    m_pStackedWidget->removeWidget(view);
    // The view still saves right after asking to go back; it goes once the
    // event loop runs again.
    emit removeConfigWidget(view);
}

void KTEmapPage::pressTreeChannel(QModelIndex index)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr || m_pStackedWidget->currentIndex() == 0)
        return;
    // The click gives an index of the proxy, while the tree model understands only its own, so it
    // is mapped first. Rows whose item type is not 4 are ignored.
    const QModelIndex source = m_pProxyModel->mapToSource(index);
    if (tree->itemTypeOf(source) != 4)
        return;
    if (ktItemData *item = tree->itemFromIndex(source))
        emit onTreeChannelSig(item->m_id);
}

void KTEmapPage::pressObjectResponse(qulonglong channelID)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    ktChannelData *channel = tree != nullptr ? tree->findChannel(channelID) : nullptr;
    if (channel == nullptr)
        return;
    // Maps the other way, from tree model to proxy. A channel that the search has filtered out has
    // no proxy index, and the selection is then left as it is.
    const QModelIndex index = m_pProxyModel->mapFromSource(tree->indexForItem(channel));
    if (!index.isValid())
        return;
    const QModelIndex parent = index.parent();
    const QModelIndex grandParent = parent.parent();
    // Expands from the outside in, two levels up, so that the channel's row is visible before it
    // is selected.
    if (grandParent.isValid() && !m_pTreeView->isExpanded(grandParent))
        m_pTreeView->expand(grandParent);
    if (parent.isValid() && !m_pTreeView->isExpanded(parent))
        m_pTreeView->expand(parent);
    // Changing the current index does not emit clicked, so this selection does not come back to
    // the map views through pressTreeChannel.
    m_pTreeView->setCurrentIndex(index);
}

void KTEmapPage::SearchFilter()
{
    // FixedString takes the text literally: "cam.1" finds that dot and not just any character, and
    // brackets or stars need no escaping.
    m_pProxyModel->setMatchRegExp(QRegExp(m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_pProxyModel->refilter();
    // Expanded so that matches inside collapsed branches can be seen.
    m_pTreeView->expandAll();
}
