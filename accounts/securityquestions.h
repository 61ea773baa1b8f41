#pragma once

#include <QString>

class QLineEdit;

// The administrator's security questions, shared by the registration and the
// password reset: question n (0 to 9) is UI text 954 + n; the registration's
// first chooser offers 0 to 4 and its second 5 to 9, so the two differ.
namespace SecurityQuestions {

constexpr int FirstQuestionText = 954;
constexpr int PerChooser = 5;

// The question's text; empty for a number outside 0 to 9.
QString text(int questionId);
// Answers hold ASCII letters and digits only: the field refuses anything else.
void restrictAnswerField(QLineEdit *field);

} // namespace SecurityQuestions
