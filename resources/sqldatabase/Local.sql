-- Template of "Local.db": the local recording index and schedules. Its tables
-- are added by the local recording area.
PRAGMA user_version = 1;
