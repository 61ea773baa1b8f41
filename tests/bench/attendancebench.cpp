/*
 * Times three pieces of attendance code, each beside a plain loop over the same input, and keeps
 * the least time of several rounds. run() builds one made-up month from a fixed seed and
 * calculates it; the rows stay in the model, because the workbook part at the end writes them. In
 * between, the person loads use a temporary base that is closed before its directory goes. A
 * helper reports a failed measurement as -1, which least() drops, so a figure still at 0 means
 * nothing was measured. runMain() chooses the sizes, loads the texts first, then prints and saves
 * the results.
 */
#include "attendancebench.h"

#include "benchspread.h"

#include "ai/attendance/attendanceworkbooks.h"
#include "ai/attendance/ktattendancecalculationmodel.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace AttendanceBench {

namespace {

// Keeps the bare loops' work from being optimised away.
volatile qint64 sink = 0;

// First day of the searched range, and the base from which makeMonth() and run() count their days;
// with 31 days the range ends on 31 March 2024.
const QDate kFirstDay(2024, 3, 1);

// Linear congruential generator, wrapping modulo 2^32 through unsigned overflow. The caller holds
// the state, so the same seed and the same order of calls give the same numbers.
quint32 nextRandom(quint32 &state)
{
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, and callers take small
    // remainders such as % 4, so the lowest eight are dropped. Results lie in 0 to 16777215.
    return state >> 8;
}

// Goes through nanoseconds to keep the fraction; QElapsedTimer::elapsed() gives whole
// milliseconds, too coarse for the small smoke sizes.
double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Fixed rules, so that only options.holidays changes the rule side of the calculation. Each of the
// three overtime levels takes its own hour span, level 1 "0-2", level 2 "2-4" and level 3 "4-8",
// the same on weekdays and weekends.
AttendanceRuleSet benchRules(const Options &options)
{
    AttendanceRuleSet rules;
    rules.basic.weekendSettings = (1 << 5) | (1 << 6);
    rules.basic.late = 10;
    rules.basic.leaveEarly = 10;
    rules.basic.noSignIn = 1;
    rules.basic.notSignedOut = 1;
    rules.basic.onDutyTime = QTime(9, 0);
    rules.basic.offDutyTime = QTime(17, 0);
    rules.basic.inEffectiveFrom = QTime(6, 0);
    rules.basic.inEffectiveTo = QTime(9, 0);
    rules.basic.outEffectiveFrom = QTime(17, 0);
    rules.basic.outEffectiveTo = QTime(19, 0);
    const QStringList weekday{"0-2", "2-4", "4-8"};
    for (int level = 1; level <= 3; ++level) {
        OvertimeLevelRecord record;
        record.enabled = true;
        record.mon = record.tue = record.wed = record.thu = record.fri = weekday.at(level - 1);
        record.sat = record.sun = weekday.at(level - 1);
        record.weekendOvertime = level == 2 ? 1 : 0;
        rules.levels.insert(level, record);
    }
    // Spread over the year, every fourth a yearly one from the year before,
    // three of them in the searched month.
    for (int i = 0; i < options.holidays; ++i) {
        HolidayRecord holiday;
        holiday.name = QStringLiteral("Holiday %1").arg(i);
        holiday.type = 1;
        holiday.days = 1 + i % 3;
        holiday.level = i % 4;
        holiday.annualCycle = i % 4 == 0;
        // The first three fall on 8, 17 and 26 March 2024, the others 17 days apart counted from 1
        // January: i = 3 gives 21 February, i = 19 gives 19 November.
        holiday.date = i < 3 ? kFirstDay.addDays(7 + 9 * i) : QDate(2024, 1, 1).addDays(17 * i);
        // A yearly holiday has to be found by its recurrence and not by its stored year: i = 0 is
        // stored as 8 March 2023 although the search runs in 2024.
        if (holiday.annualCycle)
            holiday.date = holiday.date.addYears(-1);
        rules.holidays.append(holiday);
    }
    return rules;
}

// Owns the persons; the lists and maps given to the model share these pointers. Hand it on by
// pointer or reference, since a copy would delete the same persons a second time.
struct MonthData
{
    QList<int> faceIds;
    QList<QJsonObject> records;
    QMap<int, QString> names;
    QMap<int, KTPersonData *> persons;
    ~MonthData() { qDeleteAll(persons); }
};

// Fills an empty MonthData. The fill-check entries draw from the generator before the records do,
// so changing fillChecksPerPerson also changes the clock times that follow.
void makeMonth(const Options &options, MonthData *month)
{
    quint32 state = 20240301u;
    for (int p = 1; p <= options.persons; ++p) {
        month->faceIds.append(p);
        auto *person = new KTPersonData;
        person->faceId = p;
        person->id = p;
        person->name = QStringLiteral("Person %1").arg(p);
        for (int f = 0; f < options.fillChecksPerPerson; ++f) {
            // Days are drawn independently, so one person can get several entries on the same day,
            // with the same hours.
            const QDate day = kFirstDay.addDays(int(nextRandom(state) % quint32(options.days)));
            auto *entry = new FillCheckRecord;
            // Unique while a person has at most 100 entries: person 3 with f = 7 gets 307, and f =
            // 100 would run into the next person's range.
            entry->id = p * 100 + f;
            entry->personId = p;
            entry->mainType = QStringLiteral("Leave");
            entry->subType = QStringLiteral("Sick");
            entry->startTime = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:00:00");
            entry->endTime = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 12:00:00");
            person->fillChecks.append(entry);
        }
        month->persons.insert(p, person);
        month->names.insert(p, person->name);
    }
    // The device lists its records by time: day by day, the persons' clock
    // times of the morning, noon and evening.
    const int daySeconds[] = {8 * 3600, 12 * 3600, 17 * 3600 + 1800, 20 * 3600};
    for (int d = 0; d < options.days; ++d) {
        // Midnight in UTC, as bareBinning() reads the times back in UTC; the time zone of the
        // machine therefore cannot move a record to another day.
        const qint64 midnight = QDateTime(kFirstDay.addDays(d), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        QList<QJsonObject> day;
        for (int p = 1; p <= options.persons; ++p) {
            for (int r = 0; r < options.recordsPerPersonDay; ++r) {
                // Adds up to 3599 seconds to the base time: r = 0 with a draw of 1800 is 08:30:00.
                // The latest possible time is 20:59:59, so a record stays within its day. From the
                // fifth record on, the base times start over with the morning.
                const qint64 start = midnight + daySeconds[r % 4] + int(nextRandom(state) % 3600u);
                day.append(QJsonObject{{"MatchedFaceId", p},
                                       {"StartTime", double(start)},
                                       {"EndTime", double(start + 2)},
                                       {"Chn", int(nextRandom(state) % 4u)}});
            }
        }
        // Records were made person by person, so each day is sorted before it is appended; as the
        // days themselves come in order, the whole list then ascends by start time.
        std::sort(day.begin(), day.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value("StartTime").toDouble() < b.value("StartTime").toDouble();
        });
        month->records.append(day);
    }
}

// The yardstick for the calculation: groups the clock times by face id and UTC date and sorts each
// group, without applying a rule. The time is taken before the bins are destroyed, so freeing them
// is not counted.
double bareBinning(const QList<QJsonObject> &records)
{
    QElapsedTimer timer;
    timer.start();
    QHash<int, QMap<QDate, QVector<QDateTime>>> bins;
    for (const QJsonObject &record : records) {
        const int faceId = record.value(QLatin1String("MatchedFaceId")).toInt();
        // toInt() also gives 0 for a missing or non-numeric id, so such records are left out
        // together with those matched to nobody.
        if (faceId == 0)
            continue;
        const auto seconds = static_cast<quint32>(static_cast<qint64>(record.value(QLatin1String("StartTime")).toDouble()));
        const QDateTime clock = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        bins[faceId][clock.date()].append(clock);
    }
    // Counting the sorted entries gives a result that depends on the bins, which is what the write
    // to sink needs.
    qint64 sum = 0;
    for (auto person = bins.begin(); person != bins.end(); ++person) {
        for (auto day = person->begin(); day != person->end(); ++day) {
            std::sort(day->begin(), day->end());
            sum += day->size();
        }
    }
    const double ms = elapsedMs(timer);
    sink = sum;
    return ms;
}

// Builds faces with ids 1 to count. Only every changedEvery-th one gets the suffix, and 0 changes
// none; two lists of the same length thus differ in those names alone. With 50, faces 50, 100, 150
// and so on are changed.
QList<QJsonObject> makeFaces(int count, const QString &nameSuffix, int changedEvery)
{
    QList<QJsonObject> faces;
    // 384 bytes become 512 characters of base64, so each stored row carries a text of some size.
    const QString feature = QString::fromLatin1(QByteArray(384, 'f').toBase64());
    for (int i = 1; i <= count; ++i) {
        const bool changed = changedEvery > 0 && i % changedEvery == 0;
        faces.append(QJsonObject{{"Id", i},
                                 {"GrpId", 1 + i % 4},
                                 {"Name", QStringLiteral("Person %1%2").arg(i).arg(changed ? nameSuffix : QString())},
                                 {"Sex", i % 2},
                                 {"Age", 20 + i % 40},
                                 {"IdCode", QStringLiteral("ID%1").arg(i, 8, 10, QLatin1Char('0'))},
                                 {"Phone", QStringLiteral("555-%1").arg(i, 4, 10, QLatin1Char('0'))},
                                 {"Feature", feature},
                                 {"FtVersion", 1}});
    }
    return faces;
}

// One load of the person model, to its SaveFaceInfoFinished; negative when
// it did not finish within a minute.
double modelLoad(KTPersonManagementModel &model, const QList<QJsonObject> &faces, qint64 deviceId)
{
    QEventLoop loop;
    bool finished = false;
    // Connected before the load starts, because the signal may come while setDeviceFaces() is
    // still running.
    const QMetaObject::Connection done = QObject::connect(&model, &KTPersonManagementModel::SaveFaceInfoFinished, &loop,
                                                          [&] {
                                                              finished = true;
                                                              loop.quit();
                                                          });
    // Ends the wait when the signal does not come; finished then stays false and the result is -1.
    // With the loop as its receiver, the timer does nothing once this call has returned.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    model.setDeviceFaces(faces, deviceId);
    // A quit() sent before exec() has no effect, so entering the loop after an early signal would
    // wait out the full minute. While the loop runs it also handles other events, such as those of
    // the shown table, and their time counts.
    if (!finished)
        loop.exec();
    const double ms = elapsedMs(timer);
    // The slot refers to locals of this call, while the caller loads the same model again
    // afterwards.
    QObject::disconnect(done);
    return finished ? ms : -1;
}

// Binds by position: the order here has to match the column order in both the INSERT and the
// UPDATE below. The UPDATE adds its row id as an eleventh value after this call.
void bindFace(QSqlQuery &query, const QJsonObject &face, qint64 deviceId)
{
    query.addBindValue(face.value("Name").toString());
    query.addBindValue(face.value("GrpId").toInt());
    query.addBindValue(face.value("Sex").toInt());
    query.addBindValue(face.value("Age").toInt());
    query.addBindValue(face.value("IdCode").toString());
    query.addBindValue(face.value("Phone").toString());
    query.addBindValue(face.value("Feature").toString());
    query.addBindValue(face.value("FtVersion").toInt());
    query.addBindValue(int(deviceId));
    query.addBindValue(face.value("Id").toInt());
}

// Writes the faces with one prepared statement in one transaction; -1 on failure. The result is
// read right after sendSql(), so this relies on the lambda having run by then.
double bareInsert(const QList<QJsonObject> &faces, qint64 deviceId)
{
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        // Without a surrounding transaction each INSERT would commit on its own, and the commits
        // would outweigh the inserts. IMMEDIATE takes the write lock here, so a busy base shows up
        // before the first row. On failure ok is still false.
        if (!db->exec(QStringLiteral("BEGIN IMMEDIATE")))
            return;
        QSqlQuery insert(db->db);
        ok = insert.prepare(QStringLiteral("INSERT INTO TPersonnelManagement(FACENAME,GRPID,SEX,AGE,IDCODE,PHONE,"
                                           "FEATURE,FTVERION,DeviceID,FACEID) VALUES(?,?,?,?,?,?,?,?,?,?)"));
        for (const QJsonObject &face : faces) {
            if (!ok)
                break;
            bindFace(insert, face, deviceId);
            ok = insert.exec();
        }
        // The trailing && ok keeps a failed insert a failure even when the ROLLBACK itself
        // succeeds.
        ok = db->exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
    });
    const double ms = elapsedMs(timer);
    return ok ? ms : -1;
}

