/*
 * Runs a two-pane page: leave types in a list on the left, the sub-types of the chosen one in a
 * checkable table on the right. The page keeps every type's sub-types in m_types and lends one
 * list at a time to the table model, with m_currentRow naming its owner. Before another type is
 * loaded or looked up, the edited list must be filed back through storeCurrentItems. To store the
 * result, call leaveTypeList first and typeAssignments second, because the first commits open name
 * editors and rebuilds the names by which the second filters.
 */
#include "ai/attendance/attendance_leavesetupwidget.h"

#include "ai/attendance/ktleavetypedelegate.h"
#include "ai/attendance/ktleavetypeheaderview.h"
#include "ai/attendance/ktleavetypelistwidgetdelegate.h"
#include "core/languagetable.h"
#include "core/skinresource.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The threshold is warning, so the debug output of this category stays silent unless logging rules
// switch it on.
Q_LOGGING_CATEGORY(lcLeaveSetup, "zelvo.faceid.leavesetup", QtWarningMsg)

// ---------------------------------------------------------------- leave type list

ktLeaveTypeListWidgetModel::ktLeaveTypeListWidgetModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ktLeaveTypeListWidgetModel::~ktLeaveTypeListWidgetModel() = default;

// The list is flat: a valid parent is a row, and rows have no children.
int ktLeaveTypeListWidgetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_types.size();
}

QVariant ktLeaveTypeListWidgetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_types.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == NameRole)
        return m_types.at(index.row());
    return QVariant();
}

// The role is ignored, so a write under any role renames the row. The signal closeEditor goes out
// first, so the page has closed the row's editor by the time views hear dataChanged.
bool ktLeaveTypeListWidgetModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    if (!index.isValid() || index.row() >= m_types.size())
        return false;
    m_types[index.row()] = value.toString();
    emit closeEditor(index.row());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ktLeaveTypeListWidgetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// A full reset makes the attached view drop its current index and its open editors; the caller has
// to restore the selection.
void ktLeaveTypeListWidgetModel::appendType(const QString &name)
{
    beginResetModel();
    m_types << name;
    endResetModel();
}

// An out-of-range row removes nothing, but the reset still happens and the view loses its current
// index either way.
void ktLeaveTypeListWidgetModel::removeTypeAt(int row)
{
    beginResetModel();
    if (row >= 0 && row < m_types.size())
        m_types.removeAt(row);
    endResetModel();
}

// Returns an empty string for a row outside the list, so callers may pass -1 for "no row" but must
// check the row themselves before using the result as a key.
QString ktLeaveTypeListWidgetModel::typeAt(int row) const
{
    return row >= 0 && row < m_types.size() ? m_types.at(row) : QString();
}

// Replaces the names without a reset or dataChanged, so an attached view is not told that the
// number of rows may have changed.
void ktLeaveTypeListWidgetModel::setTypes(const QStringList &types)
{
    m_types = types;
}

// Announces all rows as changed although no name did, which makes the view repaint them. The check
// for an empty list avoids building a range that ends at row -1.
void ktLeaveTypeListWidgetModel::refreshRows()
{
    if (!m_types.isEmpty())
        emit dataChanged(index(0), index(m_types.size() - 1));
}

// ---------------------------------------------------------------- sub-type table

ktLeaveTypeModel::ktLeaveTypeModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // The length of this list is also the column count: three columns, of which the model supplies
    // a check state for column 0, a name for column 1 and no text for column 2.
    m_headers << QString() << LanguageTable::text(1629) << LanguageTable::text(1770);
}

ktLeaveTypeModel::~ktLeaveTypeModel() = default;

int ktLeaveTypeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int ktLeaveTypeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ktLeaveTypeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return m_headers.value(section);
}

