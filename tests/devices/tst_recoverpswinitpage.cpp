// The recovery set-up page: which means a device offers, the three distinct
// questions, the exported certificate written beside the chosen name, and the
// set-up data with the answers sealed for the device; nothing is accepted
// that could not be sealed.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/devicepassword/devicerecoverycontext.h"
#include "services/devicepassword/recoverpswinitpage.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "recoverypagetest.h"
#include "showntexts.h"
#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"
#include "support/testkeypair.h"

// The notices as the locator hands them out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    // Defining the locator's member here makes the page's notices go to the test's own helper,
    // where their text can be read back.
    return RecoveryPageTest::notices();
}

namespace RecoveryInitTest {

QString question(int id)
{
    // Question numbers start at 1, so question 1 is text 1916 and question 15 is text 1930.
    return LanguageTable::text(1915 + id);
}

} // namespace RecoveryInitTest

using ShownTexts::items;
using ShownTexts::noticeText;
using RecoveryInitTest::question;

// Each test gets a fresh key pair playing the device and a context holding what that device
// allows; makePage() fills the context and opens the page on it. The tests then work the page's
// controls as an operator would and judge it by the notice shown, the doneRequest signal and
// resultBody().
class tst_RecoverPswInitPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formAsBuilt();
    void offeredMeans_data();
    void offeredMeans();
    void questionsStartInTheirOwnBox();
    void changedQuestionLeavesTheOtherBoxes();
    void acceptRefusals_data();
    void acceptRefusals();
    void noMeansChosenCancels();
    void answersSealedInQuestionOrder();
    void unsealableAnswersSendNothing();
    void certificatePath_data();
    void certificatePath();
    void certificateExportedThenAccepted();
    void failedExportKeepsAcceptRefused_data();
    void failedExportKeepsAcceptRefused();

private:
    // By default questions 1 to 5 are offered, enough for three boxes with different questions.
    recoverPswInitPage *makePage(bool answers, bool certificate, bool superCode, QList<int> offered = {1, 2, 3, 4, 5});
    // Looks a control up by object name and type. The result is null when either does not match,
    // so the names in the tests have to follow the form exactly.
    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    // Buttons are found by their text, because they share one object name, as formAsBuilt()
    // checks.
    QPushButton *button(int textId) const { return RecoveryPageTest::button(m_page, textId); }
    void answer(const QString &a1, const QString &a2, const QString &a3);

    QTemporaryDir m_dir;
    // The four pointers are owned by the fixture: init() makes the first two, makePage() the
    // others, and cleanup() deletes them. A test that never calls makePage() has no page and no
    // spy.
    TestKeyPair *m_device = nullptr;
    DeviceRecoveryContext *m_context = nullptr;
    recoverPswInitPage *m_page = nullptr;
    QSignalSpy *m_done = nullptr;
};

void tst_RecoverPswInitPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    RecoveryPageTest::start(1937);
}

void tst_RecoverPswInitPage::cleanupTestCase()
{
    RecoveryPageTest::stop();
}

void tst_RecoverPswInitPage::init()
{
    // Leaves a marker as the current notice, so a test can tell "no notice came" from a notice
    // left by an earlier test.
    RecoveryPageTest::markNotices();
    m_device = new TestKeyPair;
    m_context = new DeviceRecoveryContext;
    // The number 7 goes with the key and has to come back as "seq" beside the sealed answers.
    m_context->setPeerKey(m_device->key, 7);
}

void tst_RecoverPswInitPage::cleanup()
{
    // Reverse order of creation: the spy watches the page, and the page holds a pointer to the
    // context, so each goes before what it depends on. Deleting a null pointer is harmless when no
    // page was made.
    delete m_done;
    m_done = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_context;
    m_context = nullptr;
    delete m_device;
    m_device = nullptr;
}

// Fills the context first and hands it to the page afterwards, since the page sets up its boxes
// and questions from it.
recoverPswInitPage *tst_RecoverPswInitPage::makePage(bool answers, bool certificate, bool superCode,
                                                     QList<int> offered)
{
    m_context->answerAllowed = answers;
    m_context->certificateAllowed = certificate;
    m_context->superCodeAllowed = superCode;
    // Answers of two to eight characters are accepted; the rows of acceptRefusals_data() lie just
    // outside these bounds.
    m_context->answerMinLength = 2;
    m_context->answerMaxLength = 8;
    // Question n is stored in slot n - 1, so 15 goes to slot 14. Numbers have to start at 1,
    // because 0 would index far outside the slots.
    for (int id : offered)
        m_context->questionSlots[std::size_t(id - 1)] = id;
    m_page = new recoverPswInitPage;
    m_page->setRecoveryContext(m_context);
    m_done = new QSignalSpy(m_page, &recoverPswInitPage::doneRequest);
    // Children of a hidden page report isVisible() as false, so the checks in offeredMeans() need
    // the page shown.
    m_page->show();
    return m_page;
}

