#pragma once

#include "widgets/dialogs/dialog_base.h"

#include <QModelIndex>
#include <QWidget>

#include <functional>

class CheckBoxTableView;
class QAction;
class QLineEdit;
class QPushButton;
class ktDevTreeView;
class ktTreeModelProxy;

// The groups tab of device management: the device hierarchy without channels
// (sorted by name, with a search field) on the left, the channels below the
// clicked node on the right. Five edit buttons (add and delete group; add,
// delete and synchronise channels) are built with their actions and kept
// hidden, so in use the tab shows groups and channels and the table's own row
// buttons act on single channels. Long work raises the page's shared waiting
// dialog through StartWaitForDialgRequest; the database's completion event
// closes it.
class widget_device_group : public QWidget
{
    Q_OBJECT
public:
    // Columns of the channel table.
    enum { ChannelNameSection = 3, OperationSection = 6 };

    explicit widget_device_group(QWidget *parent = nullptr);
    ~widget_device_group() override;

    // Runs a dialog content in a counted, modal frame with the title and
    // returns the frame's result; the content is freed afterwards. Tests
    // replace it.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

    ktDevTreeView *treeView() const { return m_pTreeView; }
    ktTreeModelProxy *treeProxy() const { return m_proxy; }
    CheckBoxTableView *channelTable() const { return m_chTableView; }
    QLineEdit *searchField() const { return m_SearchOrg; }
    QPushButton *addGroupButton() const { return m_pAddGroup; }
    QPushButton *deleteGroupButton() const { return m_pDeleteGroup; }
    QPushButton *synchronizeButton() const { return m_SynchronousBtn; }
    QPushButton *addChannelsButton() const { return m_addbtn; }
    QPushButton *deleteChannelsButton() const { return m_delbtn; }

public slots:
    // The tree shows what matches the search field's text (any case, as
    // typed), with the groups above it, all expanded.
    void SearchOrg();
    // The checked rows of the channel table are deleted after a confirmation
    // (602 when some play live or back, which closes their streams; else 604).
    void deleteCheckedChannels();
    // After a confirmation, each device of the checked rows takes the names
    // the client gives its checked channels.
    void synchronizeChannelNames();
    // The channel-add dialog.
    void addChannels();

signals:
    void updatachnTable(const QModelIndex &index);
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    int runDialog(QWidget *content, const QString &title);
    bool confirm(int textId, int titleId);
    bool tableHasCheckedRows() const;
    void emitWaitAtTable();
    // The channel table's column widths for its width and rows, once per turn.
    void scheduleColumnFit();
    void fitChannelColumns();

    ktTreeModelProxy *m_proxy = nullptr;
    QAction *m_searchAction = nullptr;
    QLineEdit *m_SearchOrg = nullptr;
    ktDevTreeView *m_pTreeView = nullptr;
    QPushButton *m_pAddGroup = nullptr;
    QPushButton *m_pDeleteGroup = nullptr;
    QPushButton *m_SynchronousBtn = nullptr;
    QPushButton *m_addbtn = nullptr;
    QPushButton *m_delbtn = nullptr;
    CheckBoxTableView *m_chTableView = nullptr;
    DialogRunner m_runDialog;
    bool m_columnFitPending = false;
};
