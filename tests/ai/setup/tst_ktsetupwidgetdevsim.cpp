// The AI set-up tab against a simulated AI recorder on the HTTP route: the
// buttons of its set-up page list and the face-detection read; the live
// picture of the page's channel at 320 x 240, and of the next channel
// chosen; a Set the recorder refuses because an excluding function is on,
// and the switch the operator turned on shown off again as the recorder
// holds it; a read never answered (the HTTP client's clock moved past its
// 20 s) and an answer that is not JSON; the stream closed when the recorder is deleted,
// and when a refill drops it.
#include "ai/aidevicelist.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QJsonArray>
#include <QListWidget>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SetupDevsimTest {

const char password[] = "Setup#2055";
const int waitMs = TestTimeScale::ms(20000);

QJsonObject recorder()
{
    QJsonArray pages;
    for (const char *key : {"chn_ai_pvd", "chn_unknown", "chn_ai_fd", "chn_heat_map", "chn_ai_lpd", "chn_ai_rsd"})
        pages.append(QJsonObject{{"page", key}});
    const QJsonObject setup{{"exclusions", QJsonObject{{"FD", QJsonArray{"PD&VD"}}, {"PD&VD", QJsonArray{"FD"}}}},
                            {"FD", QJsonObject{{"get", QJsonObject{{"CH3", QJsonObject{{"switch", true}}}}}}},
                            {"PVD", QJsonObject{{"get", QJsonObject{{"CH2", QJsonObject{{"switch", true}}}}}}}};
    return QJsonObject{
        {"id", "a"},
        {"name", "Recorder A"},
        {"class", "nvr"},
        {"channels", 4},
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"device_pages", QJsonArray{QJsonObject{{"title", "AI"},
                                                {"sub", QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", pages}}}}}}},
        {"ai_setup", setup},
        {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace SetupDevsimTest

class tst_ktSetupWidgetDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void choosingTheRecorderOpensFaceDetectionAndItsPicture();
    void refusedSetNamesTheExcludingFunction();
    void refusedSwitchShowsWhatTheRecorderHolds_data();
    void refusedSwitchShowsWhatTheRecorderHolds();
    void readNeverAnsweredOrNotJson();
    void deletionAndRefillCloseTheStream();

private:
    QStringList requestedPaths();
    bool waitEnds();
    void choose();
    int mediaSessions();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_session = nullptr;
    std::unique_ptr<ktSetupWidget> m_tab;
    QStringList m_notices;
    QList<QImage> m_pictures;
    QDateTime m_now;
};

void tst_ktSetupWidgetDevsim::initTestCase()
{
    using namespace SetupDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 551;
    m_session->Name = QStringLiteral("Recorder A");
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, waitMs);
    QCOMPARE(m_session->m_IsHttps, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->m_AiMenu.isEmpty(), waitMs);
    QVERIFY(m_session->SupportFaceOP);
    QVERIFY(m_session->m_httpObj != nullptr);
    m_now = QDateTime::currentDateTime();
    m_session->m_httpObj->setClock([this] { return m_now; });
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_session}; });
}

void tst_ktSetupWidgetDevsim::init()
{
    m_notices.clear();
    m_pictures.clear();
    requestedPaths();
    m_tab = std::make_unique<ktSetupWidget>();
    m_tab->setNoticeSink([this](const QString &text) { m_notices << text; });
    // The pictures the face-detection page is handed, kept as they reach it.
    ktSetupWidget::PageOps fd = m_tab->pageOps(ktSetupWidget::FuncFD);
    const auto show = fd.setPicture;
    fd.setPicture = [this, show](const QPixmap &picture) {
        m_pictures << picture.toImage();
        show(picture);
    };
    m_tab->setPageOps(ktSetupWidget::FuncFD, fd);
    m_tab->show();
}

void tst_ktSetupWidgetDevsim::cleanup()
{
    m_tab.reset();
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/FD/Range"}, {"clear", true}});
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/FD/Get"}, {"clear", true}});
}

void tst_ktSetupWidgetDevsim::cleanupTestCase()
{
    AiDeviceList::setDeviceSource({});
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
    }
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

QStringList tst_ktSetupWidgetDevsim::requestedPaths()
{
    QStringList paths;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}, {"clear", true}});
    for (const QJsonValue &request : reply.value("requests").toArray())
        paths << request.toObject().value("path").toString();
    return paths;
}

