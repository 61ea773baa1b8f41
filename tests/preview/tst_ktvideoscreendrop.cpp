// Real drags with the mouse of an X server onto the live grid: what the live
// device tree and the device-login channel list drag is opened in the cell
// under the pointer; a drop the grid cannot trust (a view that is no live
// drag source, a payload of the wrong length, a row outside the list or the
// device) opens nothing and leaves a running restore alone. Synthetic drop
// events name no source, so only a real drag reaches the checks after it.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/livetreefixture.h"
#include "preview/panels/previewtree.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "support/privatexdisplay.h"
#include "support/testtimescale.h"
#include "support/xtestpointer.h"
#include "widgets/inputs/previewdevlist.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/tables/grouptreedrag.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

DeviceIteminfo *g_recorder = nullptr;

DeviceIteminfo *lookupRecorder(qulonglong deviceId)
{
    return g_recorder != nullptr && g_recorder->ID == deviceId ? g_recorder : nullptr;
}

// Where the drag starts: a press and a move on it run one QDrag of the given
// source object with the given payload, as the live tree or the channel list
// would. Their own drag code is not what this test is about.
class DragStarter : public QWidget
{
public:
    void arm(QObject *source, QMimeData *mime)
    {
        m_source = source;
        m_mime.reset(mime);
        m_finished = false;
        m_started = false;
    }
    bool finished() const { return m_finished; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_started || !(event->buttons() & Qt::LeftButton) || !m_mime)
            return;
        m_started = true;
        auto *drag = new QDrag(m_source);
        drag->setMimeData(m_mime.release());
        drag->exec(Qt::MoveAction);
        // An in-process drop is delivered before exec returns.
        m_finished = true;
    }

private:
    QObject *m_source = nullptr;
    std::unique_ptr<QMimeData> m_mime;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace

class tst_KTVideoScreenDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drops_data();
    void drops();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    void grantLiveView(ktChannelData *channel);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    QList<ktChannelData *> m_loginChannels;
};

void tst_KTVideoScreenDrop::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (DISPLAY) for a real drag");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(tree() != nullptr);
    LiveTreeFixture::load(*tree());
    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(new KTUser(admin));

    // The tree's channels belong to recorder 1, online.
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = 1;
    // The device account may view every channel live.
    m_recorder->m_DevInfo.insert(QStringLiteral("UserPreview"), true);
    m_recorder->m_DevInfo.insert(QStringLiteral("PreviewChannel"), double(0xffffffffu));
    g_recorder = m_recorder.get();
    ktChannelData::setDeviceLookup(&lookupRecorder);
    ktChannelData *gate = tree()->findChannel(LiveTreeFixture::GateChannel);
    QVERIFY(gate != nullptr);
    gate->m_previewStatus = 1;
    grantLiveView(gate);

    // The device of a device login, with four online channels.
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    QVERIFY(login != nullptr);
    login->m_DevInfo.insert(QStringLiteral("UserPreview"), true);
    login->m_DevInfo.insert(QStringLiteral("PreviewChannel"), double(0xffffffffu));
    for (int number = 0; number < 4; ++number) {
        auto *channel = new ktChannelData(this);
        channel->setId(900 + qulonglong(number));
        channel->m_channelNo = qulonglong(number);
        channel->m_previewStatus = 1;
        channel->setName(QStringLiteral("CH%1").arg(number + 1));
        grantLiveView(channel);
        m_loginChannels << channel;
    }
    login->m_ChnList = m_loginChannels;
    login->ChannelNum = m_loginChannels.size();
}

void tst_KTVideoScreenDrop::cleanupTestCase()
{
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice())
        login->m_ChnList.clear();
    deviceLoginMode = 0;
    ktChannelData::setDeviceLookup(nullptr);
    g_recorder = nullptr;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

void tst_KTVideoScreenDrop::grantLiveView(ktChannelData *channel)
{
    auto *right = new KTChannelRight;
    right->init(7, qint64(channel->id()));
    right->LiveView = true;
    Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channel->id()), right);
}

void tst_KTVideoScreenDrop::drops_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<QString>("source");   // live tree, plain view, channel list
    QTest::addColumn<QString>("payload");
    QTest::addColumn<qulonglong>("opened"); // the channel opened in the cell; 0: none

    QTest::newRow("channel from the live tree") << 0 << "live tree" << "gate" << qulonglong(100);
    QTest::newRow("the same payload from a view that is no live one") << 0 << "plain view" << "gate" << qulonglong(0);
    QTest::newRow("payload one byte short") << 0 << "live tree" << "gate, 23 bytes" << qulonglong(0);
    QTest::newRow("payload one byte long") << 0 << "live tree" << "gate, 25 bytes" << qulonglong(0);
    QTest::newRow("a cell's drag format") << 0 << "live tree" << "cell format" << qulonglong(0);
    QTest::newRow("login device's channel from the list") << 1 << "channel list" << "row 1" << qulonglong(901);
    QTest::newRow("row past the list's rows") << 1 << "channel list" << "row 3 of 2" << qulonglong(0);
    QTest::newRow("row past the device's channels") << 1 << "channel list" << "row 4 of 5" << qulonglong(0);
}

