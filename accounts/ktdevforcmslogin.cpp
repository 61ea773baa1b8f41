#include "accounts/ktdevforcmslogin.h"

KTDevForCMSLogin::KTDevForCMSLogin(QObject *parent)
    : QObject(parent)
{
}
