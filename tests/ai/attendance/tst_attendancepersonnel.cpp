// The attendance personnel page's arithmetic, the two table delegates of the
// personnel and correction tables, and a person's correction dialog over the
// base database: entries listed, added, rewritten and deleted, the dates an
// entry selects, and the rows a stored person does not have.
#include "ai/attendance/attendance_personnelmanagementwidget.h"
#include "ai/attendance/attendance_workovertimesetupwidget.h"
#include "ai/attendance/ktaiattendancefillcheck.h"
#include "ai/attendance/ktattendanceconfigtable.h"
#include "ai/attendance/ktattendancewidget.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonfillcheckdelegate.h"
#include "ai/attendance/ktpersonnelmanagementdelegate.h"
#include "ai/attendance/kttransformwidget.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/inputs/ktcalendar.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"

namespace AttendancePersonnelTest {

// A press and a release of the left button at pos, as a view hands them on.
bool click(QAbstractItemDelegate *delegate, QAbstractItemModel *model, const QStyleOptionViewItem &option,
           const QModelIndex &index, const QPoint &pos, QEvent::Type type)
{
    // The buttons argument holds what is still down after the event, so it is empty on a release
    // even though the left button caused it.
    QMouseEvent event(type, pos, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    // The result is the delegate's own answer: true means it used the event, false leaves the
    // event to the view.
    return delegate->editorEvent(&event, model, option, index);
}

// Builds the option a delegate would get for this cell. The rect depends on the view's column
// widths, so callers set those widths first.
QStyleOptionViewItem cellOption(QTableView &view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    // initFrom also fills rect with the whole viewport, so the cell's rect has to be assigned
    // after it.
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    // The delegates can reach the view's style through the widget, and
    // checkBoxTogglesOnlyOnTheIndicator measures the indicator with that same style.
    option.widget = &view;
    return option;
}

// A table of checkable rows as the attendance models give them.
std::unique_ptr<QStandardItemModel> checkRows(int rows, int columns)
{
    auto model = std::make_unique<QStandardItemModel>(rows, columns);
    for (int row = 0; row < rows; ++row) {
        // Just column 0 gets an item. The other cells stay without one, but their indexes are
        // valid, which is enough for button clicks.
        auto *item = new QStandardItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(0, Qt::CheckStateRole);
        // The model takes ownership of the item.
        model->setItem(row, 0, item);
    }
    return model;
}

// Reads the first value of the first column, so it suits a SELECT COUNT(*) and not a query that
// lists rows.
int countRows(const QString &sql)
{
    return BaseQueries::column(sql).value(0).toInt();
}

} // namespace AttendancePersonnelTest

// Runs the slots against one base database made from a template in a temporary folder. The
// attendance types and the locator last for the whole run, while correction entries and notices
// are emptied before each test, so a test stores the entries it needs itself.
class tst_AttendancePersonnel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void columnShare_data();
    void columnShare();
    void exportPath_data();
    void exportPath();

    void personnelButtonsReportTheirRow();
    void checkBoxTogglesOnlyOnTheIndicator();
    void fillCheckEditAnswersAnywhereInItsCell();

    void modelCheckStatesAndOwnership();

    void entryDates_data();
    void entryDates();
    void typesInAscendingOrder();
    void addSaveStoresTheSpanAndAppends();
    void reversedTimesAreRefused();
    void captionsAndTimesAreNotCut();
    void modifyRewritesTheEntry();
    void deleteOfTheModifiedEntryGoesBackToAdding();
    void deleteOfOthersFollowsTheModifiedEntry();
    void unstoredPersonSavesNothing();
    void flipShowsForItsTime();

    void refusedOvertimeRewriteIsNotSaved();

private:
    // Stores one correction entry directly through the table class, past the dialog, and returns
    // the id the insert wrote into the record. Times are text in the form 2024-03-04 08:00:00.
    int storeEntry(int personId, const QString &start, const QString &end, const QString &main = QStringLiteral("Leave"),
                   const QString &sub = QStringLiteral("Sick"));
    // Gives a dialog already loaded with the person's entries. Entries that should be listed have
    // to be stored before this call.
    std::unique_ptr<ktAIAttendanceFillCheck> openFor(int personId);