// Column 0 can be checked and column 1 edited; column 2 can only be selected.
Qt::ItemFlags ktLeaveTypeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    else if (index.column() == 1)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ktLeaveTypeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.column() == 1)
        return m_items.at(index.row());
    // While nothing is checked the answer is an invalid variant, which reads as false. With row 1
    // of three checked, rows 0 and 2 give false and row 1 gives true.
    if (role == CheckRole && index.column() == 0 && !m_checkedRows.isEmpty())
        return m_checkedRows.contains(index.row());
    return QVariant();
}

bool ktLeaveTypeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !value.isValid() || index.row() >= m_items.size())
        return false;
    if (role == CheckRole && index.column() == 0) {
        if (value.toBool()) {
            // Each row number is held at most once. updateCheckState compares list sizes and the
            // removal below takes out one entry, so both depend on this.
            if (!m_checkedRows.contains(index.row()))
                m_checkedRows << index.row();
        } else {
            m_checkedRows.removeOne(index.row());
        }
        updateCheckState();
        // The empty reset makes the view fetch everything again. It follows the change to
        // m_checkedRows, so the view reads the new marks.
        beginResetModel();
        endResetModel();
        return true;
    }
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.column() == 1) {
        m_items[index.row()] = value.toString();
        return true;
    }
    return false;
}

// The new row goes to the end, so the row numbers in m_checkedRows still point at the same items.
void ktLeaveTypeModel::appendItem(const QString &name)
{
    beginResetModel();
    m_items << name;
    endResetModel();
}

// Check marks are row numbers and mean nothing for another list, so they are dropped inside the
// reset. The two signals then bring the header check box and the delete button back to the
// unchecked state.
void ktLeaveTypeModel::setItems(const QStringList &items)
{
    beginResetModel();
    m_items = items;
    m_checkedRows.clear();
    endResetModel();
    emit changeCheckBox(Qt::Unchecked);
    emit deleteBtnEnableSig(false);
}

void ktLeaveTypeModel::deleteChecked()
{
    // The checked rows themselves, from the last: by name the first row of
    // an equal name would go, which may be one the operator did not check.
    QList<int> rows = m_checkedRows;
    // Descending order keeps the remaining numbers valid: for rows 1 and 3 of five, removing 3
    // first leaves row 1 in place, while removing 1 first would move the old row 3 to row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    beginResetModel();
    for (int row : qAsConst(rows)) {
        if (row >= 0 && row < m_items.size())
            m_items.removeAt(row);
    }
    m_checkedRows.clear();
    endResetModel();
    emit changeCheckBox(Qt::Unchecked);
    emit deleteBtnEnableSig(false);
}

// Derives the header state from the number of checked rows: none of three gives unchecked, two
// give partially checked, three give checked.
void ktLeaveTypeModel::updateCheckState()
{
    Qt::CheckState state = Qt::PartiallyChecked;
    // Emptiness is tested before the sizes are compared, because in a table without rows both are
    // 0 and the header would otherwise show as checked.
    if (m_checkedRows.isEmpty())
        state = Qt::Unchecked;
    else if (m_checkedRows.size() == m_items.size())
        state = Qt::Checked;
    emit changeCheckBox(state);
    emit deleteBtnEnableSig(!m_checkedRows.isEmpty());
}

// Takes the header's state down to the rows: checked marks every row, any other state clears them
// all. It does not emit changeCheckBox, so the header that sent the change is not called back.
void ktLeaveTypeModel::changeSubCheckBox(Qt::CheckState state)
{
    m_checkedRows.clear();
    if (state == Qt::Checked) {
        for (int row = 0; row < m_items.size(); ++row)
            m_checkedRows << row;
    }
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(m_items.size() - 1, 0), {CheckRole});
    // Checking the header of an empty table marks no row, so the delete button stays disabled
    // then.
    emit deleteBtnEnableSig(state == Qt::Checked && !m_items.isEmpty());
}

// ---------------------------------------------------------------- page

