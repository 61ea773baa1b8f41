#include "storage/localconfig.h"

#include "storage/brands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

int deviceLoginMode = 0;

QString &getCompanyName()
{
    static QString name;
    return name;
}

QString &getAppBaseName()
{
    static QString name;
    return name;
}

QString &getSettingsAppName()
{
    static QString name;
    return name;
}

QString &getStatusConfigName()
{
    static QString name;
    return name;
}

QString &getWindowIconPath()
{
    static QString path;
    return path;
}

int &getMaxPlaybackChannels()
{
    static int channels = 0;
    return channels;
}

QSettings *getUserSettings()
{
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, getCompanyName(),
                              getSettingsAppName());
    return &settings;
}

QString getUserIniFileName()
{
    return getUserSettings()->fileName();
}

void syncUserSettings()
{
    getUserSettings()->sync();
}

QString getSettingsFolder()
{
    return QFileInfo(getUserIniFileName()).absolutePath();
}

static QVariant userSettingValue(const ConfigItem &item)
{
    return getUserSettings()->value(item.key, item.defaultValue);
}

int getSettingInt(const ConfigItem &item)
{
    bool ok = false;
    const int value = userSettingValue(item).toInt(&ok);
    return ok ? value : 0;
}

unsigned int getSettingUInt(const ConfigItem &item)
{
    bool ok = false;
    const unsigned int value = userSettingValue(item).toUInt(&ok);
    return ok ? value : 0u;
}

bool readBoolSetting(const ConfigItem &item)
{
    const QVariant value = userSettingValue(item);
    if (value.userType() != QMetaType::QString)
        return value.canConvert<bool>() ? value.toBool() : false;
    // The INI file hands back text: only "true", "false" and numbers convert.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true"))
        return true;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    return isNumber && number != 0;
}

QString getSettingString(const ConfigItem &item)
{
    const QVariant value = userSettingValue(item);
    return value.canConvert<QString>() ? value.toString() : QString();
}

qint64 getSettingLongLong(const ConfigItem &item)
{
    bool ok = false;
    const qint64 value = userSettingValue(item).toLongLong(&ok);
    return ok ? value : 0;
}

static QList<qint64> versionTextParts(const QString &version)
{
    QList<qint64> parts;
    const QStringList texts = version.mid(1).split(QLatin1Char('.'));
    for (const QString &text : texts) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        parts.append(ok ? number : 0);
    }
    return parts;
}

bool compareVersionText(const QString &defaultVersion, const QString &fileVersion)
{
    const QList<qint64> defaults = versionTextParts(defaultVersion);
    const QList<qint64> file = versionTextParts(fileVersion);
    if (defaults.size() > file.size())
        return false;
    // The first part that differs decides; an older "default.ini" never wins.
    for (int i = 0; i < defaults.size(); ++i) {
        if (defaults.at(i) != file.at(i))
            return defaults.at(i) > file.at(i);
    }
    return false;
}

LocalConfig *LocalConfig::instance()
{
    static LocalConfig config;
    return &config;
}

static void makeHomeFolderWith(const QString &folder, const QStringList &subfolders)
{
    QDir dir(folder);
    if (dir.exists())
        return;
    if (!dir.mkpath(QStringLiteral(".")))
        return;
    for (const QString &sub : subfolders)
        dir.mkpath(sub);
}

static void makeHomeFolder(const QString &folder)
{
    QDir().mkpath(folder);
}