    // Declared ahead of the locator so that it is destroyed after it; the folder with the database
    // file is removed at that point.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Texts the dialog under test reported, in order. An empty list after a save means that
    // nothing was refused with a notice.
    QStringList m_notices;
};

void tst_AttendancePersonnel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The tests compare captions and notices with LanguageTable::text, so the table is loaded
    // before any widget is built.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The driver has to be registered before the first connection to the base database is opened.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
    // Types stored out of order: the dialog lists them sorted.
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TAttendanceType (L_Type, Type) VALUES "
                                            "('Leave', 'Sick'), ('Leave', 'Annual'), ('Business', 'Trip'), "
                                            "('Absence', '')")));
    // Created once the database is open and its schema upgraded. The final check makes sure the
    // attendance configuration table is there before a test opens a dialog.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getAttendanceConfigTable() != nullptr);
}

void tst_AttendancePersonnel::init()
{
    m_notices.clear();
    // Only the entries go; the types stored in initTestCase stay. Tests can therefore count rows
    // from zero, and Qt Test calls this before each data row as well.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TAttendanceFillCheck")));
}

void tst_AttendancePersonnel::cleanupTestCase()
{
    // The locator goes while the database is still open, and the database is closed before the
    // temporary folder is removed.
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

int tst_AttendancePersonnel::storeEntry(int personId, const QString &start, const QString &end, const QString &main,
                                        const QString &sub)
{
    FillCheckRecord entry;
    entry.personId = personId;
    entry.startTime = start;
    entry.endTime = end;
    entry.mainType = main;
    entry.subType = sub;
    // The insert fills in entry.id, which is why the record is passed by address and the id is
    // read afterwards.
    ktPersonelFillCheckTable().addFillCheckInfos(&entry);
    return entry.id;
}

std::unique_ptr<ktAIAttendanceFillCheck> tst_AttendancePersonnel::openFor(int personId)
{
    auto dialog = std::make_unique<ktAIAttendanceFillCheck>();
    // The sink is set before the person, so a notice raised while the entries load is recorded
    // too. It captures this, and the dialogs are locals of the tests, so they end before the
    // fixture does.
    dialog->setNoticeSink([this](const QString &text) { m_notices << text; });
    dialog->setPerson(personId);
    return dialog;
}

// ---------------------------------------------------------------- page arithmetic

void tst_AttendancePersonnel::columnShare_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("share");
    // All three rows fit (width - 150) / 7 in integer division: 700 / 7 is 100.
    QTest::newRow("850 pixels") << 850 << 100;
    // A width below the fixed part gives a negative share and is not clamped: -50 / 7 is cut
    // toward zero to -7.
    QTest::newRow("narrower than the fixed columns") << 100 << -7;
    // 850 / 7 is 121.4, which becomes 121, so the shared columns never add up to more than the
    // space left.
    QTest::newRow("rounded down") << 1000 << 121;
}

void tst_AttendancePersonnel::columnShare()
{
    QFETCH(int, width);
    QFETCH(int, share);
    QCOMPARE(Attendance_PersonnelManagementWidget::columnShare(width, 9), share);
}

void tst_AttendancePersonnel::exportPath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::newRow("no dot") << "/tmp/staff" << "/tmp/staff.xlsx";
    QTest::newRow("extension given") << "/tmp/staff.xlsx" << "/tmp/staff.xlsx";
    // The name is cut at its first dot, not its last: staff.2024.xlsx keeps staff, and .xlsx is
    // put after it.
    QTest::newRow("two dots") << "/tmp/staff.2024.xlsx" << "/tmp/staff.xlsx";
    // Dots before the last slash do not count. Cutting at the first dot of the whole path would
    // give /tmp/v1.xlsx here.
    QTest::newRow("dotted folder") << "/tmp/v1.2/staff" << "/tmp/v1.2/staff.xlsx";
    // Whatever extension was typed is replaced, so .csv becomes .xlsx.
    QTest::newRow("dotted folder and file") << "/tmp/v1.2/staff.csv" << "/tmp/v1.2/staff.xlsx";
}