// Fills the three answers by box, not by question number; which question an answer belongs to
// depends on what its box shows.
void tst_RecoverPswInitPage::answer(const QString &a1, const QString &a2, const QString &a3)
{
    child<QLineEdit>("m_pAnswerEdit1")->setText(a1);
    child<QLineEdit>("m_pAnswerEdit2")->setText(a2);
    child<QLineEdit>("m_pAnswerEdit3")->setText(a3);
}

void tst_RecoverPswInitPage::formAsBuilt()
{
    makePage(true, true, true);
    QCOMPARE(m_page->size(), QSize(560, 482));
    QCOMPARE(child<QCheckBox>("m_pQuestionChk")->text(), LanguageTable::text(1938));
    QCOMPARE(child<QCheckBox>("m_pAuthChkBox")->text(), LanguageTable::text(1932));
    QCOMPARE(child<QCheckBox>("m_pSuperCodeChk")->text(), LanguageTable::text(1942));
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The object name is spelt this way in the form, and the lookup needs the same spelling.
        // The texts run from 1939 to 1941.
        QCOMPARE(child<QLabel>(("m_pQusetionLabel" + n).constData())->text(), LanguageTable::text(1938 + i));
        QCOMPARE(child<QLabel>(("m_pAnswerLabel" + n).constData())->text(), LanguageTable::text(950));
        QVERIFY(!child<QComboBox>(("m_pQuestionCombo" + n).constData())->isEnabled());
        QVERIFY(!child<QLineEdit>(("m_pAnswerEdit" + n).constData())->isEnabled());
    }
    QPushButton *exportButton = button(1375);
    QVERIFY(exportButton != nullptr && button(754) != nullptr && button(28) != nullptr);
    for (QPushButton *b : {exportButton, button(754), button(28)})
        QCOMPARE(b->objectName(), QStringLiteral("tablebtn"));
    // The export button follows the certificate's check box, which starts unchecked.
    QVERIFY(!exportButton->isEnabled());

    // Checking and unchecking has to work in both directions: the fields open with the first click
    // and close again with the second.
    child<QCheckBox>("m_pQuestionChk")->click();
    QVERIFY(child<QComboBox>("m_pQuestionCombo2")->isEnabled());
    QVERIFY(child<QLineEdit>("m_pAnswerEdit3")->isEnabled());
    child<QCheckBox>("m_pQuestionChk")->click();
    QVERIFY(!child<QLineEdit>("m_pAnswerEdit1")->isEnabled());
    child<QCheckBox>("m_pAuthChkBox")->click();
    QVERIFY(exportButton->isEnabled());
    child<QCheckBox>("m_pAuthChkBox")->click();
    QVERIFY(!exportButton->isEnabled());
}

void tst_RecoverPswInitPage::offeredMeans_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<bool>("superCode");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<bool>("questionsShown");

    QTest::newRow("all three means") << true << true << true << QList<int>{1, 2, 3} << true;
    QTest::newRow("certificate only") << false << true << false << QList<int>{1, 2, 3} << false;
    QTest::newRow("super code only") << false << false << true << QList<int>{1, 2, 3} << false;
    // Neither question is one of the first three, so both are listed in each box. No box is empty,
    // which is enough for the questions to be shown.
    QTest::newRow("answers from the later questions") << true << false << false << QList<int>{9, 12} << true;
    // Boxes 2 and 3 would stay empty: three questions cannot be answered.
    QTest::newRow("answers with question 1 alone") << true << true << false << QList<int>{1} << false;
    // The device allows answers but offers nothing to ask, so the question part stays hidden while
    // the other two means remain.
    QTest::newRow("answers without questions") << true << true << true << QList<int>{} << false;
}

