#pragma once

#include <QList>
#include <QObject>

class KTDevForCMSLogin;
class QSqlQuery;

// Access to TDevForCMSLogin, the device-login history. Blocking except remove.
class KTDevForCMSLoginTable : public QObject
{
    Q_OBJECT
public:
    explicit KTDevForCMSLoginTable(QObject *parent = nullptr);

    // Every row in ID order; the caller owns the records.
    QList<KTDevForCMSLogin *> selectLogins();
    bool insertLogin(KTDevForCMSLogin *login);
    bool updateLogin(KTDevForCMSLogin *login);
    bool clearLastLogin();
    void removeLogin(qlonglong id);

    // Start-up upgrade: adds newP2PID and realport when missing.
    static void upgradeSchema(QSqlQuery *query);
};