void tst_AttendancePersonnel::exportPath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    QCOMPARE(Attendance_PersonnelManagementWidget::exportPath(chosen), path);
}

// ---------------------------------------------------------------- delegates

void tst_AttendancePersonnel::personnelButtonsReportTheirRow()
{
    using namespace AttendancePersonnelTest;
    auto model = checkRows(2, 9);
    QTableView view;
    view.setModel(model.get());
    KTPersonnelManagementDelegate delegate;
    view.setItemDelegate(&delegate);
    view.resize(900, 200);
    // The button rectangles are derived from the cell's rect, so the width is fixed before
    // cellOption reads it.
    view.setColumnWidth(8, 125);
    QSignalSpy modify(&delegate, &KTPersonnelManagementDelegate::ModifyInfo);
    QSignalSpy remote(&delegate, &KTPersonnelManagementDelegate::RemoteInfo);
    QSignalSpy remove(&delegate, &KTPersonnelManagementDelegate::deleteInfo);
    const QModelIndex cell = model->index(1, 8);
    const QStyleOptionViewItem option = cellOption(view, cell);
    // The order matches the index given to buttonRect: 0 modifies, 1 is remote, 2 deletes.
    QSignalSpy *spies[] = {&modify, &remote, &remove};
    for (int i = 0; i < 3; ++i) {
        const QPoint centre = KTPersonnelManagementDelegate::buttonRect(option.rect, i).center();
        click(&delegate, model.get(), option, cell, centre, QEvent::MouseButtonPress);
        QVERIFY(click(&delegate, model.get(), option, cell, centre, QEvent::MouseButtonRelease));
        QCOMPARE(spies[i]->count(), 1);
        // The signal carries the row, here 1. Taking it out also empties the spy, so the sum after
        // the gap click counts that click alone.
        QCOMPARE(spies[i]->takeFirst().value(0).toInt(), 1);
    }
    // The gap between the first two buttons is no button.
    const QRect first = KTPersonnelManagementDelegate::buttonRect(option.rect, 0);
    // right() is the last pixel inside the first button, so this point lies three pixels past it.
    // The next check proves it has not reached the second button.
    const QPoint gap(first.right() + 3, first.center().y());
    QVERIFY(!KTPersonnelManagementDelegate::buttonRect(option.rect, 1).contains(gap));
    click(&delegate, model.get(), option, cell, gap, QEvent::MouseButtonRelease);
    QCOMPARE(modify.count() + remote.count() + remove.count(), 0);
    // The top edge is (40 - 25) / 2, cut to 7. The third button starts at 80 and is 25 wide, which
    // leaves 20 of the 125 pixels to its right.
    QCOMPARE(KTPersonnelManagementDelegate::buttonRect(QRect(0, 0, 125, 40), 2), QRect(80, 7, 25, 25));
}

void tst_AttendancePersonnel::checkBoxTogglesOnlyOnTheIndicator()
{
    using namespace AttendancePersonnelTest;
    auto model = checkRows(1, 9);
    QTableView view;
    view.setModel(model.get());
    KTPersonnelManagementDelegate personnel;
    ktPersonFillCheckDelegate fillCheck;
    // Both delegates must treat the check box alike, so the same steps run for each over the same
    // model.
    QAbstractItemDelegate *delegates[] = {&personnel, &fillCheck};
    view.resize(600, 100);
    view.setColumnWidth(0, 60);
    const QModelIndex cell = model->index(0, 0);
    for (QAbstractItemDelegate *delegate : delegates) {
        view.setItemDelegate(delegate);
        QStyleOptionViewItem option = cellOption(view, cell);
        QStyleOptionViewItem prepared(option);
        // The style reports a rectangle for the indicator only when the option says it has one.
        // The delegates get the plain option, so they have to find the box without this help.
        prepared.features |= QStyleOptionViewItem::HasCheckIndicator;
        prepared.checkState = Qt::Unchecked;
        const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, &view);
        QVERIFY(box.isValid());
        // Starts each delegate from unchecked, whatever the round before left in the model.
        model->setData(cell, 0, Qt::CheckStateRole);
        // The toggle comes with the press. A second press goes back to 0, so the values alternate
        // between 0 and 2 and never stop at the partial state 1.
        QVERIFY(click(delegate, model.get(), option, cell, box.center(), QEvent::MouseButtonPress));
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), 2);
        QVERIFY(click(delegate, model.get(), option, cell, box.center(), QEvent::MouseButtonPress));
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), 0);
        // Beside the box: the press is the view's (selection), the value stays.
        QVERIFY(!click(delegate, model.get(), option, cell, QPoint(option.rect.right() - 2, box.center().y()),
                       QEvent::MouseButtonPress));
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), 0);
    }
}