void tst_RecoverPswInitPage::offeredMeans()
{
    QFETCH(bool, answers);
    QFETCH(bool, certificate);
    QFETCH(bool, superCode);
    QFETCH(QList<int>, offered);
    QFETCH(bool, questionsShown);
    makePage(answers, certificate, superCode, offered);
    // The container of the question controls must go together with its check box; the other means
    // are judged separately from it.
    QCOMPARE(child<QWidget>("widget")->isVisible(), questionsShown);
    QCOMPARE(child<QCheckBox>("m_pQuestionChk")->isVisible(), questionsShown);
    QCOMPARE(child<QCheckBox>("m_pAuthChkBox")->isVisible(), certificate);
    QCOMPARE(button(1375)->isVisible(), certificate);
    QCOMPARE(child<QCheckBox>("m_pSuperCodeChk")->isVisible(), superCode);
}

void tst_RecoverPswInitPage::questionsStartInTheirOwnBox()
{
    // Box n lists question n of the first three, followed by the offered questions beyond 3. With
    // 7 and 15 offered, box 2 lists 2, 7 and 15.
    makePage(true, false, false, {1, 2, 3, 7, 15});
    QCOMPARE(items(child<QComboBox>("m_pQuestionCombo1")), (QStringList{question(1), question(7), question(15)}));
    QCOMPARE(items(child<QComboBox>("m_pQuestionCombo2")), (QStringList{question(2), question(7), question(15)}));
    QCOMPARE(items(child<QComboBox>("m_pQuestionCombo3")), (QStringList{question(3), question(7), question(15)}));
    // Entry 0 is the box's own question, so the three boxes start out on 1, 2 and 3, already
    // distinct.
    for (const char *name : {"m_pQuestionCombo1", "m_pQuestionCombo2", "m_pQuestionCombo3"})
        QCOMPARE(child<QComboBox>(name)->currentIndex(), 0);
}

void tst_RecoverPswInitPage::changedQuestionLeavesTheOtherBoxes()
{
    // None of questions 1 to 3 is offered, so no box has one of its own to start on.
    makePage(true, false, false, {4, 5, 6});
    auto *box1 = child<QComboBox>("m_pQuestionCombo1");
    auto *box2 = child<QComboBox>("m_pQuestionCombo2");
    auto *box3 = child<QComboBox>("m_pQuestionCombo3");
    // All three start on the same list and entry; the first change parts them.
    QCOMPARE(items(box1), (QStringList{question(4), question(5), question(6)}));
    QCOMPARE(box2->currentText(), question(4));
    // Changing the index by code emits the same change signal as a choice by the operator, and the
    // other two boxes are rebuilt from it.
    box1->setCurrentIndex(1);
    QCOMPARE(box1->currentText(), question(5));
    const QStringList shown{box1->currentText(), box2->currentText(), box3->currentText()};
    // Equal texts fall together in a set, so a size of 3 means three different questions.
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 3);
    // A question shown in one box must not be selectable in another, or the same question could be
    // answered twice.
    QVERIFY(!items(box2).contains(question(5)));
    QVERIFY(!items(box2).contains(box3->currentText()));
    QVERIFY(!items(box3).contains(box2->currentText()));
    // Rebuilt from all 15 questions, less the two the other boxes show.
    QCOMPARE(items(box2).size(), 13);
}

void tst_RecoverPswInitPage::acceptRefusals_data()
{
    QTest::addColumn<bool>("questions");
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("notice");

    // The length notice carries the limits set in makePage(), so a change there has to be repeated
    // here.
    const QString lengths = LanguageTable::text(1892).arg(QStringLiteral("2"), QStringLiteral("8"));
    // The empty answer list is never read in this row, since the question box stays unchecked.
    QTest::newRow("certificate not exported") << false << true << QStringList() << LanguageTable::text(1937);
    // Valid answers do not make up for a checked certificate that was not exported.
    QTest::newRow("certificate checked with answers, not exported")
        << true << true << QStringList{"ab", "cd", "ef"} << LanguageTable::text(1937);
    // An empty answer has a notice of its own, although it is also shorter than the minimum of
    // two.
    QTest::newRow("second answer empty") << true << false << QStringList{"ab", "", "ef"} << LanguageTable::text(1934);
    QTest::newRow("answer one short") << true << false << QStringList{"ab", "c", "ef"} << lengths;
    // The third answer has nine characters, one above the maximum.
    QTest::newRow("answer one long") << true << false << QStringList{"ab", "cd", "efghijklm"} << lengths;
}

