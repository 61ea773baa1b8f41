// The switch log page: the search body it builds, the rows it shows for a
// search reply, and the workbook it exports (read back from the saved file),
// including the file names it writes and when it asks before replacing one.
#include "core/languagetable.h"
#include "switch/ktremoteswitchsettinglog.h"
#include "switch/ktswitchsettinglogmodel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "support/xlsxcells.h"

namespace {

// Wraps log entries in the shape AnalysisSwitchLog reads: the array sits under "log" inside
// "data".
QJsonObject reply(const QJsonArray &log)
{
    return QJsonObject{{"htt_status", 200}, {"currentIndex", 156}, {"data", QJsonObject{{"log", log}}}};
}

// Builds one log entry. The port tells three cases apart: a number is stored, a null value is
// stored as JSON null, and an undefined value leaves the key out altogether.
QJsonObject entry(const QJsonValue &port)
{
    QJsonObject object{{"ip", "127.0.0.9"},
                       {"sub_type", "Login"},
                       {"main_type", "Operate"},
                       {"start_date", "12/18/2026"},
                       {"start_time", "08:01:02"}};
    if (!port.isUndefined())
        object.insert("port", port);
    return object;
}

// The shown texts of one table row, an absent value as "<none>".
QStringList shownRow(const QAbstractItemModel *model, int row)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QVariant value = model->index(row, column).data();
        // Keeps an absent value apart from an empty text. A missing port has to give an invalid
        // value, while a missing type gives "".
        texts << (value.isValid() ? value.toString() : QStringLiteral("<none>"));
    }
    return texts;
}

// Hands out indexes beyond the rows, as a stale view might ask with.
struct OpenLogModel : KTSwitchSettingLogModel
{
    using KTSwitchSettingLogModel::createIndex;
};

// The line holds the path of the last workbook written and stays empty until an export succeeds.
QString linePath(const ktRemoteSwitchSettingLog &page)
{
    return page.findChild<QLineEdit *>(QStringLiteral("line_path"))->text();
}

} // namespace

