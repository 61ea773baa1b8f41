#pragma once

#include <paramwire.h>

#include <QByteArray>
#include <QList>
#include <QString>

class SimDevice;

// The device's own accounts as parameter page 505 (docs/devsim "Device
// accounts"): a 48-byte common record and one 272-byte record per account,
// built from the device's users. A set that fits keeps the records and
// takes the passwords they carry; the administrator's new password ends the
// device's first-login state, as any other way of setting it does.
class DeviceUsers
{
public:
    static constexpr int kParamId = 505;
    static constexpr int kCommonSize = 48;
    static constexpr int kRecordSize = 272;

    explicit DeviceUsers(SimDevice *device);

    // Only the administrator reads and writes the accounts (else ParamRefused).
    // A failure injected for the page in the device's parameter store
    // (`param-fail`) answers the next query or set instead.
    std::uint32_t query(const QString &sessionUser, const devsim::ParamQueryMessage &query,
                        devsim::ParamRecordsMessage &reply);
    std::uint32_t set(const QString &sessionUser, const devsim::ParamRecordsMessage &set);

    // The held records with the passwords the users have now.
    QList<QByteArray> records() const;
    QByteArray commonRecord() const { return m_common; }
    // Sets that reached the device, refused ones too.
    int sets() const { return m_sets; }

private:
    QByteArray recordOf(int index) const;

    SimDevice *m_device;
    QByteArray m_common;
    // Records as last written (rights and names); passwords are the users'.
    QList<QByteArray> m_held;
    int m_sets = 0;
};
