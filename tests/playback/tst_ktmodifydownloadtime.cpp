// The clip mark time dialog: what it shows, which times it accepts for the
// start and the end mark, and the notice it gives for a time it refuses.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "playback/ktmodifydownloadtime.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

// Drives the real dialog without ever showing it: child widgets are found by text or object name,
// a time is set in its QTimeEdit, a button is clicked, and the outcome is read from the
// doneRequest signal and the toast window's label. Each data row builds its own dialog on the
// stack, so no marks carry over. The language table, the service locator and the toast are set up
// once in initTestCase and shared, so a notice from one row is still there when the next begins.
// Expected captions and notices come from the same language table by id.
class tst_ktModifyDownloadTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheMarks_data();
    void showsTheMarks();
    void okAcceptsOrRefuses_data();
    void okAcceptsOrRefuses();
    void cancelEnds();

private:
    static QPushButton *button(QWidget &dialog, const QString &text);
    static QString label(QWidget &dialog, const QString &name);
    static QString noticeText();

    // Lives as long as the test object, which QTEST_MAIN destroys before the application object.
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

// Matches the exact button text because Ok and Cancel share one object name, "tablebtn". Gives
// null when no button has the text.
QPushButton *tst_ktModifyDownloadTime::button(QWidget &dialog, const QString &text)
{
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// A missing label yields a text such as "<no label_3>", so the comparison fails and names the
// label instead of dereferencing null.
QString tst_ktModifyDownloadTime::label(QWidget &dialog, const QString &name)
{
    auto *found = dialog.findChild<QLabel *>(name);
    return found != nullptr ? found->text() : QStringLiteral("<no %1>").arg(name);
}

QString tst_ktModifyDownloadTime::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_ktModifyDownloadTime::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariants, which needs the type registered before a spy
    // records it.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Captions 798 and 799 and the refusal notices 1247 to 1250 must exist: with an empty text, a
    // comparison against the table could pass though nothing was shown.
    for (int id : {798, 799, 1247, 1248, 1249, 1250})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Notices stay up until the test has read them.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_ktModifyDownloadTime::showsTheMarks_data()
{
    QTest::addColumn<bool>("editStart");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("shownEnd");
    // The span open to the edited mark: from the view's start to the end mark for the start, from
    // the start mark to the view's end for the end.
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("editLabel");
    QTest::addColumn<QTime>("editTime");
    QTest::newRow("start") << true << "10:30:00" << "10:30:00" << "09:00:00~10:30:00" << 798 << QTime(10, 0);
    QTest::newRow("end") << false << "10:30:00" << "10:30:00" << "10:00:00~10:59:59" << 799 << QTime(10, 30);
    QTest::newRow("start without an end: the last time shown")
        << true << "" << "10:59:59" << "09:00:00~10:59:59" << 798 << QTime(10, 0);
    // 24:15:10 is no valid QTime, so the label keeps the text while the editor begins at the
    // view's last second.
    QTest::newRow("end past midnight: the last time shown offered")
        << false << "24:15:10" << "24:15:10" << "10:00:00~10:59:59" << 799 << QTime(10, 59, 59);
}

void tst_ktModifyDownloadTime::showsTheMarks()
{
    QFETCH(bool, editStart);
    QFETCH(QString, endText);
    QFETCH(QString, shownEnd);
    QFETCH(QString, range);
    QFETCH(int, editLabel);
    QFETCH(QTime, editTime);

    ktModifyDownloadTime dialog(QStringLiteral("10:00:00"), endText, QTime(9, 0), QTime(10, 59, 59), editStart);
    QCOMPARE(dialog.objectName(), QStringLiteral("ktModifyDownloadTime"));
    QCOMPARE(dialog.size(), QSize(305, 227));
    QCOMPARE(label(dialog, "label_3"), LanguageTable::text(798));
    QCOMPARE(label(dialog, "label_StartTime"), QStringLiteral("10:00:00"));
    QCOMPARE(label(dialog, "label_2"), QStringLiteral("~"));
    QCOMPARE(label(dialog, "label_4"), LanguageTable::text(799));
    QCOMPARE(label(dialog, "label_EndTime"), shownEnd);
    QCOMPARE(label(dialog, "Timelabel"), LanguageTable::text(editLabel));
    QCOMPARE(label(dialog, "label"), range);
    auto *edit = dialog.findChild<QTimeEdit *>(QStringLiteral("m_ptimeEdit"));
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->time(), editTime);
    // Before any edit, the dialog already reports the time it offers.
    QCOMPARE(dialog.editedTimeText(), editTime.toString(QStringLiteral("hh:mm:ss")));
    for (const char *text : {"Ok", "Cancel"}) {
        QPushButton *found = button(dialog, QLatin1String(text));
        QVERIFY(found != nullptr);
        QCOMPARE(found->objectName(), QStringLiteral("tablebtn"));
        QCOMPARE(found->size(), QSize(75, 25));
    }
}

