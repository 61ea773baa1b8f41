#pragma once

#include "core/noticekind.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QPointer>

#include <functional>

class AccountCheckBoxTableView;
class KTUser;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class TableViewSortProxy;
class WaitingDialog;
class ktAccountTableModel;

// The account page: the client accounts, which the administrator adds,
// edits and deletes (with their channel rights and log rows). An ordinary
// account sees only itself and may only edit itself.
class Widget_Account_Table : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Table(QWidget *parent = nullptr);
    ~Widget_Account_Table() override;

    // Runs a dialog content in a counted, modal, stay-on-top frame with the
    // title and returns the frame's result (0 for yes of a confirm box, 0 for
    // a saved account). Tests answer in place of the user.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    // Makes the content of the account dialog: add mode (no account, row -1)
    // or the account of that model row. Tests put a content of their own.
    using AccountDialogFactory = std::function<QWidget *(bool addMode, KTUser *account, int row)>;
    void setAccountDialogFactory(const AccountDialogFactory &factory) { m_makeAccountDialog = factory; }

    AccountCheckBoxTableView *accountTable() const { return tableView; }
    TableViewSortProxy *sortProxy() const { return m_proxy; }
    QPushButton *addButton() const { return m_pBtnAdd; }
    QPushButton *deleteButton() const { return m_pBtnDel; }
    // The busy dialog shown while deleted accounts' log rows are removed.
    WaitingDialog *waitingDialog() const;

public slots:
    void OnAddBtnClicked();
    // Add and delete are the administrator's.
    void CheckUserRights();
    // Deletes the checked accounts once the operator agreed.
    void OnDelBtnClicked();
    // The row buttons of a view row: edit its account, or delete it once the
    // operator agreed.
    void modifyRow(int viewRow);
    void delChnRow(int viewRow);

signals:
    // A deletion waits for its log rows: the busy dialog centred on that
    // global point until they are gone.
    void StartWaitForDialgRequest(int x, int y);

private slots:
    void startWaitForDialg(int x, int y);
    void stopWaitForDialg();

private:
    void buildForm();
    int runDialog(QWidget *content, const QString &title);
    QWidget *makeAccountDialog(bool addMode, KTUser *account, int row);
    void showNotice(int textId, NoticeKind kind);
    void enableDeviceTree();
    void emitWaitRequest();

    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    QPushButton *m_pBtnDel = nullptr;
    AccountCheckBoxTableView *tableView = nullptr;

    ktAccountTableModel *m_model = nullptr;
    TableViewSortProxy *m_proxy = nullptr;
    QPointer<WaitingDialog> m_waitingDialog;
    DialogRunner m_runDialog;
    AccountDialogFactory m_makeAccountDialog;
};
