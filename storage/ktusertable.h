#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class KTUser;
class QSqlQuery;
class ktDataBase;

// Access to TUser, the client accounts. Every operation but deleteUser waits
// for its statement on "base"; every value is bound, none becomes SQL text.
// KTUser objects handed out are new and belong to the caller.
class KTUserTable : public QObject
{
    Q_OBJECT
public:
    explicit KTUserTable(QObject *parent = nullptr);
    ~KTUserTable() override;

    // Inserts the account (a password not yet hashed is hashed first) and sets
    // its ID; false, with ID 0, when the insert failed.
    bool insertUser(KTUser *user);
    int userCount();
    // Queued; always true.
    bool deleteUser(const QString &name);
    QList<KTUser *> getAllUsers();
    // Names of all accounts, most recent login first.
    QStringList getUserNames();
    QList<KTUser *> getUsers();
    KTUser *getAdminUser();
    // The account of that name whose password (as typed or scrambled) matches.
    KTUser *getUserByNameAndPassword(const QString &name, const QString &password);
    KTUser *getUserByName(const QString &name);
    bool updateUser(KTUser *user);
    bool saveAutoLogin(KTUser *user);

    // Checks the password and records the login; the account, or null.
    static KTUser *loginUser(const QString &name, const QString &password, bool autoLogin,
                             bool rememberPwd);
    // Start-up upgrade: adds the later right columns, granting them to everyone.
    static void repairUserTable(QSqlQuery *query);

private:
    enum ResultKind { InsertId = 0, Status = 1, AccountList = 3, OneAccount = 4, Names = 5 };

    // Runs a statement with bound values as a blocking task and reads its result.
    bool run(const QString &sql, const QVariantList &values, ResultKind kind);
    void readResult(QSqlQuery *query, bool ok, int kind);

    qint64 m_lastInsertId = 0;
    bool m_ok = false;
    QList<KTUser *> m_users;
    QStringList m_names;
    KTUser *m_user = nullptr;
};
