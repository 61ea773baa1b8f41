#include "accounts/ktdevforcmslogintable.h"

#include "accounts/ktdevforcmslogin.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/passwordcipher.h"

#include <QDebug>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

// The password kept scrambled, and only when it is to be filled in again; a
// password too long for that is not kept, and the entry then asks for it again.
QVariant storedLoginPassword(const KTDevForCMSLogin *login)
{
    if (login->Password.isEmpty() || !login->RemeberPwd)
        return QString(QLatin1String(""));
    const QString scrambled = encryptPasswordText(login->Password);
    if (scrambled.isNull()) {
        qWarning() << "device login history: password too long to keep, not remembered for" << login->IP;
        return QString(QLatin1String(""));
    }
    return scrambled;
}

void bindLogin(QSqlQuery &query, const KTDevForCMSLogin *login)
{
    query.bindValue(QStringLiteral(":IP"), login->IP);
    query.bindValue(QStringLiteral(":Port"), login->Port);
    query.bindValue(QStringLiteral(":User"), login->User);
    query.bindValue(QStringLiteral(":Password"), storedLoginPassword(login));
    query.bindValue(QStringLiteral(":RemeberPwd"), login->RemeberPwd);
    query.bindValue(QStringLiteral(":LastLogin"), login->LastLogin);
    query.bindValue(QStringLiteral(":newP2PID"), login->newP2PID);
    query.bindValue(QStringLiteral(":realport"), login->realport);
}

} // namespace

KTDevForCMSLoginTable::KTDevForCMSLoginTable(QObject *parent)
    : QObject(parent)
{
}

QList<KTDevForCMSLogin *> KTDevForCMSLoginTable::selectLogins()
{
    QList<KTDevForCMSLogin *> logins;
    QThread *target = thread();
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&logins, target](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.prepare(QStringLiteral("SELECT ID, IP, Port, User, Password, RemeberPwd, LastLogin, "
                                          "newP2PID ,realport FROM TDevForCMSLogin ORDER BY ID"))
            || !db->exec(query))
            return;
        while (query.next()) {
            auto *login = new KTDevForCMSLogin(nullptr);
            login->ID = query.value(0).toLongLong();
            login->IP = query.value(1).toString();
            login->Port = query.value(2).toInt();
            login->User = query.value(3).toString();
            // Rows written before passwords were scrambled still read as typed.
            login->Password = plainPasswordText(query.value(4).toString());
            login->RemeberPwd = query.value(5).toLongLong() != 0;
            login->LastLogin = query.value(6).toLongLong() != 0;
            login->newP2PID = query.value(7).toString();
            login->realport = query.value(8).isNull() ? -1 : query.value(8).toInt();
            login->moveToThread(target);
            logins.append(login);
        }
    });
    return logins;
}

bool KTDevForCMSLoginTable::insertLogin(KTDevForCMSLogin *login)
{
    if (login == nullptr)
        return false;
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([login, &ok](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral(
            "INSERT INTO TDevForCMSLogin(IP, Port, User, Password, RemeberPwd, LastLogin,newP2PID,realport) "
            "VALUES(:IP,:Port, :User, :Password, :RemeberPwd, :LastLogin,:newP2PID,:realport)"));
        bindLogin(query, login);
        ok = db->exec(query);
        if (ok)
            login->ID = query.lastInsertId().toLongLong();
    });
    return ok && login->ID > 0;
}

bool KTDevForCMSLoginTable::updateLogin(KTDevForCMSLogin *login)
{
    if (login == nullptr)
        return false;
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([login, &ok](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral(
            "UPDATE TDevForCMSLogin SET IP = :IP, Port = :Port, User = :User, Password = :Password, "
            "RemeberPwd = :RemeberPwd, LastLogin = :LastLogin, newP2PID = :newP2PID, realport =:realport "
            "WHERE ID = :ID"));
        bindLogin(query, login);
        query.bindValue(QStringLiteral(":ID"), login->ID);
        ok = db->exec(query);
    });
    return ok;
}

bool KTDevForCMSLoginTable::clearLastLogin()
{
    bool ok = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&ok](ktDataBase *db) {
        ok = db->exec(QStringLiteral("UPDATE TDevForCMSLogin SET LastLogin = 0"));
    });
    return ok;
}

void KTDevForCMSLoginTable::removeLogin(qlonglong id)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([id](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TDevForCMSLogin WHERE ID = :ID"));
        query.bindValue(QStringLiteral(":ID"), id);
        db->exec(query);
    });
}

void KTDevForCMSLoginTable::upgradeSchema(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    if (!query->exec(QStringLiteral("SELECT newP2PID FROM TDevForCMSLogin")))
        query->exec(QStringLiteral("ALTER TABLE TDevForCMSLogin ADD newP2PID TEXT"));
    if (!query->exec(QStringLiteral("SELECT realport FROM TDevForCMSLogin")))
        query->exec(QStringLiteral("ALTER TABLE TDevForCMSLogin ADD realport INTEGER"));
}
