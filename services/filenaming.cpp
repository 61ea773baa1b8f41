#include "services/filenaming.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "storage/brands.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace filenamingdetail {

struct Origin
{
    int code;
    int index;
    const char *folder;
    const char *typeText; // shown in the thumbnail grid's tooltip
};

const Origin kOrigins[] = {
    {FileOrigin::MainViewCapture, 0, "Manual Capture", "MainView Capture"},
    {FileOrigin::MainViewRecord, 1, "Manual Record", "MainView Record"},
    {FileOrigin::PlaybackCapture, 2, "Manual Capture", "Playback Capture"},
    {FileOrigin::PlaybackRecord, 3, "Manual Record", "Playback Record"},
    {FileOrigin::TimeCapture, 4, "Manual Capture", "Time Capture"},
    {FileOrigin::TimeRecord, 5, "Manual Record", "Time Record"},
    {FileOrigin::AlarmRecord, 6, "Alarm Record", "Alarm Record"},
    {FileOrigin::AlarmCapture, 7, "Alarm Capture", "Alarm Capture"},
    {FileOrigin::DownloadRecord, 8, "Download Record", "Download Record"},
    {FileOrigin::VideoCapture, 9, "Manual Capture", "Video Capture"},
    {FileOrigin::VideoRecord, 10, "Manual Record", "Video Record"},
    {FileOrigin::LocalCapture, 11, "Manual Capture", "Local Captrue"},
};

const Origin *findOrigin(int code)
{
    for (const Origin &origin : kOrigins) {
        if (origin.code == code)
            return &origin;
    }
    return nullptr;
}

QString originTypeText(int originIndex)
{
    for (const Origin &origin : kOrigins) {
        if (origin.index == originIndex)
            return QString::fromLatin1(origin.typeText);
    }
    return QStringLiteral("UNKNOWN_TYPE");
}

// The text after the last "." (the whole name without one), lower case.
QString extensionOf(const QString &fileName)
{
    return fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toLower();
}

void noRootNotice()
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(637), NoticeKind::Failure);

}

} // namespace filenamingdetail

QString originFolder(const QDateTime &time, int origin, int &originIndex)
{
    LocalConfig *config = LocalConfig::instance();
    QString root = config == nullptr ? QString() : ((origin & 1) != 0 ? config->videoPath() : config->picturePath());
    QString folderName;
    if (const filenamingdetail::Origin *known = filenamingdetail::findOrigin(origin)) {
        originIndex = known->index;
        folderName = QString::fromLatin1(known->folder);
    }
    QString folder;
    const QString downloading = origin == FileOrigin::DownloadRecord ? downloadingDir() : QString();
    if (!downloading.isNull() && downloading != root) {
        if (downloading.isEmpty()) {
            filenamingdetail::noRootNotice();
            return QString();
        }
        folder = downloading;
    } else {
        if (root.isEmpty()) {
            filenamingdetail::noRootNotice();
            return QString();
        }
        folder = root + QLatin1Char('/') + folderName;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        folder += time.toString(QStringLiteral("yyyyMMdd"));
    }
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return QString();
    return folder;
}

QString fileNameSafeText(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('\\')
            || c == QLatin1Char('*') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|')
            || c == QLatin1Char('"'))
            c = QLatin1Char('_');
    }
    return text;
}

QString makeFileBaseName(const QDateTime &time, const ktChannelData *channel, int origin)
{
    int originIndex = 0;
    QString folder = originFolder(time, origin, originIndex);
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString name = QString::number(channel != nullptr ? channel->id() : 0ULL) + QLatin1Char('_')
                   + QString::number(originIndex) + QLatin1Char('_')
                   + (channel != nullptr ? channel->name() : QString()) + QLatin1Char('_')
                   + time.toString(QStringLiteral("yyyyMMddhhmmss"));
    return folder + fileNameSafeText(name);
}

QString makeCaptureFilePath(const QDateTime &time, const ktChannelData *channel, int origin)
{
    const QString base = makeFileBaseName(time, channel, origin);
    if (base.isEmpty())
        return QString();
    const DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    if (origin == FileOrigin::AlarmCapture || (session != nullptr && session->FactoryType == 1))
        return base + QStringLiteral(".jpg");
    return base + capturePictureExtension();
}

