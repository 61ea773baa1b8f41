#pragma once

#include "ai/attendance/ktattendanceconfigtable.h"

#include <QDate>
#include <QList>

// The holidays of the list that cover the day, in list order. A yearly
// holiday covers its month and day in every year from its first on, except in
// a year where one of its days does not exist (29 February); its occurrence is
// placed in the day's year only.
QList<HolidayRecord> holidaysOnDate(const QList<HolidayRecord> &holidays, const QDate &day);

// The first holiday of holidaysOnDate, or a fresh record.
HolidayRecord firstHolidayOnDate(const QList<HolidayRecord> &holidays, const QDate &day);