// Each test builds its own page and feeds it replies directly, so no switch or network is
// involved. File dialogs and the overwrite question are replaced by functions that return a
// prepared answer, or that abort the run where no dialog may appear. The temporary folder is
// shared, so the exporting tests use different file names to stay out of each other's way.
class tst_SwitchLogPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Truncates, so a file left by an earlier data row starts again with exactly this content. The
    // file is flushed and closed when the local object goes out of scope.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Gives an empty array when the file can't be opened.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
        // Later tests compare captions as English literals, so a table that failed to load should
        // stop the run here.
        QCOMPARE(LanguageTable::text(157), QStringLiteral("No."));
        QVERIFY(m_dir.isValid());
    }

    void formPlacesItsFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // tells the two buttons apart
        // A rectangle holds all four grid numbers in one comparable value. QRect(1, 3, 4, 1) means
        // column 1, row 3, four columns wide and one row high.
        QTest::addColumn<QRect>("cell"); // column, row, columns spanned, rows spanned
        QTest::newRow("main type label") << "m_pLabMainType" << "Main Type" << QRect(0, 0, 1, 2);
        QTest::newRow("main type box") << "m_pComMainType" << "All" << QRect(1, 0, 1, 2);
        QTest::newRow("start label") << "m_pLabStartTime" << "Start Time" << QRect(0, 2, 1, 1);
        QTest::newRow("start edit") << "m_pDateTimeEditStart" << QString() << QRect(1, 2, 1, 1);
        QTest::newRow("end label") << "m_pLabEndTime" << "End Time" << QRect(3, 2, 1, 1);
        QTest::newRow("end edit") << "m_pDateTimeEditEnd" << QString() << QRect(4, 2, 1, 1);
        // Both buttons carry the object name "tablebtn", so the caption has to pick the right one.
        QTest::newRow("export button") << "tablebtn" << "Export" << QRect(5, 1, 1, 1);
        QTest::newRow("search button") << "tablebtn" << "Search" << QRect(5, 2, 1, 1);
        QTest::newRow("path label") << "label_2" << "Export path" << QRect(0, 3, 1, 1);
        QTest::newRow("path") << "line_path" << QString() << QRect(1, 3, 4, 1);
        QTest::newRow("table") << "m_pTableViewLog" << QString() << QRect(0, 4, 6, 1);
    }

    void formPlacesItsFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, cell);
        ktRemoteSwitchSettingLog page;
        auto *grid = page.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        QVERIFY(grid);
        QWidget *widget = nullptr;
        // Buttons and labels have a "text" property, while a combo box is read through
        // "currentText". An empty expected text accepts any widget of that name, and with several
        // matches the last one is taken.
        for (QWidget *candidate : page.findChildren<QWidget *>(name)) {
            const QString shown = candidate->property("text").isValid() ? candidate->property("text").toString()
                                  : candidate->property("currentText").toString();
            if (text.isEmpty() || shown == text)
                widget = candidate;
        }
        QVERIFY2(widget, qPrintable(name));
        // These starting values matter: for a widget outside the grid indexOf gives -1,
        // getItemPosition leaves them untouched, and the comparison below fails.
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
        QCOMPARE(QRect(column, row, columns, rows), cell);
        // Ties the button found by caption to the page's accessors, which the other tests click
        // through.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            QVERIFY(button == page.searchButton() || button == page.exportButton());
    }

    void tableShowsWholeRowsWithoutEditing()
    {
        ktRemoteSwitchSettingLog page;
        auto *table = page.findChild<QTableView *>(QStringLiteral("m_pTableViewLog"));
        QCOMPARE(table->model(), page.model());
        // The page isn't shown in this test, so isVisible would be false for any child.
        // isVisibleTo asks whether the header would appear together with the page.
        QVERIFY(!table->verticalHeader()->isVisibleTo(&page));
        QVERIFY(table->horizontalHeader()->stretchLastSection());
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table->focusPolicy(), Qt::NoFocus);
        QVERIFY(table->alternatingRowColors());
        QVERIFY(!table->showGrid());
        QVERIFY(page.findChild<QLineEdit *>(QStringLiteral("line_path"))->isReadOnly());
        for (const char *edit : {"m_pDateTimeEditStart", "m_pDateTimeEditEnd"})
            QVERIFY(page.findChild<QDateTimeEdit *>(QLatin1String(edit))->calendarPopup());
    }

    void replyEntriesAsRows_data()
    {
        QTest::addColumn<QJsonObject>("logEntry");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("port 3")
            << entry(3) << QStringList{"1", "12/18/2026 08:01:02", "Operate", "Login", "Eth3", "127.0.0.9"};
        // Zero is a real port number and mustn't be mistaken for a missing one.
        QTest::newRow("port 0 is a port")
            << entry(0) << QStringList{"1", "12/18/2026 08:01:02", "Operate", "Login", "Eth0", "127.0.0.9"};
        // A null port and a missing port have to look the same in the table, although the JSON
        // differs.
        QTest::newRow("port null")
            << entry(QJsonValue::Null) << QStringList{"1", "12/18/2026 08:01:02", "Operate", "Login", "<none>", "127.0.0.9"};
        QTest::newRow("port missing")
            << entry(QJsonValue::Undefined)
            << QStringList{"1", "12/18/2026 08:01:02", "Operate", "Login", "<none>", "127.0.0.9"};
        // Date and time are joined with a space, so two missing texts leave " ". The other missing
        // texts come out empty, and the row number is still 1.
        QTest::newRow("only a port") << QJsonObject{{"port", 12}} << QStringList{"1", " ", "", "", "Eth12", ""};
    }

    void replyEntriesAsRows()
    {
        QFETCH(QJsonObject, logEntry);
        QFETCH(QStringList, shown);
        ktRemoteSwitchSettingLog page;
        page.AnalysisSwitchLog(reply({logEntry}));
        QCOMPARE(page.model()->rowCount(), 1);
        QCOMPARE(shownRow(page.model(), 0), shown);
        // The list kept for the export has to match the rows shown.
        QCOMPARE(page.logList().size(), 1);
    }

    // The ports go in descending, 5 to 1, so a table that sorted by port would fail. The first
    // column counts rows on its own: row 3 shows number 4 and "Eth2".
    void rowsFollowTheReplyOrder()
    {
        ktRemoteSwitchSettingLog page;
        QJsonArray log;
        for (int port = 5; port >= 1; --port)
            log.append(entry(port));
        page.AnalysisSwitchLog(reply(log));
        QCOMPARE(page.model()->rowCount(), 5);
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(page.model()->index(row, 0).data().toInt(), row + 1);
            QCOMPARE(page.model()->index(row, 4).data().toString(), QStringLiteral("Eth%1").arg(5 - row));
        }
    }

    void modelRolesAndHeaders()
    {
        OpenLogModel model;
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 6);
        // The model's own first heading is "index"; the exported workbook has "No." in that place.
        const QStringList headers = {"index", "Operating time", "Main type", "Sub type", "Port", "ip"};
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers.at(column));
            QVERIFY(!model.headerData(column, Qt::Vertical).isValid());
            QVERIFY(!model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).isValid());
        }
        // The record takes the time before the date, while the table shows the date first.
        model.setLogList({SwitchLogRecord{"System", "Boot", "00:00:01", "12/17/2026", 1, "127.0.0.2"}});
        for (int column = 0; column < 6; ++column) {
            const QModelIndex index = model.index(0, column);
            QCOMPARE(index.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            QVERIFY(!index.data(Qt::ToolTipRole).isValid());
            QVERIFY(!(model.flags(index) & Qt::ItemIsEditable));
            // Refusing the edit flag isn't enough on its own: a direct setData call has to be
            // turned down too.
            QVERIFY(!model.setData(index, QStringLiteral("x")));
        }
        // With one row, row 1 is already out of range, and index() refuses to make an index for
        // it.
        QVERIFY(!model.index(1, 0).isValid());
        // createIndex goes round that check and yields an index that looks valid, so data() has to
        // test the row itself before reading the list. The alignment role needs the same test,
        // although it reads no record.
        QVERIFY(!model.data(model.createIndex(1, 0), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(model.createIndex(1, 0), Qt::TextAlignmentRole).isValid());
        QVERIFY(!model.data(QModelIndex(), Qt::TextAlignmentRole).isValid());
    }

    void replyWithoutEntriesEmptiesTheTable_data()
    {
        QTest::addColumn<QJsonObject>("second");
        // Four ways for a reply to carry no entries: no data object, data without a log, a log of
        // the wrong type, and an empty log. The table has to end up empty for each.
        QTest::newRow("no data") << QJsonObject{{"htt_status", 200}};
        QTest::newRow("data without log") << QJsonObject{{"data", QJsonObject{{"total", 3}}}};
        QTest::newRow("log not an array") << QJsonObject{{"data", QJsonObject{{"log", "none"}}}};
        QTest::newRow("empty log") << reply({});
    }

    void replyWithoutEntriesEmptiesTheTable()
    {
        QFETCH(QJsonObject, second);
        ktRemoteSwitchSettingLog page;
        // Fills the table first, so that an ignored second reply would show up as two rows left
        // over.
        page.AnalysisSwitchLog(reply({entry(1), entry(2)}));
        QCOMPARE(page.model()->rowCount(), 2);
        page.AnalysisSwitchLog(second);
        QCOMPARE(page.model()->rowCount(), 0);
        QVERIFY(page.logList().isEmpty());
        // With nothing listed there is nothing to export.
        page.setSaveFileChooser([] {
            // Ends the whole run if the export opens a dialog. The return below it gives the
            // lambda its result type.
            qFatal("no dialog without rows");
            return QString();
        });
        page.exportButton()->click();
    }

    void searchBody_data()
    {
        QTest::addColumn<int>("mainTypeIndex");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QJsonObject>("data");
        // Dates go out as month/day/year and times on a 24-hour clock, both with leading zeros: 2
        // January 2026, 3:04:05 becomes "01/02/2026" and "03:04:05".
        QTest::newRow("All")
            << 0 << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)) << QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59))
            << QJsonObject{{"start_date", "01/02/2026"}, {"end_date", "11/30/2026"},
                           {"start_time", "03:04:05"}, {"end_time", "23:59:59"}, {"main_type", "All"}};
        // Index 4 is the last of the five types. The start lies a day after the end, and the body
        // has to carry both unchanged, neither swapped nor rejected.
        QTest::newRow("Alarm, start after end sent as it stands")
            << 4 << QDateTime(QDate(2026, 12, 18), QTime(18, 0, 0)) << QDateTime(QDate(2026, 12, 17), QTime(6, 30, 0))
            << QJsonObject{{"start_date", "12/18/2026"}, {"end_date", "12/17/2026"},
                           {"start_time", "18:00:00"}, {"end_time", "06:30:00"}, {"main_type", "Alarm"}};
    }

    void searchBody()
    {
        QFETCH(int, mainTypeIndex);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QJsonObject, data);
        ktRemoteSwitchSettingLog page;
        auto *types = page.findChild<QComboBox *>(QStringLiteral("m_pComMainType"));
        QCOMPARE(types->count(), 5);
        QCOMPARE(types->itemText(0), QStringLiteral("All"));
        types->setCurrentIndex(mainTypeIndex);
        page.findChild<QDateTimeEdit *>(QStringLiteral("m_pDateTimeEditStart"))->setDateTime(start);
        page.findChild<QDateTimeEdit *>(QStringLiteral("m_pDateTimeEditEnd"))->setDateTime(end);
        // Compares the whole object, so an extra or missing key fails as well as a wrong value.
        QCOMPARE(page.searchBody(), QJsonObject({{"data", data}}));
    }

    void searchStartsAsTodayAndAsksTheWindow()
    {
        ktRemoteSwitchSettingLog page;
        // A fresh page has to cover the whole current day, from 00:00:00 to 23:59:59, for all
        // types.
        const QJsonObject data = page.searchBody().value("data").toObject();
        const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        // Past midnight between the two reads the dates may differ by a day.
        if (data.value("start_date").toString() == today) {
            QCOMPARE(data.value("end_date").toString(), today);
        }
        QCOMPARE(data.value("start_time").toString(), QStringLiteral("00:00:00"));
        QCOMPARE(data.value("end_time").toString(), QStringLiteral("23:59:59"));
        QCOMPARE(data.value("main_type").toString(), QStringLiteral("All"));
        QSignalSpy asked(&page, &ktRemoteSwitchSettingLog::SearchSwitchLogReq);
        // The page doesn't search by itself: a click has to emit one request signal, which its
        // owner acts on.
        page.searchButton()->click();
        QCOMPARE(asked.count(), 1);
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // The name is cut at its first dot, not its last: "switch.log.xlsx" becomes "switch" and
        // then gets ".xlsx".
        QTest::newRow("several dots") << "C:/logs/switch.log.xlsx" << "C:/logs/switch.xlsx";
        // Dots in the folder part don't count, so "my.files" stays whole and the extension is
        // added to "log".
        QTest::newRow("dot only in a folder") << "C:/my.files/log" << "C:/my.files/log.xlsx";
        QTest::newRow("already .xlsx") << "/tmp/a/b.xlsx" << "/tmp/a/b.xlsx";
        QTest::newRow("other extension") << "/tmp/a/b.csv" << "/tmp/a/b.xlsx";
        QTest::newRow("no folder") << "report.2026.xlsx" << "report.xlsx";
    }

    void exportFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(ktRemoteSwitchSettingLog::exportFilePath(chosen), written);
    }

    void exportWritesTheWorkbook()
    {
        ktRemoteSwitchSettingLog page;
        QJsonObject other = entry(QJsonValue::Null);
        other.insert("main_type", "Alarm");
        other.insert("sub_type", "PoE overload");
        // The three entries cover a numbered, a null and a missing port in one workbook.
        page.AnalysisSwitchLog(reply({entry(3), other, entry(QJsonValue::Undefined)}));
        const QString chosen = m_dir.filePath(QStringLiteral("switch.log.xlsx"));
        page.setSaveFileChooser([chosen] { return chosen; });
        // The file that would be written, switch.xlsx, doesn't exist yet, so asking about
        // replacing it would be wrong.
        page.setOverwriteQuestion([](const QString &) {
            qFatal("no question for a new file");
            return false;
        });
        page.exportButton()->click();

        const QString path = m_dir.filePath(QStringLiteral("switch.xlsx"));
        QVERIFY(QFileInfo::exists(path));
        // The workbook goes to the shortened name alone, and the path line has to show that name,
        // not the chosen one.
        QVERIFY(!QFileInfo::exists(chosen));
        QCOMPARE(linePath(page), path);
        // Every cell is text: a number read back would show as "#..." here.
        const QList<QStringList> expected = {
            {"No.", "Operating time", "Main type", "Sub type", "Port", "ip"},
            {"1", "12/18/2026 08:01:02", "Operate", "Login", "3", "127.0.0.9"},
            {"2", "12/18/2026 08:01:02", "Alarm", "PoE overload", "", "127.0.0.9"},
            {"3", "12/18/2026 08:01:02", "Operate", "Login", "", "127.0.0.9"},
        };
        // Reads seven columns although six are written. Each expected row gets an empty seventh
        // text, so a stray cell in column G would be noticed.
        QCOMPARE(XlsxCells::rows(path, 7), [&] {
            QList<QStringList> rows;
            for (QStringList row : expected)
                rows << (row << QString());
            return rows;
        }());
        // In the row lists an absent cell and an empty one can look alike, so the cell map is
        // checked too. Row 1 is the heading, which puts the null port in E3 and the missing port
        // in E4: neither cell may exist.
        const QMap<QString, QString> cells = XlsxCells::cells(path);
        QVERIFY(!cells.contains(QStringLiteral("E3")));
        QVERIFY(!cells.contains(QStringLiteral("E4")));
    }

    void exportAsksBeforeReplacingAnotherFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        // The chosen name shortens to kept.xlsx, a file the dialog didn't show, so the page has to
        // ask before replacing it.
        QTest::newRow("another file, refused") << "kept.old.xlsx" << true << false;
        QTest::newRow("another file, allowed") << "kept.log" << true << true;
        // Here the chosen and the written path are the same, so no second question is due. The
        // answer column is still true because the file is expected to be replaced.
        QTest::newRow("the file the dialog showed") << "kept.xlsx" << false << true;
    }

    void exportAsksBeforeReplacingAnotherFile()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        const QString existing = m_dir.filePath(QStringLiteral("kept.xlsx"));
        // Written anew for each data row, as an earlier row may have replaced it with a workbook.
        writeFile(existing, "keep me");
        ktRemoteSwitchSettingLog page;
        page.AnalysisSwitchLog(reply({entry(3)}));
        const QString chosenPath = m_dir.filePath(chosen);
        page.setSaveFileChooser([chosenPath] { return chosenPath; });
        QStringList questions;
        page.setOverwriteQuestion([&questions, answer](const QString &path) {
            questions.append(path);
            return answer;
        });
        page.exportButton()->click();
        // The question has to come once at most and name the file that would be overwritten, not
        // the one chosen.
        QCOMPARE(questions, asked ? QStringList{existing} : QStringList());
        const bool replaced = readFile(existing) != "keep me";
        QCOMPARE(replaced, answer);
        QCOMPARE(linePath(page), answer ? existing : QString());
        // E2 is the port of the first entry, which shows that the new content really is this
        // export.
        if (replaced)
            QCOMPARE(XlsxCells::cells(existing).value(QStringLiteral("E2")), QStringLiteral("3"));
    }

    void exportLeavesThePathWhenNothingIsWritten_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("cancelled dialog") << QString();
        QTest::newRow("folder that does not exist") << QStringLiteral("/missing-folder/sub/log");
    }

    void exportLeavesThePathWhenNothingIsWritten()
    {
        QFETCH(QString, chosen);
        ktRemoteSwitchSettingLog page;
        page.AnalysisSwitchLog(reply({entry(1)}));
        // The data tag is part of the name, so each data row writes a new file and the overwrite
        // question stays out of play.
        const QString first = m_dir.filePath(QStringLiteral("first %1").arg(QTest::currentDataTag()));
        page.setSaveFileChooser([first] { return first; });
        page.setOverwriteQuestion([](const QString &) {
            qFatal("no question for a new file");
            return false;
        });
        page.exportButton()->click();
        QCOMPARE(linePath(page), first + QStringLiteral(".xlsx"));

        int runs = 0;
        // Counts its calls, so the unchanged path below can't be explained by an export that
        // stopped before asking for a file.
        page.setSaveFileChooser([&runs, chosen] {
            ++runs;
            return chosen;
        });
        page.exportSwitchLog();
        QCOMPARE(runs, 1);
        // A cancelled or failed export has to leave the path of the last good one in place.
        QCOMPARE(linePath(page), first + QStringLiteral(".xlsx"));
        // With a cancelled dialog there is no name to look for. Otherwise the shortened name is
        // checked, /missing-folder/sub/log.xlsx.
        if (!chosen.isEmpty())
            QVERIFY(!QFileInfo::exists(ktRemoteSwitchSettingLog::exportFilePath(chosen)));
    }
};

QTEST_MAIN(tst_SwitchLogPage)
#include "tst_switchlogpage.moc"
