// The parameter backup page of the built-in pages in a real browser, behind
// a host that answers on the channel as the page host does: Export and Import
// send their requests, the busy bar runs from the request to the answer, an
// import waits for the operator's file and confirmation, and every answer is
// said in words, failures marked as such.
#include "pagescript.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebview.h"
#include "support/webengineenv.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

QJsonObject parseObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// A parameter request as the host reads it, its "data" text parsed.
QJsonObject parameterRequest(const QString &text)
{
    QJsonObject request = parseObject(text);
    request.insert(QStringLiteral("data"), parseObject(request.value(QLatin1String("data")).toString()));
    return request;
}

const char kFile[] = "/backups/recorder.bak";

} // namespace

class tst_WebPageBackup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void answersInWords_data();
    void answersInWords();
    void importWaitsForTheOperator_data();
    void importWaitsForTheOperator();

private:
    void sendToPage(const QString &json);
    QVariant evaluate(const QString &script);
    QString stateText() { return evaluate(QStringLiteral("kt.byId('backup-state').textContent")).toString(); }
    bool busy() { return !evaluate(QStringLiteral("kt.byId('backup-busy').hidden")).toBool(); }
    // The operator picks a file in the host's dialog: the page asks, the host answers.
    bool chooseFile(const QString &answer);

    std::unique_ptr<QWebEngineView> m_browser;
    ktWebView *m_page = nullptr;
    QList<QJsonObject> m_messages;  // page messages, in order
    QList<QJsonObject> m_requests;  // parameter requests, in order
};

void tst_WebPageBackup::initTestCase()
{
    m_browser.reset(new QWebEngineView);
    m_page = new ktWebView;
    m_page->setParent(m_browser.get());
    m_browser->setPage(m_page);
    auto *channel = new QWebChannel(m_page);
    channel->registerObject(QStringLiteral("ktWebConext"), m_page->webConext());
    m_page->setWebChannel(channel);
    connect(m_page->webConext(), &ktWebConext::recvMsgJson, this,
            [this](const QJsonObject &message) { m_messages.append(message); });
    connect(m_page, &ktWebView::recvMsg, this,
            [this](const QString &text) { m_requests.append(parameterRequest(text)); });
    connect(m_page, &ktWebView::pageLoadFinished, this, [this] {
        const QJsonObject start{{"defaultLg", "ENU"}, {"ip", "127.0.0.1"}, {"port", 0}, {"version", 1},
                                {"logo", 1}, {"width", 0}, {"height", 0}, {"user", "operator"},
                                {"password", ""}, {"logintype", false}, {"UiType", 40}};
        m_page->sendJson(QJsonObject{{"msgID", 0}, {"data", QString::fromUtf8(QJsonDocument(start).toJson())}});
    });
    m_browser->resize(964, 708);
    m_browser->show();
    m_page->load(QUrl(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("typeof kt !== 'undefined' ? kt.state : ''")).toString(),
                              QStringLiteral("ready"), TestTimeScale::ms(60000));
    // The backup page takes its words from the descriptions' tables.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("typeof ktForms !== 'undefined' && ktForms.ready")).toBool(),
                             TestTimeScale::ms(60000));
}

void tst_WebPageBackup::init()
{
    // A fresh page in an area of its own, as the renderer hands it over.
    QCOMPARE(evaluate(QStringLiteral("var area = kt.byId('backup-test-area') || document.createElement('div');"
                                     "area.id = 'backup-test-area'; document.body.appendChild(area);"
                                     "ktForms.custom.backup(area, {page: 161121}); typeof kt.byId('backup-page')"))
                 .toString(),
             QStringLiteral("object"));
    m_messages.clear();
    m_requests.clear();
}

void tst_WebPageBackup::sendToPage(const QString &json)
{
    PageScript::send(m_page, json);
}

QVariant tst_WebPageBackup::evaluate(const QString &script)
{
    return PageScript::result(m_page, script);
}

bool tst_WebPageBackup::chooseFile(const QString &answer)
{
    evaluate(QStringLiteral("kt.byId('btn-backup-import').click()"));
    const QJsonObject ask{{"msgID", 54}, {"MainType", 54}, {"SubType", 56}, {"Data", QJsonObject()}};
    if (!QTest::qWaitFor([this, ask] { return m_messages.contains(ask); }, TestTimeScale::ms(20000)))
        return false;
    sendToPage(QStringLiteral(R"({"MainType": 54, "SubType": 56, "Data": %1})").arg(answer));
    return true;
}