// The stored rows read back, then the changed ones rewritten, in one
// transaction: what any merge has to do at least.
double bareUpdate(const QList<QJsonObject> &faces, qint64 deviceId, int changedEvery)
{
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        // Maps the face id to the row's own ID, by which the UPDATE finds its row. The rows are
        // those bareInsert() stored, so it has to run first with the same deviceId.
        QHash<int, int> rowOfFace;
        QSqlQuery select(db->db);
        // Rows are read once from front to back, so the query need not cache them.
        select.setForwardOnly(true);
        select.prepare(QStringLiteral("SELECT ID, FACENAME, GRPID, SEX, AGE, IDCODE, PHONE, FEATURE, FTVERION, "
                                      "DeviceID, FACEID FROM TPersonnelManagement WHERE DeviceID = ?"));
        select.addBindValue(int(deviceId));
        if (!select.exec())
            return;
        qint64 sum = 0;
        while (select.next()) {
            rowOfFace.insert(select.value(10).toInt(), select.value(0).toInt());
            // Fetches the name and the long feature text as well, so that reading the stored
            // values is part of the measured cost.
            sum += select.value(1).toString().size() + select.value(7).toString().size();
        }
        sink = sum;
        if (!db->exec(QStringLiteral("BEGIN IMMEDIATE")))
            return;
        QSqlQuery update(db->db);
        ok = update.prepare(QStringLiteral("UPDATE TPersonnelManagement SET FACENAME = ?,GRPID = ?,SEX = ?,AGE = ?,"
                                           "IDCODE = ?,PHONE = ?,FEATURE = ?,FTVERION = ?,DeviceID = ?,FACEID = ? "
                                           "WHERE ID = ?"));
        // Index i holds face i + 1, so starting at changedEvery - 1 hits the ids makeFaces()
        // renamed: with 50, index 49 is face 50. changedEvery must be at least 1, which run()
        // ensures; with 0 the index would start at -1 and never advance.
        for (int i = changedEvery - 1; ok && i < faces.size(); i += changedEvery) {
            bindFace(update, faces.at(i), deviceId);
            update.addBindValue(rowOfFace.value(faces.at(i).value("Id").toInt()));
            ok = update.exec();
        }
        ok = db->exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
    });
    const double ms = elapsedMs(timer);
    return ok ? ms : -1;
}

