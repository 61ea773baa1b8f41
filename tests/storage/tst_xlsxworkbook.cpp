/*
 * Writes cells through XlsxWorkbook into a temporary folder and reads the saved file back with
 * XlsxCells as a map from cell reference to text, so the writer is judged by what the file holds.
 * The data-driven second test saves to paths that cannot become a file and expects a false result
 * with nothing left behind. Each run builds its own folder and book, so no test depends on
 * another's files.
 */
#include "storage/xlsxworkbook.h"

#include "support/xlsxcells.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

class tst_XlsxWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void cellsReadBackFromSheet();
    void saveIntoMissingFolderFails_data();
    void saveIntoMissingFolderFails();
};

// Rows and columns count from 1; texts keep their characters; an empty text
// leaves its cell empty; a later write of a cell replaces the earlier one.
void tst_XlsxWorkbook::cellsReadBackFromSheet()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("logs.xlsx"));

    XlsxWorkbook book;
    const QStringList header = {QStringLiteral("Group Name"), QStringLiteral("Channel Name"), QStringLiteral("Type"),
                                QStringLiteral("Time"), QStringLiteral("Details")};
    // Column 1 takes header.at(0) and lands in A1; column 5 takes header.at(4) and lands in E1.
    for (int column = 1; column <= header.size(); ++column)
        book.write(1, column, header.at(column - 1));
    book.write(2, 1, QString::fromUtf8("Eingang Süd – 入口"));
    book.write(2, 2, QStringLiteral("placeholder"));
    // The text holds characters that XML escapes; written raw, they would break the sheet or read
    // back changed.
    book.write(2, 2, QStringLiteral("CH1 <\"&'>"));
    book.write(2, 3, QString());
    book.write(2, 4, QStringLiteral("2026-12-15 08:00:00"));
    book.write(3, 5, 42.5);
    // Row 0 lies before the first row: the write must add no cell, and the save after it must
    // still succeed.
    book.write(0, 1, QStringLiteral("outside the sheet"));
    QVERIFY(book.saveAs(path));

    const QMap<QString, QString> cells = XlsxCells::cells(path);
    QMap<QString, QString> expected;
    expected[QStringLiteral("A1")] = QStringLiteral("Group Name");
    expected[QStringLiteral("B1")] = QStringLiteral("Channel Name");
    expected[QStringLiteral("C1")] = QStringLiteral("Type");
    expected[QStringLiteral("D1")] = QStringLiteral("Time");
    expected[QStringLiteral("E1")] = QStringLiteral("Details");
    expected[QStringLiteral("A2")] = QString::fromUtf8("Eingang Süd – 入口");
    expected[QStringLiteral("B2")] = QStringLiteral("CH1 <\"&'>");
    expected[QStringLiteral("D2")] = QStringLiteral("2026-12-15 08:00:00");
    // The leading # marks a number, so 42.5 stored as text would not match.
    expected[QStringLiteral("E3")] = QStringLiteral("#42.5");
    // Whole maps are compared, so an unwanted cell such as C2 fails the test just as a missing one
    // does.
    QCOMPARE(cells, expected);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("logs.xlsx")}));
}

void tst_XlsxWorkbook::saveIntoMissingFolderFails_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << QStringLiteral("missing/logs.xlsx");
    QTest::newRow("path names a folder") << QStringLiteral("folder.xlsx");
}

void tst_XlsxWorkbook::saveIntoMissingFolderFails()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Gives the second data row a path that exists but is a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    XlsxWorkbook book;
    book.write(1, 1, QStringLiteral("Group Name"));
    QVERIFY(!book.saveAs(dir.filePath(relative)));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.xlsx"))).isDir());
}

QTEST_GUILESS_MAIN(tst_XlsxWorkbook)
#include "tst_xlsxworkbook.moc"