void tst_AttendancePersonnel::fillCheckEditAnswersAnywhereInItsCell()
{
    using namespace AttendancePersonnelTest;
    auto model = checkRows(3, 8);
    QTableView view;
    view.setModel(model.get());
    ktPersonFillCheckDelegate delegate;
    view.setItemDelegate(&delegate);
    view.resize(800, 200);
    view.setColumnWidth(2, 120);
    QSignalSpy modify(&delegate, &ktPersonFillCheckDelegate::ModifyInfo);
    const QModelIndex cell = model->index(2, 2);
    const QStyleOptionViewItem option = cellOption(view, cell);
    // Two pixels inside the cell's corner and, as checked next, outside the drawn button: the
    // whole cell answers, not just the button.
    const QPoint corner = option.rect.topLeft() + QPoint(2, 2);
    QVERIFY(!ktPersonFillCheckDelegate::buttonRect(option.rect).contains(corner));
    click(&delegate, model.get(), option, cell, corner, QEvent::MouseButtonPress);
    QVERIFY(click(&delegate, model.get(), option, cell, corner, QEvent::MouseButtonRelease));
    QCOMPARE(modify.count(), 1);
    // The row is reported, not the column; both indexes are 2 here, while the click in row 2,
    // column 3 reports nothing.
    QCOMPARE(modify.first().value(0).toInt(), 2);
    // Other columns are no button.
    const QModelIndex other = model->index(2, 3);
    click(&delegate, model.get(), cellOption(view, other), other, cellOption(view, other).rect.center(),
          QEvent::MouseButtonRelease);
    QCOMPARE(modify.count(), 1);
}

// ---------------------------------------------------------------- correction model

void tst_AttendancePersonnel::modelCheckStatesAndOwnership()
{
    KTPersonFillCheckModel model;
    QSignalSpy header(&model, &KTPersonFillCheckModel::checkstatetoheadview);
    auto *a = new FillCheckRecord;
    auto *b = new FillCheckRecord;
    a->id = 1;
    b->id = 2;
    // From here on the model owns both records, so the test does not delete them.
    model.setRows({a, b});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    QCOMPARE(model.index(1, 1).data().toInt(), 2);
    QVERIFY(model.setData(model.index(0, 0), 2, Qt::CheckStateRole));
    // One of two rows checked sends 1, the partial state, to the header; with the second row
    // checked it sends 2. Taking the last emission allows for more than one signal per change.
    QCOMPARE(header.takeLast().value(0).toInt(), 1);
    QVERIFY(model.setData(model.index(1, 0), 2, Qt::CheckStateRole));
    QCOMPARE(header.takeLast().value(0).toInt(), 2);
    // An edit of column 3 is refused; the changes accepted above are to the check state in column
    // 0.
    QVERIFY(!model.setData(model.index(1, 3), QStringLiteral("x"), Qt::EditRole));
    QCOMPARE(model.checkedRecords(), (QList<FillCheckRecord *>{a, b}));
    // What the header's own check box triggers: the given state is applied to all rows, so 0
    // leaves none checked.
    model.oncheckstatechange(0);
    QVERIFY(model.checkedRecords().isEmpty());
    // A record that stays keeps its state; one that goes is freed (ASan
    // reports a leak or a double delete otherwise).
    b->checkState = 2;
    auto *c = new FillCheckRecord;
    // b is in both lists and must survive with the same address, while a is dropped and freed. The
    // new record c starts unchecked, so b is the only one reported.
    model.setRows({b, c});
    QCOMPARE(model.checkedRecords(), QList<FillCheckRecord *>{b});
}