namespace LeavePageForm {

// All buttons made here share one object name, so the name that tells them apart is kept in the
// formName property.
QToolButton *newTableButton(QWidget *parent, const char *name, int textId, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setProperty("formName", QLatin1String(name));
    button->setObjectName(QStringLiteral("tablebtn"));
    button->setText(LanguageTable::text(textId));
    button->setIcon(QIcon(skinImagePath(QLatin1String(icon), true, QStringLiteral("svg"))));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumSize(60, 25);
    button->setMaximumHeight(25);
    return button;
}

} // namespace LeavePageForm

Attendance_LeaveSetupWidget::Attendance_LeaveSetupWidget(QWidget *parent)
    : QWidget(parent)
{
    // The widgets, models and delegates must exist before createConnect, which connects them to
    // each other.
    initUi();
    createConnect();
}

Attendance_LeaveSetupWidget::~Attendance_LeaveSetupWidget() = default;

void Attendance_LeaveSetupWidget::initUi()
{
    setObjectName(QStringLiteral("Attendance_LeaveSetupWidget"));
    auto *pageRow = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *leftTools = new QHBoxLayout;
    m_BtnGroupAdd = LeavePageForm::newTableButton(this, "m_BtnGroupAdd", 767, "Equipmentmanagement/AddDevice");
    m_BtnGroupDel = LeavePageForm::newTableButton(this, "m_BtnGroupDel", 771, "Equipmentmanagement/DeleteDevice");
    leftTools->addWidget(m_BtnGroupAdd);
    leftTools->addWidget(m_BtnGroupDel);
    leftTools->addStretch();
    left->addLayout(leftTools);
    m_LinEditSearch = new QLineEdit(this);
    m_LinEditSearch->setObjectName(QStringLiteral("m_LinEditSearch"));
    m_LinEditSearch->setPlaceholderText(LanguageTable::text(764));
    m_LinEditSearch->setClearButtonEnabled(true);
    QAction *search = m_LinEditSearch->addAction(
        QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))), QLineEdit::TrailingPosition);
    search->setObjectName(QStringLiteral("searchAction"));
    connect(search, &QAction::triggered, this, &Attendance_LeaveSetupWidget::SearchGroupClicked);
    left->addWidget(m_LinEditSearch);
    m_GroupView = new QListView(this);
    m_GroupView->setObjectName(QStringLiteral("m_GroupView"));
    m_GroupView->setMinimumWidth(250);
    m_GroupView->setMouseTracking(true);
    // With the view's own edit triggers off, a name editor opens only when openTypeEditor asks for
    // a persistent one.
    m_GroupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_GroupView);
    pageRow->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *rightTools = new QHBoxLayout;
    m_BtnChirdAdd = LeavePageForm::newTableButton(this, "m_BtnChirdAdd", 767, "Equipmentmanagement/AddDevice");
    m_BtnChirdDel = LeavePageForm::newTableButton(this, "m_BtnChirdDel", 771, "Equipmentmanagement/DeleteDevice");
    // There is no type to add sub-types to until one is chosen; setTypeData enables this button.
    // The delete button follows deleteBtnEnableSig instead.
    m_BtnChirdAdd->setEnabled(false);
    m_BtnChirdDel->setEnabled(false);
    rightTools->addWidget(m_BtnChirdAdd);
    rightTools->addWidget(m_BtnChirdDel);
    rightTools->addStretch();
    right->addLayout(rightTools);
    m_ChirdView = new QTableView(this);
    m_ChirdView->setObjectName(QStringLiteral("m_ChirdView"));
    right->addWidget(m_ChirdView);
    pageRow->addLayout(right, 1);

    m_listModel = new ktLeaveTypeListWidgetModel(this);
    m_typeModel = new ktLeaveTypeModel(this);
    // A view does not take ownership of its item delegate, so the page is the parent of both.
    m_listDelegate = new ktLeaveTypeListWidgetDelegate(this);
    m_typeDelegate = new ktLeaveTypeDelegate(this);
    m_GroupView->setModel(m_listModel);
    m_GroupView->setItemDelegate(m_listDelegate);

    // The model is set before the header is configured, since the header needs its sections to
    // exist when column 0 is fixed below.
    m_ChirdView->setModel(m_typeModel);
    m_header = new KTLeaveTypeHeaderView(Qt::Horizontal, m_ChirdView);
    m_header->setObjectName(QStringLiteral("KTLeaveTypeHeaderView"));
    m_ChirdView->setHorizontalHeader(m_header);
    m_ChirdView->setItemDelegate(m_typeDelegate);
    m_ChirdView->verticalHeader()->hide();
    m_ChirdView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ChirdView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ChirdView->setShowGrid(false);
    m_ChirdView->setMouseTracking(true);
    m_ChirdView->setFocusPolicy(Qt::NoFocus);
    m_ChirdView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ChirdView->setAlternatingRowColors(true);
    // The mode for all sections comes first; set after the next line, it would make the check
    // column resizable again.
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->resizeSection(0, 50);
    m_header->setStretchLastSection(true);
}

