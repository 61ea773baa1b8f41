#pragma once

#include <QJsonObject>
#include <QString>

// The attendance reports' three heavy roads against bare code doing the
// same work, in the same run:
// - the calculation of a month: resetForRange and SetCalculatData over the
//   persons' matched records, fill-check entries and holidays, against a bare
//   loop binning the same records by face id and UTC date and sorting each
//   bin (least of 5 each);
// - the person model's load: setDeviceFaces to SaveFaceInfoFinished for a
//   device's faces into an empty table, then again with some faces changed,
//   against a bare INSERT and UPDATE loop in one transaction on the same
//   SQLCipher base;
// - the calculation workbook of every row, against bare libxlsxwriter calls
//   writing the same texts.
namespace AttendanceBench {

struct Options
{
    int persons = 300;
    int days = 31;
    int recordsPerPersonDay = 3;
    int fillChecksPerPerson = 10;
    int holidays = 20;
    int rounds = 5;
    int faces = 5000;
    int changedFaces = 100;
};

struct Figures
{
    int records = 0;
    int rows = 0;
    double calculationMs = 0;
    double bareBinningMs = 0;
    double mergeInsertMs = 0;
    double bareInsertMs = 0;
    double mergeChangeMs = 0;
    double bareUpdateMs = 0;
    double workbookMs = 0;
    double bareWorkbookMs = 0;
    QString error;
};

Figures run(const Options &options);
QJsonObject toJson(const Options &options, const Figures &figures);
// Runs the benchmark, prints its three lines and writes the figures file; the exit code.
int runMain(bool smoke, const QString &json);

} // namespace AttendanceBench
