// The device face picture picker's page and day arithmetic: page counts of a
// result, the page numbers the page edit takes, the records a page asks for
// (64-bit, so no typed page wraps into the result) and the ranges of the day
// buttons.
#include "ai/faces/seldevfacepicdialog.h"

#include <QDateTime>
#include <QtTest>

#include <limits>

class tst_SelDevFacePicDialogPaging : public QObject
{
    Q_OBJECT

private slots:
    void pageCount_data();
    void pageCount();
    void typedPage_data();
    void typedPage();
    void pageOfTypedNumber_data();
    void pageOfTypedNumber();
    void dayStep_data();
    void dayStep();
};

void tst_SelDevFacePicDialogPaging::pageCount_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("pages");
    QTest::newRow("nothing found") << qint64(0) << 0;
    QTest::newRow("a negative count") << qint64(-5) << 0;
    QTest::newRow("one record") << qint64(1) << 1;
    QTest::newRow("one full page") << qint64(30) << 1;
    QTest::newRow("one over a page") << qint64(31) << 2;
    QTest::newRow("61 matches") << qint64(61) << 3;
    QTest::newRow("the largest count") << qint64(std::numeric_limits<int>::max()) << 71582789;
}

void tst_SelDevFacePicDialogPaging::pageCount()
{
    QFETCH(qint64, total);
    QFETCH(int, pages);
    QCOMPARE(FacePickerPaging::pageCount(total, SelDevFacePicDialog::PageSize), pages);
}

void tst_SelDevFacePicDialogPaging::typedPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("page"); // 0: refused with notice 195
    QTest::newRow("0") << "0" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("not a number") << "two" << qint64(0);
    QTest::newRow("negative") << "-3" << qint64(0);
    QTest::newRow("exponent") << "1e3" << qint64(0);
    QTest::newRow("spaces around") << " 2 " << qint64(2);
    QTest::newRow("the largest page") << "666666666" << qint64(666666666);
    QTest::newRow("past the largest page") << "666666667" << qint64(0);
    QTest::newRow("past 64 bits") << "99999999999999999999" << qint64(0);
}

void tst_SelDevFacePicDialogPaging::typedPage()
{
    QFETCH(QString, text);
    QFETCH(qint64, page);
    QCOMPARE(FacePickerPaging::typedPage(text, SelDevFacePicDialog::MaxPageNumber), page);
}

void tst_SelDevFacePicDialogPaging::pageOfTypedNumber_data()
{
    QTest::addColumn<qint64>("typed"); // page number from 1
    QTest::addColumn<int>("records");  // of the search
    QTest::addColumn<qint64>("firstIndex");
    QTest::addColumn<int>("first");    // position asked first
    QTest::addColumn<int>("count");    // records asked

    QTest::newRow("first page") << qint64(1) << 96 << qint64(0) << 0 << 30;
    QTest::newRow("second page") << qint64(2) << 96 << qint64(30) << 30 << 30;
    QTest::newRow("last page, part full") << qint64(4) << 96 << qint64(90) << 90 << 6;
    QTest::newRow("61 matches: last holds one") << qint64(3) << 61 << qint64(60) << 60 << 1;
    QTest::newRow("beyond the last") << qint64(5) << 96 << qint64(120) << 96 << 0;
    QTest::newRow("nothing found") << qint64(1) << 0 << qint64(0) << 0 << 0;
    QTest::newRow("offset just inside int") << qint64(71582789) << 96 << qint64(2147483640) << 96 << 0;
    QTest::newRow("offset past int") << qint64(71582790) << 96 << qint64(2147483670) << 96 << 0;
    QTest::newRow("the largest page") << qint64(666666666) << 96 << qint64(19999999950) << 96 << 0;
}

void tst_SelDevFacePicDialogPaging::pageOfTypedNumber()
{
    QFETCH(qint64, typed);
    QFETCH(int, records);
    QFETCH(qint64, firstIndex);
    QFETCH(int, first);
    QFETCH(int, count);
    const qint64 index = FacePickerPaging::firstIndexOf(typed - 1, SelDevFacePicDialog::PageSize);
    QCOMPARE(index, firstIndex);
    const QPair<int, int> slice = FacePickerPaging::pageSlice(index, SelDevFacePicDialog::PageSize, records);
    QCOMPARE(slice.first, first);
    QCOMPARE(slice.second, count);
}

void tst_SelDevFacePicDialogPaging::dayStep_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QDateTime>("newStart");
    QTest::addColumn<QDateTime>("newEnd");

    auto at = [](const char *text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); };
    const QDateTime start = at("2024-01-10T00:00:00");
    const QDateTime end = at("2024-01-10T23:59:59");
    QTest::newRow("next week") << start << end << 7 << true << at("2024-01-11T00:00:00") << at("2024-01-17T23:59:59");
    QTest::newRow("previous week") << start << end << 7 << false << at("2024-01-03T00:00:00")
                                   << at("2024-01-09T23:59:59");
    QTest::newRow("next day") << start << end << 1 << true << at("2024-01-11T00:00:00") << at("2024-01-11T23:59:59");
    QTest::newRow("previous day") << start << end << 1 << false << at("2024-01-09T00:00:00")
                                  << at("2024-01-09T23:59:59");
    QTest::newRow("previous month over a year's end")
        << start << end << 30 << false << at("2023-12-11T00:00:00") << at("2024-01-09T23:59:59");
    QTest::newRow("next three days over February's end")
        << at("2024-02-28T00:00:00") << at("2024-02-28T23:59:59") << 3 << true << at("2024-02-29T00:00:00")
        << at("2024-03-02T23:59:59");
    // A start after the end is stepped as it stands, not reordered.
    QTest::newRow("start after end")
        << at("2024-01-10T12:00:00") << at("2024-01-10T08:00:00") << 1 << true << at("2024-01-10T08:00:01")
        << at("2024-01-11T08:00:00");
}

void tst_SelDevFacePicDialogPaging::dayStep()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, days);
    QFETCH(bool, forward);
    QFETCH(QDateTime, newStart);
    QFETCH(QDateTime, newEnd);
    const QPair<QDateTime, QDateTime> range = FacePickerPaging::dayStep(start, end, days, forward);
    QCOMPARE(range.first, newStart);
    QCOMPARE(range.second, newEnd);
}

QTEST_MAIN(tst_SelDevFacePicDialogPaging)
#include "tst_seldevfacepicdialog_paging.moc"
