/*
 * Drives a KTLogPage through its child widgets, found by object name, and checks what the page,
 * its row model and its last notice show afterwards. Results are handed in with deliver(), which
 * sends the page a QlogEvent filled by makeRows(). Backup and import get their paths from
 * functions set on the page, so no file dialog opens. One Model_ServiceLocator serves the whole
 * run; tests that tick channels in its shared tree clear the ticks again. Imports finish on the
 * event loop, so those tests wait for isImporting() to turn false.
 */
#include "alarms/ktlocallogsmodel.h"
#include "alarms/ktlogpage.h"
#include "alarms/logimportfile.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/ktdeltreemodel.h"
#include "localrecord/playback/ktdeltreeview.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "services/ktlog.h"
#include "services/ktlogrecords.h"
#include "storage/qdatabaseevent.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"

#include "model/treefixture.h"
#include "support/hostilefilemeters.h"
#include "support/testtimescale.h"
#include "support/xlsxcells.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Each record carries its index in its texts, so a test can work out the expected cell from the
// row number. The records are allocated here and pass to whoever takes the list: a model through
// setRows(), or an event.
QList<KTLogBaseClass *> makeRows(int count)
{
    QList<KTLogBaseClass *> rows;
    for (int i = 0; i < count; ++i) {
        auto *row = new KTLogBaseClass;
        row->groupName = QStringLiteral("group %1").arg(i);
        row->deviceName = QStringLiteral("device %1").arg(i);
        row->channelName = QStringLiteral("channel %1").arg(i);
        row->typeName = QStringLiteral("type %1").arg(i);
        // The minute is padded to two digits and wraps at 60: row 7 gives 10:07:00 and row 67
        // gives it again. Times therefore repeat in long lists, and the description is what
        // identifies a row.
        row->happenTime = QStringLiteral("2026-12-15 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        row->description = QStringLiteral("details %1").arg(i);
        rows.append(row);
    }
    return rows;
}

// A failing QVERIFY returns from this helper alone; the test is marked as failed but its body goes
// on. The file is closed, and so flushed, when the function ends, which lets the page read it
// straight away.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A log import file of count rows, each of about 150 bytes.
QByteArray logFile(int count)
{
    QByteArray text = "<?xml version=\"1.0\"?>\n<Logs>\n";
    for (int i = 0; i < count; ++i) {
        text += "  <Log><HappenTime>2026-12-01 08:00:00</HappenTime><Content>row " + QByteArray::number(i)
                + "</Content><UserName>admin</UserName><GroupName>NVR</GroupName><Type>Login</Type></Log>\n";
    }
    return text + "</Logs>\n";
}

} // namespace

