/*
 * Builds a tree view with its own model, table, menu and view record, and takes the runners for
 * its dialogs. Ownership is split: the menu, model and table are children of the widget, while the
 * view record is deleted by the destructor.
 */
#include "preview/previewtreelist.h"

#include "preview/kttreeitem.h"
#include "preview/kttreeviewmodel.h"
#include "preview/kttreeviewtable.h"
#include "preview/ktview.h"

#include <QMenu>

previewtreelist::previewtreelist(QWidget *parent)
    : QTreeView(parent), viewRecord(new KTView), menu(new QMenu(this)), model(new ktTreeViewModel(this)),
      table(new KTTreeViewTable(this))
{
    // The view does not own a model set this way; being its child keeps the model alive long
    // enough.
    setModel(model);
}

previewtreelist::~previewtreelist()
{
    delete viewRecord;
}

QList<QAction *> previewtreelist::menuActions() const
{
    return {actionNew, actionNewGroup, actionAlter, actionDelete};
}

void previewtreelist::setNameRunner(NameRunner runner)
{
    nameRunner = std::move(runner);
}

void previewtreelist::setViewEditorRunner(ViewEditorRunner runner)
{
    viewEditorRunner = std::move(runner);
}

void previewtreelist::OnTriggeredNew() {}

void previewtreelist::OnTriggeredNewGroup() {}

void previewtreelist::OnTriggeredAlter() {}

void previewtreelist::OnTriggeredDelete() {}

// An item of a type other than 3 is deleted before the call returns, so the caller must not touch
// it afterwards.
void previewtreelist::addoralter(ktTreeItem *item, int type)
{
    if (type != 3)
        delete item;
}

void previewtreelist::onTreeClicked(const QModelIndex &index)
{
    Q_UNUSED(index)
}

void previewtreelist::onTreeDoubleClicked(const QModelIndex &index)
{
    Q_UNUSED(index)
}

void previewtreelist::contextMenuEvent(QContextMenuEvent *event)
{
    Q_UNUSED(event)
}

void previewtreelist::enableActionsFor(const QModelIndex &index)
{
    Q_UNUSED(index)
}

bool previewtreelist::runNameDialog(int titleId, const QString &current, qint64 parentId, QString &name)
{
    Q_UNUSED(titleId)
    Q_UNUSED(current)
    Q_UNUSED(parentId)
    Q_UNUSED(name)
    return false;
}

void previewtreelist::runViewEditor() {}

// Takes ownership of the item, which no longer exists after the call.
void previewtreelist::storeNewView(ktTreeItem *item)
{
    delete item;
}
