-- Template of "Alarm.db": alarm, operation and system logs and alarm linkage.
PRAGMA user_version = 1;

CREATE TABLE TAlarmLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER,
    GroupID INTEGER,
    GroupDeviceID INTEGER,
    GroupChannelID INTEGER,
    HappenTime TEXT,
    LogType INTEGER,
    Content INTEGER,
    Comment TEXT
);
CREATE INDEX IX_TAlarmLog_HappenTime ON TAlarmLog(HappenTime);
CREATE INDEX IX_TAlarmLog_Channel ON TAlarmLog(GroupChannelID, HappenTime);
CREATE INDEX IX_TAlarmLog_Group ON TAlarmLog(GroupID, HappenTime);
CREATE INDEX IX_TAlarmLog_User ON TAlarmLog(UserID, HappenTime);

CREATE TABLE TOperationLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER,
    GroupID INTEGER,
    GroupChannelID INTEGER,
    HappenTime TEXT,
    LogType INTEGER,
    Content INTEGER,
    Comment TEXT,
    UserName TEXT,
    GroupName TEXT,
    ChannelName TEXT,
    DeviceName TEXT
);
CREATE INDEX IX_TOperationLog_HappenTime ON TOperationLog(HappenTime);
CREATE INDEX IX_TOperationLog_Channel ON TOperationLog(GroupChannelID, HappenTime);
CREATE INDEX IX_TOperationLog_Group ON TOperationLog(GroupID, HappenTime);
CREATE INDEX IX_TOperationLog_User ON TOperationLog(UserID, HappenTime);

CREATE TABLE TSystemLog (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER,
    HappenTime TEXT,
    LogType INTEGER,
    Content INTEGER,
    Comment TEXT
);
CREATE INDEX IX_TSystemLog_HappenTime ON TSystemLog(HappenTime);
CREATE INDEX IX_TSystemLog_User ON TSystemLog(UserID, HappenTime);

CREATE TABLE TChannelAlarmConfig (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChannelID INTEGER,
    TriggerCapture INTEGER DEFAULT 0,
    TriggerRecord INTEGER DEFAULT 0,
    TriggerPopup INTEGER DEFAULT 0,
    TriggerSound INTEGER DEFAULT 0,
    AlarmType INTEGER,
    IntelligentBit INTEGER DEFAULT 0
);