// The log page offscreen: paging, filters, notices, results, backup, import
// and the device list, with the searches themselves left to the log writer.
class tst_KTLogPage : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and reset in cleanupTestCase. The channel tree and device list behind
    // it outlive a single test, so what one test loads is still there for the next.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Shared by the tests that write files, which keep apart by using different file names.
    QTemporaryDir m_dir;

    // Both the type and the object name have to match. A miss ends the whole run through qFatal,
    // so callers can use the result without a null check. The names are the page's own spellings,
    // "m_pBtnFrist" included, and renaming a widget there breaks the lookup here.
    template <typename T>
    static T *child(KTLogPage &page, const char *name)
    {
        T *found = page.findChild<T *>(QLatin1String(name));
        if (found == nullptr)
            qFatal("no child %s", name);
        return found;
    }

    // sendEvent() handles the event before it returns, so the rows are in place for the next line
    // of the test. The event lives on the stack, which rules out postEvent(): that would take
    // ownership and delete it.
    static void deliver(KTLogPage &page, const QList<KTLogBaseClass *> &rows)
    {
        QlogEvent event(QlogEventType, rows, &page);
        QCoreApplication::sendEvent(&page, &event);
    }

    // The order is first, previous, next, last. On the first of several pages this gives {false,
    // false, true, true}.
    static QList<bool> pagingButtons(KTLogPage &page)
    {
        return {child<QToolButton>(page, "m_pBtnFrist")->isEnabled(), child<QToolButton>(page, "m_pBtnPrev")->isEnabled(),
                child<QToolButton>(page, "m_pBtnNext")->isEnabled(), child<QToolButton>(page, "m_pBtnLast")->isEnabled()};
    }

    // The row counts within the page shown, not within the whole result. In the six-column layouts
    // column 5 holds the description.
    static QString cell(KTLogPage &page, int row, int column)
    {
        return page.logsModel()->index(row, column).data().toString();
    }

    // setText() replaces the page number in one go, which also allows an empty text, and the
    // Return key then confirms it the way a user would.
    static void typePage(KTLogPage &page, const QString &text)
    {
        auto *edit = child<QLineEdit>(page, "m_pEditPage");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
        QVERIFY(!LanguageTable::text(483).isEmpty());
        QVERIFY(m_dir.isValid());
        m_locator = std::make_unique<Model_ServiceLocator>();
        Model_ServiceLocator::createCoreObjects(m_locator.get());
        Model_ServiceLocator::createObjects(m_locator.get());
        // Later tests use both models without a null check, so their absence has to stop the run
        // here.
        QVERIFY(Model_ServiceLocator::getTreeModel() != nullptr);
        QVERIFY(Model_ServiceLocator::getEquipmentModel() != nullptr);
    }

    void cleanupTestCase()
    {
        m_locator.reset();
    }

    void startsEmpty()
    {
        KTLogPage page;
        QCOMPARE(child<QLabel>(page, "m_pLabItems")->text(), LanguageTable::text(816));
        // No rows still make one page: the box says 1 and the label /1, not 0.
        QCOMPARE(child<QLabel>(page, "m_pLabPages")->text(), QStringLiteral("/1"));
        QCOMPARE(child<QLineEdit>(page, "m_pEditPage")->text(), QStringLiteral("1"));
        QCOMPARE(pagingButtons(page), (QList<bool>{false, false, false, false}));
        QVERIFY(!child<QPushButton>(page, "m_pBtnBackup")->isEnabled());
        QCOMPARE(page.logsModel()->columnCount(), 6);
        QCOMPARE(page.logsModel()->headerData(1, Qt::Horizontal).toString(), LanguageTable::text(489));
        QCOMPARE(child<QComboBox>(page, "m_pComMainType")->count(), 3);
        QCOMPARE(child<QComboBox>(page, "m_pComUser")->itemText(0), LanguageTable::text(14));
        const QDateTime start = child<QDateTimeEdit>(page, "m_pDateStart")->dateTime();
        const QDateTime end = child<QDateTimeEdit>(page, "m_pDateEnd")->dateTime();
        QCOMPARE(start.time(), QTime(0, 0, 0));
        QCOMPARE(end.time(), QTime(23, 59, 59));
        // The preset span is a single day, from its first second to its last.
        QCOMPARE(start.date(), end.date());
    }

    void resultsArePaged_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageRows");
        // A page holds 30 rows. 31 rows need a second page with one row on it, 60 fill exactly two
        // without an empty third, and an empty result still counts as one page.
        QTest::newRow("no rows") << 0 << 1 << 0;
        QTest::newRow("one full page") << 30 << 1 << 30;
        QTest::newRow("one row over") << 31 << 2 << 1;
        QTest::newRow("45 rows") << 45 << 2 << 15;
        QTest::newRow("two full pages") << 60 << 2 << 30;
    }

    void resultsArePaged()
    {
        QFETCH(int, total);
        QFETCH(int, pages);
        QFETCH(int, lastPageRows);
        KTLogPage page;
        deliver(page, makeRows(total));
        QCOMPARE(page.logsModel()->total(), total);
        QCOMPARE(page.pageCount(), pages);
        QCOMPARE(page.currentPage(), 1);
        QCOMPARE(child<QLabel>(page, "m_pLabItems")->text(), LanguageTable::text(483).arg(total));
        QCOMPARE(child<QLabel>(page, "m_pLabPages")->text(), QStringLiteral("/%1").arg(pages));
        QCOMPARE(child<QPushButton>(page, "m_pBtnBackup")->isEnabled(), total > 0);
        // total() is the size of the whole result, while rowCount() covers the page shown and so
        // stops at 30.
        QCOMPARE(page.logsModel()->rowCount(), qMin(total, 30));
        if (total > 0) {
            QCOMPARE(page.logsModel()->index(0, 0).data().toInt(), 1);
            QCOMPARE(cell(page, 0, 5), QStringLiteral("details 0"));
        }
        // With a single page this must change nothing, which is why the expected last page of 30
        // rows still has all 30.
        page.lastPage();
        QCOMPARE(page.currentPage(), pages);
        QCOMPARE(page.logsModel()->rowCount(), lastPageRows);
        if (pages == 2) {
            // The number column counts the page's own rows.
            QCOMPARE(page.logsModel()->index(0, 0).data().toInt(), 1);
            QCOMPARE(cell(page, 0, 5), QStringLiteral("details 30"));
            QCOMPARE(page.logsModel()->index(lastPageRows - 1, 0).data().toInt(), lastPageRows);
        }
    }

    void pagingStaysInRange_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<bool>>("buttons");
        using B = QList<bool>;
        // The letters are button presses: n next, p previous, l last, f first. "nnnn" on three
        // pages moves twice and then asks twice for a page that does not exist; the page must stay
        // at 3.
        QTest::newRow("one page, back") << 20 << "p" << 1 << B{false, false, false, false};
        QTest::newRow("one page, forward") << 20 << "n" << 1 << B{false, false, false, false};
        QTest::newRow("first of three") << 90 << "" << 1 << B{false, false, true, true};
        QTest::newRow("middle of three") << 90 << "n" << 2 << B{true, true, true, true};
        QTest::newRow("last of three") << 90 << "nn" << 3 << B{true, true, false, false};
        QTest::newRow("past the last") << 90 << "nnnn" << 3 << B{true, true, false, false};
        QTest::newRow("before the first") << 90 << "pp" << 1 << B{false, false, true, true};
        QTest::newRow("last, then back") << 90 << "lp" << 2 << B{true, true, true, true};
        QTest::newRow("last, then first") << 90 << "lf" << 1 << B{false, false, true, true};
    }

    void pagingStaysInRange()
    {
        QFETCH(int, total);
        QFETCH(QString, steps);
        QFETCH(int, page);
        QFETCH(QList<bool>, buttons);
        KTLogPage logPage;
        deliver(logPage, makeRows(total));
        for (QChar step : steps) {
            // Letters other than n, p and l fall through to the first-page button, so "f" needs no
            // test of its own.
            const char *name = step == QLatin1Char('n')   ? "m_pBtnNext"
                               : step == QLatin1Char('p') ? "m_pBtnPrev"
                               : step == QLatin1Char('l') ? "m_pBtnLast"
                                                          : "m_pBtnFrist";
            // A disabled button does not click: its slot is called instead.
            auto *button = child<QToolButton>(logPage, name);
            if (button->isEnabled())
                button->click();
            else if (step == QLatin1Char('n'))
                logPage.nextPage();
            else if (step == QLatin1Char('p'))
                logPage.prevPage();
            else if (step == QLatin1Char('l'))
                logPage.lastPage();
            else
                logPage.firstPage();
        }
        QCOMPARE(logPage.currentPage(), page);
        QCOMPARE(pagingButtons(logPage), buttons);
        // The page box has to follow the buttons, or the next Return in it would act on a stale
        // number.
        QCOMPARE(child<QLineEdit>(logPage, "m_pEditPage")->text(), QString::number(page));
        QVERIFY(logPage.logsModel()->rowCount() > 0);
        // Pages count from 1 and rows from 0, so page 3 begins with row (3 - 1) * 30 = 60.
        QCOMPARE(cell(logPage, 0, 5), QStringLiteral("details %1").arg((page - 1) * 30));
    }

    void pageBoxInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("refused");
        // The test loads 61 rows, which make three pages of 30, 30 and 1. So 3 is the largest
        // number accepted and 4 the first one refused.
        QTest::newRow("zero") << "0" << 1 << true;
        QTest::newRow("negative") << "-1" << 1 << true;
        QTest::newRow("no number") << "abc" << 1 << true;
        QTest::newRow("empty") << "" << 1 << true;
        QTest::newRow("count plus one") << "4" << 1 << true;
        QTest::newRow("the count") << "3" << 3 << false;
        QTest::newRow("a middle page") << "2" << 2 << false;
    }

    void pageBoxInput()
    {
        QFETCH(QString, typed);
        QFETCH(int, page);
        QFETCH(bool, refused);
        KTLogPage logPage;
        deliver(logPage, makeRows(61));
        QCOMPARE(logPage.pageCount(), 3);
        typePage(logPage, typed);
        // A refused input leaves the first page in place and brings a notice; an accepted one must
        // bring none.
        QCOMPARE(logPage.currentPage(), page);
        QCOMPARE(logPage.lastNotice(), refused ? LanguageTable::text(195) : QString());
        if (!refused)
            QCOMPARE(cell(logPage, 0, 5), QStringLiteral("details %1").arg((page - 1) * 30));
    }

    void tabClicksResetTheTypeFilters()
    {
        KTLogPage page;
        page.show();
        auto *tabs = child<QTabWidget>(page, "m_pTabWidget");
        auto *mainType = child<QComboBox>(page, "m_pComMainType");
        auto *subType = child<QComboBox>(page, "m_pComSubType");
        // The signal is emitted by hand and does not switch the tab itself, so what is checked is
        // the page's answer to the click.
        emit tabs->tabBarClicked(1);
        QCOMPARE(mainType->count(), 8);
        // The two lists pair up by position. The code is kept as item data because it is not the
        // position: position 1 carries code 0, and 6 does not occur.
        const QList<int> codes = {255, 0, 1, 2, 3, 4, 5, 7};
        const QList<int> texts = {14, 474, 475, 472, 476, 477, 478, 1004};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(mainType->itemData(i).toInt(), codes.at(i));
            QCOMPARE(mainType->itemText(i), LanguageTable::text(texts.at(i)));
        }
        QCOMPARE(subType->count(), 0);
        QVERIFY(subType->isHidden());
        QVERIFY(child<QComboBox>(page, "m_pComUser")->isHidden());
        QVERIFY(child<QLabel>(page, "m_pLabSubType")->isHidden());
        // A click beside the tabs changes nothing.
        emit tabs->tabBarClicked(-1);
        QCOMPARE(mainType->count(), 8);
        emit tabs->tabBarClicked(0);
        QCOMPARE(mainType->count(), 3);
        // Back on the local tab the main types carry no data; there the position in the box is
        // itself the log kind, as the next test uses it.
        QVERIFY(!mainType->itemData(0).isValid());
        QCOMPARE(mainType->currentIndex(), 0);
        QStringList shown;
        for (int i = 0; i < subType->count(); ++i)
            shown.append(subType->itemText(i));
        QCOMPARE(shown, KTLog::typeNames(LogKindAlarm));
        QVERIFY(!subType->isHidden());
        QVERIFY(!child<QComboBox>(page, "m_pComUser")->isHidden());
    }

    void mainTypeRefillsTheSubTypes()
    {
        KTLogPage page;
        auto *mainType = child<QComboBox>(page, "m_pComMainType");
        auto *subType = child<QComboBox>(page, "m_pComSubType");
        // Ends with the alarm kind so that returning to the first entry refills the list as well.
        for (int kind : {LogKindOperation, LogKindSystem, LogKindAlarm}) {
            mainType->setCurrentIndex(kind);
            // Changing the index from code does not make QComboBox emit activated(), which stands
            // for a choice by the user, so the test sends it.
            emit mainType->activated(kind);
            QStringList shown;
            for (int i = 0; i < subType->count(); ++i)
                shown.append(subType->itemText(i));
            QCOMPARE(shown, KTLog::typeNames(kind));
        }
        // On the device tab the main type leaves the sub types alone.
        auto *tabs = child<QTabWidget>(page, "m_pTabWidget");
        tabs->setCurrentIndex(1);
        // A marker entry: had the sub types been filled anew, it would be gone from the end of the
        // list.
        subType->addItem(QStringLiteral("kept"));
        emit mainType->activated(1);
        QCOMPARE(subType->itemText(subType->count() - 1), QStringLiteral("kept"));
    }

    void operationSubTypesClearTheTreeChecks_data()
    {
        QTest::addColumn<int>("mainType");
        QTest::addColumn<int>("subType");
        QTest::addColumn<bool>("cleared");
        // The rows differ in main type and sub type because neither decides alone: sub type 0
        // clears the ticks for the operation log but not for the alarm log.
        QTest::newRow("operation, all") << 1 << 0 << true;
        QTest::newRow("operation, devices") << 1 << 1 << true;
        QTest::newRow("operation, channels") << 1 << 3 << false;
        QTest::newRow("alarm, first") << 0 << 0 << false;
        QTest::newRow("system, first") << 2 << 1 << false;
    }

    void operationSubTypesClearTheTreeChecks()
    {
        QFETCH(int, mainType);
        QFETCH(int, subType);
        QFETCH(bool, cleared);
        ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
        // The tree is shared and this test runs once per data row, so the fixture is loaded just
        // when channel 100 is not there yet.
        if (tree->findChannel(100) == nullptr) {
            TreeFixture::load(*tree, {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                                      {10, QStringLiteral("NVR"), 1, 1}},
                              {{100, QStringLiteral("CH1"), 10, 1, 0}, {101, QStringLiteral("CH2"), 10, 1, 1}});
        }
        QVERIFY(tree->findChannel(100) != nullptr);
        KTLogPage page;
        // The 2 is Qt::Checked. The ticks of the log page have a role of their own in the shared
        // tree.
        QVERIFY(tree->setData(tree->indexForItem(tree->findChannel(100)), 2, ktTreeModel::LogPageCheckRole));
        QCOMPARE(tree->logPageChannels().size(), 1);
        auto *mainCombo = child<QComboBox>(page, "m_pComMainType");
        auto *subCombo = child<QComboBox>(page, "m_pComSubType");
        mainCombo->setCurrentIndex(mainType);
        // Setting the main type from code does not send activated(), so the sub type list may be
        // too short for the wanted position. Filler entries make sure that setCurrentIndex() below
        // finds one.
        while (subCombo->count() <= subType)
            subCombo->addItem(QStringLiteral("sub %1").arg(subCombo->count()));
        subCombo->setCurrentIndex(subType);
        emit subCombo->activated(subType);
        QCOMPARE(tree->logPageChannels().isEmpty(), cleared);
        // The next data row expects exactly one ticked channel after its own tick, so none may
        // remain in the shared tree.
        tree->clearLogPageChecks();
    }

    void searchChecksItsInputs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("subTab");
        QTest::addColumn<int>("mainType");
        QTest::addColumn<int>("subType");
        QTest::addColumn<bool>("timesEqual");
        QTest::addColumn<bool>("channel");
        QTest::addColumn<int>("notice");
        // A notice of 0 means that the search was accepted and sent; other numbers are the
        // language text the page must show instead.
        QTest::newRow("start equals end") << 0 << 0 << 2 << 0 << true << true << 484;
        QTest::newRow("alarm without channels") << 0 << 0 << 0 << 0 << false << false << 1225;
        QTest::newRow("alarm of a ticked channel") << 0 << 0 << 0 << 0 << false << true << 0;
        QTest::newRow("system without channels") << 0 << 0 << 2 << 0 << false << false << 0;
        // For the operation log the need for a ticked channel depends on the tree. Sub type 2 is
        // accepted without one on the device tree but refused on the tree of deleted devices, two
        // rows further down.
        QTest::newRow("operation, sub type 2, tree") << 0 << 0 << 1 << 2 << false << false << 0;
        QTest::newRow("operation, sub type 3, tree") << 0 << 0 << 1 << 3 << false << false << 1225;
        QTest::newRow("operation, sub type 2, deleted") << 0 << 1 << 1 << 2 << false << false << 1225;
        QTest::newRow("operation, sub type 2, deleted, ticked") << 0 << 1 << 1 << 2 << false << true << 0;
        QTest::newRow("alarm of deleted devices, equal times") << 0 << 1 << 0 << 0 << true << true << 484;
        QTest::newRow("device without a device") << 1 << 0 << 0 << 0 << false << false << 485;
        // Both faults are present here, no device and equal times. The expected 484 shows that the
        // times are checked before the device.
        QTest::newRow("device, start equals end") << 1 << 0 << 0 << 0 << true << false << 484;
    }

    void searchChecksItsInputs()
    {
        QFETCH(int, tab);
        QFETCH(int, subTab);
        QFETCH(int, mainType);
        QFETCH(int, subType);
        QFETCH(bool, timesEqual);
        QFETCH(bool, channel);
        QFETCH(int, notice);
        ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
        if (tree->findChannel(100) == nullptr) {
            TreeFixture::load(*tree, {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                                      {10, QStringLiteral("NVR"), 1, 1}},
                              {{100, QStringLiteral("CH1"), 10, 1, 0}, {101, QStringLiteral("CH2"), 10, 1, 1}});
        }
        ktChannelData kept(nullptr);
        kept.m_id = 900;
        kept.setName(QStringLiteral("Kept"));
        kept.m_groupId = 90;
        kept.m_groupName = QStringLiteral("Gone");
        // The order of these locals matters: the page is destroyed first, then the tree model,
        // then the channel it points to, so nothing is left pointing at an object that has gone.
        ktDelTreeModel deleted({&kept});

        KTLogPage page;
        auto *view = child<KTDelTreeView>(page, "m_pTreeDelGrp");
        // Puts the test's own tree of one deleted channel into the page's view, in place of
        // whatever the page had there.
        view->bindModel(&deleted, 1);
        child<QTabWidget>(page, "m_pTabWidget")->setCurrentIndex(tab);
        child<QTabWidget>(page, "tabWidget")->setCurrentIndex(subTab);
        auto *mainCombo = child<QComboBox>(page, "m_pComMainType");
        auto *subCombo = child<QComboBox>(page, "m_pComSubType");
        // On the device tab the main type box holds other entries and the sub types are not used,
        // so both are left as they are.
        if (tab == 0) {
            mainCombo->setCurrentIndex(mainType);
            while (subCombo->count() <= subType)
                subCombo->addItem(QStringLiteral("sub %1").arg(subCombo->count()));
            subCombo->setCurrentIndex(subType);
        }
        // The device tree keeps its ticks under LogPageCheckRole, the tree of deleted devices
        // under the ordinary check state role, so the two sub tabs are ticked in different ways.
        if (channel && subTab == 0)
            QVERIFY(tree->setData(tree->indexForItem(tree->findChannel(101)), 2, ktTreeModel::LogPageCheckRole));
        if (channel && subTab == 1) {
            const QModelIndex row = view->indexOfChannel(&kept);
            QVERIFY(row.isValid());
            QVERIFY(view->model()->setData(row, Qt::Checked, Qt::CheckStateRole));
            QCOMPARE(view->checkedChannels(), QList<ktChannelData *>{&kept});
        }
        auto *end = child<QDateTimeEdit>(page, "m_pDateEnd");
        // The end is moved onto the start, as the preset span of a whole day would pass the check.
        if (timesEqual)
            end->setDateTime(child<QDateTimeEdit>(page, "m_pDateStart")->dateTime());
        child<QPushButton>(page, "m_pBtnSearch")->click();
        QCOMPARE(page.lastNotice(), notice == 0 ? QString() : LanguageTable::text(notice));
        // A search that was sent waits for its result.
        QCOMPARE(page.waitingDialog() != nullptr, notice == 0);
        // No result is delivered in this test, so the waiting dialog of an accepted search is
        // closed by hand. For a refused search the call finds no dialog and must do no harm.
        page.stopWaitForDialg();
        QVERIFY(page.waitingDialog() == nullptr);
        view->clearModel();
        QVERIFY(view->checkedChannels().isEmpty());
        tree->clearLogPageChecks();
    }

    void resultClosesTheWaitingDialog_data()
    {
        QTest::addColumn<int>("total");
        // The notice comes at exactly 4000 rows, not first at 4001, and the rows are still shown
        // in full.
        QTest::addColumn<bool>("limitNotice");
        QTest::newRow("below the limit") << 3999 << false;
        QTest::newRow("at the limit") << 4000 << true;
        QTest::newRow("no rows") << 0 << false;
    }

    void resultClosesTheWaitingDialog()
    {
        QFETCH(int, total);
        QFETCH(bool, limitNotice);
        KTLogPage page;
        page.startWaitForDialg();
        // The QPointer turns null when the dialog object is deleted, which tells apart "the page
        // has let go of it" and "it no longer exists".
        QPointer<WaitingDialog> dialog = page.waitingDialog();
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isVisible());
        // A second start while the dialog is open must reuse it; another dialog would be left open
        // when the result closes one.
        page.startWaitForDialg();
        QCOMPARE(page.waitingDialog(), dialog.data());
        deliver(page, makeRows(total));
        QVERIFY(page.waitingDialog() == nullptr);
        // The page forgets the dialog at once, but the object may be deleted later from the event
        // loop, so this check waits.
        QTRY_VERIFY(dialog == nullptr);
        QCOMPARE(page.lastNotice() == LanguageTable::text(1322), limitNotice);
        QCOMPARE(page.logsModel()->total(), total);
    }

    void waitTimerClosesTheDialogAndALateResultShows()
    {
        KTLogPage page;
        deliver(page, makeRows(5));
        // Shortened so that the timer runs out during the test and the dialog closes without a
        // result.
        page.setWaitTimeout(10);
        page.startWaitForDialg();
        QVERIFY(page.waitingDialog() != nullptr);
        QTRY_VERIFY(page.waitingDialog() == nullptr);
        // Running out of time is not an empty result: the five rows from before stay until the
        // late event replaces them.
        QCOMPARE(page.logsModel()->total(), 5);
        deliver(page, makeRows(7));
        QCOMPARE(page.logsModel()->total(), 7);
    }

    void otherEventsAreDropped()
    {
        KTLogPage page;
        QList<KTLogBaseClass *> rows = makeRows(3);
        // Same class, same records, another type number: the page has to go by the event type and
        // leave the records with the event.
        QlogEvent other(QlogEventType + 1, rows, &page);
        QCoreApplication::sendEvent(&page, &other);
        QCOMPARE(page.logsModel()->total(), 0);
        // The event still owns its records and frees them.
        QCOMPARE(other.logs.size(), 3);
    }

    void modelLayouts_data()
    {
        QTest::addColumn<int>("mainType");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QList<int>>("headers");
        QTest::addColumn<QStringList>("row");
        QTest::newRow("local alarm") << 0 << true << QList<int>{157, 489, 490, 492, 493, 494}
                                     << QStringList{"1", "group 0", "channel 0", "type 0", "2026-12-15 10:00:00", "details 0"};
        QTest::newRow("local operation") << 1 << true << QList<int>{157, 489, 490, 492, 493, 494}
                                         << QStringList{"1", "group 0", "channel 0", "type 0", "2026-12-15 10:00:00", "details 0"};
        // The system log has no group or channel, so its columns close up from six to four and
        // column 1 is the type. The device layout has six again, with the device name (header 491)
        // where the local ones show the group (489).
        QTest::newRow("local system") << 2 << true << QList<int>{157, 492, 493, 494}
                                      << QStringList{"1", "type 0", "2026-12-15 10:00:00", "details 0"};
        QTest::newRow("device") << 2 << false << QList<int>{157, 491, 490, 492, 493, 494}
                                << QStringList{"1", "device 0", "channel 0", "type 0", "2026-12-15 10:00:00", "details 0"};
    }

    void modelLayouts()
    {
        QFETCH(int, mainType);
        QFETCH(bool, local);
        QFETCH(QList<int>, headers);
        QFETCH(QStringList, row);
        KTLocalLogsModel model;
        model.setMode(mainType, local);
        // The model takes the records over here. showPage() then chooses what index() can reach;
        // pages count from 1.
        model.setRows(makeRows(2));
        model.showPage(1);
        QCOMPARE(model.columnCount(), headers.size());
        for (int c = 0; c < headers.size(); ++c) {
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), LanguageTable::text(headers.at(c)));
            QCOMPARE(model.index(0, c).data().toString(), row.at(c));
        }
        QVERIFY(!model.headerData(headers.size(), Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.index(0, headers.size()).isValid());
        QVERIFY(!model.index(2, 0).isValid());
        QVERIFY(!model.index(0, 1).data(Qt::EditRole).isValid());
        // rowAt() counts through the whole result, not the page, and gives null on either side of
        // it. With two rows the valid numbers are 0 and 1.
        QCOMPARE(model.rowAt(1)->description, QStringLiteral("details 1"));
        QVERIFY(model.rowAt(2) == nullptr);
        QVERIFY(model.rowAt(-1) == nullptr);
        // A device layout keeps the main type of the last local search.
        if (!local)
            QCOMPARE(model.mainType(), 0);
    }

    void backupFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no dot") << "/tmp/logs/report" << "/tmp/logs/report.xlsx";
        QTest::newRow("ends in .xlsx") << "/tmp/logs/report.xlsx" << "/tmp/logs/report.xlsx";
        // The name is cut at its first dot and .xlsx is put behind it, so a dated name loses its
        // date. Dots in the folder part do not count: /tmp/a.b/c.d.e becomes /tmp/a.b/c.xlsx.
        QTest::newRow("several dots") << "/tmp/logs/report.2026.12.xlsx" << "/tmp/logs/report.xlsx";
        QTest::newRow("other extension") << "/tmp/logs/report.csv" << "/tmp/logs/report.xlsx";
        QTest::newRow("dot in a folder") << "/tmp/logs.d/report" << "/tmp/logs.d/report.xlsx";
        QTest::newRow("dots in folder and name") << "/tmp/a.b/c.d.e" << "/tmp/a.b/c.xlsx";
        // The first dot is the first character, so nothing is left before it and the result is
        // .xlsx alone.
        QTest::newRow("hidden name") << "/tmp/logs/.xlsx" << "/tmp/logs/.xlsx";
    }

    void backupFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(KTLogPage::backupFilePath(chosen), written);
    }

    void backupWritesTheWholeResult_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("subTab");
        QTest::addColumn<QString>("columnA");
        // The heading of column A is "Group Name" in all three cases; what changes with the tabs
        // is whether the group or the device name is written below it.
        QTest::newRow("device tree: group names") << 0 << 0 << "group";
        QTest::newRow("deleted devices: device names") << 0 << 1 << "device";
        QTest::newRow("device tab: device names") << 1 << 0 << "device";
    }

    void backupWritesTheWholeResult()
    {
        QFETCH(int, tab);
        QFETCH(int, subTab);
        QFETCH(QString, columnA);
        KTLogPage page;
        child<QTabWidget>(page, "m_pTabWidget")->setCurrentIndex(tab);
        child<QTabWidget>(page, "tabWidget")->setCurrentIndex(subTab);
        deliver(page, makeRows(45));
        // Page 2 shows 15 of the 45 rows. The backup must still contain all of them, and in order
        // from the first.
        page.nextPage();
        QCOMPARE(page.currentPage(), 2);
        // The tab numbers make the name differ for each data row (backup00, backup01, backup10),
        // so no earlier backup is in the way and the overwrite question must not come.
        const QString chosen = m_dir.filePath(QStringLiteral("backup%1%2").arg(tab).arg(subTab));
        page.setSaveFileChooser([chosen] { return chosen; });
        page.setOverwriteQuestion([](const QString &) {
            qFatal("no question for a new file");
            return false;
        });
        child<QPushButton>(page, "m_pBtnBackup")->click();
        const QString path = chosen + QStringLiteral(".xlsx");
        QVERIFY2(QFileInfo::exists(path), qPrintable(page.lastNotice()));
        // After a successful backup the notice is the path written, with the extension the page
        // added.
        QCOMPARE(page.lastNotice(), path);
        const QMap<QString, QString> cells = XlsxCells::cells(path);
        const QStringList header = {"Group Name", "Channel Name", "Type", "Time", "Details"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(cells.value(QString(QChar('A' + c)) + QLatin1Char('1')), header.at(c));
        for (int r = 0; r < 45; ++r) {
            // Sheet rows count from 1 and the headings take the first, so record r is in row r +
            // 2. Record 44 is in row 46, and row 47 must not exist.
            const QString row = QString::number(r + 2);
            QCOMPARE(cells.value(QStringLiteral("A") + row), QStringLiteral("%1 %2").arg(columnA).arg(r));
            QCOMPARE(cells.value(QStringLiteral("B") + row), QStringLiteral("channel %1").arg(r));
            QCOMPARE(cells.value(QStringLiteral("C") + row), QStringLiteral("type %1").arg(r));
            QCOMPARE(cells.value(QStringLiteral("D") + row),
                     QStringLiteral("2026-12-15 10:%1:00").arg(r % 60, 2, 10, QLatin1Char('0')));
            QCOMPARE(cells.value(QStringLiteral("E") + row), QStringLiteral("details %1").arg(r));
        }
        QVERIFY(!cells.contains(QStringLiteral("A47")));
        // The page shown is unchanged.
        QCOMPARE(page.currentPage(), 2);
    }

    void backupAsksBeforeReplacingAnotherFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        // What counts is the file really written. kept.old.xlsx and kept.2026 both end up as
        // kept.xlsx, a file the user did not pick, so the page asks. Picking kept.xlsx itself
        // brings no second question.
        QTest::newRow("another file, refused") << "kept.old.xlsx" << true << false;
        QTest::newRow("another file, allowed") << "kept.2026" << true << true;
        QTest::newRow("the file the dialog showed") << "kept.xlsx" << false << true;
    }

    void backupAsksBeforeReplacingAnotherFile()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        const QString existing = m_dir.filePath(QStringLiteral("kept.xlsx"));
        // Known content that is no workbook; finding it unchanged later proves that nothing was
        // written over it.
        writeFile(existing, "keep me");
        KTLogPage page;
        deliver(page, makeRows(3));
        const QString chosenPath = m_dir.filePath(chosen);
        page.setSaveFileChooser([chosenPath] { return chosenPath; });
        QStringList questions;
        page.setOverwriteQuestion([&questions, answer](const QString &path) {
            questions.append(path);
            return answer;
        });
        child<QPushButton>(page, "m_pBtnBackup")->click();
        // The question must name the file that would be replaced, not the name that was typed.
        QCOMPARE(questions, asked ? QStringList{existing} : QStringList());
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const bool replaced = file.readAll() != "keep me";
        if (!answer) {
            QVERIFY(!replaced);
            QVERIFY(page.lastNotice().isEmpty());
        } else {
            // Written, or refused by the workbook with its notice.
            QVERIFY(replaced || page.lastNotice() == LanguageTable::text(481));
            QVERIFY(page.lastNotice() == existing || page.lastNotice() == LanguageTable::text(481));
        }
    }

    void cancelledDialogsDoNothing()
    {
        KTLogPage page;
        deliver(page, makeRows(3));
        // An empty path is how a chooser reports that the user cancelled.
        page.setSaveFileChooser([] { return QString(); });
        page.setOpenFileChooser([] { return QString(); });
        child<QPushButton>(page, "m_pBtnBackup")->click();
        child<QPushButton>(page, "m_pBtnImport")->click();
        QCOMPARE(page.logsModel()->total(), 3);
        QVERIFY(page.lastNotice().isEmpty());
    }

    void importReadsTheLogRows_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("first");
        const QByteArray three = "<?xml version=\"1.0\"?><Logs>"
                                 "<Log><HappenTime>2026-12-01 08:00:00</HappenTime><Content>one</Content>"
                                 "<UserName>admin</UserName><GroupName>NVR</GroupName>"
                                 "<GroupChannelName>CH1</GroupChannelName><Type>Login</Type><Extra>x</Extra></Log>"
                                 "<!-- between the rows -->"
                                 "<Log><Content>two</Content></Log>"
                                 "<Other/>"
                                 "<Log><Content>three</Content></Log></Logs>";
        // first: time, content, user, group, device, channel, type
        QTest::newRow("comment and a foreign element")
            << three << 0 << 2
            << QStringList{"2026-12-01 08:00:00", "one", "admin", "NVR", "", "CH1", "Login"};
        QTest::newRow("group names into device names on the device tab")
            << three << 1 << 2 << QStringList{"2026-12-01 08:00:00", "one", "admin", "", "NVR", "CH1", "Login"};
        // Rows are looked for below the document element, so a Log in that place is not a row
        // itself. The file is well formed, so the import succeeds with an empty result and no
        // notice.
        QTest::newRow("root Log") << QByteArray("<Log><Content>one</Content></Log>") << 0 << 0 << QStringList();
        // The field is overwritten, not joined: "later" replaces "first", while the Type between
        // them is kept.
        QTest::newRow("content twice, the later wins")
            << QByteArray("<Logs><Log><Content>first</Content><Type>T</Type><Content>later</Content></Log></Logs>")
            << 0 << 1 << QStringList{"", "later", "", "", "", "", "T"};
        QTest::newRow("no Log rows") << QByteArray("<Logs>text<Note/></Logs>") << 0 << 0 << QStringList();
        QTest::newRow("UTF-16 with its byte order mark")
            << QByteArray("\xff\xfe", 2)
                   + QTextCodec::codecForName("UTF-16LE")
                         ->fromUnicode(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Logs><Log>"
                                                         "<Content>\xc3\xa9t\xc3\xa9 &amp; =\"'</Content></Log></Logs>"))
            << 0 << 1 << QStringList{"", QString::fromUtf8("\xc3\xa9t\xc3\xa9 & =\"'"), "", "", "", "", ""};
        QTest::newRow("prefixed names are other names")
            << QByteArray("<x:Logs><x:Log/></x:Logs><!-- no rows: the names differ -->") << 0 << 0 << QStringList();
        // Character references are decoded and CDATA is taken literally: &#65; is A, the section
        // gives <&>, and &#x42; is B. These need no entity declaration and so are not refused.
        QTest::newRow("CDATA and character references")
            << QByteArray("<Logs><Log><Content>&#65;<![CDATA[<&>]]>&#x42;</Content></Log></Logs>") << 0 << 1
            << QStringList{"", "A<&>B", "", "", "", "", ""};
        // The text of markup nested in a field is joined to it, t and u giving "tu". The Content
        // attribute does not fill the field, which stays empty.
        QTest::newRow("attributes are not read")
            << QByteArray("<Logs><Log Content=\"attr\"><Type a=\"b\">t<b>u</b></Type></Log></Logs>") << 0 << 1
            << QStringList{"", "", "", "", "", "", "tu"};
    }

    void importReadsTheLogRows()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, tab);
        QFETCH(int, rows);
        QFETCH(QStringList, first);
        const QString path = m_dir.filePath(QStringLiteral("import.xml"));
        writeFile(path, content);
        KTLogPage page;
        child<QTabWidget>(page, "m_pTabWidget")->setCurrentIndex(tab);
        // 40 rows make two pages and the second is shown, so the checks below can tell that an
        // import goes back to page 1.
        deliver(page, makeRows(40));
        page.nextPage();
        page.setOpenFileChooser([path] { return path; });
        child<QPushButton>(page, "m_pBtnImport")->click();
        // The file is read away from this thread; the rows arrive through the event loop that this
        // wait keeps running.
        QTRY_VERIFY(!page.isImporting());
        QVERIFY(child<QPushButton>(page, "m_pBtnImport")->isEnabled());
        QVERIFY(page.lastNotice().isEmpty());
        QCOMPARE(page.logsModel()->total(), rows);
        QCOMPARE(child<QLabel>(page, "m_pLabItems")->text(), LanguageTable::text(483).arg(rows));
        QCOMPARE(page.currentPage(), 1);
        QCOMPARE(page.pageCount(), 1);
        // An import that yields no rows leaves nothing to back up, so the button has to go off
        // again after the 40 rows that had enabled it.
        QCOMPARE(child<QPushButton>(page, "m_pBtnBackup")->isEnabled(), rows > 0);
        QCOMPARE(pagingButtons(page), (QList<bool>{false, false, false, false}));
        if (rows > 0) {
            const KTLogBaseClass *row = page.logsModel()->rowAt(0);
            QCOMPARE((QStringList{row->happenTime, row->description, row->userName, row->groupName, row->deviceName,
                                  row->channelName, row->typeName}),
                     first);
        }
    }

    void importOfABadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("notice");
        // The notice depends on the reason: 2165 for a file that is not there, 2166 for broken
        // XML, 2167 for a DTD or an entity, 2168 for too deep nesting and 2169 for too much of
        // something.
        QTest::newRow("not XML") << QByteArray("Group,Channel\nNVR,CH1\n") << true << 2166;
        QTest::newRow("cut off") << QByteArray("<Logs><Log><Content>one</Content>") << true << 2166;
        // The first part holds a good row, but the error comes after it. A file is taken whole or
        // not at all, so that row must not appear.
        QTest::newRow("rows, then a second document element")
            << QByteArray("<Logs><Log><Content>one</Content></Log></Logs><Logs/>") << true << 2166;
        QTest::newRow("missing file") << QByteArray() << false << 2165;
        // Hostile files: the old reader recursed once a level on the GUI
        // thread (300000 levels overflowed its stack) and expanded entities
        // (1.5 GB before it aborted).
        QTest::newRow("300000 nested elements")
            << "<Logs><Log><Content>" + QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000)
                   + "</Content></Log></Logs>"
            << true << 2168;
        // Logs, Log and Content make three levels and the b elements MaxDepth - 2 more, together
        // MaxDepth + 1.
        QTest::newRow("one level more than a field's markup may have")
            << "<Logs><Log><Content>" + QByteArray("<b>").repeated(LogImportFile::MaxDepth - 2)
                   + QByteArray("</b>").repeated(LogImportFile::MaxDepth - 2) + "</Content></Log></Logs>"
            << true << 2168;
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE Logs [<!ENTITY l0 \"laugh\">";
        for (int i = 1; i < 10; ++i) {
            // Each entity holds the one before it ten times, so l9 would stand for 10 to the power
            // of 9 copies of "laugh". The file itself stays tiny, which is why a size limit would
            // not stop it.
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \""
                      + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        }
        laughs += "]><Logs><Log><Content>&l9;</Content></Log></Logs>";
        QTest::newRow("entities that expand a billionfold") << laughs << true << 2167;
        QTest::newRow("a DTD alone") << QByteArray("<!DOCTYPE Logs SYSTEM \"logs.dtd\"><Logs/>") << true << 2167;
        // There is no DTD here, yet the reference is answered with 2167 like a declared entity,
        // not with the 2166 of broken XML.
        QTest::newRow("an undeclared entity")
            << QByteArray("<Logs><Log><Content>&secret;</Content></Log></Logs>") << true << 2167;
        // Rows without a single field count towards the limit too.
        QTest::newRow("one row more than the limit")
            << "<Logs>" + QByteArray("<Log/>").repeated(LogImportFile::MaxRows + 1) + "</Logs>" << true << 2169;
        // MaxFieldLength - 4 characters and the five inside the b element add up to MaxFieldLength
        // + 1. Text in nested markup counts towards its field.
        QTest::newRow("a field one character longer than the limit")
            << "<Logs><Log><Content>" + QByteArray(LogImportFile::MaxFieldLength - 4, 'x') + "<b>xxxxx</b>"
                   + "</Content></Log></Logs>"
            << true << 2169;
        QByteArray attributes = "<Logs><Log><Content";
        for (int i = 0; i < 40000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("40000 attributes on one element") << attributes + "/></Log></Logs>" << true << 2169;
    }

    void importOfABadFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(int, notice);
        const QString path = m_dir.filePath(QStringLiteral("bad.xml"));
        // The data rows share one file name, so the file of the row before has to go, or the
        // "missing file" row would find it.
        QFile::remove(path);
        if (exists)
            writeFile(path, content);
        KTLogPage page;
        deliver(page, makeRows(40));
        // Standing on page 2 lets the test see that a refused file changes neither the rows nor
        // the page.
        page.nextPage();
        page.setOpenFileChooser([path] { return path; });
        // Bound: the refused file costs less than 24 MiB of resident memory
        // (the largest file here is 2.1 MB; the reader holds the file and
        // Qt's tokens, never a tree or an expansion).
        const HostileFileMeters::ResidentGrowth memory;
        const HostileFileMeters::GuiThreadStall stall;
        child<QPushButton>(page, "m_pBtnImport")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isImporting(), TestTimeScale::ms(60000));
        QVERIFY2(memory.bytes() < 24 * 1024 * 1024, qPrintable(QString::number(memory.bytes())));
        QVERIFY2(stall.longestBusyMs() < 100, qPrintable(QString::number(stall.longestBusyMs())));
        QCOMPARE(page.logsModel()->total(), 40);
        QCOMPARE(page.currentPage(), 2);
        QCOMPARE(child<QLabel>(page, "m_pLabItems")->text(), LanguageTable::text(483).arg(40));
        QCOMPARE(page.lastNotice(), LanguageTable::text(notice));
        QVERIFY(!LanguageTable::text(notice).isEmpty());
        // The notice helper may not exist in this run, so its popup is looked at only when there
        // is one; lastNotice() has been checked either way.
        if (Model_MsgHelper *notices = Model_MsgHelper::instance()) {
            QVERIFY(notices->popupWindow() != nullptr);
            QCOMPARE(notices->popupWindow()->shownKind(), NoticeKind::Failure);
        }
        QVERIFY(child<QPushButton>(page, "m_pBtnImport")->isEnabled());
    }

    void oversizedFileIsNotRead()
    {
        // A sparse file of 1 GiB: refused by its size, none of it read.
        const QString path = m_dir.filePath(QStringLiteral("huge.xml"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file begins like a real import, so its size is what gets it refused.
            file.write("<Logs>");
            QVERIFY(file.resize(qint64(1) << 30));
        }
        KTLogPage page;
        page.setOpenFileChooser([path] { return path; });
        const HostileFileMeters::ResidentGrowth memory;
        child<QPushButton>(page, "m_pBtnImport")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isImporting(), TestTimeScale::ms(60000));
        QFile::remove(path);
        QVERIFY2(memory.bytes() < 24 * 1024 * 1024, qPrintable(QString::number(memory.bytes())));
        QCOMPARE(page.lastNotice(), LanguageTable::text(2169));
        // At the limit exactly the file is read.
        QCOMPARE(LogImportFile::readData(logFile(2)).rows.size(), 2);
        QByteArray padded = logFile(1);
        // Spaces after the document element are legal XML, so the padding brings the data to
        // exactly MaxBytes without changing what it says. One space more is over the limit.
        padded += QByteArray(int(LogImportFile::MaxBytes - padded.size()), ' ');
        QCOMPARE(LogImportFile::readData(padded).refusal, XmlRefusal::None);
        QCOMPARE(LogImportFile::readData(padded + ' ').refusal, XmlRefusal::TooLarge);
    }

    void largeFileIsReadOffTheGuiThread()
    {
        // 40000 rows, 6 MB: read on a worker; the GUI thread only takes the
        // rows and is never busy for 100 ms at a stretch.
        const QString path = m_dir.filePath(QStringLiteral("large.xml"));
        writeFile(path, logFile(40000));
        KTLogPage page;
        deliver(page, makeRows(40));
        page.setOpenFileChooser([path] { return path; });
        const HostileFileMeters::GuiThreadStall stall;
        child<QPushButton>(page, "m_pBtnImport")->click();
        // The event loop has not run since the click, so the import cannot have been finished in
        // this thread yet.
        QVERIFY(page.isImporting());
        // A second press while the first file is read starts nothing.
        QVERIFY(!child<QPushButton>(page, "m_pBtnImport")->isEnabled());
        // Called directly because a disabled button would swallow the click; the slot has to
        // refuse a second import on its own.
        page.importBtnOnClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isImporting(), TestTimeScale::ms(60000));
        QVERIFY2(stall.longestBusyMs() < 100, qPrintable(QStringLiteral("busy %1 ms, longest gap %2 ms")
                                                                .arg(stall.longestBusyMs())
                                                                .arg(stall.longestWallGapMs())));
        QCOMPARE(page.logsModel()->total(), 40000);
        // 40000 / 30 is 1333.3, rounded up to 1334 pages; the last one holds the remaining 10
        // rows.
        QCOMPARE(page.pageCount(), 1334);
        QCOMPARE(page.logsModel()->rowAt(39999)->description, QStringLiteral("row 39999"));
        QVERIFY(page.lastNotice().isEmpty());
        QFile::remove(path);
    }

    void pageGoneWhileAFileIsRead()
    {
        const QString path = m_dir.filePath(QStringLiteral("gone.xml"));
        writeFile(path, logFile(20000));
        {
            // Owned by a pointer inside the block, so the page is destroyed at its end while the
            // worker may still be reading.
            auto page = std::make_unique<KTLogPage>();
            page->setOpenFileChooser([path] { return path; });
            child<QPushButton>(*page, "m_pBtnImport")->click();
            QVERIFY(page->isImporting());
        }
        // The worker ends by itself; nothing reaches the page that went.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(int(TestTimeScale::ms(60000))));
        // Lets anything the worker queued be delivered now, within this test; a call into the
        // destroyed page would show up here.
        QCoreApplication::processEvents();
        QFile::remove(path);
    }

    void remoteListKeepsOnlineDevicesThatOfferTheirLog()
    {
        KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
        // Builds a device that counts as online (login status 1); whether it offers its log is the
        // last argument of init(). The ids differ so that each can be found again with
        // findDeviceById().
        auto makeDevice = [](qulonglong id, const QString &name, bool offersLog) {
            auto *device = new DeviceIteminfo(false);
            device->ID = id;
            device->Name = name;
            device->Address = QStringLiteral("127.0.0.1");
            device->Port = 9000;
            device->FactoryType = 99;
            device->GroupID = static_cast<qint64>(5000 + id);
            device->m_ParamWrap = new KTDevParamWrap(device);
            device->m_ParamWrap->init(10, QJsonObject(), 0, offersLog);
            device->m_LoginStatus = 1;
            return device;
        };
        devices->addDevice(makeDevice(501, QStringLiteral("Recorder"), true), false);
        devices->addDevice(makeDevice(502, QStringLiteral("Camera"), true), false);
        // Online like the other two but without a log to offer, so it is the one that must be
        // missing from the list.
        devices->addDevice(makeDevice(503, QStringLiteral("Old"), false), false);
        KTLogPage page;
        auto *list = child<QListWidget>(page, "m_pListDev");
        auto names = [list] {
            QStringList out;
            for (int i = 0; i < list->count(); ++i)
                out.append(list->item(i)->text());
            return out;
        };
        // In the equipment model's order, online devices that offer their log.
        auto expected = [devices] {
            QStringList out;
            for (DeviceIteminfo *device : devices->remoteLogDevices()) {
                if (device->isOnline())
                    out.append(device->Name);
            }
            return out;
        };
        QCOMPARE(names().size(), 2);
        QCOMPARE(names(), expected());
        QVERIFY(names().contains(QStringLiteral("Recorder")) && names().contains(QStringLiteral("Camera")));
        const int cameraRow = names().indexOf(QStringLiteral("Camera"));
        // Rows must lead back to the right device, since a search on the device tab goes by the
        // selected row.
        QCOMPARE(page.deviceOfRow(cameraRow), devices->findDeviceById(502));
        QCOMPARE(list->item(0)->sizeHint().height(), 30);
        list->setCurrentRow(cameraRow);
        // Writing the field directly sends no signal, so the list still shows the camera until one
        // is emitted below.
        devices->findDeviceById(502)->m_LoginStatus = 0;
        // The list follows at the next status change of any device.
        QCOMPARE(names().size(), 2);
        // The signal names device 501 although 502 went offline: the page rebuilds the whole list
        // and does not look at just the device named.
        emit devices->devConnectStatusChange(501);
        QCOMPARE(names(), QStringList{"Recorder"});
        // The rebuild drops the selection. Keeping the old row number could silently select
        // another device.
        QCOMPARE(list->currentRow(), -1);
        devices->findDeviceById(502)->m_LoginStatus = 1;
        // The signal about a removed device also rebuilds the list. The camera is online again by
        // then, so both names are back.
        emit devices->delDevForZelvoOpReq(503);
        QCOMPARE(names(), expected());
        QCOMPARE(names().size(), 2);
        // A device search without a selected row is refused.
        child<QTabWidget>(page, "m_pTabWidget")->setCurrentIndex(1);
        child<QPushButton>(page, "m_pBtnSearch")->click();
        QCOMPARE(page.lastNotice(), LanguageTable::text(485));
    }

    // Runs last: the locator's trees of deleted devices live until the process ends.
    void deletedDevicesTabShowsTheFirstTree()
    {
        ktChannelData *kept = new ktChannelData(nullptr);
        kept->m_id = 910;
        kept->setName(QStringLiteral("Kept"));
        kept->m_groupId = 91;
        kept->m_groupName = QStringLiteral("Gone");
        // The channel has to be in the list before the event is sent, as the trees are expected to
        // contain it right afterwards.
        Model_ServiceLocator::deletedChannels().append(kept);
        QDataBaseEvent loaded(1052, 5, 1);
        QCoreApplication::sendEvent(m_locator.get(), &loaded);
        ktDelTreeModel *first = Model_ServiceLocator::getDelTreeModel();
        QVERIFY(first != nullptr);
        // The two trees are separate models, so ticks set in one do not appear in the other.
        QVERIFY(Model_ServiceLocator::getSecondDelTreeModel() != first);

        // Taken before the page exists and used after it is built, which holds only as long as the
        // page does not reset the model.
        const QModelIndex row = first->indexOfChannel(kept);
        {
            // The block destroys the page, so that the check after it can see what closing does to
            // the ticks.
            KTLogPage page;
            auto *view = child<KTDelTreeView>(page, "m_pTreeDelGrp");
            QVERIFY(view->model() == first);
            // Mode 1: the group row has a box too, and ticking it ticks its channels.
            QVERIFY(first->setData(row.parent(), Qt::Checked, Qt::CheckStateRole));
            // The 2 is Qt::Checked: the channel was not ticked itself but took the state of its
            // group.
            QCOMPARE(first->data(row, Qt::CheckStateRole).toInt(), 2);
            QCOMPARE(view->checkedChannels(), QList<ktChannelData *>{kept});
        }
        // The page lets its ticks go when it closes.
        QVERIFY(first->checkedChannels().isEmpty());
    }
};

QTEST_MAIN(tst_KTLogPage)
#include "tst_ktlogpage.moc"