bool tst_ktSetupWidgetDevsim::waitEnds()
{
    return QTest::qWaitFor([this] { return m_tab->waitDialog() == nullptr; }, SetupDevsimTest::waitMs);
}

void tst_ktSetupWidgetDevsim::choose()
{
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems("Recorder A", Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
    QVERIFY(waitEnds());
}

int tst_ktSetupWidgetDevsim::mediaSessions()
{
    return m_devsim.control({{"cmd", "sessions"}, {"device", "a"}}).value("media_sessions").toInt(-1);
}

void tst_ktSetupWidgetDevsim::choosingTheRecorderOpensFaceDetectionAndItsPicture()
{
    QCOMPARE(m_tab->form().m_pListGroup->count(), 1);
    choose();
    QStringList shown;
    QGridLayout *grid = m_tab->form().gridLayout;
    for (int function = 0; function < ktSetupWidget::FunctionCount; ++function) {
        KTFaceDevBtn *button = m_tab->functionButton(function);
        if (button->isHidden())
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        shown << QStringLiteral("%1 %2 %3").arg(row).arg(column).arg(button->objectName());
    }
    shown.sort();
    QCOMPARE(shown, (QStringList{"0 0 m_pBtnPVD", "0 1 m_pBtnFD", "0 2 m_pBtnHeatMap", "0 3 m_pBtnLPD",
                                 "0 4 m_pBtnRSD"}));
    QCOMPARE(requestedPaths(), (QStringList{"/API/AI/Setup/FD/Range", "/API/AI/Setup/FD/Get"}));
    QCOMPARE(m_notices, QStringList{LanguageTable::text(1348)});
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 0);

    // The form reports its channel; the live picture of channel 1 follows.
    QVERIFY(m_tab->streamHandle() != nullptr);
    QCOMPARE(m_tab->channelIndex(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pictures.isEmpty(), SetupDevsimTest::waitMs);
    QCOMPARE(m_pictures.last().size(), QSize(320, 240));
    QCOMPARE(BlockStripReader::shownChannel(m_pictures.last()), qMakePair(0, 1));

    m_tab->channelChangeSlot(QStringLiteral("CH2"));
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::shownChannel(m_pictures.last()) == qMakePair(0, 2),
                             SetupDevsimTest::waitMs);
    // A channel change asks the recorder nothing.
    QVERIFY(requestedPaths().isEmpty());
}

void tst_ktSetupWidgetDevsim::refusedSetNamesTheExcludingFunction()
{
    choose();
    requestedPaths();
    m_notices.clear();
    // Face detection switched on where PVD is on.
    ktSetupWidget::PageOps fd = m_tab->pageOps(ktSetupWidget::FuncFD);
    fd.buildSetBody = [] {
        return QJsonObject{{"version", "1.0"},
                           {"data", QJsonObject{{"page_type", "ChannelConfig"},
                                                {"channel_info", QJsonObject{{"CH2", QJsonObject{{"switch", true}}}}}}}};
    };
    m_tab->setPageOps(ktSetupWidget::FuncFD, fd);
    m_tab->savePage(ktSetupWidget::FuncFD);
    QVERIFY(waitEnds());
    // The page is read back after the refusal.
    QCOMPARE(requestedPaths(),
             (QStringList{"/API/AI/Setup/FD/Set", "/API/AI/Setup/FD/Range", "/API/AI/Setup/FD/Get"}));
    QCOMPARE(m_notices.size(), 1);
    QVERIFY2(m_notices.first().startsWith(LanguageTable::text(1645) + LanguageTable::text(1563)),
             qPrintable(m_notices.first()));
    QVERIFY(!m_tab->isSavePending());
}

void tst_ktSetupWidgetDevsim::refusedSwitchShowsWhatTheRecorderHolds_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("PVD on where face detection is on")
        << int(ktSetupWidget::FuncPVD) << "PVD" << "CH3" << LanguageTable::text(1645) + QStringLiteral("FD")
        << QStringList{"/API/AI/Setup/PVD/Set", "/API/AI/Setup/PVD/Range", "/API/AI/Setup/PVD/Get"};
    QTest::newRow("face detection on where PVD is on")
        << int(ktSetupWidget::FuncFD) << "FD" << "CH2" << LanguageTable::text(1645) + LanguageTable::text(1563)
        << QStringList{"/API/AI/Setup/FD/Set", "/API/AI/Setup/FD/Range", "/API/AI/Setup/FD/Get"};
}

