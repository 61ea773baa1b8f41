// The name dialog of custom preview groups and views: what it accepts, what
// it refuses with which notice, and what it leaves in the used names.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "preview/views/ktchangegroupname.h"
#include "preview/views/treenameentry.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each test builds its own dialog, drives it through its line edit and buttons, and judges the
// result by the doneRequest signal, the usedNames list, name() and the popup text. The language
// table and message helper are shared, so initTestCase has to prepare them first.
class tst_KTChangeGroupName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void okChecksTheName_data();
    void okChecksTheName();
    void onlyLettersAndDigitsGoIn_data();
    void onlyLettersAndDigitsGoIn();
    void cancelLeavesTheNamesAlone();

private:
    static QString lastNotice();
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

// Reads whatever the popup shows at the moment, whichever call put it there. A test that relies on
// it must first show a known text.
QString tst_KTChangeGroupName::lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_KTChangeGroupName::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Two empty texts would compare equal, so a missing entry for 1372 or 1373 could hide a
    // missing notice. The failing id is printed.
    for (int id : {754, 755, 761, 1372, 1373})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
}

void tst_KTChangeGroupName::cleanupTestCase()
{
    m_locator.reset();
}

void tst_KTChangeGroupName::okChecksTheName_data()
{
    // The tree uses "Yard" (a view in group 3) and "Gate" (a group).
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("notice");   // 0: accepted
    QTest::newRow("empty") << QString() << QString() << 1372;
    // Yard has parent 3 while the dialog works for parent 7, so a name has to be unique across all
    // parents.
    QTest::newRow("a view's name in another group") << QString() << "Yard" << 1373;
    QTest::newRow("a group's name on rename") << "Lobby" << "Gate" << 1373;
    // Yard is in the used names but equals the initial name, so it passes. The accepted name is
    // still appended, which leaves Yard in the list twice.
    QTest::newRow("the unchanged name") << "Yard" << "Yard" << 0;
    QTest::newRow("another letter case") << QString() << "yard" << 0;
    QTest::newRow("a new name") << QString() << "Dock2" << 0;
}

void tst_KTChangeGroupName::okChecksTheName()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(int, notice);
    // Declared before the dialog because usedNames holds plain pointers to these stack objects,
    // which therefore must not be deleted through the list.
    TreeNameEntry yard{QStringLiteral("Yard"), 3};
    TreeNameEntry gate{QStringLiteral("Gate"), 0};
    KTChangeGroupName dialog(initial);
    dialog.usedNames = {&yard, &gate};
    dialog.setParentId(7);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // Overwrites the notice of the previous row. Two rows in succession expect 1373, so a leftover
    // text could otherwise pass for a new one.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);

    dialog.nameEdit()->setText(typed);
    // Both buttons are named tablebtn, so this lookup depends on OK being found first.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("tablebtn")), Qt::LeftButton);

    // A refusal keeps the dialog open with the typed text still in the field.
    if (notice != 0) {
        QCOMPARE(lastNotice(), LanguageTable::text(notice));
        QCOMPARE(done.size(), 0);
        QCOMPARE(dialog.usedNames.size(), 2);
        QVERIFY(dialog.name().isEmpty());
        QCOMPARE(dialog.nameEdit()->text(), typed);
        return;
    }
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toInt(), 1);
    QCOMPARE(dialog.name(), typed);
    QCOMPARE(dialog.usedNames.size(), 3);
    // The dialog allocated this entry and the test takes it over, so it is freed even if a
    // comparison below returns early.
    const std::unique_ptr<TreeNameEntry> added(dialog.usedNames.last());
    QCOMPARE(added->name, typed);
    QCOMPARE(added->parentId, qint64(7));
}

void tst_KTChangeGroupName::onlyLettersAndDigitsGoIn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("letters and digits") << "Gate12" << "Gate12";
    // A refused key is dropped; the keys after it still go in.
    QTest::newRow("blank") << "Gate 12" << "Gate12";
    QTest::newRow("hyphen") << "Gate-12" << "Gate12";
    QTest::newRow("underscore") << "Gate_12" << "Gate12";
    // The kept text only has to differ from the typed one here, which makes the validator check
    // run.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("Tür") << "Tr";
}

void tst_KTChangeGroupName::onlyLettersAndDigitsGoIn()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // Braces are needed: with round ones this line would declare a function.
    KTChangeGroupName dialog{QString()};
    // The test keyboard types ASCII only; other letters are checked as pasted.
    bool ascii = true;
    for (const QChar c : typed)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        // Each character is a separate key event, so in "Gate-12" only the hyphen is refused and 1
        // and 2 still follow "Gate".
        QTest::keyClicks(dialog.nameEdit(), typed);
        QCOMPARE(dialog.nameEdit()->text(), kept);
    }
    // A pasted text that does not match is refused whole.
    int position = 0;
    // validate() takes its text and position by non-const reference, hence the copy.
    QString pasted = typed;
    if (typed != kept)
        QCOMPARE(dialog.nameEdit()->validator()->validate(pasted, position), QValidator::Invalid);
}

void tst_KTChangeGroupName::cancelLeavesTheNamesAlone()
{
    TreeNameEntry yard{QStringLiteral("Yard"), 3};
    KTChangeGroupName dialog(QStringLiteral("Yard"));
    dialog.usedNames = {&yard};
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.nameEdit()->setText(QStringLiteral("Dock"));
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>(QStringLiteral("tablebtn"));
    // Guards the access to index 1 below, as the cancel button can be told from OK only by its
    // place.
    QCOMPARE(buttons.size(), 2);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toInt(), -1);
    QCOMPARE(dialog.usedNames.size(), 1);
    // Neither the initial "Yard" nor the edited "Dock" may come out as the result.
    QVERIFY(dialog.name().isEmpty());
}

QTEST_MAIN(tst_KTChangeGroupName)
#include "tst_ktchangegroupname.moc"
