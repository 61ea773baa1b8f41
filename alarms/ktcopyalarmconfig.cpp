/*
 * Builds the channel tree and the two buttons of the copy dialog and reports the user's choice
 * through doneRequest. The tree view reads the shared tree model through a filtering proxy, so the
 * dialog holds no channel data itself. The delegate serves the items and asks for a repaint when
 * its view of the configuration changes. Neither button handler touches the checks; they stay in
 * the model for whoever opened the dialog.
 */
#include "alarms/ktcopyalarmconfig.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/tables/ktalarmconfigdelege.h"
#include "widgets/tables/kttreeview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KTCopyAlarmConfig::KTCopyAlarmConfig(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(220, 400);
    setMinimumSize(210, 400);

    // Passing this makes the grid the dialog's own layout; the nested layouts are adopted when
    // they are added to it.
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    CopytreeView = new KtTreeView(this);
    CopytreeView->setObjectName(QStringLiteral("CopytreeView"));
    CopytreeView->setMinimumSize(200, 400);
    verticalLayout->addWidget(CopytreeView);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The expanding spacer takes the spare width and so pushes both buttons to the right edge.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pbtnYes = new QPushButton(this);
    m_pbtnYes->setObjectName(QStringLiteral("tablebtn"));
    m_pbtnYes->setMinimumWidth(75);
    m_pbtnYes->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_pbtnYes->setText(LanguageTable::text(754));
    horizontalLayout->addWidget(m_pbtnYes);
    m_pbtnCancel = new QPushButton(this);
    m_pbtnCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pbtnCancel->setMinimumWidth(75);
    m_pbtnCancel->setText(LanguageTable::text(755));
    horizontalLayout->addWidget(m_pbtnCancel);
    verticalLayout->addLayout(horizontalLayout);
    gridLayout->addLayout(verticalLayout, 0, 0);

    CopytreeView->setFocusPolicy(Qt::NoFocus);
    CopytreeView->setIconSize(QSize(25, 25));
    CopytreeView->setChannelDragEnabled(false);
    treeProxy = new ktTreeModelProxy(1, this);
    treeProxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    // The source is the application's shared tree model, so a change made through this view is
    // seen by the other users of that model.
    treeProxy->setSourceModel(Model_ServiceLocator::getTreeModel());
    treeProxy->setDynamicSortFilter(true);
    CopytreeView->setModel(treeProxy);
    // The view gets the proxy twice: as its Qt model and through its own setter, which takes the
    // proxy type.
    CopytreeView->setProxyModel(treeProxy);
    treeProxy->refilter();
    delegate = new KTAlarmConfigDelege(1, this);
    // A view does not take ownership of its delegate, so the dialog is the delegate's parent and
    // frees it.
    CopytreeView->setItemDelegate(delegate);
    // Item views paint on their viewport, so that is the widget to update. QOverload<> picks the
    // update() without arguments.
    connect(delegate, &KTAlarmConfigDelege::UpDateConfigView, CopytreeView->viewport(),
            QOverload<>::of(&QWidget::update));

    connect(m_pbtnYes, &QPushButton::clicked, this, &KTCopyAlarmConfig::ConfirmCopyConfig);
    connect(m_pbtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

KTCopyAlarmConfig::~KTCopyAlarmConfig() = default;

void KTCopyAlarmConfig::ConfirmCopyConfig()
{
    emit doneRequest(ResultAccepted, nullptr);
}
