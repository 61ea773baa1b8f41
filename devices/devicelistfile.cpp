#include "devices/devicelistfile.h"

#include "storage/passwordcipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryFile>
#include <QTime>

#include <cstdio>
#include <random>

namespace DeviceListFile {

namespace {

ImportNames::Clock &clockSlot()
{
    static ImportNames::Clock clock;
    return clock;
}

int secondsSinceMidnight()
{
    if (clockSlot())
        return clockSlot()();
    return QTime(0, 0).secsTo(QTime::currentTime());
}

} // namespace

QString deviceTypeText(const QString &equipmentType, int vendor, const QJsonObject &deviceInfo)
{
    if (!equipmentType.isEmpty())
        return equipmentType;
    // The libraries of the other vendors name the type under keys of their own.
    switch (vendor) {
    case 2:
        return deviceInfo.value(QStringLiteral("device type")).toString();
    case 3:
        // The ONVIF library keeps the camera's model where the maker's
        // devices have their name, and the manufacturer under "DeviceType".
        return deviceInfo.value(QStringLiteral("DeviceName")).toString();
    default:
        return deviceInfo.value(QStringLiteral("DeviceType")).toString();
    }
}

QString exportPath(const QString &chosen)
{
    const QFileInfo info(chosen);
    QString name = info.fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString file = name + QStringLiteral(".xml");
    return chosen.contains(QLatin1Char('/')) ? QDir(info.path()).filePath(file) : file;
}

QString scrambledCredential(const QString &plain)
{
    if (plain.isEmpty() || !passwordTextFits(plain))
        return QString();
    return encryptPasswordText(plain);
}

QString plainCredential(const QString &value, bool scrambled)
{
    if (!scrambled)
        return value;
    return decryptPasswordText(value);
}

bool writeOwnerOnly(const QString &path, const QByteArray &content)
{
    const QFileInfo target(path);
    if (target.fileName().isEmpty() || target.isDir())
        return false;
    // A temporary file is created for its owner alone (0600).
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(true);
    if (!file.open())
        return false;
    if (file.write(content) != content.size() || !file.flush()) {
        file.close();
        return false;
    }
    file.close();
    // rename() replaces the old file as a whole: its readers keep the old content.
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

void ImportNames::setClock(const Clock &clock)
{
    clockSlot() = clock;
}

ImportNames::ImportNames(const QSet<QString> &taken)
    : m_taken(taken)
{
}

QString ImportNames::suffixed(const QString &name)
{
    QString base = name;
    for (;;) {
        std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(secondsSinceMidnight()));
        // Every number from 0 to 9999 is drawn long before this many draws;
        // when all are taken the suffixed name is suffixed again.
        for (int draw = 0; draw < 100000; ++draw) {
            const QString candidate = base + QStringLiteral("(%1)").arg(generator() % 10000);
            if (!m_taken.contains(candidate)) {
                m_taken.insert(candidate);
                return candidate;
            }
        }
        base += QStringLiteral("(0)");
    }
}

} // namespace DeviceListFile
