#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>

class AddCruiseTaskDialog;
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
    // The context menu's actions in menu order (New, New group, Alter,
    // Delete), enabled as the menu last prepared them.
    QList<QAction *> menuActions() const;
    QMenu *contextMenu() const { return menu; }
    // What the context menu does before it opens at a point of the viewport:
    // its actions then act on the item there (none for empty space).
    void prepareMenuAt(const QPoint &viewportPos);

    // How the name dialog and the view editor run; tests replace them. The
    // name runner gets the dialog's title id, the current name and the parent
    // id (the used names are the model's); it returns false when cancelled,
    // else true with the accepted name in name.
    using NameRunner = std::function<bool(int titleId, const QString &current, qint64 parentId, QString &name)>;
    void setNameRunner(NameRunner runner);
    // The view editor runner gets the editor, made on the view record and
    // wired to addoralter; the list frees the editor afterwards.
    using ViewEditorRunner = std::function<void(AddCruiseTaskDialog *editor)>;
    void setViewEditorRunner(ViewEditorRunner runner);
    KTView *viewRecordForEditor() const { return viewRecord; }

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
    // Stores a new view below the current item (types 1 and 2); frees it
    // when the tree does not take it.
    void storeNewView(ktTreeItem *item);
    void changeCurrentView(const ktTreeItem *changed);
    // The item and everything below it, the item first.
    static QList<ktTreeItem *> subtreeOf(ktTreeItem *item);
    // A copy for a dialog: the model's list stays the model's.
    QStringList usedNameTexts() const;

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
