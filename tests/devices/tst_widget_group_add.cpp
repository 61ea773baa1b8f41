// The group name dialog: which names it takes and how it refuses the others.

#include "core/languagetable.h"
#include "devices/widget_group_add.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

// Each case makes its own form and watches doneRequest: a signal means the dialog ended, none
// means it stayed open. Only the tool tip is shared, as the application has a single one.
class tst_Widget_Group_Add : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void confirm_data();
    void confirm();
    void cancelEndsCancelled();
    void renameShowsNameAndButtonText();
};

void tst_Widget_Group_Add::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Guards the later comparisons: with no texts loaded an empty tool tip would match, and with
    // equal texts the two refusals could not be told apart.
    QVERIFY(!LanguageTable::text(621).isEmpty());
    QVERIFY(LanguageTable::text(621) != LanguageTable::text(622));
    // Lets QSignalSpy record the signal's ResultType argument, which the tests read back as a
    // number.
    qRegisterMetaType<ResultType>("ResultType");
}

void tst_Widget_Group_Add::cleanup()
{
    QToolTip::hideText();
    // Qt hides a tool tip with a short delay. Without this wait, the next accepted name could
    // still find the old tip where none is expected.
    QTRY_VERIFY(QToolTip::text().isEmpty());
}

// Names are compared exactly: with Group and Lobby taken, "group" and "Lobby " are both new names,
// and three spaces do not count as empty.
void tst_Widget_Group_Add::confirm_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("typed");
    // 0: accepted; otherwise the tool tip's text id.
    QTest::addColumn<int>("refusal");
    const QStringList siblings{QStringLiteral("Group"), QStringLiteral("Lobby")};
    QTest::newRow("a new name") << siblings << "Yard" << 0;
    QTest::newRow("empty, with names taken") << siblings << "" << 621;
    QTest::newRow("empty, with no name taken") << QStringList() << "" << 621;
    QTest::newRow("a taken name") << siblings << "Lobby" << 622;
    QTest::newRow("a taken name in other case") << siblings << "group" << 0;
    QTest::newRow("spaces only") << siblings << "   " << 0;
    QTest::newRow("a taken name with a space") << siblings << "Lobby " << 0;
}

// Types the name and clicks the button as a user would. An accepted name gives one signal; a
// refused one gives none, but shows the reason and puts the cursor back in the field.
void tst_Widget_Group_Add::confirm()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, typed);
    QFETCH(int, refusal);
    Widget_Group_Add form(taken);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QTest::keyClicks(form.nameEdit(), typed);
    QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
    if (refusal == 0) {
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), int(ResultAccepted));
        // The name as typed, not trimmed.
        QCOMPARE(form.groupName(), typed);
        QVERIFY(QToolTip::text().isEmpty());
    } else {
        QCOMPARE(done.count(), 0);
        QTRY_COMPARE(QToolTip::text(), LanguageTable::text(refusal));
        QVERIFY(form.nameEdit()->hasFocus());
    }
}

// The typed name would be accepted, so the cancelled result can only come from the button pressed.
void tst_Widget_Group_Add::cancelEndsCancelled()
{
    Widget_Group_Add form({QStringLiteral("Lobby")});
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QTest::keyClicks(form.nameEdit(), QStringLiteral("Yard"));
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ResultCancelled));
}

// Checks the default button texts first, so that the change made by setNameAndButtonText() is
// visible, and then confirms without editing.
void tst_Widget_Group_Add::renameShowsNameAndButtonText()
{
    Widget_Group_Add form({QStringLiteral("Lobby")});
    QCOMPARE(form.confirmButton()->text(), LanguageTable::text(767));
    QCOMPARE(form.cancelButton()->text(), LanguageTable::text(755));
    form.setNameAndButtonText(QStringLiteral("Lobby"), LanguageTable::text(140));
    QCOMPARE(form.groupName(), QStringLiteral("Lobby"));
    QCOMPARE(form.confirmButton()->text(), LanguageTable::text(140));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A field gets the keyboard focus only in the active window, so activation has to be requested
    // before focusName() can take effect.
    form.activateWindow();
    form.focusName();
    QTRY_VERIFY(form.nameEdit()->hasFocus());
    // The group's own name is among the taken ones: confirming it unchanged is refused.
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(form.confirmButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 0);
    QTRY_COMPARE(QToolTip::text(), LanguageTable::text(622));
}

QTEST_MAIN(tst_Widget_Group_Add)
#include "tst_widget_group_add.moc"