void tst_ktSetupWidgetDevsim::refusedSwitchShowsWhatTheRecorderHolds()
{
    QFETCH(int, function);
    QFETCH(QString, prefix);
    QFETCH(QString, channel);
    QFETCH(QString, notice);
    QFETCH(QStringList, paths);
    choose();
    if (function != ktSetupWidget::FuncFD) {
        m_tab->functionButton(function)->btnClicked();
        QVERIFY(waitEnds());
    }
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), function);
    QWidget *page = m_tab->stackPage(function);
    auto *channels = page->findChild<QComboBox *>(QStringLiteral("m_Comb%1channel").arg(prefix));
    auto *onOff = page->findChild<KTAlarmConfigBtn *>(QStringLiteral("m_Btn%1enable").arg(prefix));
    auto *save = page->findChild<QPushButton *>(QStringLiteral("m_Btn%1save").arg(prefix));
    QVERIFY(channels != nullptr && onOff != nullptr && save != nullptr);
    channels->setCurrentIndex(channels->findText(channel));
    emit channels->textActivated(channel);
    QCOMPARE(channels->currentText(), channel);
    QVERIFY(!onOff->getStatus());

    // The operator switches the function on and saves; the recorder refuses.
    requestedPaths();
    m_notices.clear();
    QTest::mouseClick(onOff, Qt::LeftButton);
    QVERIFY(onOff->getStatus());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(waitEnds());
    QCOMPARE(m_notices, QStringList{notice});
    QVERIFY(!m_tab->isSavePending());
    QVERIFY(!m_tab->isPageLoading());
    // The form shows what the recorder holds: the same channel, switched
    // off; the page was read back for it.
    QVERIFY(!onOff->getStatus());
    QCOMPARE(channels->currentText(), channel);
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), function);
    QCOMPARE(requestedPaths(), paths);
}

void tst_ktSetupWidgetDevsim::readNeverAnsweredOrNotJson()
{
    choose();
    requestedPaths();
    m_notices.clear();
    m_devsim.control(
        {{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/FD/Range"}, {"delay_ms", "none"}});
    m_tab->btnFDetectionClicked();
    QVERIFY(m_tab->waitDialog() != nullptr);
    QCOMPARE(m_session->m_httpObj->pendingCount(), 1);
    m_now = m_now.addSecs(21);
    QVERIFY(waitEnds());
    QCOMPARE(m_notices, QStringList{LanguageTable::text(211)});
    QVERIFY(!m_tab->isPageLoading());
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 0);

    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/FD/Range"}, {"clear", true}});
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Setup/FD/Get"}, {"body", "busy"}});
    m_notices.clear();
    m_tab->btnFDetectionClicked();
    QVERIFY(waitEnds());
    QCOMPARE(m_notices, QStringList{LanguageTable::text(211)});
}

void tst_ktSetupWidgetDevsim::deletionAndRefillCloseTheStream()
{
    choose();
    // The face-detection page reports its first channel, which plays: the tab
    // holds one stream, also after a channel change.
    QVERIFY(m_tab->streamHandle() != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 1, SetupDevsimTest::waitMs);
    m_tab->channelChangeSlot(QStringLiteral("CH3"));
    QCOMPARE(m_tab->channelIndex(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 1, SetupDevsimTest::waitMs);
    // The recorder is being deleted: its stream closes at once.
    m_tab->stopStream(m_session->ID);
    QVERIFY(m_tab->streamHandle() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SetupDevsimTest::waitMs);

    // A refill without the recorder closes its stream through it.
    m_tab->channelChangeSlot(QStringLiteral("CH4"));
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 1, SetupDevsimTest::waitMs);
    AiDeviceList::setDeviceSource([] { return QList<DeviceIteminfo *>{}; });
    m_tab->updataDevLogin();
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_session}; });
    QVERIFY(m_tab->currentDevice() == nullptr);
    QVERIFY(m_tab->streamHandle() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(mediaSessions(), 0, SetupDevsimTest::waitMs);
}

QTEST_MAIN(tst_ktSetupWidgetDevsim)
#include "tst_ktsetupwidgetdevsim.moc"
