#pragma once

#include <QModelIndex>
#include <QTreeView>

#include <functional>

class KTTreeViewTable;
class KTView;
class QAction;
class QActionGroup;
class QMenu;
class ktTreeItem;
class ktTreeViewModel;

// The custom preview groups in the live page's left panel: a tree of named
// groups and saved views, stored at once in the base database. Its context
// menu makes groups and views, renames and deletes them; a double click on a
// view asks the live page to show it.
class previewtreelist : public QTreeView
{
    Q_OBJECT
public:
    explicit previewtreelist(QWidget *parent = nullptr);
    ~previewtreelist() override;

    ktTreeViewModel *treeModel() const { return model; }
    // The item last clicked, double-clicked or acted on; null at first.
    ktTreeItem *currentTreeItem() const { return currentItem; }
    // What the context menu offers at a point of the viewport, as it would
    // open there (New, New group, Alter, Delete).
    QList<QAction *> menuActions() const;
    QMenu *contextMenu() const { return menu; }

    // How the name dialog and the view editor run; tests replace them. The
    // name runner gets the dialog's title id, the current name, the used
    // names and the parent id; it returns false when cancelled, else true with
    // the accepted name in name.
    using NameRunner = std::function<bool(int titleId, const QString &current, qint64 parentId, QString &name)>;
    void setNameRunner(NameRunner runner);
    using ViewEditorRunner = std::function<void(KTView *view)>;
    void setViewEditorRunner(ViewEditorRunner runner);

signals:
    void openview(ktTreeItem *item);

public slots:
    void OnTriggeredNew();
    void OnTriggeredNewGroup();
    void OnTriggeredAlter();
    void OnTriggeredDelete();
    // type 1 a new view from the view editor, 3 a changed view from it, 2 a
    // view of the live screen. The list takes items of types 1 and 2 (and
    // frees those the tree does not take); an item of type 3 stays the
    // caller's.
    void addoralter(ktTreeItem *item, int type);
    void onTreeClicked(const QModelIndex &index);
    void onTreeDoubleClicked(const QModelIndex &index);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Enables the four actions for what lies under index.
    void enableActionsFor(const QModelIndex &index);
    // Runs the name dialog; false when cancelled.
    bool runNameDialog(int titleId, const QString &current, qint64 parentId, QString &name);
    void runViewEditor();
    // Stores a new view below the current item (types 1 and 2).
    void storeNewView(ktTreeItem *item);

    KTView *viewRecord = nullptr;
    QActionGroup *actionGroup = nullptr;
    QMenu *menu = nullptr;
    QAction *actionNewGroup = nullptr;
    QAction *actionNew = nullptr;
    QAction *actionAlter = nullptr;
    QAction *actionDelete = nullptr;
    ktTreeViewModel *model = nullptr;
    ktTreeItem *currentItem = nullptr;
    KTTreeViewTable *table = nullptr;
    QModelIndex menuIndex;
    NameRunner nameRunner;
    ViewEditorRunner viewEditorRunner;
};