void Attendance_LeaveSetupWidget::createConnect()
{
    connect(m_BtnGroupAdd, &QToolButton::clicked, this, &Attendance_LeaveSetupWidget::addLeaveType);
    connect(m_BtnGroupDel, &QToolButton::clicked, this, &Attendance_LeaveSetupWidget::deleteLeaveType);
    // Types are loaded on this delegate signal, not on the view's change of current index. Code
    // that calls setCurrentIndex therefore has to fill the sub-type table itself where that is
    // needed.
    connect(m_listDelegate, &ktLeaveTypeListWidgetDelegate::getCurrentIndex, this,
            &Attendance_LeaveSetupWidget::setTypeData);
    connect(m_listDelegate, &ktLeaveTypeListWidgetDelegate::updateListWidget, m_GroupView->viewport(),
            QOverload<>::of(&QWidget::update));
    connect(m_listDelegate, &ktLeaveTypeListWidgetDelegate::openPersistentEditorReq, this,
            &Attendance_LeaveSetupWidget::openTypeEditor);
    // The delegate base class has a closeEditor signal with arguments; the overload picks the one
    // without any.
    connect(m_listDelegate, QOverload<>::of(&ktLeaveTypeListWidgetDelegate::closeEditor), this,
            &Attendance_LeaveSetupWidget::closeTypeEditors);
    // Every rename through the model ends here. When closeTypeEditors started it, the row is
    // already gone from m_openTypeEditors and removeAll finds nothing.
    connect(m_listModel, &ktLeaveTypeListWidgetModel::closeEditor, this, [this](int row) {
        m_GroupView->closePersistentEditor(m_listModel->index(row));
        m_openTypeEditors.removeAll(row);
    });

    connect(m_BtnChirdAdd, &QToolButton::clicked, this,
            [this]() { m_typeModel->appendItem(LanguageTable::text(1769)); });
    connect(m_BtnChirdDel, &QToolButton::clicked, m_typeModel, &ktLeaveTypeModel::deleteChecked);
    connect(m_typeModel, &ktLeaveTypeModel::deleteBtnEnableSig, m_BtnChirdDel, &QToolButton::setEnabled);
    // The header and the model are connected in both directions: changes to rows set the header's
    // state, and a change made at the header sets all rows.
    connect(m_typeModel, &ktLeaveTypeModel::changeCheckBox, m_header,
            &KTLeaveTypeHeaderView::onCheckStateChangeToTable);
    connect(m_header, &KTLeaveTypeHeaderView::checkStateChange, m_typeModel, &ktLeaveTypeModel::changeSubCheckBox);
    connect(m_typeDelegate, &ktLeaveTypeDelegate::Modifyitemindex, this,
            &Attendance_LeaveSetupWidget::openSubTypeEditor);
    connect(m_typeDelegate, &ktLeaveTypeDelegate::closeTypeEditor, this,
            &Attendance_LeaveSetupWidget::closeSubTypeEditor);
}

