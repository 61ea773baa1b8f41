#include "storage/ktusertable.h"

#include "storage/accountpassword.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/passwordcipher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

const char kAccountColumns[] =
    "select ID, Name, Password, Type,LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, "
    "LocalRecScheOP, AlarmConfig, GetReportOP,AutoLogin, RememberPwd, PwdLength, LastLoginPwd, "
    "VehicleOP, FaceOP ,AISearchOP ,DataAnalyzeOP,TopologyOP,AttendanceOP ,AISceneOP ,AIConfigOP from TUser ";

QString accountSelect(const char *where)
{
    return QLatin1String(kAccountColumns) + QLatin1String(where);
}

bool userFlag(const QVariant &value)
{
    return !value.isNull() && value.toLongLong() != 0;
}

KTUser *accountFromRow(const QSqlQuery &query)
{
    auto *user = new KTUser(nullptr);
    user->ID = query.value(0).toLongLong();
    user->Name = query.value(1).toString();
    user->Password = query.value(2).toString();
    user->Type = static_cast<quint8>(query.value(3).toUInt());
    user->LoginTimes = query.value(4).toULongLong();
    user->LastLoginTime = query.value(5).toString();
    user->DeviceOP = userFlag(query.value(6));
    user->GroupOP = userFlag(query.value(7));
    user->LogOP = userFlag(query.value(8));
    user->EmapOP = userFlag(query.value(9));
    user->LocalRecScheOP = userFlag(query.value(10));
    user->AlarmConfig = userFlag(query.value(11));
    user->GetReportOP = userFlag(query.value(12));
    user->AutoLogin = userFlag(query.value(13));
    user->RememberPwd = userFlag(query.value(14));
    user->PwdLength = query.value(15).toInt();
    user->LastLoginPwd = query.value(16).toString();
    user->VehicleOP = userFlag(query.value(17));
    user->FaceOP = userFlag(query.value(18));
    user->AISearchOP = userFlag(query.value(19));
    user->DataAnalyzeOP = userFlag(query.value(20));
    user->TopologyOP = userFlag(query.value(21));
    user->AttendanceOP = userFlag(query.value(22));
    user->AISceneOP = userFlag(query.value(23));
    user->AIConfigOP = userFlag(query.value(24));
    return user;
}

// A password given in any other form than the stored hash is hashed now.
void hashPasswordIfNeeded(KTUser *user)
{
    if (!user->Password.isEmpty() && !AccountPassword::isHash(user->Password)) {
        const int length = user->PwdLength;
        user->setPassword(user->Password);
        if (length > 0)
            user->PwdLength = length;
    }
}

QVariant boundText(const QString &value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

} // namespace

KTUserTable::KTUserTable(QObject *parent)
    : QObject(parent)
{
}

KTUserTable::~KTUserTable() = default;

bool KTUserTable::run(const QString &sql, const QVariantList &values, ResultKind kind)
{
    m_ok = false;
    m_user = nullptr;
    QThread *target = thread();
    bool ran = false;
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        ran = true;
        QSqlQuery query(db->db);
        bool ok = db->isOpen() && query.prepare(sql);
        if (ok) {
            for (const QVariant &value : values)
                query.addBindValue(value);
            ok = db->exec(query);
        }
        readResult(&query, ok, kind);
        for (KTUser *user : qAsConst(m_users))
            user->moveToThread(target);
        if (m_user != nullptr)
            m_user->moveToThread(target);
    });
    return ran && m_ok;
}

void KTUserTable::readResult(QSqlQuery *query, bool ok, int kind)
{
    switch (kind) {
    case InsertId:
        m_ok = ok;
        m_lastInsertId = ok ? query->lastInsertId().toLongLong() : 0;
        break;
    case Status:
        m_ok = ok;
        break;
    case AccountList:
        m_ok = ok;
        m_users.clear();
        while (ok && query->next())
            m_users.append(accountFromRow(*query));
        break;
    case OneAccount:
        if (ok && query->next()) {
            m_ok = true;
            m_user = accountFromRow(*query);
        }
        break;
    case Names:
        m_ok = ok;
        m_names.clear();
        while (ok && query->next())
            m_names.append(query->value(0).toString());
        break;
    default:
        break;
    }
}