// ---------------------------------------------------------------- dialog

void tst_AttendancePersonnel::entryDates_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("days");
    const QDate day(2024, 3, 4);
    // Dates are counted, not full days: 4 March 08:00 to 6 March 17:00 touches the 4th, 5th and
    // 6th.
    QTest::newRow("over three dates") << QDateTime(day, QTime(8, 0)) << QDateTime(day.addDays(2), QTime(17, 0)) << 3;
    QTest::newRow("one date") << QDateTime(day, QTime(8, 0)) << QDateTime(day, QTime(9, 0)) << 1;
    // An end before the start, or one that is not a valid date and time, falls back to the start's
    // date alone, so the list is not empty and first() can be used.
    QTest::newRow("end before start") << QDateTime(day, QTime(8, 0)) << QDateTime(day.addDays(-3), QTime(9, 0)) << 1;
    QTest::newRow("end unreadable") << QDateTime(day, QTime(8, 0)) << QDateTime() << 1;
}

void tst_AttendancePersonnel::entryDates()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, days);
    const QList<QDate> dates = ktAIAttendanceFillCheck::datesOfEntry(start, end);
    QCOMPARE(dates.size(), days);
    QCOMPARE(dates.first(), start.date());
    // With three days the last date is the 4th plus 2, the 6th. For the fallback rows it is the
    // start date itself.
    QCOMPARE(dates.last(), start.date().addDays(days - 1));
}

void tst_AttendancePersonnel::typesInAscendingOrder()
{
    auto dialog = openFor(5);
    auto *main = dialog->findChild<QComboBox *>(QStringLiteral("m_pComMainType"));
    auto *sub = dialog->findChild<QComboBox *>(QStringLiteral("m_pComSubType"));
    QVERIFY(main && sub);
    QStringList mains;
    for (int i = 0; i < main->count(); ++i)
        mains << main->itemText(i);
    // Leave is stored twice, with two sub types, but is listed once.
    QCOMPARE(mains, (QStringList{"Absence", "Business", "Leave"}));
    // Choosing a main type refills the sub types, so this has to come before they are read.
    main->setCurrentText(QStringLiteral("Leave"));
    QCOMPARE(sub->count(), 2);
    // The sub types come in the order they were stored, Sick before Annual, unlike the sorted main
    // types.
    QCOMPARE(sub->itemText(0), QStringLiteral("Sick"));
}

void tst_AttendancePersonnel::addSaveStoresTheSpanAndAppends()
{
    storeEntry(5, "2024-03-01 08:00:00", "2024-03-01 17:00:00");
    auto dialog = openFor(5);
    QCOMPARE(dialog->tableModel()->rowCount(), 1);
    // The first selected date is joined with the start time and the last with the end time, so
    // three dates make one entry and not three.
    dialog->calendar()->setSelectedDates({QDate(2024, 3, 4), QDate(2024, 3, 5), QDate(2024, 3, 6)});
    dialog->findChild<QTimeEdit *>(QStringLiteral("m_pTimeStart"))->setTime(QTime(9, 0));
    // Equal times are accepted here because the dates differ: the span runs from the 4th at 09:00
    // to the 6th at 09:00.
    dialog->findChild<QTimeEdit *>(QStringLiteral("m_pTimeEnd"))->setTime(QTime(9, 0));
    // The sub type is not set by the test. Trip, the one sub type of Business, ends up selected
    // and is what the stored row shows.
    dialog->findChild<QComboBox *>(QStringLiteral("m_pComMainType"))->setCurrentText(QStringLiteral("Business"));
    dialog->findChild<QTextEdit *>(QStringLiteral("m_pTextRemark"))->setPlainText(QStringLiteral("fair"));
    dialog->onSaveClicked();
    QVERIFY(m_notices.isEmpty());
    const QList<FillCheckRecord *> rows = dialog->tableModel()->records();
    QCOMPARE(rows.size(), 2);
    // The id is already in the record when the save returns, so the row can be read back at once,
    // without the wait a rewrite needs.
    QVERIFY(rows.last()->id > 0);
    QCOMPARE(dialog->tableModel()->index(1, 1).data().toInt(), 2);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT StartTime || '|' || EndTime || '|' || MainType || '|' || SubType "
                                                "|| '|' || Remark FROM TAttendanceFillCheck WHERE ID = %1")
                                     .arg(rows.last()->id))
                 .value(0)
                 .toString(),
             QStringLiteral("2024-03-04 09:00:00|2024-03-06 09:00:00|Business|Trip|fair"));
    // Adding does not turn into rewriting: a further save would add another entry.
    QVERIFY(!dialog->isModifying());
}

