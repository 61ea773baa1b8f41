#pragma once

#include "storage/configitem.h"

#include <QSet>
#include <QString>
#include <QVector>

class QSettings;

// Process-wide names that locate the user settings. Start-up fills them before
// the user settings object or the store is first used.
QString &getCompanyName();
QString &getAppBaseName();
QString &getSettingsAppName();
QString &getStatusConfigName();
QString &getWindowIconPath();
int &getMaxPlaybackChannels();

// 0 after a client-account login, 1 when the client is logged straight into a device.
extern int deviceLoginMode;

// The user INI file: one QSettings (INI format, user scope) created on first use.
QSettings *getUserSettings();
QString getUserIniFileName();
void syncUserSettings();
// The folder of the user settings file: the databases lie there, and so does
// every file the program would otherwise write beside its executable, whose
// folder may be read-only.
QString getSettingsFolder();

// Readers of one setting, with the item's default, converted to the item's type.
int getSettingInt(const ConfigItem &item);
unsigned int getSettingUInt(const ConfigItem &item);
bool readBoolSetting(const ConfigItem &item);
QString getSettingString(const ConfigItem &item);
qint64 getSettingLongLong(const ConfigItem &item);

// True when the settings file at version fileVersion must be replaced by
// "default.ini" at version defaultVersion: only a really newer "default.ini" does.
bool compareVersionText(const QString &defaultVersion, const QString &fileVersion);

// The settings store: brand identity and flags, the values start-up takes from
// "default.ini", the home folder layout and the definition of every user setting.
class LocalConfig
{
public:
    static LocalConfig *instance();

    void applyBrandDefaults(const QString &brand, const QString &version, bool alarmSound,
                            bool fullVersion);

    // True when the brand identity is the given brand token (first match of the brand list).
    bool isBrand(const QString &token) const;

    QString picturePath() const;
    QString videoPath() const;

    QString homePath() const { return m_homePath; }

    QString brandIdentity;
    QString defaultIniVersion;
    QString languageCode;
    bool completeVersion = false;
    bool fisheyeEnabled = false;
    // The alarm log offers the four device log alarm types (BRAND_010 only).
    quint8 extendedAlarmTypes = 0;
    // Face alarm reports of the devices are taken while set.
    bool faceReportSwitch = true;
    // Remote playback offers the stream choice (HD/SD) while set; turned on
    // by the logins of devices that have it, never off.
    bool playbackStreamChoice = false;
    QString faceCacheDir;

    // "function-customize"
    ConfigItem languageMask;
    ConfigItem languageCurrent;
    ConfigItem languageDefault;
    ConfigItem alarmSound;
    ConfigItem alarmPopup;
    ConfigItem settingsVersion;
    // "gen"
    ConfigItem logKeepingTime;
    ConfigItem liveDefaultStream;
    ConfigItem gpuNumber;
    ConfigItem autoOpenSound;
    ConfigItem liveViewStatus;
    ConfigItem autoLive;
    ConfigItem autoSwitch;
    ConfigItem subStream;
    ConfigItem synchronize;
    ConfigItem autoStart;
    // "file"
    ConfigItem picture;
    ConfigItem video;
    ConfigItem report;
    ConfigItem recordType;
    ConfigItem captureType;
    ConfigItem maxSize;
    ConfigItem diskFree;
    ConfigItem isSetDiskFree;
    // "file-device"
    ConfigItem devicePicture;
    ConfigItem deviceVideo;
    // "sound"
    ConfigItem soundMotionDetection;
    ConfigItem soundPersonDetection;
    ConfigItem soundVideoException;
    ConfigItem soundAlarmInput;
    ConfigItem soundDeviceException;
    ConfigItem soundPirException;
    ConfigItem soundOfflineException;
    ConfigItem soundPidException;
    ConfigItem soundPdException;
    ConfigItem soundFdException;
    ConfigItem soundLcdException;
    ConfigItem soundSodException;
    ConfigItem soundCcException;
    // "hotkey", in the order of the main window's hot-key actions
    ConfigItem hotkeyRecordType;
    ConfigItem hotkeyOpenPreview;
    ConfigItem hotkeyOpenPlayBack;
    ConfigItem hotkeyOpenSystem;
    ConfigItem hotkeyOpenEvent;
    ConfigItem hotkeyOpenMoniton;
    ConfigItem hotkeyOpenEquipment;
    ConfigItem hotkeyLockScreen;
    ConfigItem hotkeySwitchUser;
    ConfigItem hotkeyAlarmSound;
    ConfigItem hotkeyLocalRecord;
    static constexpr int hotkeyCount = 11;
    // The eleven "hotkey" items by action index, as listed above.
    QVector<const ConfigItem *> hotkeyItems() const;
    // others
    ConfigItem overwriteIndex;
    ConfigItem lastLoginType;
    ConfigItem sceneAttendanceDevice;
    ConfigItem switchLevel;
    // key of the "base" database
    ConfigItem databaseKey;
    // "p2p": the host that exchanges a 12-character P2P id for the device's
    // current id (empty: no exchange, the id is checked as typed), the file of
    // certificates trusted for that host, and the local companion's port
    ConfigItem p2pExchangeHost;
    ConfigItem p2pExchangeCaFile;
    ConfigItem p2pCompanionPort;
    // "mail": the relay account that the built-in pages' e-mail tests use
    // when their server, user and password are "Auto", and the sender address
    // added to a sender text without one
    ConfigItem mailRelayHost;
    ConfigItem mailRelayUser;
    ConfigItem mailRelayPassword;
    ConfigItem mailRelaySender;

private:
    LocalConfig();

    QString m_homePath;
    QString m_brandFlag; // the brand token whose flag is set, empty when none
};