void tst_RecoverPswInitPage::acceptRefusals()
{
    QFETCH(bool, questions);
    QFETCH(bool, certificate);
    QFETCH(QStringList, answers);
    QFETCH(QString, notice);
    makePage(true, true, true);
    if (questions) {
        child<QCheckBox>("m_pQuestionChk")->click();
        answer(answers.at(0), answers.at(1), answers.at(2));
    }
    if (certificate)
        child<QCheckBox>("m_pAuthChkBox")->click();
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(noticeText(), notice);
    // A refusal neither ends the page nor leaves data behind that a caller could send.
    QCOMPARE(m_done->count(), 0);
    QVERIFY(m_page->resultBody().isEmpty());
}

void tst_RecoverPswInitPage::noMeansChosenCancels()
{
    makePage(true, true, true);
    // With nothing checked there is nothing to complain about, so the accept button ends the page
    // as cancelled instead of showing a notice.
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(m_done->count(), 1);
    QCOMPARE(m_done->first().at(0).toInt(), int(ResultCancelled));
    QVERIFY(m_page->resultBody().isEmpty());
}

void tst_RecoverPswInitPage::answersSealedInQuestionOrder()
{
    // Box 1 starts with 1, 5 and 9, box 2 with 2, 5 and 9, box 3 with 3, 5 and 9. The choices
    // below make the box order 9, 2, 5 differ from the numeric order.
    makePage(true, false, true, {1, 2, 3, 5, 9});
    child<QCheckBox>("m_pQuestionChk")->click();
    child<QCheckBox>("m_pSuperCodeChk")->click();
    // Box 1 asks question 9, box 2 question 2, box 3 question 5.
    child<QComboBox>("m_pQuestionCombo1")->setCurrentText(question(9));
    child<QComboBox>("m_pQuestionCombo2")->setCurrentText(question(2));
    child<QComboBox>("m_pQuestionCombo3")->setCurrentText(question(5));
    // Selecting by text has no effect on a box that cannot be edited when the text is not listed,
    // so the choices are confirmed before the answers are typed.
    QCOMPARE(child<QComboBox>("m_pQuestionCombo1")->currentText(), question(9));
    QCOMPARE(child<QComboBox>("m_pQuestionCombo3")->currentText(), question(5));
    // The umlaut takes two bytes in UTF-8 and shows whether the text survives sealing and opening.
    answer(QStringLiteral("nine"), QStringLiteral("two"), QStringLiteral("fünf"));
    LogCapture log;
    // Debug lines are switched on for the click alone, so that the search for answers in the log
    // covers them too.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.*.debug=true"));
    QTest::mouseClick(button(754), Qt::LeftButton);
    QLoggingCategory::setFilterRules(QString());

    QCOMPARE(m_done->count(), 1);
    QCOMPARE(m_done->first().at(0).toInt(), int(ResultAccepted));
    const QJsonObject body = m_page->resultBody();
    QCOMPARE(body.value("answer_flag"), QJsonValue(true));
    QCOMPARE(body.value("email_flag"), QJsonValue(false));
    QCOMPARE(body.value("certificate_flag"), QJsonValue(false));
    QCOMPARE(body.value("super_pwd_flag"), QJsonValue(true));
    // Questions are sent in ascending order, and the sealed answers must follow the same order.
    // The boxes gave nine, two, fünf; the device has to read two, fünf, nine for 2, 5, 9.
    QCOMPARE(body.value("questions").toArray(), (QJsonArray{2, 5, 9}));
    const QJsonObject answers = body.value("enc_answers").toObject();
    QCOMPARE(answers.value("seq").toInt(), 7);
    // The device opens each answer with its own private key and the public key the page sends
    // along, so "peer_key" has to be the very key used for sealing.
    const std::string pageKey = m_context->ownPublicKey();
    QCOMPARE(answers.value("peer_key").toString(), QString::fromStdString(pageKey));
    const QJsonArray sealed = answers.value("cipher").toArray();
    QCOMPARE(sealed.size(), 3);
    QCOMPARE(m_device->open(pageKey, sealed.at(0).toString()), QStringLiteral("two"));
    QCOMPARE(m_device->open(pageKey, sealed.at(1).toString()), QStringLiteral("fünf"));
    QCOMPARE(m_device->open(pageKey, sealed.at(2).toString()), QStringLiteral("nine"));
    // The answers are secrets, so no captured line may contain one, not even at debug level. The
    // offending line is printed when the check fails.
    for (const QString &line : LogCapture::lines()) {
        for (const char *secret : {"nine", "two", "fünf"})
            QVERIFY2(!line.contains(QString::fromUtf8(secret)), qPrintable(line));
    }
}