// Writes the ten columns with direct library calls; -1 when the workbook cannot be created or
// closed without error.
double bareWorkbook(const QList<KTAttendanceCalculationObj *> &rows, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(file.constData());
    if (workbook == nullptr)
        return -1;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    // Text ids for the heading row. Their order has to follow that of the cells array below, and
    // both loops count to 10, so a new column needs a change in all four places.
    const int headers[] = {157, 761, 1345, 1787, 1758, 1759, 1760, 1762, 1763, 1764};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), LanguageTable::text(headers[c]).toUtf8().constData(), nullptr);
    // Row 0 holds the headings. The same counter serves as the running number in the first column,
    // so the first data row shows 1.
    lxw_row_t line = 1;
    for (const KTAttendanceCalculationObj *row : rows) {
        // An invalid sign-in or sign-out time becomes an empty text. The texts otherwise come from
        // the model's own static functions.
        const QString cells[] = {QString::number(line),
                                 row->personName,
                                 row->date.toString(QStringLiteral("yyyy-MM-dd")),
                                 KTAttendanceCalculationModel::workdayText(row->workday),
                                 KTAttendanceCalculationModel::statusText(row->status),
                                 row->signInTime.isValid() ? row->signInTime.toString(QStringLiteral("hh:mm:ss")) : QString(),
                                 row->signOutTime.isValid() ? row->signOutTime.toString(QStringLiteral("hh:mm:ss")) : QString(),
                                 row->leaveText,
                                 KTAttendanceCalculationModel::leaveStateText(row->onLeave),
                                 KTAttendanceCalculationModel::overtimeLevelText(row->overtimeLevel)};
        for (int c = 0; c < 10; ++c)
            worksheet_write_string(sheet, line, lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
        ++line;
    }
    // The library assembles and writes the file in this call, so it has to lie inside the measured
    // time. It also frees the workbook, which must not be used afterwards.
    const bool ok = workbook_close(workbook) == LXW_NO_ERROR;
    const double ms = elapsedMs(timer);
    return ok ? ms : -1;
}

