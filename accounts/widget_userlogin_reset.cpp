#include "accounts/widget_userlogin.h"

#include "accounts/widget_resetpwd.h"
#include "core/languagetable.h"
#include "storage/ktuser.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QLabel>

void Widget_UserLogin::openUrl(const QString &link)
{
    Q_UNUSED(link)
    if (m_currentAccount == nullptr) {
        m_pLabTips->setText(LanguageTable::text(979));
        return;
    }
    if (!m_currentAccount->isAdmin()) {
        m_pLabTips->setText(LanguageTable::text(980));
        return;
    }
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    auto *content = new Widget_ResetPwd(this);
    int result = ResultCancelled;
    if (content->isResetPossible()) {
        connect(content, &Widget_ResetPwd::doneRequest, this, &Widget_UserLogin::OnPwdReset);
        result = Widget_ResetPwd::run(content, LanguageTable::text(981));
    } else {
        // Without both stored answers there is nothing to ask: refused rather
        // than a dialog that can never be passed.
        delete content;
        if (notices)
            notices->showResultMessage(LanguageTable::text(1020), NoticeKind::Failure);
    }
    if (result == ResultAccepted) {
        if (notices)
            notices->showMessage(LanguageTable::text(982), NoticeKind::Success);
    } else {
        qCDebug(lcPasswordReset) << tr("Password modification failed!");
    }
}

void Widget_UserLogin::OnPwdReset(ResultType result, QObject *object)
{
    Q_UNUSED(object)
    if (result == 1)
        m_passwordWasReset = true;
}