void tst_KTVideoScreenDrop::drops()
{
    QFETCH(int, loginMode);
    QFETCH(QString, source);
    QFETCH(QString, payload);
    QFETCH(qulonglong, opened);
    XTestPointer pointer;
    if (!pointer.isValid())
        QSKIP("the XTest extension is not available");
    deviceLoginMode = loginMode;

    QWidget window;
    window.setGeometry(20, 20, 1000, 500);
    auto *starter = new DragStarter;
    starter->setFixedSize(150, 150);
    auto *grid = new KTVideoScreen;
    grid->setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(1));
    auto *box = new QHBoxLayout(&window);
    box->addWidget(starter, 0, Qt::AlignTop);
    box->addWidget(grid, 1);
    PreviewTree liveTree;
    QTreeView plainView;
    PreviewDevList list;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A restore that waits for the desk channel, offline until the drag ends.
    ktChannelData *desk = tree()->findChannel(LiveTreeFixture::DeskChannel);
    QVERIFY(desk != nullptr);
    const int deskStatus = desk->m_previewStatus;
    desk->m_previewStatus = 0;
    struct DeskBack
    {
        ktChannelData *desk;
        int status;
        ~DeskBack() { desk->m_previewStatus = status; }
    } deskBack{desk, deskStatus};
    MainViewStatus saved;
    saved.stream_status.append(StreamStatus{qint64(LiveTreeFixture::DeskChannel), 0, 0, 0});
    grid->restorePreviewStatus(saved);
    QVERIFY(grid->isRestoring());
    QCOMPARE(grid->cells().size(), 4);

    // The payload as the sources write it, or as a forged one differs.
    auto *mime = new QMimeData;
    const QModelIndex gate = tree()->indexForItem(tree()->findChannel(LiveTreeFixture::GateChannel));
    QByteArray bytes = GroupTreeDrag::encodeIndex(gate);
    if (payload == QLatin1String("gate, 23 bytes"))
        bytes.chop(1);
    else if (payload == QLatin1String("gate, 25 bytes"))
        bytes.append('\0');
    if (source == QLatin1String("channel list")) {
        QCOMPARE(list.count(), 4);
        if (payload == QLatin1String("row 3 of 2")) {
            delete list.takeItem(3);
            delete list.takeItem(2);
        } else if (payload == QLatin1String("row 4 of 5")) {
            list.addItem(QStringLiteral("extra"));
        }
        // The list's own index of its first row; the row travels as the text.
        bytes = GroupTreeDrag::encodeIndex(list.model()->index(0, 0));
        mime->setText(payload.mid(4, 1));
    }
    mime->setData(QLatin1String(payload == QLatin1String("cell format") ? PreviewVideoFrame::dragFormat
                                                                          : GroupTreeDrag::mimeFormat),
                  bytes);
    QObject *from = &liveTree;
    if (source == QLatin1String("plain view"))
        from = &plainView;
    else if (source == QLatin1String("channel list"))
        from = &list;
    starter->arm(from, mime);

    // From the starter onto the last cell.
    PreviewVideoFrame *target = grid->cells().at(3);
    const QPoint to = target->mapToGlobal(target->rect().center());
    XTestPointerScript script(&pointer, XTestPointerScript::linePath(starter->mapToGlobal(QPoint(75, 75)), to, 20));
    script.start();
    QTRY_VERIFY_WITH_TIMEOUT(script.isDone() && starter->finished(), TestTimeScale::ms(60000));

    if (opened != 0) {
        QCOMPARE(target->channel() != nullptr ? target->channel()->id() : qulonglong(0), opened);
        QCOMPARE(grid->selectedVideo(), target);
        // A drop taken ends the restore.
        QVERIFY(!grid->isRestoring());
    } else {
        QVERIFY(grid->hasNoChannel());
        QVERIFY(grid->isRestoring());
    }
    grid->stopAllPreview();
    deviceLoginMode = 0;
}

int main(int argc, char *argv[])
{
    // Without a display of our own, start a private X server for the drags.
    PrivateXDisplay xserver;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && PrivateXDisplay::available() && xserver.start(QSize(1280, 800)))
        qputenv("DISPLAY", xserver.display().toLatin1());
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        tst_KTVideoScreenDrop test;
        result = QTest::qExec(&test, argc, argv);
    }
    xserver.stop();
    return result;
}

#include "tst_ktvideoscreendrop.moc"
