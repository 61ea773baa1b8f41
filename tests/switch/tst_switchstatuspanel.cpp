// The switch front panel paints what the switch event model last heard of
// each port: the panel picture, then each port's image in its colour at its
// place; nothing at all while the model knows no port of the switch.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "switch/ktdevicedetails.h"
#include "switch/kteventhandlingmodel.h"
#include "switch/ktswitchdevsimulation.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace SwitchStatusPanelTest {

// Wraps the given ports in a report with a single alarm entry and first_flag set. The flag matters
// to the expected colours: in the rows below a port reported offline is image 2, which the panel
// uses for a first report, while offline in a later one would be image 1.
QJsonObject firstReport(const QJsonArray &ports)
{
    return QJsonObject{{"data", QJsonObject{{"first_flag", true},
                                            {"alarm_list", QJsonArray{QJsonObject{{"time", "2024-05-06 07:08:09"},
                                                                                  {"system_alarm", QJsonArray()},
                                                                                  {"port_alarm", ports}}}}}}};
}

QJsonObject portLink(int port, const QString &category, const QString &link)
{
    return QJsonObject{{"port", port}, {"port_category", category}, {"link_state", link}};
}

// The widget gets the same size as the image, so panel coordinates are image pixels. The
// transparent fill leaves alpha 0 wherever the panel paints nothing, and the empty render flags
// leave out the window background and child widgets.
QImage paintedPanel(ktSwitchDevSimulation *panel)
{
    QImage image(720, 140, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    panel->resize(720, 140);
    panel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A point on a port image's body, left of its socket.
const QPoint PortBody(6, 26);

// That point of the port image drawn at x on the panel.
QPoint bodyPoint(int x)
{
    // Port images share the top edge y 22, so only x varies: x 106 gives the point (112, 48).
    // PortBody also indexes a port image scaled to 62 by 52, the size at which it is drawn.
    return QPoint(x, 22) + PortBody;
}

} // namespace SwitchStatusPanelTest

class tst_SwitchStatusPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void panelShowsPortStates_data();
    void panelShowsPortStates();
    void nothingWithoutPortStates();
    void detailsChoosesThePanelAndItsPictures();

private:
    // One set of core objects serves all test functions, so reports given to its event model last
    // from one test to the next unless they are removed.
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_SwitchStatusPanel::initTestCase()
{
    // The language file is found through ZELVO_SOURCE_DIR. Without that variable the path would
    // start at the root directory.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // A failure in initTestCase makes Qt Test skip the other test functions, so they use the event
    // model without checking the pointer again.
    QVERIFY(Model_ServiceLocator::getEventHandlingModel() != nullptr);
    // The three port images differ where the test looks.
    const QPoint body = SwitchStatusPanelTest::PortBody;
    QSet<QRgb> colours;
    for (int state = 0; state < 3; ++state) {
        const QImage image = ktSwitchDevSimulation::portImage(state);
        QVERIFY2(!image.isNull(), qPrintable(QString::number(state)));
        colours.insert(image.scaled(62, 52).pixel(body));
    }
    // Two states with the same colour at this point would let a wrong port image pass the pixel
    // comparisons below.
    QCOMPARE(colours.size(), 3);
    QVERIFY(ktSwitchDevSimulation::portImage(3).isNull());
}

void tst_SwitchStatusPanel::cleanupTestCase()
{
    m_locator.reset();
}

void tst_SwitchStatusPanel::panelShowsPortStates_data()
{
    using SwitchStatusPanelTest::portLink;
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonArray>("ports");
    // places and states run in parallel: entry i of each is the left edge and the image index of
    // one port.
    QTest::addColumn<QList<int>>("places");
    QTest::addColumn<QList<int>>("states");
    // PoE ports stand 62 pixels apart, so port 3 is at 106 + 2 * 62 = 230.
    QTest::newRow("8-port: ports 1 and 3, uplink 9")
        << int(ktSwitchDevSimulation::EightPortPanel)
        << QJsonArray{portLink(1, "poe", "online"), portLink(3, "poe", "offline"), portLink(9, "uplink", "online")}
        << QList<int>{106, 230, 610} << QList<int>{0, 2, 0};
    // Port 4 carries a PoE state and no link state, and is still drawn, at 233 + 3 * 62 = 419,
    // with image 1.
    QTest::newRow("4-port: PoE power off is an alarm")
        << int(ktSwitchDevSimulation::FourPortPanel)
        << QJsonArray{portLink(1, "poe", "offline"), QJsonObject{{"port", 4}, {"port_category", "poe"},
                                                                 {"poe_state", "poe close"}},
                      portLink(5, "uplink", "online")}
        << QList<int>{233, 419, 487} << QList<int>{2, 1, 0};
}

void tst_SwitchStatusPanel::panelShowsPortStates()
{
    using namespace SwitchStatusPanelTest;
    QFETCH(int, kind);
    QFETCH(QJsonArray, ports);
    QFETCH(QList<int>, places);
    QFETCH(QList<int>, states);
    DeviceIteminfo device(false);
    ktEventHandlingModel *events = Model_ServiceLocator::getEventHandlingModel();
    // The report arrives before the panel exists, so the panel has to get the port states from the
    // model and can't depend on seeing the report come in.
    events->AnalysisAlarmEvent(&device, firstReport(ports));

    ktSwitchDevSimulation panel;
    panel.setDevice(&device);
    panel.setPanelKind(kind);
    const QImage image = paintedPanel(&panel);
    const bool eight = kind == ktSwitchDevSimulation::EightPortPanel;
    const QImage background(skinImagePath(eight ? "Switch/switchDev8" : "Switch/switchDev4"));
    QVERIFY(!background.isNull());
    // The panel picture fills its place (a point on it away from every port).
    const QRect panelRect = ktSwitchDevSimulation::panelRect(kind);
    // Port images cover y 22 to 73, so y 86 lies below them. The comparison is exact, so the
    // picture must be scaled with the same result as QImage::scaled gives by default; smooth
    // scaling could change the pixel.
    QCOMPARE(image.pixel(panelRect.topLeft() + QPoint(20, 86)),
             background.scaled(panelRect.size()).pixel(QPoint(20, 86)));
    for (int i = 0; i < places.size(); ++i) {
        const QRgb expected = ktSwitchDevSimulation::portImage(states.at(i)).scaled(62, 52).pixel(PortBody);
        QVERIFY2(image.pixel(bodyPoint(places.at(i))) == expected,
                 qPrintable(QStringLiteral("port image at x %1: %2, not %3")
                                .arg(places.at(i))
                                .arg(image.pixel(bodyPoint(places.at(i))), 8, 16)
                                .arg(expected, 8, 16)));
    }
    // The event model outlives this local device, so its events are taken out before the device
    // goes.
    events->removeDeviceEvents(&device);
}

void tst_SwitchStatusPanel::nothingWithoutPortStates()
{
    using namespace SwitchStatusPanelTest;
    DeviceIteminfo device(false);
    DeviceIteminfo other(false);
    ktEventHandlingModel *events = Model_ServiceLocator::getEventHandlingModel();
    events->AnalysisAlarmEvent(&other, firstReport(QJsonArray{portLink(1, "poe", "online")}));

    ktSwitchDevSimulation panel;
    const auto blank = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    };
    // Keeps Qt from filling the widget's background, so that an opaque pixel can come only from
    // the panel's own painting.
    panel.setAttribute(Qt::WA_NoSystemBackground);
    QVERIFY(blank(paintedPanel(&panel))); // no device
    panel.setDevice(&device);
    QVERIFY(blank(paintedPanel(&panel))); // another switch's ports are not this one's
    panel.setDevice(&other);
    // The counterpart of the blank checks: it proves that the panel does paint once the device has
    // a report. The unknown kind below is then tried with ports known, so the kind alone must stop
    // the painting.
    QVERIFY(!blank(paintedPanel(&panel)));
    panel.setPanelKind(5);
    QVERIFY(blank(paintedPanel(&panel))); // an unknown panel draws nothing
    events->removeDeviceEvents(&other);
}