void Attendance_LeaveSetupWidget::setLeaveData(const QStringList &names, const QMap<QString, QStringList> &types)
{
    m_names = names;
    m_types = types;
    for (const QString &name : qAsConst(m_names)) {
        // Every name gets an entry, even an empty one, because addLeaveType looks for free names
        // among the keys of m_types.
        if (!m_types.contains(name))
            m_types.insert(name, QStringList());
    }
    GroupViewInit();
}

void Attendance_LeaveSetupWidget::GroupViewInit()
{
    if (m_names.isEmpty())
        return;
    // Before the view is shown: a reset here would cost nothing, but the
    // list model hands over without signals by design.
    m_listModel->setTypes(m_names);
}

QStringList Attendance_LeaveSetupWidget::leaveTypeList()
{
    // A name still being edited when the rules are stored counts as typed.
    closeTypeEditors();
    m_names.clear();
    // The list model holds the names as edited, so m_names is rebuilt from it; renaming a row does
    // not touch m_names itself.
    for (int row = 0; row < m_listModel->rowCount(); ++row)
        m_names << m_listModel->index(row).data(ktLeaveTypeListWidgetModel::NameRole).toString();
    return m_names;
}

// Relies on m_names being current, which leaveTypeList sees to.
QMap<QString, QStringList> Attendance_LeaveSetupWidget::typeAssignments()
{
    if (m_currentRow >= 0)
        m_types[m_listModel->typeAt(m_currentRow)] = m_typeModel->items();
    // Only entries whose name is still listed are kept: with names A and B and entries A, B and C,
    // C is dropped. This also discards the entry under the old name of a renamed current type.
    QMap<QString, QStringList> kept;
    for (const QString &name : qAsConst(m_names))
        kept.insert(name, m_types.value(name));
    m_types = kept;
    return m_types;
}

// Files the table's items under the current type's name. It has to run while the table model and
// m_currentRow still belong to the same type, so before setItems and before m_currentRow changes.
void Attendance_LeaveSetupWidget::storeCurrentItems()
{
    if (m_currentRow < 0)
        return;
    const QString name = m_listModel->typeAt(m_currentRow);
    // A type renamed in place is still filed under the name it had.
    if (!m_types.contains(name))
        m_types.remove(m_editName);
    m_types[name] = m_typeModel->items();
}

void Attendance_LeaveSetupWidget::setTypeData(QModelIndex current)
{
    // Comes first, because setItems below overwrites the only copy of edits made to the previous
    // type.
    storeCurrentItems();
    if (!current.isValid())
        return;
    const QString name = m_listModel->typeAt(current.row());
    m_GroupView->setCurrentIndex(current);
    m_BtnChirdAdd->setEnabled(true);
    m_typeModel->setItems(m_types.value(name));
    // Moved only after the new items are loaded, so row and table content match again for the next
    // storeCurrentItems.
    m_currentRow = current.row();
}

// Selects the first type whose name contains the text, matching case, and shows its sub-types.
// Without a match the selection and the table are emptied and m_currentRow becomes -1; an empty
// search text changes nothing.
void Attendance_LeaveSetupWidget::SearchGroupClicked()
{
    const QString text = m_LinEditSearch->text();
    if (text.isEmpty())
        return;
    int found = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).contains(text, Qt::CaseSensitive)) {
            found = i;
            break;
        }
    }
    // Needed even if the search finds nothing, since the table is refilled or emptied either way.
    storeCurrentItems();
    if (found >= 0)
        m_GroupView->setCurrentIndex(m_listModel->index(found));
    else
        m_GroupView->setCurrentIndex(QModelIndex());
    m_typeModel->setItems(found >= 0 ? m_types.value(m_names.at(found)) : QStringList());
    m_BtnChirdAdd->setEnabled(true);
    // The delegate gets the found row, or -1, before refreshRows makes the view draw the rows
    // again.
    m_listDelegate->setItemCount(found);
    m_listModel->refreshRows();
    m_currentRow = found;
}

