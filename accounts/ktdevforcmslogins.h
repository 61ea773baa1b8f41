#pragma once

#include <QList>
#include <QObject>
#include <QString>

class KTDevForCMSLogin;

// The device-login history in memory: one object for the process, loaded from
// TDevForCMSLogin when made; entries belong to the list.
class KTDevForCMSLogins : public QObject
{
    Q_OBJECT
public:
    explicit KTDevForCMSLogins(QObject *parent = nullptr);
    ~KTDevForCMSLogins() override;

    bool selectLogin(const QString &address, int port, int *realPort);
    KTDevForCMSLogin *entryById(qlonglong id) const;
    // Stores the entry; on success the list takes it.
    bool addEntry(KTDevForCMSLogin *entry);
    bool clearLastLogin();
    bool saveEntry(KTDevForCMSLogin *entry);
    void forgetRealPort(const QString &address, int port);
    void removeEntry(qlonglong id);

    const QList<KTDevForCMSLogin *> &entries() const { return m_entries; }
    KTDevForCMSLogin *currentEntry() const { return m_current; }

private:
    KTDevForCMSLogin *findEntry(const QString &address, int port) const;

    QList<KTDevForCMSLogin *> m_entries;
    KTDevForCMSLogin *m_current = nullptr;
};