// Folds one measurement into the best so far: least(0, 12) gives 12, least(12, 9) gives 9, and
// least(9, -1) stays 9. Because 0 stands for "none yet", figures have to start at 0.
double least(double current, double measured)
{
    if (measured < 0)
        return current;
    return current <= 0 ? measured : std::min(current, measured);
}

} // namespace

// Stops at the first part that sets figures.error and returns what was measured until then. month
// is declared before model and so outlives it, which matters because the model is given pointers
// to the month's persons.
Figures run(const Options &options)
{
    Figures figures;
    MonthData month;
    makeMonth(options, &month);
    figures.records = month.records.size();

    // The calculation of the month.
    KTAttendanceCalculationModel model;
    model.setRules(benchRules(options));
    const QDate last = kFirstDay.addDays(options.days - 1);
    for (int round = 0; round < options.rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Part of the measured time, and needed in each round so that the calculation starts from
        // a fresh range instead of the previous round's rows.
        model.resetForRange(month.faceIds, kFirstDay, last);
        model.SetCalculatData(month.records, month.names, month.persons);
        figures.calculationMs = least(figures.calculationMs, elapsedMs(timer));
        // Measured in the same round as the calculation, so that a slow spell of the machine tends
        // to touch both sides.
        figures.bareBinningMs = least(figures.bareBinningMs, bareBinning(month.records));
    }
    figures.rows = model.rowCount();
    // One row is expected per person and day, with or without records: 300 persons over 31 days
    // make 9300. Times from a calculation of another size would not be comparable.
    if (figures.rows != options.persons * options.days) {
        figures.error = QStringLiteral("the calculation gave %1 rows, not %2").arg(figures.rows).arg(options.persons * options.days);
        return figures;
    }

    // The person model's load on a base of its own.
    QTemporaryDir dir;
    // The driver has to be registered before the base is opened from its template.
    registerSqlCipherDriver();
    if (!dir.isValid() || !BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db")))) {
        figures.error = QStringLiteral("the base template did not start");
        return figures;
    }
    upgradeBaseSchema();
    // The inner max avoids a division by zero, the outer one a step of 0 when more changes than
    // faces are asked for. 5000 faces with 100 changes give every 50th, the smoke sizes every
    // 20th. Whole division can change more than asked: 300 of 5000 gives a step of 16 and 312
    // changed faces.
    const int changedEvery = std::max(1, options.faces / std::max(1, options.changedFaces));
    const QList<QJsonObject> faces = makeFaces(options.faces, QString(), 0);
    const QList<QJsonObject> changed = makeFaces(options.faces, QStringLiteral(" (moved)"), changedEvery);
    const int mergeRounds = std::min(options.rounds, 3);
    for (int round = 0; round < mergeRounds && figures.error.isEmpty(); ++round) {
        // A new model each round, so nothing kept in memory from the round before shortens the
        // load. The table is declared after it and is therefore destroyed first.
        KTPersonManagementModel persons;
        // As the personnel page shows it: the table resets with each merge.
        QTableView table;
        table.setModel(&persons);
        table.resize(900, 600);
        table.show();
        // A device id of its own per round, and the 2000 range for the bare loops, so each insert
        // starts without rows for its device although the table keeps growing.
        const qint64 device = 1000 + round;
        const double inserted = modelLoad(persons, faces, device);
        // Has to follow the first load of the same device: only then are the faces already stored
        // and just the renamed ones different.
        const double moved = modelLoad(persons, changed, device);
        if (inserted < 0 || moved < 0)
            figures.error = QStringLiteral("the person model did not finish its load");
        figures.mergeInsertMs = least(figures.mergeInsertMs, inserted);
        figures.mergeChangeMs = least(figures.mergeChangeMs, moved);
        figures.bareInsertMs = least(figures.bareInsertMs, bareInsert(faces, 2000 + round));
        figures.bareUpdateMs = least(figures.bareUpdateMs, bareUpdate(changed, 2000 + round, changedEvery));
    }
    // Closed on success and failure alike, before the return below, because the temporary
    // directory with the base file is removed when run() ends.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
    if (!figures.error.isEmpty())
        return figures;

    // The calculation workbook of every row.
    const QString ours = dir.filePath(QStringLiteral("calculation.xlsx"));
    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    for (int round = 0; round < mergeRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Writes the rows left by the last calculation round. Both workbooks are overwritten in
        // each round.
        const bool written = writeAttendanceCalculationTable(model.rows(), ours);
        figures.workbookMs = least(figures.workbookMs, written ? elapsedMs(timer) : -1);
        figures.bareWorkbookMs = least(figures.bareWorkbookMs, bareWorkbook(model.rows(), bare));
    }
    // least() skips failed rounds, so this catches only the case where no round succeeded; one
    // good round is enough for a figure.
    if (figures.workbookMs <= 0 || figures.bareWorkbookMs <= 0)
        figures.error = QStringLiteral("a workbook could not be written");
    return figures;
}

