-- Template of "base.db": devices, groups, channels, client accounts and rights,
-- saved views, tour plans and the e-map.
-- Columns that later versions added are left to the schema upgrade at start-up.
PRAGMA user_version = 1;

CREATE TABLE TDevice (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Address TEXT,
    DeviceID TEXT,
    IDType INTEGER DEFAULT 0,
    Port INTEGER DEFAULT 0,
    User TEXT,
    Password TEXT,
    ChannelNum INTEGER DEFAULT 0,
    Name TEXT,
    IsVirtualDevice BOOLEAN DEFAULT 0,
    FactoryType INTEGER DEFAULT 0,
    encode INTEGER DEFAULT 0,
    AgreementType TEXT,
    EquipmentType TEXT,
    LoginType INTEGER DEFAULT 0,
    P2PID TEXT,
    GroupID INTEGER DEFAULT 0,
    SupportFaceOP BOOLEAN DEFAULT 0
);

CREATE TABLE TGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    parentID INTEGER DEFAULT 0,
    GroupType INTEGER DEFAULT 1
);
-- Two fixed nodes: row 1 is the root of the devices, row 2 the default custom group.
INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES (1, 'devicegroup', 0, 1);
INSERT INTO TGroup(ID, Name, parentID, GroupType) VALUES (2, 'customgroup', 0, 2);

CREATE TABLE TGroupChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    GroupID INTEGER DEFAULT 0,
    DeviceID INTEGER DEFAULT 0,
    NO INTEGER DEFAULT 0,
    StreamType INTEGER DEFAULT 0,
    Reserve2 INTEGER DEFAULT 0
);
CREATE INDEX IX_TGroupChannel_GroupID ON TGroupChannel(GroupID);
CREATE INDEX IX_TGroupChannel_DeviceID ON TGroupChannel(DeviceID);

-- Channels of deleted devices, kept for the local playback and log pages.
CREATE TABLE TDelGroupChannel (
    GroupChID INTEGER,
    Name TEXT,
    GroupID INTEGER DEFAULT 0,
    DeviceID INTEGER DEFAULT 0,
    NO INTEGER DEFAULT 0,
    StreamType INTEGER DEFAULT 0,
    Reserve2 INTEGER DEFAULT 0,
    GroupName TEXT,
    DeviceName TEXT
);

CREATE TABLE TUser (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT UNIQUE,
    Password TEXT,
    Type INTEGER DEFAULT 1,
    LoginTimes INTEGER DEFAULT 0,
    LastLoginTime TEXT DEFAULT '',
    DeviceOP INTEGER DEFAULT 1,
    GroupOP INTEGER DEFAULT 1,
    LogOP INTEGER DEFAULT 1,
    EmapOP INTEGER DEFAULT 1,
    LocalRecScheOP INTEGER DEFAULT 1,
    AlarmConfig INTEGER DEFAULT 1,
    GetReportOP INTEGER DEFAULT 1,
    AutoLogin INTEGER DEFAULT 0,
    RememberPwd INTEGER DEFAULT 0,
    PwdLength INTEGER DEFAULT 0,
    LastLoginPwd TEXT DEFAULT '',
    VehicleOP INTEGER DEFAULT 1,
    FaceOP INTEGER DEFAULT 1
);

CREATE TABLE TUserForCMSLogin (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT UNIQUE
);

CREATE TABLE TUserPwdSecurity (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    QuestionID INTEGER,
    Answer TEXT
);

CREATE TABLE TChannelRight (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER,
    GroupChannelID INTEGER,
    LiveView INTEGER DEFAULT 0,
    PTZControl INTEGER DEFAULT 0,
    Capture INTEGER DEFAULT 0,
    Record INTEGER DEFAULT 0,
    Playback INTEGER DEFAULT 0,
    DownloadRecord INTEGER DEFAULT 0,
    RemoteRecord INTEGER DEFAULT 0,
    LocalPlayBack INTEGER DEFAULT 0
);
CREATE INDEX IX_TChannelRight_User ON TChannelRight(UserID, GroupChannelID);

CREATE TABLE TDevForCMSLogin (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IP TEXT,
    Port INTEGER DEFAULT 0,
    User TEXT,
    Password TEXT,
    RemeberPwd INTEGER DEFAULT 0,
    LastLogin INTEGER DEFAULT 0
);

-- Tour plans and their saved views. AUTOINCREMENT keeps a deleted row's ID from
-- being handed out again, so nothing left behind by a deleted row is ever read
-- as a new row's.
CREATE TABLE TCruisePlan (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    bDefault BOOLEAN DEFAULT 0
);

CREATE TABLE TView (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    ScreenIndex INTEGER DEFAULT 0,
    CruisePlanID INTEGER DEFAULT -1,
    Time INTEGER DEFAULT 0
);