// In the skin's look, every column caption of the corrections table and every
// caption and time of the entry panel gets the room it asks for.
void tst_AttendancePersonnel::captionsAndTimesAreNotCut()
{
    const QString sheet = skinStyleSheet(QString());
    QVERIFY(!sheet.isEmpty());
    // The style sheet applies to the whole application. The inner block makes sure the dialog is
    // gone before it is taken off again, and later tests run without it.
    qApp->setStyleSheet(sheet);
    {
        auto dialog = openFor(1);
        dialog->show();
        // Section and widget widths are final only after the layout has run for a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *table = dialog->findChild<QTableView *>();
        QVERIFY(table != nullptr);
        QHeaderView *header = table->horizontalHeader();
        // Column 0, which holds the check boxes, and the last column are left out of the
        // comparison.
        for (int column = 1; column < header->count() - 1; ++column)
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));
        for (const char *name : {"m_pLabStartTime", "m_pLabEndTime", "m_pTimeStart", "m_pTimeEnd"}) {
            auto *widget = dialog->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(widget != nullptr, name);
            QVERIFY2(widget->width() >= widget->sizeHint().width(), name);
        }
    }
    qApp->setStyleSheet(QString());
}

void tst_AttendancePersonnel::reversedTimesAreRefused()
{
    auto dialog = openFor(5);
    // No date is set by the test, so the times are judged against the dialog's own starting
    // selection.
    dialog->findChild<QTimeEdit *>(QStringLiteral("m_pTimeStart"))->setTime(QTime(17, 0));
    dialog->findChild<QTimeEdit *>(QStringLiteral("m_pTimeEnd"))->setTime(QTime(8, 0));
    dialog->onSaveClicked();
    // Exactly one notice is given, and the row count after it shows that the refusal came before
    // anything was stored.
    QCOMPARE(m_notices, QStringList{LanguageTable::text(484)});
    QCOMPARE(AttendancePersonnelTest::countRows(QStringLiteral("SELECT COUNT(*) FROM TAttendanceFillCheck")), 0);
}

void tst_AttendancePersonnel::modifyRewritesTheEntry()
{
    storeEntry(5, "2024-03-04 08:00:00", "2024-03-06 17:00:00", "Leave", "Annual");
    auto dialog = openFor(5);
    // Loads the first row into the panel: title, dates, times and types are taken from the entry.
    // The checks that follow read them before anything is changed.
    dialog->modfiyRow(0);
    QVERIFY(dialog->isModifying());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("m_pLabTitle"))->text(), LanguageTable::text(1010));
    QCOMPARE(dialog->calendar()->selectedDates(),
             (QList<QDate>{QDate(2024, 3, 4), QDate(2024, 3, 5), QDate(2024, 3, 6)}));
    QCOMPARE(dialog->findChild<QTimeEdit *>(QStringLiteral("m_pTimeStart"))->time(), QTime(8, 0));
    QCOMPARE(dialog->findChild<QTimeEdit *>(QStringLiteral("m_pTimeEnd"))->time(), QTime(17, 0));
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("m_pComSubType"))->currentText(), QStringLiteral("Annual"));
    dialog->findChild<QTextEdit *>(QStringLiteral("m_pTextRemark"))->setPlainText(QStringLiteral("moved"));
    // Replaces the three loaded dates with one. The times stay as loaded, so the entry becomes the
    // 7th from 08:00 to 17:00.
    dialog->calendar()->setSelectedDates({QDate(2024, 3, 7)});
    dialog->onSaveClicked();
    // The empty call takes its place behind the rewrite, so once it returns the new values can be
    // read.
    BaseQueries::base()->sendSql([](ktDataBase *) {}); // the rewrite is queued
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT StartTime || '|' || EndTime || '|' || Remark FROM "
                                                "TAttendanceFillCheck"))
                 .value(0)
                 .toString(),
             QStringLiteral("2024-03-07 08:00:00|2024-03-07 17:00:00|moved"));
    QCOMPARE(dialog->tableModel()->index(0, 7).data().toString(), QStringLiteral("moved"));
    // Unlike adding, a saved rewrite stays on its entry, so a further save rewrites the same row.
    QVERIFY(dialog->isModifying());
}