void tst_SwitchStatusPanel::detailsChoosesThePanelAndItsPictures()
{
    ktDevicedetails page(1);
    // The panel and the icon labels are looked up by object name, so renaming them in the page
    // breaks this test.
    auto *panel = page.findChild<ktSwitchDevSimulation *>("widget");
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->minimumSize(), QSize(650, 100));
    QCOMPARE(panel->panelKind(), int(ktSwitchDevSimulation::EightPortPanel));
    for (const char *icon : {"m_pLabElectricPortIcon", "m_pLabAlarmIcon", "m_pLabNormalIcon", "m_pLabNotConnectIcon"}) {
        const QLabel *label = page.findChild<QLabel *>(QLatin1String(icon));
        QVERIFY2(label != nullptr && !label->pixmap(Qt::ReturnByValue).isNull(), icon);
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(20, 20));
    }
    DeviceIteminfo fourPort(false);
    // The two type words differ only in bits 8 to 15, 0x05 here and 0x09 below. The 4-port device
    // comes first because the page starts with the 8-port panel: a getDevice that changed nothing
    // would otherwise pass.
    fourPort.DevTypeULL = 0x4B540700012F0501ULL;
    page.getDevice(&fourPort);
    QCOMPARE(panel->panelKind(), int(ktSwitchDevSimulation::FourPortPanel));
    DeviceIteminfo eightPort(false);
    eightPort.DevTypeULL = 0x4B540700012F0901ULL;
    page.getDevice(&eightPort);
    QCOMPARE(panel->panelKind(), int(ktSwitchDevSimulation::EightPortPanel));
}

QTEST_MAIN(tst_SwitchStatusPanel)
#include "tst_switchstatuspanel.moc"
