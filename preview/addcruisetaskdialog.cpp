/*
 * Creates the dialog's child widgets and stores what callers hand over: the view, the taken names,
 * the layout index and the task mode. Saving reports back through doneRequest() with result 1 and
 * the view given at construction. The tree class passes its menu and mouse events straight on to
 * QTreeView and keeps a pointer to a proxy model.
 */
#include "preview/addcruisetaskdialog.h"

#include "preview/ktview.h"
#include "preview/ktviewscreen.h"

#include <QLineEdit>

CruiseTaskTree::CruiseTaskTree(QWidget *parent) : QTreeView(parent) {}
void CruiseTaskTree::setProxyModel(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
bool CruiseTaskTree::prepareMenu(const QModelIndex &) { return false; }
void CruiseTaskTree::contextMenuEvent(QContextMenuEvent *event) { QTreeView::contextMenuEvent(event); }
void CruiseTaskTree::mousePressEvent(QMouseEvent *event) { QTreeView::mousePressEvent(event); }
void CruiseTaskTree::mouseMoveEvent(QMouseEvent *event) { QTreeView::mouseMoveEvent(event); }

AddCruiseTaskDialog::AddCruiseTaskDialog(KTView *view, QWidget *parent)
    : Widget_DialogBase(parent), m_view(view)
{
    // The edits and the tree take the dialog as parent, so Qt deletes them with it.
    m_pEditName = new QLineEdit(this);
    m_pEditTime = new QLineEdit(this);
    m_pViewScreen = new KTViewScreen(this);
    m_pTreeView = new CruiseTaskTree(this);
}
AddCruiseTaskDialog::~AddCruiseTaskDialog() = default;
void AddCruiseTaskDialog::setTakenNames(const QStringList &names) { m_takenNames = names; }
void AddCruiseTaskDialog::setViewMode() { m_taskMode = false; }
bool AddCruiseTaskDialog::hasChanges() const { return false; }
void AddCruiseTaskDialog::Init() {}
void AddCruiseTaskDialog::InitParam() {}
void AddCruiseTaskDialog::showLayoutMenu() {}
void AddCruiseTaskDialog::switchScreenLayout(int index) { m_layoutIndex = index; }
void AddCruiseTaskDialog::OnSaveBtnClick() { emit doneRequest(ResultType(1), m_view); }
void AddCruiseTaskDialog::OnCancelBtnClick() {}
void AddCruiseTaskDialog::mainStreamAll() {}
void AddCruiseTaskDialog::subStreamAll() {}
void AddCruiseTaskDialog::chooseLayoutFor(int) {}
void AddCruiseTaskDialog::buildForm() {}
