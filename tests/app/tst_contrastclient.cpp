// Every text of the real client reads in both its looks: the default one and
// the dark brand build (BRAND_200). The client runs with the demo's devices
// from devsim on a private display; the home page and every page the main
// window opens are shown in turn, and on each the widget probe measures the
// contrast of every visible text (labels, buttons, check and radio boxes,
// group titles, tab texts, header sections) against what is painted behind
// it, visiting every tab and every page of a stacked widget of the page. The test lists every text below 3:1
// with its page, object path, ratio and colours. With ZELVO_E2E_SHOTS naming
// a folder, the screen of every page is saved there, and of a few of their
// inner views (the playback tags and pictures, the AI search kinds).
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/contrastscan.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

namespace {

const QString password = QStringLiteral("Contrast#2026");
// The brand whose dark look the client offers beside the default one.
const QByteArray darkBrand("BRAND_200");

// The pages of the main window (MainWindow's page table) by number and name.
struct Page
{
    int number;
    const char *name;
};
const Page pages[] = {{0, "Mainview"},          {1, "Remote_PlayBack"},     {2, "Local_PlayBack"},
                      {3, "Local_Log"},         {4, "File_Management"},     {5, "Face_ID"},
                      {6, "Device_Management"}, {7, "Alarm_Config"},        {8, "Cruise_Setting"},
                      {9, "Account_Management"}, {10, "Local_Record"},      {11, "System_Config"},
                      {12, "Intelligent_Search"}, {13, "Emap_Config"},      {15, "AI_Search"},
                      {16, "Face_Attendance"},  {17, "Repeat_Visitors"},    {18, "Face_Config"},
                      {19, "Data_Analysis"},    {20, "AI_Scene"},           {21, "Topology_Management"}};

} // namespace

class tst_ContrastClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPageReads_data();
    void everyPageReads();

private:
    bool startClient(const QString &program);
    // The texts below the least contrast on what is shown now, each noted once.
    // With a root, only the tabs and stacked pages inside it are walked in its window.
    void measure(const QString &place, bool tabs, const QString &root = QString());
    // The recording page's record path dialog, answered.
    void chooseRecordPath(const QString &skin);
    // A look at the page for a person, when asked for (ZELVO_E2E_SHOTS).
    void shoot(const QString &skin, const QString &page);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    QProcess m_client;
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    QStringList m_low;
    QStringList m_notOpened;
    int m_measured = 0;
};

void tst_ContrastClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
}

void tst_ContrastClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

bool tst_ContrastClient::startClient(const QString &program)
{
    ClientDriver::stop(m_client);
    m_probe.reset();
    if (!m_driver.startProgram(m_client, program, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    // A build whose settings hold no account yet asks for one first.
    const bool asked = QTest::qWaitFor(
        [&] {
            return !m_driver.findWindow(ClientDriver::registrationDialog).isEmpty()
                   || !m_driver.findWindow(ClientDriver::loginDialog).isEmpty();
        },
        TestTimeScale::ms(30000));
    if (!asked)
        return false;
    if (!m_driver.findWindow(ClientDriver::registrationDialog).isEmpty() && !m_driver.typeRegistration(password))
        return false;
    if (!m_driver.typeLogin(password))
        return false;
    return QTest::qWaitFor([&] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000))
           && QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("*"), QStringLiteral("MainWindow")); },
                              TestTimeScale::ms(30000));
}

void tst_ContrastClient::measure(const QString &place, bool tabs, const QString &root)
{
    const QJsonObject answer = m_probe.call({{"cmd", "contrast"}, {"page", place}, {"tabs", tabs}, {"root", root}});
    QVERIFY2(answer.contains(QLatin1String("measured")), qPrintable(place + QStringLiteral(": no answer")));
    m_measured += answer.value("measured").toInt();
    for (const QJsonValue &f : answer.value("failing").toArray()) {
        const QString line = ContrastFinding::fromJson(f.toObject()).describe();
        if (!m_low.contains(line))
            m_low << line;
    }
}