void tst_AttendancePersonnel::deleteOfTheModifiedEntryGoesBackToAdding()
{
    storeEntry(5, "2024-03-04 08:00:00", "2024-03-04 17:00:00");
    storeEntry(5, "2024-03-05 08:00:00", "2024-03-05 17:00:00");
    auto dialog = openFor(5);
    // isVisible() is true only when the parents are visible too, so without showing the dialog the
    // checks on the flipper and the back button would mean nothing.
    dialog->show();
    auto *back = dialog->findChild<QPushButton *>(QStringLiteral("m_pBtnBack"));
    QVERIFY(back != nullptr);
    QVERIFY(!back->isVisible());
    // The operator sees the panel turn to the second entry, with a way back.
    dialog->modfiyRow(1);
    QVERIFY(dialog->flipper()->isVisible());
    QVERIFY(back->isVisible());
    QCOMPARE(dialog->calendar()->selectedDates(), QList<QDate>{QDate(2024, 3, 5)});
    // Delete works on the checked rows, not on the row loaded in the panel. Here they are the same
    // one.
    dialog->tableModel()->setData(dialog->tableModel()->index(1, 0), 2, Qt::CheckStateRole);
    dialog->onDeleteClicked();
    QVERIFY(!dialog->isModifying());
    QVERIFY(!back->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("m_pLabTitle"))->text(), LanguageTable::text(767));
    // Going back to adding also resets the panel: the 5th is no longer selected and today is.
    QCOMPARE(dialog->calendar()->selectedDates(), QList<QDate>{QDate::currentDate()});
    QCOMPARE(dialog->tableModel()->rowCount(), 1);
    QCOMPARE(AttendancePersonnelTest::countRows(QStringLiteral("SELECT COUNT(*) FROM TAttendanceFillCheck")), 1);
    // Deleting nothing reads the rows again and keeps them.
    dialog->onDeleteClicked();
    QCOMPARE(dialog->tableModel()->rowCount(), 1);
}

void tst_AttendancePersonnel::deleteOfOthersFollowsTheModifiedEntry()
{
    storeEntry(5, "2024-03-04 08:00:00", "2024-03-04 17:00:00");
    const int kept = storeEntry(5, "2024-03-05 08:00:00", "2024-03-05 17:00:00");
    auto dialog = openFor(5);
    dialog->modfiyRow(1);
    // Checks the first row while the second is being rewritten, so the delete has to keep the
    // panel's entry.
    dialog->tableModel()->setData(dialog->tableModel()->index(0, 0), 2, Qt::CheckStateRole);
    dialog->onDeleteClicked();
    // The entry being rewritten was read again as a new record: the panel
    // follows it, and a save rewrites that row, shown in the table.
    QVERIFY(dialog->isModifying());
    // The record object changes but the id does not, so the id is what ties the panel to its entry
    // across the reload.
    QCOMPARE(dialog->modifiedRecord()->id, kept);
    // Compares addresses: the panel must point at a record the model holds now, not at one freed
    // by the reload. The cast only matches the list's element type.
    QVERIFY(dialog->tableModel()->records().contains(const_cast<FillCheckRecord *>(dialog->modifiedRecord())));
    dialog->findChild<QTextEdit *>(QStringLiteral("m_pTextRemark"))->setPlainText(QStringLiteral("late train"));
    dialog->onSaveClicked();
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Remark FROM TAttendanceFillCheck WHERE ID = %1").arg(kept))
                 .value(0)
                 .toString(),
             QStringLiteral("late train"));
    // The kept entry was row 1 and moved up to row 0 when the first row was deleted.
    QCOMPARE(dialog->tableModel()->index(0, 7).data().toString(), QStringLiteral("late train"));
}

