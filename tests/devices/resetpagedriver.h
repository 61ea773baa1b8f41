#pragma once

// The password reset page (recoverPswUsePage) answered as an operator answers
// it: a mode chosen by its text, the new password typed twice, the mode's
// proof given (the answers of the questions shown, the certificate file, the
// super code), then OK.
#include "core/languagetable.h"
#include "services/devicepassword/recoverpswusepage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>

namespace ResetPageDriver {

// The proof a mode asks for; only the chosen mode's is read.
struct Proof
{
    // The answer typed for question n (1 to 3) that shows this text.
    std::function<QString(int n, const QString &question)> answer;
    QString certificateFile;
    QString superCode;
};

// The texts of the modes the page offers, each followed by "|".
inline QString offeredModes(const recoverPswUsePage *page)
{
    QString offered;
    const auto *modes = page->findChild<QComboBox *>(QStringLiteral("m_pModeCombo"));
    for (int i = 0; i < modes->count(); ++i)
        offered += modes->itemText(i) + QLatin1Char('|');
    return offered;
}

// The buttons of the page with this text (OK 754, Import 815) pressed.
inline void press(recoverPswUsePage *page, int textId)
{
    for (QPushButton *b : page->findChildren<QPushButton *>()) {
        if (b->text() == LanguageTable::text(textId))
            b->click();
    }
}

// Mode by its text id: 1931 the answers, 1932 the certificate, 1933 the
// super code. OK is not pressed yet.
inline void fill(recoverPswUsePage *page, int mode, const QString &password, const Proof &proof)
{
    auto *modes = page->findChild<QComboBox *>(QStringLiteral("m_pModeCombo"));
    modes->setCurrentIndex(modes->findText(LanguageTable::text(mode)));
    const QString field = QString::number(mode - 1930);
    page->findChild<QLineEdit *>(QStringLiteral("m_pNewPwdEdit") + field)->setText(password);
    page->findChild<QLineEdit *>(QStringLiteral("m_pComfirmPwdEdit") + field)->setText(password);
    if (mode == 1931) {
        for (int n = 1; n <= 3; ++n) {
            const QString number = QString::number(n);
            const auto *box = page->findChild<QComboBox *>(QStringLiteral("m_pQuesCombo") + number);
            page->findChild<QLineEdit *>(QStringLiteral("m_pAnswerEdit") + number)
                ->setText(proof.answer(n, box->currentText()));
        }
    } else if (mode == 1932) {
        const QString file = proof.certificateFile;
        page->setFileChooser([file] { return file; });
        press(page, 815);
    } else {
        page->findChild<QLineEdit *>(QStringLiteral("m_pSuperCodeEdit"))->setText(proof.superCode);
    }
}

} // namespace ResetPageDriver