void Attendance_LeaveSetupWidget::addLeaveType()
{
    const QString base = LanguageTable::text(1768);
    QString name = base;
    int n = 0;
    // Counts up until the name is free: if X and X(1) exist, the new type becomes X(2). Names must
    // be unique because they are the keys of m_types.
    while (m_types.contains(name)) {
        ++n;
        name = base + QStringLiteral("(%1)").arg(n);
    }
    m_types.insert(name, QStringList());
    m_names << name;
    m_listModel->appendType(name);
    // The reset drops the view's current index: the type shown stays the
    // one the delete button acts on.
    if (m_currentRow >= 0)
        m_GroupView->setCurrentIndex(m_listModel->index(m_currentRow));
}

void Attendance_LeaveSetupWidget::deleteLeaveType()
{
    // Without a current index the row is -1, which the range checks below and removeTypeAt turn
    // into no deletion.
    const int row = m_GroupView->currentIndex().row();
    const QString name = m_listModel->typeAt(row);
    // Without a selection nothing is deleted, not even a type named "".
    if (row >= 0 && row < m_listModel->rowCount())
        m_types.remove(name);
    if (row >= 0 && row < m_names.size())
        m_names.removeAt(row);
    m_listModel->removeTypeAt(row);
    // The reset has closed the editors, and rows after the deleted one have moved up, so the
    // remembered row numbers no longer apply.
    m_openTypeEditors.clear();
    m_typeModel->setItems(QStringList());
    // With no current row, the next storeCurrentItems does nothing, so the emptied table is not
    // filed under the type that moved into this row.
    m_currentRow = -1;
    qCDebug(lcLeaveSetup) << "leave types kept:" << m_types.size();
}

void Attendance_LeaveSetupWidget::openTypeEditor(int row)
{
    // Remembers the name before editing; storeCurrentItems needs it to find the entry of a renamed
    // type.
    m_editName = m_listModel->typeAt(row);
    const QModelIndex index = m_listModel->index(row);
    // Commits and closes any earlier editor first, so at most one name is being edited at a time.
    closeTypeEditors();
    m_GroupView->openPersistentEditor(index);
    m_openTypeEditors << row;
}

void Attendance_LeaveSetupWidget::closeTypeEditors()
{
    // Committing a name closes its editor through the model's closeEditor.
    const QList<int> rows = m_openTypeEditors;
    // The loop runs over a copy and the member is cleared beforehand, because a commit can call
    // back into the handler that removes rows from m_openTypeEditors.
    m_openTypeEditors.clear();
    for (int row : rows) {
        const QModelIndex index = m_listModel->index(row);
        // A model reset closes editors without updating the remembered rows, so a row may be
        // listed here whose editor is gone.
        if (!index.isValid() || !m_GroupView->isPersistentEditorOpen(index))
            continue;
        // Closing a persistent editor does not write its text back, so the delegate is told to do
        // it first.
        if (QWidget *editor = m_GroupView->indexWidget(index))
            m_listDelegate->setModelData(editor, m_listModel, index);
        m_GroupView->closePersistentEditor(index);
    }
}

// The table's own edit triggers are off, so a sub-type editor opens only by this request from the
// delegate.
void Attendance_LeaveSetupWidget::openSubTypeEditor(int row, int column)
{
    m_ChirdView->openPersistentEditor(m_typeModel->index(row, column));
    m_ChirdView->setFocus();
}

void Attendance_LeaveSetupWidget::closeSubTypeEditor(int row, int column)
{
    // The table takes no focus, so a click beside the editor does not commit
    // it: what was typed is kept when the editor closes.
    const QModelIndex index = m_typeModel->index(row, column);
    // A close request for a row that no longer exists, or whose editor a reset has already closed,
    // is ignored.
    if (!index.isValid() || !m_ChirdView->isPersistentEditorOpen(index))
        return;
    if (QWidget *editor = m_ChirdView->indexWidget(index))
        m_typeDelegate->setModelData(editor, m_typeModel, index);
    m_ChirdView->closePersistentEditor(index);
}