QString makeRecordFilePath(const QDateTime &time, const ktChannelData *channel, int origin)
{
    QString path = makeFileBaseName(time, channel, origin);
    if (path.isEmpty())
        return QString();
    if (QDir::separator() == QLatin1Char('\\'))
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    LocalConfig *config = LocalConfig::instance();
    switch (config != nullptr ? getSettingInt(config->recordType) : 0) {
    case 0:
        return path + (Brands::customer001() ? QStringLiteral(".lf") : QStringLiteral(".rf"));
    case 1:
        return path + QStringLiteral(".avi");
    case 2:
        return path + QStringLiteral(".mp4");
    default:
        return path + QStringLiteral(".rf");
    }
}

QString capturePictureExtension()
{
    LocalConfig *config = LocalConfig::instance();
    switch (config != nullptr ? getSettingInt(config->captureType) : 2) {
    case 0:
        return QStringLiteral(".jpg");
    case 1:
        return QStringLiteral(".bmp");
    default:
        return QStringLiteral(".png");
    }
}

bool isPictureFile(const QString &fileName)
{
    return pictureFileExtensions().contains(filenamingdetail::extensionOf(fileName));
}

bool isRecordFile(const QString &fileName)
{
    return recordFileExtensions().contains(filenamingdetail::extensionOf(fileName));
}

QString partialDownloadPath(const QString &recordPath)
{
    return recordPath + QStringLiteral(".part");
}

bool isPartialDownload(const QString &fileName)
{
    return filenamingdetail::extensionOf(fileName) == QLatin1String("part");
}

bool finishPartialDownload(const QString &recordPath)
{
    const QString partial = partialDownloadPath(recordPath);
    if (!QFileInfo(partial).isFile())
        return false;
    if (QFileInfo::exists(recordPath) && !QFile::remove(recordPath))
        return false;
    return QFile::rename(partial, recordPath);
}

QString companionPicturePath(const QString &path, bool jpg)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? path + QLatin1Char('.') : path.left(dot + 1);
    return stem + (jpg ? QStringLiteral("jpg") : QStringLiteral("png"));
}

QString fileToolTip(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QString();
    const QString name = file.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QStringList parts = (dot < 0 ? name : name.left(dot)).split(QLatin1Char('_'));
    // A name of fewer than two parts was not made here: its origin is unknown.
    const int originIndex = parts.size() >= 2 ? parts.at(1).toInt() : -1;
    const QString typeText = filenamingdetail::originTypeText(originIndex);
    QString stamp = parts.size() >= 2 ? parts.last() : QString();
    stamp.remove(QLatin1Char('-'));
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
    const QString timeText = time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    return QStringList{QStringLiteral("Type:") + typeText, QStringLiteral("Time:") + timeText,
                       QStringLiteral("Path:") + file.absolutePath(), LanguageTable::text(794) + name,
                       QStringLiteral("Sharding:") + QStringLiteral("false")}
        .join(QLatin1Char('\n'));
}

QString FileTileCaption::text() const
{
    if (name.isEmpty() || time.isEmpty())
        return name + time;
    return name + QLatin1Char(' ') + time;
}

FileTileCaption fileTileCaption(const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    // "<channel id>_<origin>_<channel name>_<yyyyMMddhhmmss>"; the channel's
    // name may hold "_" itself.
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() < 4)
        return {name, QString()};
    QString stamp = parts.last();
    stamp.remove(QLatin1Char('-'));
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
    if (!time.isValid())
        return {name, QString()};
    return {parts.mid(2, parts.size() - 3).join(QLatin1Char('_')), time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
}

QString videoCaptureFilePath(const QString &recordFilePath, const QString &playedTime)
{
    if (!QFileInfo::exists(recordFilePath))
        return QString();
    const QDateTime played = QDateTime::fromString(playedTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString stamp = played.toString(QStringLiteral("yyyyMMddhhmmss"));
    LocalConfig *config = LocalConfig::instance();
    const QString root = config != nullptr ? config->picturePath() : QString();
    if (root.isEmpty()) {
        filenamingdetail::noRootNotice();
        return QString();
    }
    QString folder = root + QStringLiteral("/Manual Capture");
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += played.toString(QStringLiteral("yyyyMMdd"));
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return QString();
    return folder + QLatin1Char('/') + stamp + QStringLiteral(".png");
}

void sortJsonByStartTime(QList<QJsonObject> &records)
{
    const auto startOf = [](const QJsonObject &record) {
        return record.value(QStringLiteral("StartTime")).toVariant().toULongLong();
    };
    std::stable_sort(records.begin(), records.end(),
                     [&startOf](const QJsonObject &a, const QJsonObject &b) { return startOf(a) < startOf(b); });
}
