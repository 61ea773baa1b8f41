#include "preview/views/previewtreelist.h"

#include "core/languagetable.h"
#include "preview/views/addcruisetaskdialog.h"
#include "preview/views/ktchangegroupname.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/kttreeviewmodel.h"
#include "preview/views/kttreeviewtable.h"
#include "preview/views/ktview.h"
#include "preview/views/treenameentry.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Where a new group goes when the menu opened over empty space: the first
// top-level group that the base database brings.
constexpr qint64 defaultGroupId = 1;

constexpr int titleNewGroup = 1370;
constexpr int titleNewView = 1369;
constexpr int titleRenameGroup = 144;
constexpr int titleViewEditor = 553;

bool isGroup(const ktTreeItem *item)
{
    return item->type == 1;
}

bool runNameDialogFor(int titleId, const QString &current, qint64 parentId,
                      const QList<TreeNameEntry *> &usedNames, QString &name)
{
    auto *content = new KTChangeGroupName(current);
    // The dialog appends to its list on acceptance; it gets copies so that
    // the model's list changes only when the list view decides.
    for (const TreeNameEntry *entry : usedNames)
        content->usedNames.append(new TreeNameEntry(*entry));
    content->setParentId(parentId);
    Dialog_Base dialog(content, LanguageTable::text(titleId), nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    const int result = dialog.exec();
    qDeleteAll(content->usedNames);
    content->usedNames.clear();
    if (result == ResultCancelled)
        return false;
    name = content->name();
    return true;
}

} // namespace

previewtreelist::previewtreelist(QWidget *parent)
    : QTreeView(parent)
{
    model = new ktTreeViewModel(this);
    setModel(model);
    table = new KTTreeViewTable(this);
    viewRecord = new KTView;
    actionGroup = new QActionGroup(this);
    menu = new QMenu(this);
    actionNewGroup = new QAction(LanguageTable::text(1370), actionGroup);
    actionNew = new QAction(LanguageTable::text(1369), actionGroup);
    actionAlter = new QAction(LanguageTable::text(1371), actionGroup);
    actionDelete = new QAction(LanguageTable::text(54), actionGroup);
    // The group only owns the actions; none of them is checkable.
    actionGroup->setExclusive(false);
    menu->addAction(actionNew);
    menu->addAction(actionNewGroup);
    menu->addAction(actionAlter);
    menu->addAction(actionDelete);
    enableActionsFor(QModelIndex());

    expandAll();

    connect(actionNew, &QAction::triggered, this, &previewtreelist::OnTriggeredNew);
    connect(actionNewGroup, &QAction::triggered, this, &previewtreelist::OnTriggeredNewGroup);
    connect(actionAlter, &QAction::triggered, this, &previewtreelist::OnTriggeredAlter);
    connect(actionDelete, &QAction::triggered, this, &previewtreelist::OnTriggeredDelete);
    connect(this, &QAbstractItemView::clicked, this, &previewtreelist::onTreeClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &previewtreelist::onTreeDoubleClicked);
}

previewtreelist::~previewtreelist()
{
    delete viewRecord;
}

QList<QAction *> previewtreelist::menuActions() const
{
    return {actionNew, actionNewGroup, actionAlter, actionDelete};
}

void previewtreelist::prepareMenuAt(const QPoint &viewportPos)
{
    menuIndex = indexAt(viewportPos);
    enableActionsFor(menuIndex);
}

void previewtreelist::setNameRunner(NameRunner runner)
{
    nameRunner = std::move(runner);
}

void previewtreelist::setViewEditorRunner(ViewEditorRunner runner)
{
    viewEditorRunner = std::move(runner);
}

void previewtreelist::contextMenuEvent(QContextMenuEvent *event)
{
    prepareMenuAt(event->pos());
    menu->popup(viewport()->mapToGlobal(event->pos()));
}

void previewtreelist::enableActionsFor(const QModelIndex &index)
{
    const ktTreeItem *item = model->itemOf(index);
    bool newView = false;
    bool newGroup = true;
    bool alter = false;
    bool remove = false;
    // Top-level groups are fixed: they are neither renamed nor deleted, and
    // views are made in the groups below them.
    if (item != nullptr && isGroup(item) && item->ParentID != 0) {
        newView = true;
        alter = true;
        remove = true;
    } else if (item != nullptr && !isGroup(item)) {
        newGroup = false;
        alter = true;
        remove = true;
    }
    actionNew->setEnabled(newView);
    actionNewGroup->setEnabled(newGroup);
    actionAlter->setEnabled(alter);
    actionDelete->setEnabled(remove);
}

void previewtreelist::onTreeClicked(const QModelIndex &index)
{
    if (ktTreeItem *item = model->itemOf(index))
        currentItem = item;
}

void previewtreelist::onTreeDoubleClicked(const QModelIndex &index)
{
    ktTreeItem *item = model->itemOf(index);
    if (item == nullptr)
        return;
    currentItem = item;
    if (!isGroup(item))
        emit openview(item);
}

void previewtreelist::OnTriggeredNewGroup()
{
    auto *group = new ktTreeItem;
    group->type = 1;
    group->ScreenIndex = 0;
    group->ParentID = defaultGroupId;
    if (ktTreeItem *under = model->itemOf(menuIndex)) {
        currentItem = under;
        group->ParentID = under->ID;
    }
    QString name;
    if (!runNameDialog(titleNewGroup, QString(), group->ParentID, name)) {
        delete group;
        return;
    }
    group->Name = name;
    // A group whose parent is gone would get a row nobody ever sees.
    if (!model->applyChange(group, ktTreeViewModel::Added)) {
        delete group;
        return;
    }
    model->usedNames.append(new TreeNameEntry{group->Name, group->ParentID});
    table->insertGroup(group);
    expandAll();
}

