#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One stored security answer of the administrator: the number of its question
// (0 to 9) and the answer in its stored form, a salted hash like an account
// password, so that the answer cannot be read back from the database.
struct PwdSecurityItem
{
    int QuestionID = -1;
    QString Answer;

    // The item for a typed answer: its hash. The Answer stays empty when the
    // answer is empty or cannot be hashed.
    static PwdSecurityItem fromTyped(int questionId, const QString &typed);
    // Whether the typed answer is this item's answer (exact, case-sensitive).
    bool matches(const QString &typed) const;
};

// Access to TUserPwdSecurity, the administrator's two security answers, for
// one operation of its caller. Each call is one task on the "base" database
// thread, and the caller waits for it.
class KTUserPwdTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int QuestionCount = 10;
    // The registration stores two answers; the password reset asks both.
    static constexpr int AnswerCount = 2;

    explicit KTUserPwdTable(QObject *parent = nullptr);

    // Deletes every stored answer; false when the delete failed.
    bool clearAnswers();
    // Inserts the items in list order in one transaction; false, with nothing
    // of the list kept, when one of them could not be stored.
    bool insertAnswers(const QList<PwdSecurityItem> &items);
    // Appends the stored rows, in the order the table returns them, to the
    // object's list and returns the list; what the list held when the select
    // fails.
    QList<PwdSecurityItem> answers();

    // Whether the stored rows can drive a password reset: the first two name
    // questions 0 to 9 and hold an answer.
    static bool usableForReset(const QList<PwdSecurityItem> &items);

private:
    QList<PwdSecurityItem> m_items;
};
