#pragma once

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>

class FirmwareUpgrade;

// One firmware file arriving on an SDK link: the bytes counted and hashed as
// they come (nothing is kept), and the device's list entry kept up to date.
// An upload that ends before the device took the file (the link closed, a
// stop) is listed as "aborted" when its link goes.
class FirmwareFileUpload : public QObject
{
    Q_OBJECT
public:
    FirmwareFileUpload(FirmwareUpgrade *upgrade, int id, qint64 size, QObject *parent);
    ~FirmwareFileUpload() override;

    int id() const { return m_id; }
    qint64 size() const { return m_size; }
    qint64 received() const { return m_received; }
    // Takes the next bytes; false when they run past the announced size.
    bool take(const char *data, qint64 length);
    // Whether the device's hold keeps it from taking more now.
    bool held() const;
    // The upload ends: the list entry gets the state (and a code).
    void finish(const QString &state, int code = 0);
    bool finished() const { return m_finished; }

private:
    QString digestHex() const;

    QPointer<FirmwareUpgrade> m_upgrade;
    int m_id;
    qint64 m_size;
    qint64 m_received = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    bool m_finished = false;
};
