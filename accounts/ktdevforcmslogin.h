#pragma once

#include <QObject>
#include <QString>

// One remembered device login of the login dialog's device page.
class KTDevForCMSLogin : public QObject
{
    Q_OBJECT
public:
    explicit KTDevForCMSLogin(QObject *parent = nullptr);

    qlonglong ID = 0;
    QString IP;
    QString newP2PID;
    QString User;
    // As typed; the table keeps it scrambled with the installation's key, and
    // only while RemeberPwd is set.
    QString Password;
    int Port = 0;
    int realport = -1;
    bool RemeberPwd = false;
    bool LastLogin = false;
};
