#pragma once

#include <QObject>
#include <QString>

// Access to TUserForCMSLogin, the remembered client login names: forgets one.
class KTUserForCMSLoginTable : public QObject
{
    Q_OBJECT
public:
    explicit KTUserForCMSLoginTable(QObject *parent = nullptr);

    // Queued; nothing is reported back.
    void deleteUserByName(const QString &name);
};