void tst_AttendancePersonnel::unstoredPersonSavesNothing()
{
    // A row for person 0 does exist in the table, so the empty list below comes from the dialog
    // treating that id as no stored person, not from missing data.
    storeEntry(0, "2024-03-04 08:00:00", "2024-03-04 17:00:00");
    auto dialog = openFor(0);
    QCOMPARE(dialog->tableModel()->rowCount(), 0);
    dialog->onSaveClicked();
    // The count is still the one row stored above, so the save added nothing.
    QCOMPARE(AttendancePersonnelTest::countRows(QStringLiteral("SELECT COUNT(*) FROM TAttendanceFillCheck")), 1);
    QCOMPARE(dialog->tableModel()->rowCount(), 0);
}

void tst_AttendancePersonnel::flipShowsForItsTime()
{
    storeEntry(5, "2024-03-04 08:00:00", "2024-03-04 17:00:00");
    auto dialog = openFor(5);
    dialog->show();
    QVERIFY(!dialog->flipper()->isVisible());
    dialog->modfiyRow(0);
    QVERIFY(dialog->flipper()->isVisible());
    QVERIFY(dialog->flipTimerOf()->isActive());
    QCOMPARE(dialog->flipTimerOf()->interval(), 3000);
    // Another row while rewriting: no second turn.
    dialog->flipper()->hide();
    dialog->modfiyRow(0);
    QVERIFY(!dialog->flipper()->isVisible());
    // Leaving the rewrite is a change of mode, so the panel turns once more and the timer runs
    // again.
    dialog->onBackClicled();
    QVERIFY(dialog->flipper()->isVisible());
    QVERIFY(!dialog->isModifying());
    // The timer's own event, rather than its 3 s.
    auto *timer = const_cast<QTimer *>(dialog->flipTimerOf());
    // A timer gets its id when it starts and ignores events with another id, so the id is read
    // after the last turn began.
    QTimerEvent expiry(timer->timerId());
    QCoreApplication::sendEvent(timer, &expiry);
    QVERIFY(!dialog->flipper()->isVisible());
    QVERIFY(!dialog->flipTimerOf()->isActive());
}

// ---------------------------------------------------------------- rules tab

void tst_AttendancePersonnel::refusedOvertimeRewriteIsNotSaved()
{
    ktAttendanceWidget tab;
    QList<int> notices;
    // This sink receives text ids, not finished texts as the dialog's sink does.
    tab.setNoticeSink([&notices](int id) { notices << id; });
    // The button is looked up inside the overtime page, so a button of the same name elsewhere in
    // the tab cannot be taken by mistake.
    QPushButton *save = tab.findChild<Attendance_WorkOvertimeSetupWidget *>()->findChild<QPushButton *>(
        QStringLiteral("m_btnSave"));
    QVERIFY(save != nullptr);
    // Makes the database refuse each insert of an overtime level, which forces the save to fail
    // without touching the code under test.
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_levels BEFORE INSERT ON TAttendanceOvertimeSetting "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Has to be set before the click. It also makes the test fail if the expected warning does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
    save->click();
    // Dropped before the notices are compared, so a failed comparison does not leave the trigger
    // behind in the shared database.
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER refuse_levels")));
    // The refused save gives 17 alone. The same click without the trigger adds 225, so success is
    // reported only when the rows were written.
    QCOMPARE(notices, QList<int>{17});
    save->click();
    QCOMPARE(notices, (QList<int>{17, 225}));
    QCOMPARE(AttendancePersonnelTest::countRows(QStringLiteral("SELECT COUNT(*) FROM TAttendanceOvertimeSetting")), 3);
}

// Provides the QApplication that the widgets need and runs the slots in their order of
// declaration. The moc include after it is required because the class with Q_OBJECT is defined in
// this source file.
QTEST_MAIN(tst_AttendancePersonnel)
#include "tst_attendancepersonnel.moc"