void tst_ktModifyDownloadTime::okAcceptsOrRefuses_data()
{
    QTest::addColumn<bool>("editStart");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QTime>("typed");
    QTest::addColumn<int>("refusal");   // 0: accepted

    // Marks 10:00:00 and 10:30:00 in a view of 09:00:00 to 10:59:59.
    QTest::newRow("start at the end") << true << "10:00:00" << "10:30:00" << QTime(10, 30) << 1250;
    QTest::newRow("start after the end") << true << "10:00:00" << "10:30:00" << QTime(10, 45) << 1250;
    // Together with the row for equal marks, this sets the shortest clip at one second.
    QTest::newRow("start a second before the end") << true << "10:00:00" << "10:30:00" << QTime(10, 29, 59) << 0;
    // 08:59:59 also lies before the end mark, so only the view's start can refuse it.
    QTest::newRow("start before the view") << true << "10:00:00" << "10:30:00" << QTime(8, 59, 59) << 1247;
    QTest::newRow("start at the view's first second") << true << "10:00:00" << "10:30:00" << QTime(9, 0) << 0;
    QTest::newRow("end at the start") << false << "10:00:00" << "10:30:00" << QTime(10, 0) << 1249;
    // 09:30 is inside the view, so the refusal comes from the start mark alone.
    QTest::newRow("end before the start") << false << "10:00:00" << "10:30:00" << QTime(9, 30) << 1249;
    QTest::newRow("end after the view") << false << "10:00:00" << "10:30:00" << QTime(11, 0) << 1248;
    QTest::newRow("end at the view's last second") << false << "10:00:00" << "10:30:00" << QTime(10, 59, 59) << 0;
    QTest::newRow("end a second after the start") << false << "10:00:00" << "10:30:00" << QTime(10, 0, 1) << 0;
    // An end that runs past midnight lies after every time of the day.
    QTest::newRow("start under an end past midnight") << true << "10:00:00" << "24:15:10" << QTime(10, 50) << 0;
    QTest::newRow("start under an empty end") << true << "10:00:00" << "" << QTime(10, 59, 58) << 0;
}

void tst_ktModifyDownloadTime::okAcceptsOrRefuses()
{
    QFETCH(bool, editStart);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(QTime, typed);
    QFETCH(int, refusal);

    // Overwrites the previous row's notice. The first two rows both expect 1250, so a leftover
    // text could otherwise pass for a new one.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    ktModifyDownloadTime dialog(startText, endText, QTime(9, 0), QTime(10, 59, 59), editStart);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.findChild<QTimeEdit *>(QStringLiteral("m_ptimeEdit"))->setTime(typed);
    // click() runs the connected slots before it returns, so the results can be read without
    // waiting.
    button(dialog, QStringLiteral("Ok"))->click();

    if (refusal == 0) {
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).toInt(), int(ResultAccepted));
        QCOMPARE(dialog.editedTimeText(), typed.toString(QStringLiteral("hh:mm:ss")));
        // The marker still standing proves that an accepted time raises no notice.
        QCOMPARE(noticeText(), QStringLiteral("-- marker --"));
    } else {
        // The dialog stays open for another try.
        QCOMPARE(done.count(), 0);
        QCOMPARE(noticeText(), LanguageTable::text(refusal));
    }
}

void tst_ktModifyDownloadTime::cancelEnds()
{
    ktModifyDownloadTime dialog(QStringLiteral("10:00:00"), QStringLiteral("10:30:00"), QTime(9, 0),
                                QTime(10, 59, 59), true);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // Even with a time that OK would refuse.
    dialog.findChild<QTimeEdit *>(QStringLiteral("m_ptimeEdit"))->setTime(QTime(8, 0));
    // Cancel skips the range check: 08:00 lies before the view's 09:00 start, yet the dialog ends
    // once, with the cancelled result.
    button(dialog, QStringLiteral("Cancel"))->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().at(0).toInt(), int(ResultCancelled));
}

QTEST_MAIN(tst_ktModifyDownloadTime)
#include "tst_ktmodifydownloadtime.moc"
