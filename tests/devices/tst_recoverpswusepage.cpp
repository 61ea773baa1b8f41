// The password reset page: the means a device offers, the refusals shown in
// the tips, and the reset bodies: the answers hashed with the device's salt
// (off the GUI thread), the new password sealed so that only the device opens
// it, the certificate's first line and the super code as typed. Nothing is
// accepted that could not be hashed or sealed.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/devicepassword/devicepasswordsecurity.h"
#include "services/devicepassword/recoverpswusepage.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktlineedit.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "recoverypagetest.h"
#include "showntexts.h"
#include "support/answerhash.h"
#include "support/logcapture.h"
#include "support/testkeypair.h"

// The notices as the locator hands them out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return RecoveryPageTest::notices();
}

namespace RecoveryUseTest {

const QByteArray DeviceSalt = QByteArray::fromHex("00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0");

} // namespace RecoveryUseTest

using ShownTexts::items;
using ShownTexts::noticeText;

class tst_RecoverPswUsePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formAsBuilt();
    void offeredModes_data();
    void offeredModes();
    void answerModeRefusals_data();
    void answerModeRefusals();
    void answersHashedOffTheGuiThread();
    void unusableSaltSendsNothing_data();
    void unusableSaltSendsNothing();
    void certificateMode();
    void superCodeMode_data();
    void superCodeMode();
    void unsealablePasswordSendsNothing_data();
    void unsealablePasswordSendsNothing();
    void eyeShowsAndHidesThePassword();

private:
    DevicePasswordSecurity security(const QStringList &modes = {"Answer", "Certificate", "SuperPwd"},
                                    const QList<int> &questions = {3, 7, 12}) const;
    recoverPswUsePage *makePage(const DevicePasswordSecurity &record);
    template <typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    QPushButton *button(int textId) const { return RecoveryPageTest::button(m_page, textId); }
    void selectMode(int textId);
    void fill(const char *field, const QString &text);
    QLabel *tip(int n) const { return m_page->tipLabels().at(n); }

    QTemporaryDir m_dir;
    TestKeyPair *m_device = nullptr;
    recoverPswUsePage *m_page = nullptr;
    QSignalSpy *m_done = nullptr;
};

void tst_RecoverPswUsePage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    RecoveryPageTest::start(1936);
}

void tst_RecoverPswUsePage::cleanupTestCase()
{
    RecoveryPageTest::stop();
}

void tst_RecoverPswUsePage::init()
{
    RecoveryPageTest::markNotices();
    m_device = new TestKeyPair;
}

void tst_RecoverPswUsePage::cleanup()
{
    delete m_done;
    m_done = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_device;
    m_device = nullptr;
}

DevicePasswordSecurity tst_RecoverPswUsePage::security(const QStringList &modes, const QList<int> &questions) const
{
    DevicePasswordSecurity record;
    QJsonArray ids;
    for (int id : questions)
        ids.append(id);
    record.parseAuthorizationRange(QJsonObject{
        {"data", QJsonObject{{"mode", QJsonObject{{"items", QJsonArray::fromStringList(modes)}}},
                             {"enc_answers", QJsonObject{{"items", QJsonArray{QJsonObject{{"max_len", 12},
                                                                                         {"min_len", 1}}}}}}}}});
    record.parseAuthorization(QJsonObject{{"data", QJsonObject{{"mode", "Answer"}, {"questions", ids}}}});
    record.parseRules(QJsonObject{{"min_length", 8},
                                  {"max_length", 16},
                                  {"character_combinations_num", 2},
                                  {"character_combinations", QJsonArray{"digit", "alpha", "ALPHA"}}});
    record.setPeerKey(m_device->key, 21);
    record.setSalt(RecoveryUseTest::DeviceSalt.toBase64().toStdString(), 34, 2000);
    return record;
}

recoverPswUsePage *tst_RecoverPswUsePage::makePage(const DevicePasswordSecurity &record)
{
    m_page = new recoverPswUsePage;
    m_page->setPasswordSecurity(record);
    m_done = new QSignalSpy(m_page, &recoverPswUsePage::doneRequest);
    m_page->show();
    return m_page;
}