void tst_ContrastClient::shoot(const QString &skin, const QString &page)
{
    if (qEnvironmentVariableIsEmpty("ZELVO_E2E_SHOTS"))
        return;
    const auto settled = [&] { QTest::qWait(TestTimeScale::ms(1500)); };
    settled();
    m_screen.grab(skin + QLatin1Char('-') + page);
    // Inner views an operator reaches by the page's own buttons.
    const QList<std::tuple<QString, QString, int, QString>> views{
        {QStringLiteral("Remote_PlayBack"), QStringLiteral("Remote_PlayBack/m_ptreestackedwidget"), 2, QStringLiteral("tags")},
        {QStringLiteral("Remote_PlayBack"), QStringLiteral("Remote_PlayBack/m_pshowstackedwidget"), 1, QStringLiteral("pictures")},
        {QStringLiteral("AI_Search"), QStringLiteral("AI_Search/widget/stackedWidget"), 1, QStringLiteral("humanvehicle")},
        {QStringLiteral("AI_Search"), QStringLiteral("AI_Search/widget/stackedWidget"), 2, QStringLiteral("visitors")}};
    for (const auto &view : views) {
        if (std::get<0>(view) != page)
            continue;
        if (std::get<1>(view).endsWith(QLatin1String("m_pshowstackedwidget")))
            m_probe.invoke(QStringLiteral("Remote_PlayBack/m_ptreestackedwidget"), QStringLiteral("QStackedWidget"),
                           QStringLiteral("setCurrentIndex"), 1);
        m_probe.invoke(std::get<1>(view), QStringLiteral("QStackedWidget"), QStringLiteral("setCurrentIndex"),
                       std::get<2>(view));
        settled();
        m_screen.grab(skin + QLatin1Char('-') + page + QLatin1Char('-') + std::get<3>(view));
    }
}

void tst_ContrastClient::chooseRecordPath(const QString &skin)
{
    // Without a record disk in use the recording page asks for one first:
    // the dialog is measured, and its Save keeps the disk it offers.
    m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"), 10);
    const auto asked = [&] { return m_probe.visible(QStringLiteral("*"), QStringLiteral("ktLocalSetRecPath")); };
    if (!QTest::qWaitFor(asked, TestTimeScale::ms(5000)))
        return;
    measure(skin + QStringLiteral(" record path dialog"), false);
    const QString title = m_probe.widget(QStringLiteral("*"), QStringLiteral("ktLocalSetRecPath")).value("window").toString();
    for (const QJsonValue &b : m_probe.widgets(QStringLiteral("*"), QStringLiteral("QPushButton"))) {
        const QJsonObject button = b.toObject();
        if (button.value("visible").toBool() && button.value("window").toString() == title
            && button.value("text").toString() == QLatin1String("Save")) {
            m_screen.click(WidgetProbeClient::rectOf(button).center());
            break;
        }
    }
    QVERIFY2(QTest::qWaitFor([&] { return !asked(); }, TestTimeScale::ms(10000)), "the record path dialog stays");
}

void tst_ContrastClient::everyPageReads_data()
{
    QTest::addColumn<QByteArray>("brand");
    QTest::newRow("default") << QByteArray();
    QTest::newRow("BRAND_200") << darkBrand;
}

void tst_ContrastClient::everyPageReads()
{
    QFETCH(QByteArray, brand);
    QElapsedTimer took;
    took.start();
    QString program = ClientDriver::program();
    if (!brand.isEmpty()) {
        QString error;
        program = DemoConfig::brandProgram(m_dir.filePath(QString::fromLatin1(brand)), brand, &error);
        QVERIFY2(!program.isEmpty(), qPrintable(error));
    }
    QVERIFY(startClient(program));
    m_low.clear();
    m_notOpened.clear();
    m_measured = 0;
    const QString skin = brand.isEmpty() ? QStringLiteral("default") : QString::fromLatin1(brand);

    measure(skin + QStringLiteral(" home"), false);
    for (const Page &page : pages) {
        const QString name = QString::fromLatin1(page.name);
        if (page.number == 10)
            chooseRecordPath(skin);
        const bool opened = QTest::qWaitFor(
            [&] {
                return m_probe.invoke(QStringLiteral("*"), QStringLiteral("MainWindow"), QStringLiteral("openSubWindow"),
                                      page.number)
                       && QTest::qWaitFor([&] { return m_probe.visible(name); }, TestTimeScale::ms(3000));
            },
            TestTimeScale::ms(20000));
        if (!opened) {
            m_notOpened << name;
            continue;
        }
        measure(skin + QLatin1Char(' ') + name, true, name);
        shoot(skin, name);
    }
    qInfo("%s: %d texts measured in %lld ms; pages not opened: %s", qPrintable(skin), m_measured,
          took.elapsed(), qPrintable(m_notOpened.join(QStringLiteral(", "))));
    for (const QString &line : qAsConst(m_low))
        qInfo("%s", qPrintable(line));
    QVERIFY(m_measured > 0);
    QVERIFY2(m_low.isEmpty(), qPrintable(QStringLiteral("%1 texts below %2:1 (listed above)")
                                             .arg(m_low.size())
                                             .arg(ContrastScan::kMinimumRatio)));
}

QTEST_MAIN(tst_ContrastClient)
#include "tst_contrastclient.moc"
