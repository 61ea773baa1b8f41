#include "storage/ktuserpwdtable.h"

#include "storage/accountpassword.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqltransactionguard.h"

#include <QSqlQuery>
#include <QVariant>

PwdSecurityItem PwdSecurityItem::fromTyped(int questionId, const QString &typed)
{
    PwdSecurityItem item;
    item.QuestionID = questionId;
    item.Answer = AccountPassword::hash(typed);
    return item;
}

bool PwdSecurityItem::matches(const QString &typed) const
{
    return AccountPassword::verify(typed, Answer);
}

KTUserPwdTable::KTUserPwdTable(QObject *parent)
    : QObject(parent)
{
}

bool KTUserPwdTable::clearAnswers()
{
    bool ok = false;
    const bool ran = DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        ok = db->isOpen() && db->exec(QStringLiteral("DELETE FROM TUserPwdSecurity"));
    });
    return ran && ok;
}

bool KTUserPwdTable::insertAnswers(const QList<PwdSecurityItem> &items)
{
    bool ok = false;
    const bool ran = DataBaseWrap::instance(QStringLiteral("base"))->sendSql([&](ktDataBase *db) {
        if (!db->isOpen())
            return;
        SqlTransactionGuard transaction(db);
        QList<qint64> inserted;
        ok = true;
        for (const PwdSecurityItem &item : items) {
            QSqlQuery query(db->db);
            query.prepare(QStringLiteral("INSERT INTO TUserPwdSecurity(QuestionID, Answer)"
                                         "VALUES(:QuestionID, :Answer)"));
            query.bindValue(0, item.QuestionID);
            query.bindValue(1, item.Answer);
            if (!db->exec(query)) {
                ok = false;
                break;
            }
            inserted.append(query.lastInsertId().toLongLong());
        }
        if (transaction.begun()) {
            if (ok)
                ok = transaction.commit();
            else
                transaction.rollback();
            return;
        }
        // Without a transaction the rows already written are taken out again,
        // so that a failure never leaves one answer of the two.
        if (!ok) {
            for (qint64 id : qAsConst(inserted)) {
                QSqlQuery remove(db->db);
                remove.prepare(QStringLiteral("DELETE FROM TUserPwdSecurity WHERE ID = ?"));
                remove.addBindValue(id);
                db->exec(remove);
            }
        }
    });
    return ran && ok;
}

QList<PwdSecurityItem> KTUserPwdTable::answers()
{
    DataBaseWrap::instance(QStringLiteral("base"))->sendSql([this](ktDataBase *db) {
        if (!db->isOpen() || !db->exec(QStringLiteral("SELECT QuestionID,Answer FROM TUserPwdSecurity ")))
            return;
        QSqlQuery *query = db->query();
        while (query->next()) {
            PwdSecurityItem item;
            bool numberOk = false;
            item.QuestionID = query->value(0).toInt(&numberOk);
            if (!numberOk || query->isNull(0))
                item.QuestionID = -1;
            item.Answer = query->value(1).toString();
            m_items.append(item);
        }
    });
    return m_items;
}

bool KTUserPwdTable::usableForReset(const QList<PwdSecurityItem> &items)
{
    if (items.size() < AnswerCount)
        return false;
    for (int i = 0; i < AnswerCount; ++i) {
        const PwdSecurityItem &item = items.at(i);
        if (item.QuestionID < 0 || item.QuestionID >= QuestionCount || item.Answer.isEmpty())
            return false;
    }
    return true;
}
