// The topology window over real device sessions of devsim: a managed switch
// that sees a camera on its port 1, and that camera configured in the
// client. The camera's node follows the camera's own session: drawn offline
// once the camera is gone (its links dropped and refused) and online again
// when it is back. The search finds a node by a part of its name, whatever
// the case, and says so in words when nothing matches.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "storage/localconfig.h"
#include "switch/ktgraphicsview.h"
#include "switch/ktnettopology.h"
#include "switch/ktrectitem.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <memory>

namespace TopologyDevsimTest {

const char kPassword[] = "Switch#2026";
const char kCameraMac[] = "00:1C:27:00:00:41";

QJsonObject deviceConfig(const QString &id, const QString &deviceClass, const QString &mac)
{
    return QJsonObject{{"id", id},
                       {"class", deviceClass},
                       {"channels", deviceClass == QLatin1String("switch") ? 9 : 1},
                       {"https", true},
                       {"mac", mac},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

bool lastNoticeIsFailure()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->showsFailure();
}

} // namespace TopologyDevsimTest

class tst_TopologyDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cameraNodeFollowsTheCamera();
    void searchByAPartOfTheName_data();
    void searchByAPartOfTheName();
    void searchWithoutAMatchSaysSo();

private:
    DeviceIteminfo *session(const QString &id, const QString &name);
    ktRectItem *cameraNode() const;
    void saveShot(const QString &name);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_switch = nullptr;
    DeviceIteminfo *m_camera = nullptr;
    std::unique_ptr<KTNetTopology> m_topology;
};

DeviceIteminfo *tst_TopologyDevsim::session(const QString &id, const QString &name)
{
    auto *device = new DeviceIteminfo(true, nullptr);
    device->ID = qulonglong(m_devsim.devicePort(id));
    device->Name = name;
    device->Address = QStringLiteral("127.0.0.1");
    device->Port = static_cast<quint16>(m_devsim.devicePort(id));
    device->User = QStringLiteral("admin");
    device->Password = QString::fromLatin1(TopologyDevsimTest::kPassword);
    device->login(0, 1, QString());
    return device;
}

void tst_TopologyDevsim::initTestCase()
{
    using namespace TopologyDevsimTest;
    QVERIFY(m_dir.isValid());
    // A camera that comes back is logged in again soon.
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(2187).isEmpty());
    qRegisterMetaType<ktRectItem *>();
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);

    QJsonObject managed = deviceConfig("sw", "switch", "02:5A:53:00:00:10");
    managed.insert("name", "Floor Switch");
    const QJsonObject seen{{"dev_mac", kCameraMac},
                           {"dev_ip", "127.0.0.1"},
                           {"dev_name", "Gate Camera"},
                           {"dev_ver", "V2.0"},
                           {"dev_type", "ipc"}};
    managed.insert("switch", QJsonObject{{"neighbours", QJsonObject{{"1", QJsonArray{seen}}}}});
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{managed, deviceConfig("cam", "ipc", kCameraMac)}}}),
             qPrintable(m_devsim.errorText()));
    m_switch = session("sw", QStringLiteral("Floor Switch"));
    // Its ports, as the device table stores them after its first login.
    m_switch->ChannelNum = 9;
    m_camera = session("cam", QStringLiteral("Gate Camera"));
    QTRY_VERIFY_WITH_TIMEOUT(m_switch->isOnline() && m_switch->m_IsHttps == 1, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(m_camera->m_bOnline && !m_camera->m_MacAddr.isEmpty(), TestTimeScale::ms(60000));

    m_topology = std::make_unique<KTNetTopology>();
    m_topology->refreshTimer()->stop();
    m_topology->view()->setDeviceSource([this] { return QList<DeviceIteminfo *>{m_switch, m_camera}; });
    qApp->setStyleSheet(skinStyleSheet(QString()));
    m_topology->resize(1200, 800);
    m_topology->show();
    m_topology->view()->reGetTopology();
    QTRY_VERIFY_WITH_TIMEOUT(cameraNode() != nullptr, TestTimeScale::ms(60000));
}

