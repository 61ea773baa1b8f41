#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <functional>

class KTUser;

// The client accounts, as the account page lists them, and the account
// operations other parts call: loading at start-up, adding, logging in and
// switching the current user, deleting, and small look-ups.
//
// Passwords handed to these operations may be as typed or in scrambled form
// (encryptPasswordText); accounts keep only a salted hash.
class ktAccountTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { AccountDeletableRole = 257, AccountNotAdminRole = 258 };

    explicit ktAccountTableModel(QObject *parent = nullptr);
    ~ktAccountTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Start-up: lists the administrator and the other accounts and makes the
    // account of the latest login current (the administrator when none).
    void loadUsers();
    void reloadUsers();
    // Inserts the account; on success lists a copy of it. The caller keeps user.
    bool addUser(KTUser *user);
    void updateUserAt(int row, KTUser *user);
    void replaceUser(KTUser *user);
    // Deleting an account removes its log rows on the log database's thread:
    // the page waits (WaitingDialog) while logRemovalPending is true, until
    // userLogsRemoved.
    // Neither the administrator nor the account logged in now is deleted:
    // deleteUser answers false for their rows (and rows outside the list),
    // deleteCheckedUsers false, deleting nothing, when one of them is checked.
    bool deleteUser(int row);
    bool deleteCheckedUsers();
    // Whether the account may be deleted: not the administrator, not the
    // account logged in now. Only these rows offer a check box.
    bool isDeletable(const KTUser *user) const;
    bool hasCheckedRows() const;
    bool logRemovalPending() const { return m_pendingLogRemovals > 0; }
    // Logs the account in (name and password must match) and makes it current.
    // Switching to another account with confirm set while channels play live
    // first asks (UI text 1133); declining ends the switch with false,
    // agreeing stops and empties every live cell of those channels.
    bool switchUser(const QString &name, const QString &password, bool autoLogin, bool rememberPwd,
                    bool confirm);
    // Whether name and password are those of an account, without logging in:
    // for the lock panel and for checks before a login.
    bool checkPassword(const QString &name, const QString &password) const;
    // True when the remembered last-login password is still the account's password.
    bool isRememberedPasswordValid(KTUser *user) const;
    bool isDefaultPassword(KTUser *user) const { return isRememberedPasswordValid(user); }
    bool containsName(const QString &name) const;
    void userNames(QStringList &names) const;
    // The listed accounts' names by ID: whom the log searches name as the author of a row.
    QHash<qint64, QString> accountNames() const;
    // The administrator read afresh from TUser; the caller owns it; null when none.
    KTUser *adminUser() const;
    KTUser *findUserById(qint64 id) const;
    void loadOrdinaryUsers(QList<KTUser *> &users) const;
    void updateAutoLogin(KTUser *user);
    void setAllChecked(int checkState);
    void updateHeaderCheck();
    void refresh();
    void setSortProxy(QSortFilterProxyModel *proxy) { m_proxy = proxy; }
    QSortFilterProxyModel *sortProxy() const { return m_proxy; }
    const QList<KTUser *> &users() const { return m_users; }

    // Runs a dialog and returns its result; tests answer in place of the user.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }

signals:
    void dataChangeToheader(Qt::CheckState state);
    void curUserChangeSingal();
    // Every log row of the accounts deleted so far is gone.
    void userLogsRemoved();

private:
    void fillFromTable();
    void clearUsers();
    KTUser *userAt(const QModelIndex &index) const;
    static KTUser *currentUser();
    int runDialog(QWidget *content, const QString &title);
    // Stops the live cells of the channels that play live; false when the
    // user declined.
    bool stopLiveChannelsForSwitch();
    void removeUserLogs(qint64 userId, const QString &name);

    // The page's proxy, which goes with the page.
    QPointer<QSortFilterProxyModel> m_proxy;
    QStringList m_headers;
    QList<KTUser *> m_users;
    QStringList m_namesToRemove;
    DialogRunner m_runDialog;
    int m_pendingLogRemovals = 0;
};