void tst_RecoverPswUsePage::selectMode(int textId)
{
    auto *modes = child<QComboBox>("m_pModeCombo");
    const int index = modes->findText(LanguageTable::text(textId));
    QVERIFY(index >= 0);
    modes->setCurrentIndex(index);
}

void tst_RecoverPswUsePage::fill(const char *field, const QString &text)
{
    auto *edit = child<QLineEdit>(field);
    QVERIFY2(edit != nullptr, field);
    edit->setText(text);
}

void tst_RecoverPswUsePage::formAsBuilt()
{
    makePage(security());
    QCOMPARE(m_page->size(), QSize(680, 470));
    QCOMPARE(child<QLabel>("m_pModeLab")->text(), LanguageTable::text(1943));
    QCOMPARE(items(child<QComboBox>("m_pModeCombo")),
             (QStringList{LanguageTable::text(1931), LanguageTable::text(1932), LanguageTable::text(1933)}));
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("m_pQuesPage"));
    const QList<int> ids{3, 7, 12};
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        auto *box = child<QComboBox>(("m_pQuesCombo" + n).constData());
        QCOMPARE(items(box), QStringList{LanguageTable::text(1915 + ids.at(i))});
        QVERIFY(!box->isEnabled());
        QCOMPARE(child<QLabel>(("m_pQuesLab" + n).constData())->text(), LanguageTable::text(1939 + i));
        QCOMPARE(child<QLineEdit>(("m_pAnswerEdit" + n).constData())->maxLength(), 12);
        QCOMPARE(child<ktLineEdit>(("m_pNewPwdEdit" + n).constData())->pwdMaxLength, 16);
        QCOMPARE(child<ktLineEdit>(("m_pComfirmPwdEdit" + n).constData())->echoMode(), QLineEdit::Password);
    }
    QVERIFY(!child<QLineEdit>("m_pCertificateEdit")->isEnabled());
    for (QLabel *label : m_page->tipLabels())
        QCOMPARE(label->objectName(), QStringLiteral("LabelRedTip"));
    QCOMPARE(m_page->tipLabels().size(), 9);
    for (int id : {754, 28, 815})
        QCOMPARE(button(id)->objectName(), QStringLiteral("tablebtn"));
    selectMode(1933);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("m_pSuperCodePage"));
    selectMode(1932);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(),
             QStringLiteral("m_pCertificatePage"));
}

void tst_RecoverPswUsePage::offeredModes_data()
{
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QList<int>>("questions");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("certificate only") << QStringList{"Certificate"} << QList<int>{1, 2, 3} << QList<int>{1932}
                                      << QList<int>();
    QTest::newRow("answers and super code")
        << QStringList{"SuperPwd", "Answer"} << QList<int>{15, 1, 8} << QList<int>{1931, 1933} << QList<int>{15, 1, 8};
    QTest::newRow("ids out of range dropped")
        << QStringList{"Answer", "SuperPwd"} << QList<int>{0, 4, 16, 9, -3, 11, 99} << QList<int>{1931, 1933}
        << QList<int>{4, 9, 11};
    QTest::newRow("two valid questions: no answer mode")
        << QStringList{"Answer", "SuperPwd"} << QList<int>{2, 16, 5} << QList<int>{1933} << QList<int>();
    QTest::newRow("no questions: no answer mode")
        << QStringList{"Answer", "Certificate"} << QList<int>() << QList<int>{1932} << QList<int>();
}

void tst_RecoverPswUsePage::offeredModes()
{
    QFETCH(QStringList, modes);
    QFETCH(QList<int>, questions);
    QFETCH(QList<int>, offered);
    QFETCH(QList<int>, shown);
    makePage(security(modes, questions));
    QStringList expected;
    for (int id : offered)
        expected << LanguageTable::text(id);
    QCOMPARE(items(child<QComboBox>("m_pModeCombo")), expected);
    auto *stack = child<QStackedWidget>("stackedWidget");
    QCOMPARE(stack->count(), offered.size());
    const QString first = offered.first() == 1931 ? QStringLiteral("m_pQuesPage")
                          : offered.first() == 1932 ? QStringLiteral("m_pCertificatePage")
                                                    : QStringLiteral("m_pSuperCodePage");
    QCOMPARE(stack->currentWidget()->objectName(), first);
    for (int i = 0; i < shown.size(); ++i) {
        auto *box = child<QComboBox>(("m_pQuesCombo" + QByteArray::number(i + 1)).constData());
        QCOMPARE(items(box), QStringList{LanguageTable::text(1915 + shown.at(i))});
    }
}