void tst_RecoverPswInitPage::unsealableAnswersSendNothing()
{
    makePage(true, false, false);
    // Replaces the key after the page has been given the context. The page has to notice at accept
    // time that this key cannot seal anything.
    m_context->setPeerKey("0not-a-key", 7);
    child<QCheckBox>("m_pQuestionChk")->click();
    answer(QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef"));
    // Has to be announced before the click. The test also fails if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "recovery set-up: an answer could not be sealed for the device");
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(noticeText(), LanguageTable::text(1020));
    // With the key unusable the page stays open and hands out nothing, rather than sending answers
    // unsealed or leaving them out.
    QCOMPARE(m_done->count(), 0);
    QVERIFY(m_page->resultBody().isEmpty());
}

void tst_RecoverPswInitPage::certificatePath_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("name without extension") << "/home/op/cert" << "/home/op/cert.txt";
    QTest::newRow("name with an extension") << "/home/op/cert.pem" << "/home/op/cert.txt";
    // The name is cut at its first dot, not its last: cert.2024.txt becomes cert and then
    // cert.txt.
    QTest::newRow("name with two dots") << "/home/op/cert.2024.txt" << "/home/op/cert.txt";
    // Dots in the folder do not count; cutting the whole path at its first dot would give
    // /home/op/a.txt.
    QTest::newRow("dot in the folder only") << "/home/op/a.b/cert" << "/home/op/a.b/cert.txt";
    QTest::newRow("dots in folder and name") << "/srv/x.y.z/dev.cert.txt" << "/srv/x.y.z/dev.txt";
    QTest::newRow("relative name") << "cert" << "cert.txt";
}

void tst_RecoverPswInitPage::certificatePath()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // A static function, so the rows need no page.
    QCOMPARE(recoverPswInitPage::certificateFilePath(chosen), written);
}

void tst_RecoverPswInitPage::certificateExportedThenAccepted()
{
    ScriptedHttpDevice device(false);
    // The same certificate is returned whatever is asked; the request itself is checked further
    // down.
    device.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = R"({"data":{"certificate":"K7Q2-CERT-LINE"}})";
        return answer;
    };
    const quint16 port = device.start();
    QVERIFY(port != 0);
    // The session is pointed at the scripted device by hand, over plain HTTP, without a login.
    DeviceIteminfo session(false, nullptr);
    session.m_IsHttps = 0;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = port;

    makePage(false, true, false);
    m_page->setSession(&session);
    // The folder name contains a dot on purpose: the file has to land inside site.backup, with
    // just its own name cut.
    const QString folder = m_dir.filePath(QStringLiteral("site.backup"));
    QVERIFY(QDir().mkpath(folder));
    int asked = 0;
    // Takes the place of the file dialog. It captures locals by reference, so it may be called
    // only while this function runs.
    m_page->setFileChooser([&] {
        ++asked;
        return folder + QStringLiteral("/recorder.cert");
    });
    child<QCheckBox>("m_pAuthChkBox")->click();
    QTest::mouseClick(button(1375), Qt::LeftButton);
    // The click merely starts the request. The name is asked for once the certificate has arrived,
    // hence the wait.
    QTRY_COMPARE(asked, 1);
    QCOMPARE(device.requests.size(), 1);
    const QByteArray target = device.requests.first().target;
    // Compared up to the question mark, so the query may change without breaking the test.
    QCOMPARE(target.left(target.indexOf('?')), QByteArray("/API/RecoverPassword/Certificate/Export"));
    QCOMPARE(QJsonDocument::fromJson(device.requests.first().body).object(),
             (QJsonObject{{"version", "1.0"}, {"data", QJsonObject()}}));

    // recorder.cert was chosen, and the extension is replaced: the file is recorder.txt.
    const QString written = folder + QStringLiteral("/recorder.txt");
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("K7Q2-CERT-LINE"));
    // The file notice links the path.
    QVERIFY2(noticeText().contains(QUrl::fromLocalFile(written).toString()), qPrintable(noticeText()));

    // The same button that refuses an unexported certificate now accepts, because the file has
    // been written.
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(m_done->count(), 1);
    QCOMPARE(m_done->first().at(0).toInt(), int(ResultAccepted));
    // The whole object is compared, so without answers the body must hold the four flags and no
    // "questions" or "enc_answers".
    QCOMPARE(m_page->resultBody(), (QJsonObject{{"answer_flag", false},
                                                {"email_flag", false},
                                                {"certificate_flag", true},
                                                {"super_pwd_flag", false}}));
}