bool KTUserTable::insertUser(KTUser *user)
{
    if (user == nullptr)
        return false;
    hashPasswordIfNeeded(user);
    const QVariantList values = {
        boundText(user->Name), boundText(user->Password), int(user->Type), user->LoginTimes, boundText(user->LastLoginTime),
        int(user->DeviceOP), int(user->GroupOP), int(user->LogOP), int(user->EmapOP),
        int(user->LocalRecScheOP), int(user->AlarmConfig), int(user->GetReportOP), int(user->AutoLogin),
        user->PwdLength, boundText(user->LastLoginPwd), int(user->VehicleOP), int(user->FaceOP),
        int(user->AISearchOP), int(user->DataAnalyzeOP), int(user->TopologyOP), int(user->AttendanceOP),
        int(user->AISceneOP), int(user->AIConfigOP)};
    const bool ok = run(QStringLiteral(
        "INSERT INTO TUser(Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, "
        "LocalRecScheOP, AlarmConfig, GetReportOP,AutoLogin, PwdLength, LastLoginPwd, VehicleOP, FaceOP "
        ",AISearchOP ,DataAnalyzeOP,TopologyOP,AttendanceOP ,AISceneOP ,AIConfigOP) VALUES(?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), values, InsertId);
    user->ID = ok ? m_lastInsertId : 0;
    return ok;
}

int KTUserTable::userCount()
{
    if (!run(QStringLiteral("select Name from TUser order by LastLoginTime desc;"), {}, Names))
        return 0;
    return m_names.size();
}

bool KTUserTable::deleteUser(const QString &name)
{
    DataBaseWrap::instance(QStringLiteral("base"))->postSql([name](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.prepare(QStringLiteral("DELETE FROM TUser WHERE Name = ?"));
        query.addBindValue(name);
        db->exec(query);
    });
    return true;
}

QList<KTUser *> KTUserTable::getAllUsers()
{
    if (!run(accountSelect("where Type = 0 or Type = 1;"), {}, AccountList))
        return {};
    const QList<KTUser *> result = m_users;
    m_users.clear();
    return result;
}

QStringList KTUserTable::getUserNames()
{
    if (!run(QStringLiteral("select Name from TUser order by LastLoginTime desc;"), {}, Names))
        return {};
    return m_names;
}

QList<KTUser *> KTUserTable::getUsers()
{
    if (!run(accountSelect("where Type = 1 "), {}, AccountList))
        return {};
    const QList<KTUser *> result = m_users;
    m_users.clear();
    return result;
}

KTUser *KTUserTable::getAdminUser()
{
    return run(accountSelect("where Type=0;"), {}, OneAccount) ? m_user : nullptr;
}

KTUser *KTUserTable::getUserByNameAndPassword(const QString &name, const QString &password)
{
    // The name selects the row; the password is checked against its hash here,
    // as a salted hash cannot be matched in SQL.
    KTUser *user = getUserByName(name);
    if (user == nullptr)
        return nullptr;
    if (!user->checkPassword(password)) {
        delete user;
        return nullptr;
    }
    return user;
}

KTUser *KTUserTable::getUserByName(const QString &name)
{
    return run(accountSelect("where Name=?;"), {name}, OneAccount) ? m_user : nullptr;
}

bool KTUserTable::updateUser(KTUser *user)
{
    if (user == nullptr)
        return false;
    hashPasswordIfNeeded(user);
    const QVariantList values = {
        boundText(user->Password), user->LoginTimes, boundText(user->LastLoginTime), int(user->DeviceOP),
        int(user->GroupOP), int(user->LogOP), int(user->EmapOP), int(user->LocalRecScheOP),
        int(user->AlarmConfig), int(user->GetReportOP), int(user->AutoLogin), int(user->RememberPwd),
        user->PwdLength, boundText(user->LastLoginPwd), boundText(user->Name), int(user->VehicleOP),
        int(user->FaceOP), int(user->AISearchOP), int(user->DataAnalyzeOP), int(user->TopologyOP),
        int(user->AttendanceOP), int(user->AISceneOP), int(user->AIConfigOP), user->ID};
    return run(QStringLiteral(
        "UPDATE TUser SET Password = ?,LoginTimes = ?, LastLoginTime = ?,DeviceOP = ?, GroupOP = ?, "
        "LogOP = ?,EmapOP = ?, LocalRecScheOP = ?, AlarmConfig = ?, GetReportOP = ?,AutoLogin = ?, "
        "RememberPwd = ?, PwdLength = ?, LastLoginPwd = ?, Name = ? ,VehicleOP = ?,FaceOP = ?,AISearchOP = "
        "?,DataAnalyzeOP = ?,TopologyOP = ?,AttendanceOP = ?,AISceneOP = ?,AIConfigOP = ? WHERE ID = ? "),
        values, Status);
}

bool KTUserTable::saveAutoLogin(KTUser *user)
{
    if (user == nullptr)
        return false;
    return run(QStringLiteral("UPDATE TUser SET  AutoLogin = ? WHERE ID = ? "),
               {int(user->AutoLogin), user->ID}, Status);
}

KTUser *KTUserTable::loginUser(const QString &name, const QString &password, bool autoLogin,
                               bool rememberPwd)
{
    KTUserTable table(nullptr);
    KTUser *found = table.getUserByNameAndPassword(name, password);
    if (found == nullptr)
        return nullptr;
    auto *user = new KTUser(*found);
    delete found;
    const QString plain = KTUser::typedPassword(password);
    // An account still in the older scrambled form gets its hash now.
    if (!AccountPassword::isHash(user->Password)) {
        user->Password = AccountPassword::hash(plain);
        user->PwdLength = plain.size();
    }
    user->LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    user->LoginTimes += 1;
    user->AutoLogin = autoLogin;
    user->RememberPwd = rememberPwd;
    // Kept scrambled only while the operator asks to remember it, so that the
    // login dialog can fill it in again; cleared otherwise. Empty as well when
    // the password is too long to be kept that way.
    user->LastLoginPwd = rememberPwd ? encryptPasswordText(plain) : QString();
    table.updateUser(user);
    return user;
}

void KTUserTable::repairUserTable(QSqlQuery *query)
{
    if (query == nullptr)
        return;
    static const char *const columns[] = {"AISearchOP", "DataAnalyzeOP", "TopologyOP",
                                          "AttendanceOP", "AISceneOP", "AIConfigOP"};
    for (const char *column : columns) {
        const QString name = QLatin1String(column);
        if (query->exec(QStringLiteral("SELECT %1 FROM TUser").arg(name)))
            continue;
        if (query->exec(QStringLiteral("ALTER TABLE TUser ADD %1 INTEGER").arg(name)))
            query->exec(QStringLiteral("UPDATE TUser SET %1 = 1").arg(name));
    }
}
