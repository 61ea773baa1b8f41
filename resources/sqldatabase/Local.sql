-- Template of "Local.db": the local recording index and schedules. Its tables
-- are added by the local recording area.
PRAGMA user_version = 1;

-- The manual recordings of the live view and of the playback windows, one
-- row per finished recording; times as "yyyyMMdd hh:mm:ss".
CREATE TABLE IF NOT EXISTS TLocalManualRecordFileInfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, filePath TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER);

-- The recording strategies: a weekly plan of 48 half hours per day, each day
-- stored as its 48 cell values, each followed by ",".
CREATE TABLE IF NOT EXISTS TLocalRecordStrategy (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, LocalRecordStreamType INTEGER, RecordType INTEGER, TemplateType INTEGER, SundayPlan TEXT, MondayPlan TEXT, TuesdayPlan TEXT, WednesdayPlan TEXT, ThursdayPlan TEXT, FridayPlan TEXT, SaturdayPlan TEXT, switchFileTime INTEGER);

-- The strategy of each channel that records locally, and whether it is
-- checked in the recording manager and switched on.
CREATE TABLE IF NOT EXISTS TLocalRecordSchedule (ChannelID INTEGER, StrategyID INTEGER, IsChecked INTEGER, IsStart INTEGER);

-- The channels that have alarm or manual recordings.
CREATE TABLE IF NOT EXISTS TAlarmAndManualSchedule (ChannelID INTEGER, IsChecked INTEGER, IsStart INTEGER);