void tst_WebPageBackup::answersInWords_data()
{
    QTest::addColumn<bool>("isImport");
    QTest::addColumn<QString>("answer"); // the ParamData of the host's answer
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::newRow("export written")
        << false << R"({"ParamData": "suc", "Page": 161121, "File": "/backups/recorder.bak", "Size": 5120})"
        << "The parameters were exported to /backups/recorder.bak (5120 bytes)." << false;
    QTest::newRow("export written, file not named") << false << R"({"ParamData": "suc", "Page": 161121})"
                                                    << "The parameters were exported to the file chosen." << false;
    QTest::newRow("export failed") << false << R"({"ParamData": "err", "Page": 161121})"
                                   << "The export failed: no file was chosen, the device did not give its "
                                      "parameters, or the file could not be written." << true;
    QTest::newRow("import done") << true << R"({"ParamData": {"result": 1}, "Page": 161121})"
                                 << "The parameters were imported into the device from /backups/recorder.bak." << false;
    QTest::newRow("import refused") << true << R"({"ParamData": {"result": 0}, "Page": 161121})"
                                    << "The import failed: the device refused the file or did not answer." << true;
    QTest::newRow("import of too large a file")
        << true << R"({"ParamData": {"result": 0, "reason": "tooLarge"}, "Page": 161121})"
        << "The file is larger than a parameter backup can be." << true;
}

void tst_WebPageBackup::answersInWords()
{
    QFETCH(bool, isImport);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(bool, failed);
    QJsonObject expected;
    if (isImport) {
        QVERIFY(chooseFile(QStringLiteral(R"({"Code": 0, "Path": "%1"})").arg(kFile)));
        QTRY_VERIFY(!evaluate(QStringLiteral("kt.byId('backup-confirm').hidden")).toBool());
        QCOMPARE(evaluate(QStringLiteral("kt.byId('backup-confirm-file').textContent")).toString(), QString(kFile));
        evaluate(QStringLiteral("kt.byId('btn-backup-confirm').click()"));
        expected = QJsonObject{{"message", 161121}, {"type", 2000}, {"optType", 1},
                               {"data", QJsonObject{{"filePath", kFile}, {"fileName", "recorder.bak"}}}};
    } else {
        evaluate(QStringLiteral("kt.byId('btn-backup-export').click()"));
        expected = QJsonObject{{"message", 161121}, {"type", 900}, {"optType", 0},
                               {"data", QJsonObject{{"filePath", ""}, {"fileName", ""}}}};
    }
    QTRY_COMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first(), expected);
    // Busy until the answer; no second request meanwhile.
    QVERIFY(busy());
    QVERIFY(evaluate(QStringLiteral("kt.byId('btn-backup-export').disabled && kt.byId('btn-backup-import').disabled"))
                .toBool());
    // An answer of another page changes nothing.
    sendToPage(QStringLiteral(R"({"MainType": 5, "SubType": %1, "Data": {"ParamData": "err", "Page": 516}})")
                   .arg(isImport ? 1 : 0));
    sendToPage(QStringLiteral(R"({"MainType": 5, "SubType": %1, "Data": %2})").arg(isImport ? 1 : 0).arg(answer));
    QTRY_COMPARE(stateText(), text);
    QVERIFY(!busy());
    QCOMPARE(evaluate(QStringLiteral("kt.byId('backup-state').className")).toString(),
             failed ? QStringLiteral("failed") : QString());
    QCOMPARE(m_requests.size(), 1);
}

void tst_WebPageBackup::importWaitsForTheOperator_data()
{
    QTest::addColumn<QString>("choice"); // the host's answer to the file dialog
    QTest::addColumn<bool>("confirm");   // the operator's answer, once a file is chosen
    QTest::addColumn<QString>("text");
    QTest::newRow("no file chosen") << R"({"Code": 1})" << false << "No file was chosen; nothing was imported.";
    QTest::newRow("confirmation cancelled")
        << QStringLiteral(R"({"Code": 0, "Path": "%1"})").arg(kFile) << false
        << "The import was cancelled; the device's parameters are unchanged.";
}

void tst_WebPageBackup::importWaitsForTheOperator()
{
    QFETCH(QString, choice);
    QFETCH(bool, confirm);
    QFETCH(QString, text);
    QVERIFY(chooseFile(choice));
    if (parseObject(choice).value("Code").toInt() == 0) {
        QTRY_VERIFY(!evaluate(QStringLiteral("kt.byId('backup-confirm').hidden")).toBool());
        evaluate(QStringLiteral("kt.byId('%1').click()").arg(confirm ? "btn-backup-confirm" : "btn-backup-cancel"));
    }
    QTRY_COMPARE(stateText(), text);
    QVERIFY(!busy());
    QVERIFY(evaluate(QStringLiteral("kt.byId('backup-confirm').hidden")).toBool());
    QCOMPARE(evaluate(QStringLiteral("kt.byId('backup-state').className")).toString(), QString());
    QVERIFY(m_requests.isEmpty());
    // A dialog answer nobody waits for starts nothing.
    sendToPage(QStringLiteral(R"({"MainType": 54, "SubType": 56, "Data": {"Code": 0, "Path": "%1"}})").arg(kFile));
    evaluate(QStringLiteral("kt.byId('btn-backup-confirm').click()"));
    QVERIFY(evaluate(QStringLiteral("kt.byId('backup-confirm').hidden")).toBool());
    QVERIFY(m_requests.isEmpty());
}

int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpagebackup.moc"
