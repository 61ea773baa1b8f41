/*
 * Builds the folder and name for a new snapshot or clip from its time, channel and origin code.
 * The capture and record functions both go through makeFileBaseName, which gets its folder from
 * originFolder, and then add an extension chosen from the settings. An empty string from
 * originFolder is passed up unchanged, so callers must test for it before writing.
 */
#include "localrecord/files/filenaming.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "widgets/model_msghelper.h"

#include <QDateTime>
#include <QDir>

namespace filenamingdetail {

struct Origin
{
    int code;
    int index;
    const char *folder;
};

// Several origins share a folder, so the index written into the file name is what tells them
// apart: "Manual Capture" holds indexes 0, 2, 4, 9 and 11.
const Origin kOrigins[] = {
    {FileOrigin::MainViewCapture, 0, "Manual Capture"}, {FileOrigin::MainViewRecord, 1, "Manual Record"},
    {FileOrigin::PlaybackCapture, 2, "Manual Capture"}, {FileOrigin::PlaybackRecord, 3, "Manual Record"},
    {FileOrigin::TimeCapture, 4, "Manual Capture"},     {FileOrigin::TimeRecord, 5, "Manual Record"},
    {FileOrigin::AlarmRecord, 6, "Alarm Record"},       {FileOrigin::AlarmCapture, 7, "Alarm Capture"},
    {FileOrigin::DownloadRecord, 8, "Download Record"}, {FileOrigin::VideoCapture, 9, "Manual Capture"},
    {FileOrigin::VideoRecord, 10, "Manual Record"},     {FileOrigin::LocalCapture, 11, "Manual Capture"},
};

const Origin *findOrigin(int code)
{
    for (const Origin &origin : kOrigins) {
        if (origin.code == code)
            return &origin;
    }
    return nullptr;
}

void noRootNotice()
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(637));
}

} // namespace filenamingdetail

QString originFolder(const QDateTime &time, int origin, int &originIndex)
{
    LocalConfig *config = LocalConfig::instance();
    // Odd codes are records: 5 & 1 is 1 and takes the video path, 8 & 1 is 0 and takes the picture
    // path.
    QString root = config == nullptr ? QString() : ((origin & 1) != 0 ? config->videoPath() : config->picturePath());
    QString folderName;
    // An unknown code leaves originIndex as the caller set it and the folder name empty.
    if (const filenamingdetail::Origin *known = filenamingdetail::findOrigin(origin)) {
        originIndex = known->index;
        folderName = QString::fromLatin1(known->folder);
    }
    QString folder;
    const QString downloading = origin == FileOrigin::DownloadRecord ? downloadingDir() : QString();
    // A null string, which other origins get too, means the normal day folder; an empty one that
    // is not null means no folder is set. A download folder different from the root is used as it
    // is, without category or day folder.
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
        // With an empty folder name, "D:/rec" has already become "D:/rec/", and a second slash
        // must not follow.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        folder += time.toString(QStringLiteral("yyyyMMdd"));
    }
    // mkpath also creates missing parent folders. Its failure gives an empty result without a
    // notice.
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return QString();
    return folder;
}

QString makeFileBaseName(const QDateTime &time, const ktChannelData *channel, int origin)
{
    int originIndex = 0;
    QString folder = originFolder(time, origin, originIndex);
    if (folder.isEmpty())
        return QString();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Channel 42 named "Gate/1" with origin 5 gives "42_1_Gate/1_" and a 14-digit stamp; without a
    // channel it starts "0_1__". The id has to stay in front, where
    // FileManagementWork::channelIdOfFile reads it.
    QString name = QString::number(channel != nullptr ? channel->id() : 0ULL) + QLatin1Char('_')
                   + QString::number(originIndex) + QLatin1Char('_')
                   + (channel != nullptr ? channel->name() : QString()) + QLatin1Char('_')
                   + time.toString(QStringLiteral("yyyyMMddhhmmss"));
    // Applied before the folder is put in front, so "Gate/1" becomes "Gate_1" while the folder's
    // own separators survive.
    for (const QChar bad : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('*'), QLatin1Char('<'),
                            QLatin1Char('>'), QLatin1Char('|'), QLatin1Char('"'), QLatin1Char('\n')})
        name.replace(bad, QLatin1Char('_'));
    return folder + name;
}

QString makeCaptureFilePath(const QDateTime &time, const ktChannelData *channel, int origin)
{
    const QString base = makeFileBaseName(time, channel, origin);
    if (base.isEmpty())
        return QString();
    const DeviceIteminfo *session = channel != nullptr ? channel->device() : nullptr;
    // These captures are ".jpg" whatever the capture setting says.
    if (origin == FileOrigin::AlarmCapture || (session != nullptr && session->FactoryType == 1))
        return base + QStringLiteral(".jpg");
    LocalConfig *config = LocalConfig::instance();
    switch (config != nullptr ? getSettingInt(config->captureType) : 2) {
    case 0:
        return base + QStringLiteral(".jpg");
    case 1:
        return base + QStringLiteral(".bmp");
    default:
        return base + QStringLiteral(".png");
    }
}

QString makeRecordFilePath(const QDateTime &time, const ktChannelData *channel, int origin)
{
    QString path = makeFileBaseName(time, channel, origin);
    if (path.isEmpty())
        return QString();
    // On Windows the whole path gets native separators; capture paths keep their forward slashes.
    if (QDir::separator() == QLatin1Char('\\'))
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    LocalConfig *config = LocalConfig::instance();
    switch (config != nullptr ? getSettingInt(config->recordType) : 0) {
    case 0:
        return path + (config != nullptr && config->isBrand(QStringLiteral("BRAND_001")) ? QStringLiteral(".lf") : QStringLiteral(".rf"));
    case 1:
        return path + QStringLiteral(".avi");
    case 2:
        return path + QStringLiteral(".mp4");
    // An unlisted setting falls back to ".rf" without the brand check of case 0.
    default:
        return path + QStringLiteral(".rf");
    }
}