void tst_TopologyDevsim::cleanupTestCase()
{
    // The search field's clear button fades in when text is typed; its
    // animation deletes itself once it has run out, which takes the event
    // loop. Torn down mid-fade it would outlive the page.
    if (auto *edit = m_topology->view()->findChild<QLineEdit *>(QStringLiteral("m_pLinePosi"))) {
        // With text in the field every button of it ends fully shown.
        QVERIFY(!edit->text().isEmpty());
        for (QToolButton *button : edit->findChildren<QToolButton *>())
            QTRY_VERIFY(qFuzzyCompare(button->property("opacity").toReal(), 1.0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_topology.reset();
    for (DeviceIteminfo *device : {m_switch, m_camera}) {
        if (device == nullptr)
            continue;
        device->logout(false);
        delete device;
    }
    m_locator.reset();
}

ktRectItem *tst_TopologyDevsim::cameraNode() const
{
    for (ktRectItem *node : m_topology->view()->m_EndDeviceItems) {
        if (node != nullptr && node->followedSession() == m_camera)
            return node;
    }
    return nullptr;
}

void tst_TopologyDevsim::saveShot(const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    m_topology->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void tst_TopologyDevsim::cameraNodeFollowsTheCamera()
{
    ktRectItem *node = cameraNode();
    QVERIFY(node != nullptr);
    QCOMPARE(node->m_Kind, int(TopologyIpc));
    QCOMPARE(node->m_Status, 0);
    m_topology->view()->centerOn(node);
    saveShot(QStringLiteral("topology-camera-online"));

    // The camera goes: its links closed, new ones refused.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "cam"}, {"on", true}}).isEmpty());
    QVERIFY(!m_devsim.control({{"cmd", "drop"}, {"device", "cam"}}).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(node->m_Status, 2, TestTimeScale::ms(60000));
    QCOMPARE(node->kindPictureName(), QStringLiteral("Switch/MetachannelOffline"));
    QCOMPARE(node->color(), QColor(102, 102, 102));
    // The switch that sees it is still there and stays drawn online.
    QVERIFY(m_switch->isOnline());
    saveShot(QStringLiteral("topology-camera-offline"));

    // It comes back by itself: so does its node.
    QVERIFY(!m_devsim.control({{"cmd", "refuse"}, {"device", "cam"}, {"on", false}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_camera->m_bOnline, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(node->m_Status, 0, TestTimeScale::ms(10000));
    QCOMPARE(node->kindPictureName(), QStringLiteral("Switch/Metachannel"));
}

void tst_TopologyDevsim::searchByAPartOfTheName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("camera");
    QTest::newRow("a part of the camera's name") << "gate" << true;
    QTest::newRow("whatever its case") << "CAMERA" << true;
    QTest::newRow("the switch by a part of its name") << "floor" << false;
}

void tst_TopologyDevsim::searchByAPartOfTheName()
{
    QFETCH(QString, text);
    QFETCH(bool, camera);
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    ktGraphicsView *view = m_topology->view();
    view->findChild<QLineEdit *>(QStringLiteral("m_pLinePosi"))->setText(text);
    view->setCenCer();
    // Found: no notice; the node found is the one meant.
    QCOMPARE(TopologyDevsimTest::lastNotice(), QStringLiteral("-"));
    ktRectItem *found = findTopologyNode(text, view->m_SwitchItems, view->m_EndDeviceItems);
    QVERIFY(found != nullptr);
    if (camera)
        QVERIFY(found == cameraNode());
    else
        QCOMPARE(found->m_Kind, int(TopologySwitch));
}

void tst_TopologyDevsim::searchWithoutAMatchSaysSo()
{
    ktGraphicsView *view = m_topology->view();
    view->findChild<QLineEdit *>(QStringLiteral("m_pLinePosi"))->setText(QStringLiteral("Loading dock"));
    view->setCenCer();
    QCOMPARE(TopologyDevsimTest::lastNotice(), LanguageTable::text(2187).arg(QStringLiteral("Loading dock")));
    QVERIFY(TopologyDevsimTest::lastNoticeIsFailure());
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!folder.isEmpty())
        Model_MsgHelper::instance()->popupWindow()->grab().save(folder + QStringLiteral("/topology-search-not-found.png"));
}

QTEST_MAIN(tst_TopologyDevsim)
#include "tst_topologydevsim.moc"