LocalConfig::LocalConfig()
{
    m_homePath = QDir::fromNativeSeparators(QDir::homePath()) + QLatin1Char('/') + getAppBaseName();
    makeHomeFolder(m_homePath);

    const QString picturePath = m_homePath + QStringLiteral("/picture");
    const QString videoPath = m_homePath + QStringLiteral("/video");
    const QString reportPath = m_homePath + QStringLiteral("/report");
    const QString configPath = m_homePath + QStringLiteral("/config");
    const QString logPath = m_homePath + QStringLiteral("/log");
    const QString alarmConfigPath = m_homePath + QStringLiteral("/alarmConfig");
    const QString facePath = m_homePath + QStringLiteral("/facePicChche");
    const QString devicePath = m_homePath + QStringLiteral("/device");
    const QString devicePicturePath = devicePath + QStringLiteral("/picture");
    const QString deviceVideoPath = devicePath + QStringLiteral("/video");

    const QStringList captureFolders = {QStringLiteral("Manual Capture"),
                                        QStringLiteral("Alarm Capture"),
                                        QStringLiteral("Download Capture")};
    const QStringList recordFolders = {QStringLiteral("Manual Record"),
                                       QStringLiteral("Alarm Record"),
                                       QStringLiteral("Download Record")};
    makeHomeFolderWith(picturePath, captureFolders);
    makeHomeFolderWith(videoPath, recordFolders);
    makeHomeFolder(configPath);
    makeHomeFolder(logPath);
    makeHomeFolder(alarmConfigPath);
    makeHomeFolder(facePath);
    makeHomeFolder(devicePath);
    makeHomeFolderWith(devicePicturePath, captureFolders);
    makeHomeFolderWith(deviceVideoPath, recordFolders);

    const QString sound = QDir::fromNativeSeparators(QCoreApplication::applicationDirPath())
                          + QStringLiteral("/Alarm.WAV");

    languageMask = ConfigItem(QStringLiteral("function-customize/LanguageMask"), 1u);
    languageCurrent = ConfigItem(QStringLiteral("function-customize/LanguageCurrent"), 1u);
    languageDefault = ConfigItem(QStringLiteral("function-customize/LanguageDefault"), 1u);
    alarmSound = ConfigItem(QStringLiteral("function-customize/AlarmSound"), false);
    alarmPopup = ConfigItem(QStringLiteral("function-customize/AlarmPopup"), false);
    settingsVersion = ConfigItem(QStringLiteral("function-customize/version"), QStringLiteral("v1.0.0"));

    logKeepingTime = ConfigItem(QStringLiteral("gen/logkeepingtime"), 0);
    liveDefaultStream = ConfigItem(QStringLiteral("gen/liveDefaultStream"), 1);
    gpuNumber = ConfigItem(QStringLiteral("gen/gpunumber"), 0);
    autoOpenSound = ConfigItem(QStringLiteral("gen/autoopensound"), false);
    liveViewStatus = ConfigItem(QStringLiteral("gen/liveviewstatus"), true);
    autoLive = ConfigItem(QStringLiteral("gen/autolive"), false);
    autoSwitch = ConfigItem(QStringLiteral("gen/autoswitch"), true);
    subStream = ConfigItem(QStringLiteral("gen/substream"), false);
    synchronize = ConfigItem(QStringLiteral("gen/synchronize"), false);
    autoStart = ConfigItem(QStringLiteral("gen/autostart"), false);

    picture = ConfigItem(QStringLiteral("file/picture"), picturePath);
    video = ConfigItem(QStringLiteral("file/video"), videoPath);
    report = ConfigItem(QStringLiteral("file/report"), reportPath);
    recordType = ConfigItem(QStringLiteral("file/RecordType"), 0);
    captureType = ConfigItem(QStringLiteral("file/CaptureType"), 2);
    maxSize = ConfigItem(QStringLiteral("file/MaxSize"), 0);
    diskFree = ConfigItem(QStringLiteral("file/DiskFree"), 600);
    isSetDiskFree = ConfigItem(QStringLiteral("file/IsSetDiskFree"), true);

    devicePicture = ConfigItem(QStringLiteral("file-device/picture"), devicePicturePath);
    deviceVideo = ConfigItem(QStringLiteral("file-device/video"), deviceVideoPath);

    soundMotionDetection = ConfigItem(QStringLiteral("sound/motiondetection"), sound);
    soundPersonDetection = ConfigItem(QStringLiteral("sound/persondetection"), sound);
    soundVideoException = ConfigItem(QStringLiteral("sound/videoexception"), sound);
    soundAlarmInput = ConfigItem(QStringLiteral("sound/alarminput"), sound);
    soundDeviceException = ConfigItem(QStringLiteral("sound/deviceexception"), sound);
    soundPirException = ConfigItem(QStringLiteral("sound/pirexception"), sound);
    soundOfflineException = ConfigItem(QStringLiteral("sound/offlineexception"), sound);
    soundPidException = ConfigItem(QStringLiteral("sound/pidexception"), sound);
    soundPdException = ConfigItem(QStringLiteral("sound/pdexception"), sound);
    soundFdException = ConfigItem(QStringLiteral("sound/fdexception"), sound);
    soundLcdException = ConfigItem(QStringLiteral("sound/lcdexception"), sound);
    soundSodException = ConfigItem(QStringLiteral("sound/sodexception"), sound);
    soundCcException = ConfigItem(QStringLiteral("sound/ccexception"), sound);

    hotkeyRecordType = ConfigItem(QStringLiteral("hotkey/RecordType"), 1);
    hotkeyOpenPreview = ConfigItem(QStringLiteral("hotkey/OpenPreview"), 2);
    hotkeyOpenPlayBack = ConfigItem(QStringLiteral("hotkey/OpenPlayBack"), 3);
    hotkeyOpenSystem = ConfigItem(QStringLiteral("hotkey/OpenSystem"), 4);
    hotkeyOpenEvent = ConfigItem(QStringLiteral("hotkey/OpenEvent"), 5);
    hotkeyOpenMoniton = ConfigItem(QStringLiteral("hotkey/OpenMoniton"), 6);
    hotkeyOpenEquipment = ConfigItem(QStringLiteral("hotkey/OpenEquipment"), 7);
    hotkeyLockScreen = ConfigItem(QStringLiteral("hotkey/LockScreen"), 8);
    hotkeySwitchUser = ConfigItem(QStringLiteral("hotkey/SwitchUser"), 9);
    hotkeyAlarmSound = ConfigItem(QStringLiteral("hotkey/AlarmSound"), 10);
    hotkeyLocalRecord = ConfigItem(QStringLiteral("hotkey/LocalRecord"), 29);

    overwriteIndex = ConfigItem(QStringLiteral("localRecord/overwriteIndex"), 0);
    lastLoginType = ConfigItem(QStringLiteral("Login/LastLoginType"), false);
    sceneAttendanceDevice = ConfigItem(QStringLiteral("deviceid/sceneAttendance"), qint64(-1));
    switchLevel = ConfigItem(QStringLiteral("switch/level"), 0);

    // Same text for every installation unless the deployment sets its own.
    databaseKey = ConfigItem(QStringLiteral("database/key"), QStringLiteral("Kt#Zv8q!Lm2w@Pr5x$Nc"));
    p2pExchangeHost = ConfigItem(QStringLiteral("p2p/exchangeHost"), QString());
    p2pExchangeCaFile = ConfigItem(QStringLiteral("p2p/exchangeCaFile"), QString());
    p2pCompanionPort = ConfigItem(QStringLiteral("p2p/companionPort"), 59528);
    // The relay account every installation shares unless the deployment sets its own.
    mailRelayHost = ConfigItem(QStringLiteral("mail/relayHost"), QStringLiteral("smtp-relay.zelvo.example"));
    mailRelayUser = ConfigItem(QStringLiteral("mail/relayUser"), QStringLiteral("QX7RTM2WPLD4VNZ8HKE3"));
    mailRelayPassword = ConfigItem(QStringLiteral("mail/relayPassword"),
                                   QStringLiteral("Wq9Tr2LmZx4Pv7Nc1Ks8Hd3Jf6Gb0Yu5Ea2Oi7Mn4Rt9"));
    mailRelaySender = ConfigItem(QStringLiteral("mail/relaySender"), QStringLiteral("alerts@zelvo.example"));

    faceCacheDir = facePath;
}