void previewtreelist::OnTriggeredNew()
{
    ktTreeItem *under = model->itemOf(menuIndex);
    if (under == nullptr)
        return;
    currentItem = under;
    // An empty name makes the editor report a new view.
    viewRecord->Name.clear();
    viewRecord->cells.clear();
    viewRecord->takenNames = usedNameTexts();
    runViewEditor();
}

void previewtreelist::OnTriggeredAlter()
{
    ktTreeItem *item = model->itemOf(menuIndex);
    if (item == nullptr)
        return;
    currentItem = item;
    if (!isGroup(item)) {
        viewRecord->Name = item->Name;
        viewRecord->ID = item->ID;
        viewRecord->ScreenIndex = item->ScreenIndex;
        viewRecord->cells = item->cells;
        viewRecord->takenNames = usedNameTexts();
        runViewEditor();
        return;
    }
    QString name;
    if (!runNameDialog(titleRenameGroup, item->Name, item->ParentID, name))
        return;
    model->removeName(item->ParentID, item->Name);
    model->usedNames.append(new TreeNameEntry{name, item->ParentID});
    item->Name = name;
    model->applyChange(item, ktTreeViewModel::Changed);
    table->updateGroup(item);
    expandAll();
}

void previewtreelist::OnTriggeredDelete()
{
    ktTreeItem *item = model->itemOf(menuIndex);
    if (item == nullptr)
        return;
    currentItem = item;
    // Everything below a deleted group goes with it: rows, cells and names.
    const QList<ktTreeItem *> gone = subtreeOf(item);
    QList<qint64> ids;
    for (const ktTreeItem *node : gone) {
        model->removeName(node->ParentID, node->Name);
        if (node->ID > 0)
            ids.append(node->ID);
    }
    model->applyChange(item, ktTreeViewModel::Removed);
    if (!ids.isEmpty())
        table->deleteGroups(ids);
    // New views must not go below a group that is no longer shown.
    if (gone.contains(currentItem))
        currentItem = nullptr;
    menuIndex = QModelIndex();
    expandAll();
}

void previewtreelist::addoralter(ktTreeItem *item, int type)
{
    if (item == nullptr)
        return;
    switch (type) {
    case 1:
        storeNewView(item);
        break;
    case 2: {
        if (currentItem == nullptr || currentItem->ID == 0 || !isGroup(currentItem)) {
            if (Model_MsgHelper *notices = Model_MsgHelper::instance())
                notices->showMessage(LanguageTable::text(196), NoticeKind::Failure);
            delete item;
            return;
        }
        QString name;
        // The name asked for is the new view's, not a group's.
        if (!runNameDialog(titleNewView, QString(), currentItem->ParentID, name)) {
            delete item;
            return;
        }
        item->Name = name;
        storeNewView(item);
        break;
    }
    case 3:
        changeCurrentView(item);
        break;
    default:
        return;
    }
    expandAll();
}

void previewtreelist::storeNewView(ktTreeItem *item)
{
    if (currentItem == nullptr) {
        delete item;
        return;
    }
    item->type = 0;
    item->ParentID = currentItem->ID;
    if (!model->applyChange(item, ktTreeViewModel::Added)) {
        delete item;
        return;
    }
    model->usedNames.append(new TreeNameEntry{item->Name, item->ParentID});
    // The cell rows name the new row's ID.
    if (table->insertGroup(item))
        table->insertChannels(item);
}

void previewtreelist::changeCurrentView(const ktTreeItem *changed)
{
    if (currentItem == nullptr || isGroup(currentItem))
        return;
    model->removeName(currentItem->ParentID, currentItem->Name);
    model->usedNames.append(new TreeNameEntry{changed->Name, currentItem->ParentID});
    currentItem->Name = changed->Name;
    currentItem->ScreenIndex = changed->ScreenIndex;
    currentItem->cells = changed->cells;
    model->applyChange(currentItem, ktTreeViewModel::Changed);
    table->updateGroup(currentItem);
    table->replaceChannels(currentItem);
}

bool previewtreelist::runNameDialog(int titleId, const QString &current, qint64 parentId, QString &name)
{
    if (nameRunner)
        return nameRunner(titleId, current, parentId, name);
    return runNameDialogFor(titleId, current, parentId, model->usedNames, name);
}

void previewtreelist::runViewEditor()
{
    auto *editor = new AddCruiseTaskDialog(viewRecord);
    editor->setViewMode();
    connect(editor, &AddCruiseTaskDialog::sigInform, this, &previewtreelist::addoralter);
    if (viewEditorRunner) {
        viewEditorRunner(editor);
        delete editor;
        return;
    }
    Dialog_Base dialog(editor, LanguageTable::text(titleViewEditor), nullptr, true, 0);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
}

QList<ktTreeItem *> previewtreelist::subtreeOf(ktTreeItem *item)
{
    QList<ktTreeItem *> nodes{item};
    for (int i = 0; i < nodes.size(); ++i)
        nodes.append(nodes.at(i)->children);
    return nodes;
}

QStringList previewtreelist::usedNameTexts() const
{
    QStringList names;
    for (const TreeNameEntry *entry : qAsConst(model->usedNames))
        names.append(entry->name);
    return names;
}