void tst_RecoverPswInitPage::failedExportKeepsAcceptRefused_data()
{
    // Each row says where the export breaks off, which log line tells it and at what level, how
    // often a file name is asked for, and which notice follows, 0 standing for none.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("notice");
    // What the device answers is told in the debug lines; a file that cannot
    // be written here is a real warning.
    QTest::newRow("device not answering") << true << QByteArray(R"({"data":{}})") << QString() << int(QtDebugMsg)
                                          << "certificate export failed: answered 1" << 0 << 0;
    // The request succeeds but brings nothing to save, so the operator is not asked for a file
    // name.
    QTest::newRow("reply without a certificate")
        << false << QByteArray(R"({"data":{}})") << QString() << int(QtDebugMsg)
        << "certificate export failed: the reply holds no certificate" << 0 << 1020;
    // This row gets as far as the chooser; the write fails because the folder is never created
    // under m_dir.
    QTest::newRow("file cannot be written")
        << false << QByteArray(R"({"data":{"certificate":"K7Q2-CERT-LINE"}})") << "no such folder"
        << int(QtWarningMsg) << "certificate export: the file could not be written" << 1 << 1020;
}

void tst_RecoverPswInitPage::failedExportKeepsAcceptRefused()
{
    QFETCH(bool, refused);
    QFETCH(QByteArray, reply);
    QFETCH(QString, folder);
    QFETCH(int, level);
    QFETCH(QString, line);
    QFETCH(int, asked);
    QFETCH(int, notice);
    ScriptedHttpDevice device(false);
    device.responder = [reply](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.body = reply;
        return answer;
    };
    const quint16 port = device.start();
    // Closing the device after it has started leaves a port number that refuses connections.
    if (refused)
        device.close();
    DeviceIteminfo session(false, nullptr);
    session.m_IsHttps = 0;
    session.m_HttpIp = QStringLiteral("127.0.0.1");
    session.m_HttpPort = port;
    // The wait below hangs on this signal, since in two of the rows the chooser is never asked.
    QSignalSpy replies(&session, &DeviceIteminfo::sendGetCertificate);

    makePage(false, true, false);
    m_page->setSession(&session);
    const QString chosen = QDir(m_dir.filePath(folder)).filePath(QStringLiteral("never"));
    int chooserAsked = 0;
    m_page->setFileChooser([&] {
        ++chooserAsked;
        return chosen;
    });
    child<QCheckBox>("m_pAuthChkBox")->click();
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.devices.debug=true"));
    // The guard restores the logging rules even when a failed check returns early, so later tests
    // are not affected.
    const auto rules = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    // Needs the exact level and text, and an announced message that never comes fails the test.
    QTest::ignoreMessage(QtMsgType(level), qPrintable(line));
    QTest::mouseClick(button(1375), Qt::LeftButton);
    QTRY_COMPARE(replies.count(), 1);
    // The third argument is the request's error code: nonzero in the refused row, zero when the
    // device answered, even without a certificate.
    QCOMPARE(replies.first().at(2).toInt() != 0, refused);
    // A failed request leaves the button to be pressed again; a missing
    // certificate or an unwritten file is news to the operator.
    QCOMPARE(noticeText(), notice == 0 ? QStringLiteral("-- marker --") : LanguageTable::text(notice));
    QCOMPARE(chooserAsked, asked);
    // The name chosen was "never", which would have been written as never.txt.
    QVERIFY(!QFile::exists(QDir(m_dir.filePath(folder)).filePath(QStringLiteral("never.txt"))));
    // Whatever the cause, the certificate still counts as not exported, and accepting is refused
    // with that notice.
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(noticeText(), LanguageTable::text(1937));
    QCOMPARE(m_done->count(), 0);
}

QTEST_MAIN(tst_RecoverPswInitPage)
#include "tst_recoverpswinitpage.moc"
