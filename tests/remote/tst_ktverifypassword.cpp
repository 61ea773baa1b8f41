// The password typed again before a device is restarted or changed: which
// entries confirm, the notices of the others, the show/hide control, and the
// dialog frame it runs in.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace VerifyPasswordTest {

const QString Marker = QStringLiteral("-- marker --");

QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// The English table leaves the mismatch notice blank; a copy of it with a
// text there lets the two notices be told apart.
// The language file the program ships: both notices have a text of their
// own, so the test can tell them apart.
bool loadTexts()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    return !LanguageTable::text(1823).isEmpty() && !LanguageTable::text(1824).isEmpty()
           && LanguageTable::text(1823) != LanguageTable::text(1824);
}

} // namespace VerifyPasswordTest

class tst_ktVerifyPassWord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void entries_data();
    void entries();
    void eyeTogglesTheEntry();
    void runsInItsDialogFrame_data();
    void runsInItsDialogFrame();

private:
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_ktVerifyPassWord::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    QVERIFY(VerifyPasswordTest::loadTexts());
    QVERIFY(!LanguageTable::text(1823).isEmpty());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_ktVerifyPassWord::init()
{
    Model_MsgHelper::instance()->showMessage(VerifyPasswordTest::Marker, NoticeKind::Information);
}

void tst_ktVerifyPassWord::cleanupTestCase()
{
    m_locator.reset();
}

void tst_ktVerifyPassWord::entries_data()
{
    QTest::addColumn<QStringList>("stored");  // passed to setPassword in turn
    QTest::addColumn<QStringList>("entries"); // typed and confirmed with OK in turn
    QTest::addColumn<bool>("verified");
    QTest::addColumn<int>("notice"); // text id of the last notice, 0 for none

    const QString mismatch = LanguageTable::text(1824);
    QTest::newRow("right entry") << QStringList{"Adm1n!"} << QStringList{"Adm1n!"} << true << 0;
    QTest::newRow("case differs") << QStringList{"Adm1n!"} << QStringList{"adm1n!"} << false << 1824;
    QTest::newRow("empty entry") << QStringList{"Adm1n!"} << QStringList{""} << false << 1823;
    QTest::newRow("wrong then right") << QStringList{"Adm1n!"} << QStringList{"nope", "Adm1n!"} << true << 1824;
    QTest::newRow("empty password keeps the stored one")
        << QStringList{"Adm1n!", ""} << QStringList{"Adm1n!"} << true << 0;
    QTest::newRow("nothing stored, empty entry") << QStringList{} << QStringList{""} << false << 1823;
    QTest::newRow("nothing stored, any entry") << QStringList{""} << QStringList{"x"} << false << 1824;
}

void tst_ktVerifyPassWord::entries()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, entries);
    QFETCH(bool, verified);
    QFETCH(int, notice);

    ktVerifyPassWord page;
    for (const QString &password : stored)
        page.setPassword(password);
    QSignalSpy done(&page, &Widget_DialogBase::doneRequest);
    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"));
    auto *ok = page.findChild<QPushButton *>(QStringLiteral("tablebtn"));
    QVERIFY(edit != nullptr && ok != nullptr);

    for (const QString &entry : entries) {
        edit->setText(entry);
        ok->click();
        // A refused entry stays for the operator to correct.
        if (!page.isVerified())
            QCOMPARE(edit->text(), entry);
    }

    QCOMPARE(page.isVerified(), verified);
    QCOMPARE(done.count(), verified ? 1 : 0);
    if (verified)
        QCOMPARE(done.first().at(0).toInt(), int(ResultAccepted));
    QCOMPARE(VerifyPasswordTest::lastNotice(),
             notice == 0 ? VerifyPasswordTest::Marker : LanguageTable::text(notice));
}

void tst_ktVerifyPassWord::eyeTogglesTheEntry()
{
    ktVerifyPassWord page;
    auto *edit = page.findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"));
    QVERIFY(edit != nullptr);
    // The control sits inside the edit.
    QCOMPARE(edit->actions().size(), 1);
    QAction *eye = edit->actions().first();

    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    const QList<QLineEdit::EchoMode> modes{QLineEdit::Normal, QLineEdit::Password, QLineEdit::Normal};
    for (QLineEdit::EchoMode mode : modes) {
        eye->trigger();
        QCOMPARE(edit->echoMode(), mode);
    }
    // Other modes are none of its business.
    edit->setEchoMode(QLineEdit::NoEcho);
    eye->trigger();
    QCOMPARE(edit->echoMode(), QLineEdit::NoEcho);
}

void tst_ktVerifyPassWord::runsInItsDialogFrame_data()
{
    QTest::addColumn<QString>("typed"); // empty: the frame is closed instead
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("verified");
    QTest::newRow("right password") << "s3cret" << int(ResultAccepted) << true;
    QTest::newRow("closed from the title bar") << "" << int(ResultCancelled) << false;
}

void tst_ktVerifyPassWord::runsInItsDialogFrame()
{
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(bool, verified);

    auto *page = new ktVerifyPassWord();
    page->setPassword(QStringLiteral("s3cret"));
    Dialog_Base dialog(page, LanguageTable::text(1815), nullptr, true, 0);
    dialog.enableMaximize(true);
    QTimer::singleShot(0, &dialog, [&] {
        if (typed.isEmpty()) {
            dialog.reject();
            return;
        }
        page->findChild<QLineEdit *>(QStringLiteral("m_pLinePassword"))->setText(typed);
        page->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(page->isVerified(), verified);
    QCOMPARE(VerifyPasswordTest::lastNotice(), VerifyPasswordTest::Marker);
}

QTEST_MAIN(tst_ktVerifyPassWord)
#include "tst_ktverifypassword.moc"