void tst_RecoverPswUsePage::answerModeRefusals_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<int>("tipA");
    QTest::addColumn<int>("tipB");
    QTest::addColumn<QString>("text");

    const QStringList all{"Rex", "Paris", "Blue"};
    const QString mismatch = LanguageTable::text(943);
    QTest::newRow("new and confirm differ") << all << "Abcd1234" << "Abcd1235" << 3 << 4 << mismatch;
    // The rules come before empty answers.
    QTest::newRow("rules broken, answers empty")
        << QStringList{"", "", ""} << "abcdefgh" << "abcdefgh" << 3 << 4
        << LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("3"));
    QTest::newRow("too short") << all << "Ab1" << "Ab1" << 3 << 4
                               << LanguageTable::text(1888).arg(QStringLiteral("8"), QStringLiteral("16"));
    QTest::newRow("first answer empty") << QStringList{"", "Paris", ""} << "Abcd1234" << "Abcd1234" << 0 << 0
                                        << LanguageTable::text(1934);
    QTest::newRow("third answer empty") << QStringList{"Rex", "Paris", ""} << "Abcd1234" << "Abcd1234" << 2 << 2
                                        << LanguageTable::text(1934);
}

void tst_RecoverPswUsePage::answerModeRefusals()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(int, tipA);
    QFETCH(int, tipB);
    QFETCH(QString, text);
    makePage(security());
    fill("m_pAnswerEdit1", answers.at(0));
    fill("m_pAnswerEdit2", answers.at(1));
    fill("m_pAnswerEdit3", answers.at(2));
    fill("m_pNewPwdEdit1", password);
    fill("m_pComfirmPwdEdit1", confirm);
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(tip(tipA)->text(), text);
    QCOMPARE(tip(tipB)->text(), text);
    QVERIFY(!m_page->isDeriving());
    QTest::qWait(0);
    QCOMPARE(m_done->count(), 0);
    QVERIFY(m_page->resultBody().isEmpty());
}

void tst_RecoverPswUsePage::answersHashedOffTheGuiThread()
{
    DevicePasswordSecurity record = security();
    record.setSalt(RecoveryUseTest::DeviceSalt.toBase64().toStdString(), 34, 100000);
    makePage(record);
    fill("m_pAnswerEdit1", QStringLiteral("Rex"));
    fill("m_pAnswerEdit2", QStringLiteral("Paris"));
    fill("m_pAnswerEdit3", QStringLiteral("Blaubär"));
    fill("m_pNewPwdEdit1", QStringLiteral("Abcd1234"));
    fill("m_pComfirmPwdEdit1", QStringLiteral("Abcd1234"));
    LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.*.debug=true"));
    QTest::mouseClick(button(754), Qt::LeftButton);
    // The click returns at once; the hashes come back through the event loop.
    QVERIFY(m_page->isDeriving());
    QVERIFY(!button(754)->isEnabled());
    QCOMPARE(m_done->count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_done->count(), 1, 60000);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(button(754)->isEnabled());
    QCOMPARE(m_done->first().at(0).toInt(), int(ResultAccepted));
    QCOMPARE(m_page->newPassword(), QStringLiteral("Abcd1234"));

    const QJsonObject body = m_page->resultBody();
    QCOMPARE(body.value("version").toString(), QStringLiteral("1.0"));
    const QJsonObject data = body.value("data").toObject();
    QCOMPARE(data.value("mode").toString(), QStringLiteral("Answer"));
    const QJsonObject answers = data.value("enc_answers").toObject();
    QCOMPARE(answers.value("seq").toInt(), 34);
    const QJsonArray hashes = answers.value("cipher").toArray();
    QCOMPARE(hashes.size(), 3);
    const QStringList typed{"Rex", "Paris", "Blaubär"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(hashes.at(i).toString().size(), 44);
        QCOMPARE(hashes.at(i).toString(), deviceAnswerHash(typed.at(i), RecoveryUseTest::DeviceSalt, 100000));
    }
    const QJsonObject sealed = data.value("base_enc_password").toObject();
    QCOMPARE(sealed.value("seq").toInt(), 21);
    QCOMPARE(sealed.value("peer_key").toString().size(), 45);
    QCOMPARE(m_device->open(sealed.value("peer_key").toString(), sealed.value("cipher").toString()),
             QStringLiteral("Abcd1234"));
    for (const QString &line : LogCapture::lines()) {
        for (const QString &secret : typed + QStringList{"Abcd1234"})
            QVERIFY2(!line.contains(secret), qPrintable(line));
    }
}