// Keeps the sizes next to the times, so that a saved result shows what it was measured on. The
// merge ratio is formed from the sums of both loads, so the longer load weighs more than it would
// in an average of two ratios.
QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{
        {"persons", options.persons},
        {"days", options.days},
        {"records", f.records},
        {"rows", f.rows},
        {"calculation_ms", f.calculationMs},
        {"bare_binning_ms", f.bareBinningMs},
        {"calculation_ratio", BenchSpread::ratio(f.calculationMs, f.bareBinningMs)},
        {"faces", options.faces},
        {"changed_faces", options.changedFaces},
        {"merge_insert_ms", f.mergeInsertMs},
        {"bare_insert_ms", f.bareInsertMs},
        {"merge_change_ms", f.mergeChangeMs},
        {"bare_update_ms", f.bareUpdateMs},
        {"merge_ratio", BenchSpread::ratio(f.mergeInsertMs + f.mergeChangeMs, f.bareInsertMs + f.bareUpdateMs)},
        {"workbook_ms", f.workbookMs},
        {"bare_workbook_ms", f.bareWorkbookMs},
        {"workbook_ratio", BenchSpread::ratio(f.workbookMs, f.bareWorkbookMs)},
    };
}

// Returns 1 when a part failed or the file could not be written, otherwise 0. The goals are only
// printed: a ratio above its goal does not change the exit code.
int runMain(bool smoke, const QString &json)
{
    // Must come before run(), since bareWorkbook() takes its headings from this table. Without the
    // variable the benchmark goes on and loads no texts here.
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    Options options;
    // Options not set here keep their defaults. With 3 records per person and day, the smoke run
    // makes 20 x 7 x 3 = 420 records and 140 rows.
    if (smoke) {
        options.persons = 20;
        options.days = 7;
        options.rounds = 1;
        options.faces = 200;
        options.changedFaces = 10;
    }
    const Figures f = run(options);
    // Leaves before anything is printed or saved, so incomplete figures do not reach the JSON
    // file.
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(a) attendance calculation: %d persons x %d days, %d matched records, %d fill-check entries each, "
                "%d holidays: resetForRange + SetCalculatData against a bare loop binning the records by face id and "
                "UTC date and sorting each bin, least of %d (goal: ratio <= 4)\n",
                options.persons, options.days, f.records, options.fillChecksPerPerson, options.holidays, options.rounds);
    std::printf("  calculation %.1f ms (%d rows), bare %.1f ms -> ratio %.2f\n", f.calculationMs, f.rows,
                f.bareBinningMs, BenchSpread::ratio(f.calculationMs, f.bareBinningMs));
    std::printf("(b) attendance persons: setDeviceFaces to SaveFaceInfoFinished for %d faces (empty table, then %d "
                "changed) against a bare INSERT loop and a bare read and UPDATE loop, each in one transaction on "
                "the same SQLCipher base, least of %d (goal: ratio <= 2)\n",
                options.faces, options.changedFaces, std::min(options.rounds, 3));
    std::printf("  load %.1f ms + %.1f ms, bare %.1f ms + %.1f ms -> ratio %.2f\n", f.mergeInsertMs, f.mergeChangeMs,
                f.bareInsertMs, f.bareUpdateMs,
                BenchSpread::ratio(f.mergeInsertMs + f.mergeChangeMs, f.bareInsertMs + f.bareUpdateMs));
    std::printf("(c) attendance workbook: the calculation table of %d rows against bare libxlsxwriter calls writing "
                "the same texts, least of %d (goal: ratio <= 1.5)\n",
                f.rows, std::min(options.rounds, 3));
    std::printf("  workbook %.1f ms, bare %.1f ms -> ratio %.2f\n", f.workbookMs, f.bareWorkbookMs,
                BenchSpread::ratio(f.workbookMs, f.bareWorkbookMs));
    QFile out(json);
    // An empty path means no file is wanted, and being tested first it also keeps open() from
    // being called. The figures are already printed here, so a failed write costs only the file
    // and the exit code.
    if (!json.isEmpty()
        && (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(QJsonDocument(QJsonObject{{"attendance", toJson(options, f)}}).toJson()) < 0)) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace AttendanceBench
