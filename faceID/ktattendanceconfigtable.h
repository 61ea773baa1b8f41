#pragma once

#include <QObject>

// The attendance rules, read from the "base" database.
class ktAttendanceConfigTable : public QObject
{
    Q_OBJECT
public:
    ktAttendanceConfigTable();
    ~ktAttendanceConfigTable() override;
};
