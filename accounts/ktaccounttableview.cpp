#include "accounts/ktaccounttableview.h"

#include "accounts/ktaccounttablebtndelegate.h"
#include "accounts/ktaccounttablemodel.h"
#include "widgets/tables/headerviewrules.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyleOptionButton>

KTAccountTableView::KTAccountTableView(QWidget *parent)
    : TableView(parent)
{
}

KTAccountTableView::~KTAccountTableView() = default;

AccountCheckBoxHeaderView::AccountCheckBoxHeaderView(Qt::Orientation orientation, QWidget *parent)
    : CheckBoxHeaderView(orientation, parent)
{
    setCheckColumn(4);
    setSortIndicatorShown(true);
    setSectionsClickable(true);
    m_styleBox = new QCheckBox();
    m_styleBox->setObjectName(QStringLiteral("HeadercheckBox"));
}

AccountCheckBoxHeaderView::~AccountCheckBoxHeaderView()
{
    delete m_styleBox;
}

void AccountCheckBoxHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex != checkColumn()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    QStyleOptionButton option;
    option.rect = checkBoxRect();
    option.state = QStyle::State_Enabled;
    switch (currentCheckState()) {
    case Qt::Unchecked:
        option.state |= QStyle::State_Off;
        break;
    case Qt::PartiallyChecked:
        option.state |= QStyle::State_NoChange;
        break;
    default:
        option.state |= QStyle::State_On;
        break;
    }
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &option, painter, m_styleBox);
    painter->restore();
}

AccountCheckBoxTableView::AccountCheckBoxTableView(QWidget *parent)
    : KTAccountTableView(parent)
{
    m_header = new AccountCheckBoxHeaderView(Qt::Horizontal, this);
    setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    // The shared table watches its header for the pointer entering it.
    m_header->setAttribute(Qt::WA_MouseTracking);
    m_header->installEventFilter(this);
    connect(m_header, &CheckBoxHeaderView::checkStateChange, this, &AccountCheckBoxTableView::checkStateChange);
    connect(m_header, &QHeaderView::sectionClicked, this, &AccountCheckBoxTableView::sortByColumnRes);
}

AccountCheckBoxTableView::~AccountCheckBoxTableView()
{
    // The view does not own its delegate; this one is ours.
    setItemDelegate(nullptr);
    delete m_delegate;
}

ktAccountTableModel *AccountCheckBoxTableView::accountModel() const
{
    return qobject_cast<ktAccountTableModel *>(sourceModel());
}

void AccountCheckBoxTableView::setTableModel(QSortFilterProxyModel *proxy, int checkColumn)
{
    setModel(proxy);
    m_header->setCheckColumn(checkColumn);
    ktAccountTableModel *accounts = accountModel();
    if (accounts != nullptr)
        connect(accounts, &ktAccountTableModel::dataChangeToheader, this,
                &AccountCheckBoxTableView::headerCheckBoxChange, Qt::UniqueConnection);

    ktAccountTableBtnDelegate *previous = m_delegate;
    m_delegate = new ktAccountTableBtnDelegate(checkColumn, nullptr);
    setItemDelegate(m_delegate);
    delete previous;
    if (accounts != nullptr)
        accounts->refresh();
    // Queued: the question and the change come after the click has left the
    // delegate, whose rows an edit or a deletion resets.
    connect(m_delegate, &ktAccountTableBtnDelegate::delChnRow, this,
            &AccountCheckBoxTableView::deleteAccountRequest, Qt::QueuedConnection);
    connect(m_delegate, &ktAccountTableBtnDelegate::modifyRow, this,
            &AccountCheckBoxTableView::editAccountRequest, Qt::QueuedConnection);
}

int AccountCheckBoxTableView::sourceRowOf(int viewRow) const
{
    if (model() == nullptr || viewRow < 0 || viewRow >= model()->rowCount())
        return -1;
    return toSourceIndex(model()->index(viewRow, 0)).row();
}

KTUser *AccountCheckBoxTableView::accountAt(int viewRow) const
{
    const ktAccountTableModel *accounts = accountModel();
    const int row = sourceRowOf(viewRow);
    if (accounts == nullptr || row < 0 || row >= accounts->users().size())
        return nullptr;
    return accounts->users().at(row);
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (ktAccountTableModel *accounts = accountModel())
        accounts->setAllChecked(int(state));
}

void AccountCheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    if (m_header->currentCheckState() != state)
        m_header->setCheckState(state);
}

void AccountCheckBoxTableView::sortByColumnRes(int col)
{
    sortByColumn(col, m_header->sortIndicatorOrder());
}

void AccountCheckBoxTableView::ShowCurrentChannel()
{
    if (ktAccountTableModel *accounts = accountModel())
        accounts->refresh();
}
