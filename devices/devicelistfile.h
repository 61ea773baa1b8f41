#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>

class QJsonObject;

// The rules of the device list file that need no window: where an export is
// written, how the file carries user names and passwords, and the names an
// import gives to devices and groups whose names are taken.
namespace DeviceListFile {

// The export's file from the path the operator chose: the file name loses
// everything from its first "." on, and ".xml" is appended
// ("site.a/list.old.backup" is written as "site.a/list.xml").
QString exportPath(const QString &chosen);

// The "DeviceType" a device is written with: its equipment type text (the
// model a device of the maker's protocol names in its device information),
// or, where the session holds none, the type text of the device information
// its vendor's library gives: a Dahua recorder's "device type" (DVR, NVR,
// HYDVR or IPC), an ONVIF camera's model. vendor is the session's vendor
// type, deviceInfo the device information of its last login.
QString deviceTypeText(const QString &equipmentType, int vendor, const QJsonObject &deviceInfo);

// A user name or password as the file carries it: scrambled, or empty for an
// empty value or one of more than 32 bytes of UTF-8.
QString scrambledCredential(const QString &plain);
// The plain text of a file value: unscrambled when the device's "encode" is
// "1" (an empty or over-long value reads as empty), else as it stands.
QString plainCredential(const QString &value, bool scrambled);

// Writes content to path as a new file that only its owner may read: it is
// made under another name with those rights from the start and then takes
// the place of what was at path, so no reader that had the old file open
// sees the new content. False, leaving path as it was, when it fails.
bool writeOwnerOnly(const QString &path, const QByteArray &content);

// The names one import gives: a taken name gets "(n)" appended, n from 0 to
// 9999 drawn from a generator seeded with the seconds since local midnight,
// and drawn again until the new name is taken by nothing: no configured name,
// no name of the file and no name given earlier in this import.
class ImportNames
{
public:
    // Seconds since local midnight; tests fix them.
    using Clock = std::function<int()>;
    static void setClock(const Clock &clock);

    // taken: the configured names and the names of the file.
    explicit ImportNames(const QSet<QString> &taken);

    // name + "(n)" taken by nothing; the result counts as taken from then on.
    QString suffixed(const QString &name);

private:
    QSet<QString> m_taken;
};

} // namespace DeviceListFile
