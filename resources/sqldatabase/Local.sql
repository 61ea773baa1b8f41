-- Template of "Local.db": the local recording index and schedules. Its tables
-- are added by the local recording area.
PRAGMA user_version = 1;

-- The manual recordings of the live view and of the playback windows, one
-- row per finished recording; times as "yyyyMMdd hh:mm:ss".
CREATE TABLE IF NOT EXISTS TLocalManualRecordFileInfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, filePath TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER);
