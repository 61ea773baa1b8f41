#include "accounts/widget_userlogin.h"

void Widget_UserLogin::openUrl(const QString &link)
{
    Q_UNUSED(link)
}

void Widget_UserLogin::OnPwdReset(ResultType result, QObject *object)
{
    Q_UNUSED(object)
    if (result == 1)
        m_passwordWasReset = true;
}