CREATE TABLE TViewChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChID INTEGER DEFAULT 0,
    VideoIndex INTEGER DEFAULT 0,
    ViewChStream INTEGER DEFAULT 0,
    ViewID INTEGER DEFAULT 0
);
CREATE INDEX IX_TViewChannel_ViewID ON TViewChannel(ViewID);

-- Custom preview groups: groups (type 1) and saved views (type 0) in one tree
-- by ParentID, and one row per occupied cell of a view. The list hangs new
-- groups under the top-level group with ID 1.
CREATE TABLE TTreeGroup (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    ParentID INTEGER DEFAULT 0,
    Path TEXT,
    ScreenIndex INTEGER DEFAULT 0,
    type INTEGER DEFAULT 0
);
INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (1, 'Custom Groups', 0, 0, 1);

CREATE TABLE TTreeChannel (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID INTEGER DEFAULT 0,
    ChID INTEGER DEFAULT 0,
    VideoIndex INTEGER DEFAULT 0,
    ChStream INTEGER DEFAULT 0
);
CREATE INDEX IX_TTreeChannel_GroupID ON TTreeChannel(GroupID);

-- E-map: the maps (a saved view of 0 means none was saved) and the objects on
-- them. A channel object (Type 0) has no LinkMapID, a hot region (Type 1) no
-- ChannelID, which start-up relies on to load channel objects alone. Map ids
-- are never handed out again, so a hot region left behind never leads to a
-- newer map.
CREATE TABLE TEmap (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    Path TEXT,
    ZoomRate REAL,
    CoordinateX REAL,
    CoordinateY REAL,
    Width REAL,
    Height REAL
);

CREATE TABLE TEmapObject (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CoordinateX REAL,
    CoordinateY REAL,
    Type INTEGER,
    EmapID INTEGER,
    ChannelID INTEGER,
    LinkMapID INTEGER,
    Name TEXT,
    ColorName TEXT,
    picType INTEGER,
    Reserve4 TEXT
);
CREATE INDEX IX_TEmapObject_EmapID ON TEmapObject(EmapID);

-- Attendance: the basic rules (one row after a save), the overtime levels, the
-- holidays, the leave types and their sub-types, each device's attendance
-- scene, the persons of the AI devices and their fill-check entries.
CREATE TABLE TAttendanceBasicRules (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Weekend_settings INTEGER DEFAULT 0,
    Late INTEGER DEFAULT 0,
    Leave_early INTEGER DEFAULT 0,
    No_sign_in INTEGER DEFAULT 0,
    Not_signed_out INTEGER DEFAULT 0,
    On_duty_time TEXT,
    Off_duty_time TEXT,
    Out_effective_time TEXT,
    In_effective_time TEXT
);

CREATE TABLE TAttendanceOvertimeSetting (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Overtime_level INTEGER,
    Level_state INTEGER DEFAULT 0,
    Mon TEXT,
    Tue TEXT,
    Wed TEXT,
    Thu TEXT,
    Fri TEXT,
    Sat TEXT,
    Sun TEXT,
    Hour_ratio REAL DEFAULT 0,
    Weekend_overtime INTEGER DEFAULT 0
);

CREATE TABLE TAttendanceHolidaySetting (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Holiday TEXT,
    Days INTEGER DEFAULT 0,
    Holiday_type INTEGER DEFAULT 0,
    Date TEXT,
    Grade INTEGER DEFAULT 0,
    Annual_cycle INTEGER DEFAULT 0
);

CREATE TABLE TAttendanceLeaveSetting (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Leave_Type TEXT
);

CREATE TABLE TAttendanceType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    L_Type TEXT,
    Type TEXT
);

CREATE TABLE TAttendanceScene (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DeviceID INTEGER DEFAULT 0,
    ThemeName TEXT,
    GroupIDList TEXT,
    ChannelIDList TEXT
);

CREATE TABLE TPersonnelManagement (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    FACENAME TEXT,
    GRPID INTEGER DEFAULT 0,
    SEX INTEGER DEFAULT 0,
    AGE INTEGER DEFAULT 0,
    IDCODE TEXT,
    PHONE TEXT,
    FEATURE TEXT,
    FTVERION INTEGER DEFAULT 0,
    DeviceID INTEGER DEFAULT 0,
    FACEID INTEGER DEFAULT 0
);
CREATE INDEX IX_TPersonnelManagement_DeviceID ON TPersonnelManagement(DeviceID);

CREATE TABLE TAttendanceFillCheck (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    personID INTEGER DEFAULT 0,
    StartTime TEXT,
    EndTime TEXT,
    MainType TEXT,
    SubType TEXT,
    Remark TEXT
);
CREATE INDEX IX_TAttendanceFillCheck_personID ON TAttendanceFillCheck(personID);