void tst_RecoverPswUsePage::unusableSaltSendsNothing_data()
{
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::newRow("salt of 31 bytes") << RecoveryUseTest::DeviceSalt.left(31) << 1000;
    QTest::newRow("no salt") << QByteArray() << 1000;
    QTest::newRow("no iterations") << RecoveryUseTest::DeviceSalt << 0;
    QTest::newRow("negative iterations") << RecoveryUseTest::DeviceSalt << -5;
    QTest::newRow("above a million") << RecoveryUseTest::DeviceSalt << 1000001;
}

void tst_RecoverPswUsePage::unusableSaltSendsNothing()
{
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    DevicePasswordSecurity record = security();
    record.setSalt(salt.toBase64().toStdString(), 34, iterations);
    makePage(record);
    fill("m_pAnswerEdit1", QStringLiteral("Rex"));
    fill("m_pAnswerEdit2", QStringLiteral("Paris"));
    fill("m_pAnswerEdit3", QStringLiteral("Blue"));
    fill("m_pNewPwdEdit1", QStringLiteral("Abcd1234"));
    fill("m_pComfirmPwdEdit1", QStringLiteral("Abcd1234"));
    QTest::ignoreMessage(QtWarningMsg, "password reset: an answer hash could not be derived");
    QTest::mouseClick(button(754), Qt::LeftButton);
    QTRY_VERIFY(!m_page->isDeriving());
    QCOMPARE(noticeText(), LanguageTable::text(1020));
    QVERIFY(button(754)->isEnabled());
    QCOMPARE(m_done->count(), 0);
    QVERIFY(m_page->resultBody().isEmpty());
}

void tst_RecoverPswUsePage::certificateMode()
{
    makePage(security({"Certificate"}));
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(),
             QStringLiteral("m_pCertificatePage"));
    fill("m_pNewPwdEdit2", QStringLiteral("Abcd1234"));
    fill("m_pComfirmPwdEdit2", QStringLiteral("Abcd1234"));
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(tip(5)->text(), LanguageTable::text(1936));
    QCOMPARE(tip(6)->text(), LanguageTable::text(1936));

    const QString path = m_dir.filePath(QStringLiteral("recorder.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("K7Q2-CERT-LINE\r\nsecond line\n");
    file.close();
    m_page->setFileChooser([&] { return path; });
    QTest::mouseClick(button(815), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>("m_pCertificateEdit")->text(), QStringLiteral("recorder.txt"));

    fill("m_pComfirmPwdEdit2", QStringLiteral("Abcd12345"));
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(tip(5)->text(), LanguageTable::text(943));
    QCOMPARE(m_done->count(), 0);

    fill("m_pComfirmPwdEdit2", QStringLiteral("Abcd1234"));
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(m_done->count(), 1);
    QCOMPARE(m_done->first().at(0).toInt(), int(ResultAccepted));
    const QJsonObject data = m_page->resultBody().value("data").toObject();
    QCOMPARE(data.value("mode").toString(), QStringLiteral("Certificate"));
    // The first line with its line end, as the text-mode read gives it.
    QCOMPARE(data.value("certificate").toString(), QStringLiteral("K7Q2-CERT-LINE\n"));
    const QJsonObject sealed = data.value("base_enc_password").toObject();
    QCOMPARE(sealed.value("seq").toInt(), 21);
    QCOMPARE(m_device->open(sealed.value("peer_key").toString(), sealed.value("cipher").toString()),
             QStringLiteral("Abcd1234"));
}

void tst_RecoverPswUsePage::superCodeMode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("tipText");
    QTest::newRow("accepted") << " 88-Zq 01" << "Abcd1234" << "Abcd1234" << "";
    QTest::newRow("no super code") << "" << "Abcd1234" << "Abcd1234" << LanguageTable::text(1935);
    // Mismatch is told before the rules and the empty code.
    QTest::newRow("mismatch first") << "" << "abc" << "abd" << LanguageTable::text(943);
    QTest::newRow("rules before the code") << "" << "abcdefgh" << "abcdefgh"
                                           << LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("3"));
}