void LocalConfig::applyBrandDefaults(const QString &brand, const QString &version, bool alarmSoundOn,
                                     bool fullVersion)
{
    for (const char *token : Brands::token::known) {
        if (brand != QLatin1String(token))
            continue;
        if (brand == QLatin1String(Brands::token::withoutFlag))
            break;
        m_brandFlag = brand;
        extendedAlarmTypes = brand == QLatin1String(Brands::token::greyStyle) ? 1 : 0;
        for (const char *fisheye : Brands::token::fisheye) {
            if (brand == QLatin1String(fisheye))
                fisheyeEnabled = true;
        }
        if (brand == QLatin1String(Brands::token::customer006)
            || brand == QLatin1String(Brands::token::customer189)
            || brand == QLatin1String(Brands::token::customer195)) {
            recordType.defaultValue = 2;
        } else if (brand == QLatin1String(Brands::token::customer176)) {
            captureType.defaultValue = 0;
            recordType.defaultValue = 2;
        } else if (brand == QLatin1String(Brands::token::customer074)
                   || brand == QLatin1String(Brands::token::customer190)) {
            recordType.defaultValue = 1;
        } else if (brand == QLatin1String(Brands::token::customer102)) {
            getMaxPlaybackChannels() = 4;
        } else if (brand == QLatin1String(Brands::token::darkStyle)) {
            languageDefault.defaultValue = 4096u;
            getUserSettings()->setValue(languageDefault.key, 4096u);
        } else if (brand == QLatin1String(Brands::token::noLiveViewStatus)) {
            getUserSettings()->setValue(liveViewStatus.key, false);
        }
        break;
    }

    brandIdentity = brand;
    defaultIniVersion = version;
    getUserSettings()->setValue(alarmSound.key, alarmSoundOn);
    completeVersion = fullVersion;
}

bool LocalConfig::isBrand(const QString &token) const
{
    return !m_brandFlag.isEmpty() && m_brandFlag == token;
}

QString LocalConfig::picturePath() const
{
    return getSettingString(deviceLoginMode != 0 ? devicePicture : picture);
}

QString LocalConfig::videoPath() const
{
    return getSettingString(deviceLoginMode != 0 ? deviceVideo : video);
}

QVector<const ConfigItem *> LocalConfig::hotkeyItems() const
{
    return {&hotkeyRecordType, &hotkeyOpenPreview, &hotkeyOpenPlayBack, &hotkeyOpenSystem,
            &hotkeyOpenEvent,  &hotkeyOpenMoniton, &hotkeyOpenEquipment, &hotkeyLockScreen,
            &hotkeySwitchUser, &hotkeyAlarmSound,  &hotkeyLocalRecord};
}
