#include "accounts/securityquestions.h"

#include "core/languagetable.h"
#include "storage/ktuserpwdtable.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QString SecurityQuestions::text(int questionId)
{
    if (questionId < 0 || questionId >= KTUserPwdTable::QuestionCount)
        return QString();
    return LanguageTable::text(FirstQuestionText + questionId);
}

void SecurityQuestions::restrictAnswerField(QLineEdit *field)
{
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), field));
}