void tst_RecoverPswUsePage::superCodeMode()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, tipText);
    makePage(security({"Answer", "SuperPwd"}));
    selectMode(1933);
    fill("m_pSuperCodeEdit", code);
    fill("m_pNewPwdEdit3", password);
    fill("m_pComfirmPwdEdit3", confirm);
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(tip(7)->text(), tipText);
    QCOMPARE(tip(8)->text(), tipText);
    if (!tipText.isEmpty()) {
        QCOMPARE(m_done->count(), 0);
        return;
    }
    QCOMPARE(m_done->count(), 1);
    const QJsonObject data = m_page->resultBody().value("data").toObject();
    QCOMPARE(data.value("mode").toString(), QStringLiteral("SuperPwd"));
    QCOMPARE(data.value("super_pwd").toString(), code);
    QCOMPARE(m_device->open(data.value("base_enc_password").toObject().value("peer_key").toString(),
                            data.value("base_enc_password").toObject().value("cipher").toString()),
             password);
}

void tst_RecoverPswUsePage::unsealablePasswordSendsNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("answers") << 1931;
    QTest::newRow("certificate") << 1932;
    QTest::newRow("super code") << 1933;
}

void tst_RecoverPswUsePage::unsealablePasswordSendsNothing()
{
    QFETCH(int, mode);
    DevicePasswordSecurity record = security();
    record.setPeerKey("0not-a-device-key", 21);
    makePage(record);
    selectMode(mode);
    const QString path = m_dir.filePath(QStringLiteral("c.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("CERT\n");
    file.close();
    m_page->setFileChooser([&] { return path; });
    QTest::mouseClick(button(815), Qt::LeftButton);
    for (const char *field : {"m_pAnswerEdit1", "m_pAnswerEdit2", "m_pAnswerEdit3", "m_pSuperCodeEdit"})
        fill(field, QStringLiteral("x"));
    for (const char *field : {"m_pNewPwdEdit1", "m_pComfirmPwdEdit1", "m_pNewPwdEdit2", "m_pComfirmPwdEdit2",
                              "m_pNewPwdEdit3", "m_pComfirmPwdEdit3"})
        fill(field, QStringLiteral("Abcd1234"));
    QTest::ignoreMessage(QtWarningMsg, "password reset: the new password could not be sealed for the device");
    QTest::mouseClick(button(754), Qt::LeftButton);
    QCOMPARE(noticeText(), LanguageTable::text(1020));
    QVERIFY(!m_page->isDeriving());
    QCOMPARE(m_done->count(), 0);
    QVERIFY(m_page->resultBody().isEmpty());
}

void tst_RecoverPswUsePage::eyeShowsAndHidesThePassword()
{
    makePage(security());
    for (const char *name : {"m_pNewPwdEdit1", "m_pComfirmPwdEdit2", "m_pNewPwdEdit3"}) {
        auto *edit = child<ktLineEdit>(name);
        QCOMPARE(edit->actions().size(), 1);
        QAction *eye = edit->actions().first();
        eye->trigger();
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }
}

QTEST_MAIN(tst_RecoverPswUsePage)
#include "tst_recoverpswusepage.moc"
