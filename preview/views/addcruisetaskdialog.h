#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QPoint>
#include <QStringList>
#include <QTreeView>
#include <QVector>

class KTView;
class KTViewScreen;
class KTVideoScreenLayoutMenu;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPixmap;
class QSortFilterProxyModel;
class QToolButton;
class SSToolButton;
class ktTreeItem;
class ktTreeModelProxy;

// The builder's tree of groups and channels: the drag source of the view
// editor screen, with a stream menu for a group's channels.
class CruiseTaskTree : public QTreeView
{
    Q_OBJECT
public:
    explicit CruiseTaskTree(QWidget *parent = nullptr);
    ~CruiseTaskTree() override;

    void setProxyModel(QSortFilterProxyModel *proxy);
    QAction *mainStreamAction() const { return m_mainAll; }
    QAction *subStreamAction() const { return m_subAll; }
    // Enables the two entries for the group at the proxy index, as the menu
    // does before it opens; false when the index gets no menu.
    bool prepareMenu(const QModelIndex &proxyIndex);
    QMenu *groupMenu() const { return m_menu; }
    // The tree index behind a row of this view.
    QModelIndex treeIndex(const QModelIndex &viewIndex) const;
    // The payload and picture of a drag started from the row at position;
    // null when no row is there. The caller owns the payload.
    QMimeData *dragDataAt(const QPoint &position, QPixmap *picture) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QSortFilterProxyModel *m_proxy = nullptr;
    QActionGroup *m_actions = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_mainAll = nullptr;
    QAction *m_subAll = nullptr;
    QPoint m_pressPos;
    // A left press arms one drag; the drag disarms it.
    bool m_dragArmed = false;
};

// Builds or edits one saved view: name, split layout, the channel and stream
// of each window and, for a tour task, the dwell time. Ends with result 1 and
// the view record (written in place) or -1.
class AddCruiseTaskDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit AddCruiseTaskDialog(KTView *view, QWidget *parent = nullptr);
    ~AddCruiseTaskDialog() override;

    void setTakenNames(const QStringList &names);
    // Hides the dwell time and leaves tour-task mode; before showing.
    void setViewMode();
    bool hasChanges() const;
    // Tests answer the Cancel question here.
    void setDialogRunner(const DialogRunner &runner) { m_runner = runner; }

    KTView *view() const { return m_view; }
    int layoutIndex() const { return m_layoutIndex; }
    KTViewScreen *viewScreen() const { return m_pViewScreen; }
    CruiseTaskTree *taskTree() const { return m_pTreeView; }
    QLineEdit *nameEdit() const { return m_pEditName; }
    QLineEdit *timeEdit() const { return m_pEditTime; }
    KTVideoScreenLayoutMenu *layoutMenu() const { return m_layoutMenu; }
    QToolButton *saveButton() const { return m_pBtnSave; }
    QToolButton *cancelButton() const { return m_pBtnCancel; }
    bool isTaskMode() const { return m_taskMode; }

signals:
    // View mode: type 1 a new view, which the receiver takes; 3 a changed
    // view, which the receiver only reads (the dialog frees it afterwards).
    void sigInform(ktTreeItem *item, int type);

public slots:
    void Init();
    void InitParam();
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnSaveBtnClick();
    void OnCancelBtnClick();
    void mainStreamAll();
    void subStreamAll();

private slots:
    void chooseLayoutFor(int chCount);

private:
    void buildForm();
    void setStreamOfGroup(qulonglong streamType);
    void refuse(int textId);

    QFrame *m_pFramCtr = nullptr;
    QLabel *m_pLanName = nullptr;
    QLineEdit *m_pEditName = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLineEdit *m_pEditTime = nullptr;
    SSToolButton *m_pBtnLayout = nullptr;
    CruiseTaskTree *m_pTreeView = nullptr;
    KTViewScreen *m_pViewScreen = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
    QToolButton *m_pBtnSave = nullptr;
    KTVideoScreenLayoutMenu *m_layoutMenu = nullptr;
    KTView *m_view = nullptr;
    ktTreeItem *m_viewNode = nullptr;
    QStringList m_takenNames;
    int m_layoutIndex = 1;
    QVector<int> m_windowCounts;
    ktTreeModelProxy *m_proxy = nullptr;
    bool m_taskMode = true;
    int m_informType = 0;
    DialogRunner m_runner;
};
