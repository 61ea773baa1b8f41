// The AI set-up tab's copy of a recorder's whole set-up to other recorders:
// the request queue and what each device is asked, the channels each Set is
// cut down to by what the target reports, where a refusal, a failed reply or
// a device that cannot answer ends it and with which text, devices told
// apart by ID when two share a name, and the device shown before the copy
// taken up again by ID. Requests are recorded in place of the HTTP client
// and answered by the test as the recorders would; the pages' operations are
// replaced by ones that record and build fixed Set bodies.
#include "ai/aidevicelist.h"
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

struct CopySent
{
    quint64 device = 0;
    int index = 0;
    QJsonObject body;
};

DeviceIteminfo *copyDevice(quint64 id, const QString &name)
{
    auto *dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->Name = name;
    dev->SupportFaceOP = true;
    dev->m_IsHttps = 0;
    dev->m_DevKind = 10;
    dev->m_bOnline = true;
    dev->m_LoginStatus = 1;
    dev->m_AiMenu = QJsonArray{QJsonObject{
        {"title", "Setup"}, {"pages", QJsonArray{QJsonObject{{"page", "chn_ai_fd"}}, QJsonObject{{"page", "schedules_ai"}}}}}};
    return dev;
}

QJsonObject copyChannels(const QStringList &usable, const QStringList &reasons)
{
    QJsonObject channels;
    for (const QString &key : usable)
        channels.insert(key, QJsonObject{{"switch", true}});
    for (const QString &key : reasons)
        channels.insert(key, QJsonObject{{"switch", false}, {"reason", "No licence"}});
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"channel_info", channels}}}};
}

QString copyText(int id)
{
    return LanguageTable::text(id);
}

// The source's reads: nine Range and Get pairs, LPD's and RSD's Get.
QList<int> copySourceRequests()
{
    return {41, 42, 44, 45, 47, 48, 50, 51, 53, 54, 56, 57, 59, 60, 62, 63, 66, 69, 71, 72};
}

const QList<int> copyTargetRequests{74, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70, 73};

} // namespace

class tst_ktSetupWidgetCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void queueOfACopy_data();
    void queueOfACopy();
    void dialogOffersTheListAndNothingStartsWithoutTargets();
    void setsCarryTheChannelsTheTargetReports_data();
    void setsCarryTheChannelsTheTargetReports();
    void copyEnds_data();
    void copyEnds();
    void devicesOfOneNameAreToldApartById();
    void deviceShownBeforeIsLookedUpAgain();

private:
    void makeTab();
    void chooseA();
    // Answers the copy's requests as the recorders would, until it ends.
    void runCopy();
    // The copy dialog ticks these rows (from 0), with this row as source.
    void answerDialog(int sourceRow, const QList<int> &targetRows);
    QList<int> sentTo(quint64 device) const;

    std::unique_ptr<ktSetupWidget> m_tab;
    QList<DeviceIteminfo *> m_devices;
    QList<CopySent> m_sent;
    QStringList m_notices;
    // What each target's face-detection Get reports.
    QMap<quint64, QJsonObject> m_targetChannels;
    // A Set a device refuses with this reply, or a request it fails.
    quint64 m_faultDevice = 0;
    int m_faultIndex = 0;
    QJsonObject m_faultReply;
    bool m_faultTransport = false;
    // Runs once the copy's answer to this many requests has been given.
    int m_hookAfter = -1;
    std::function<void()> m_hook;
};

void tst_ktSetupWidgetCopy::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {1564, 1565, 1310, 1577, 1440, 378, 1645, 1567})
        QVERIFY2(!copyText(id).isEmpty(), qPrintable(QString::number(id)));
    AiDeviceList::setDeviceSource([this]() { return m_devices; });
}

void tst_ktSetupWidgetCopy::cleanupTestCase()
{
    AiDeviceList::setDeviceSource({});
}

void tst_ktSetupWidgetCopy::init()
{
    m_sent.clear();
    m_notices.clear();
    m_targetChannels.clear();
    m_faultDevice = 0;
    m_faultIndex = 0;
    m_faultReply = QJsonObject();
    m_faultTransport = false;
    m_hookAfter = -1;
    m_hook = nullptr;
    m_devices = {copyDevice(11, "Recorder A"), copyDevice(12, "Recorder B"), copyDevice(13, "Recorder C")};
    const QStringList two{"CH1", "CH2"};
    m_targetChannels.insert(12, copyChannels(two, {}));
    m_targetChannels.insert(13, copyChannels(two, {}));
}

void tst_ktSetupWidgetCopy::cleanup()
{
    m_tab.reset();
    qDeleteAll(m_devices);
    m_devices.clear();
}

void tst_ktSetupWidgetCopy::makeTab()
{
    m_tab = std::make_unique<ktSetupWidget>();
    m_tab->setNoticeSink([this](const QString &text) { m_notices << text; });
    m_tab->setRequestSender([this](DeviceIteminfo *dev, const QString &, const QJsonObject &body, int index) {
        m_sent << CopySent{quint64(dev->ID), index, body};
    });
    // Every page builds a Set body of three channels beside a member of its
    // own, which must reach the target unchanged.
    for (int function = 0; function < ktSetupWidget::FunctionCount; ++function) {
        ktSetupWidget::PageOps ops;
        ops.editor = m_tab->pageOps(function).editor;
        ops.buildSetBody = [function] {
            QJsonObject channels;
            for (const char *key : {"CH1", "CH2", "CH3"})
                channels.insert(QLatin1String(key), QJsonObject{{"function", function}});
            return QJsonObject{{"version", "1.0"},
                               {"data", QJsonObject{{"page_type", "ChannelConfig"}, {"channel_info", channels}}}};
        };
        m_tab->setPageOps(function, ops);
    }
}

void tst_ktSetupWidgetCopy::chooseA()
{
    m_tab->OnSingleClicked(m_tab->form().m_pListGroup->item(0));
    QCOMPARE(m_sent.size(), 1);
    emit m_devices.at(0)->sendHttpObjSigSetupWidget(41, copyChannels({"CH1"}, {}), 0);
    emit m_devices.at(0)->sendHttpObjSigSetupWidget(42, copyChannels({"CH1"}, {}), 0);
    QCOMPARE(m_tab->waitDialog(), nullptr);
    m_sent.clear();
    m_notices.clear();
}

void tst_ktSetupWidgetCopy::answerDialog(int sourceRow, const QList<int> &targetRows)
{
    m_tab->setDialogRunner([sourceRow, targetRows](QWidget *content, const QString &title) {
        auto *chooser = qobject_cast<ktAlarmCopyWidget *>(content);
        if (chooser == nullptr || title != copyText(1577))
            return -1;
        chooser->sourceCombo()->setCurrentIndex(sourceRow);
        for (int row : targetRows)
            chooser->itemBoxes().at(row)->setChecked(true);
        chooser->saveButton()->click();
        return 0;
    });
}

void tst_ktSetupWidgetCopy::runCopy()
{
    m_tab->copyDevToDevs();
    int answered = 0;
    while (m_tab->isCopying() && answered < m_sent.size()) {
        const CopySent request = m_sent.at(answered++);
        DeviceIteminfo *dev = AiDeviceList::deviceById(request.device);
        QVERIFY(dev != nullptr);
        const int step = ktSetupWidget::requestStep(request.index);
        QJsonObject reply;
        if (request.index == ktSetupWidget::ReqCopyFDGet)
            reply = m_targetChannels.value(request.device);
        else if (step == 2)
            reply = QJsonObject{{"result", "success"}, {"data", QJsonObject()}};
        else
            reply = copyChannels({"CH1", "CH2"}, {});
        int res = 0;
        if (request.device == m_faultDevice && request.index == m_faultIndex) {
            if (m_faultTransport)
                res = -1;
            else
                reply = m_faultReply;
        }
        emit dev->sendHttpObjSigSetupWidget(request.index, reply, res);
        if (answered == m_hookAfter && m_hook)
            m_hook();
    }
    QVERIFY(!m_tab->isCopying());
}

QList<int> tst_ktSetupWidgetCopy::sentTo(quint64 device) const
{
    QList<int> out;
    for (const CopySent &request : m_sent) {
        if (request.device == device)
            out << request.index;
    }
    return out;
}

void tst_ktSetupWidgetCopy::queueOfACopy_data()
{
    QTest::addColumn<QList<int>>("targetRows");
    QTest::addColumn<int>("queued");
    QTest::newRow("one target") << QList<int>{1} << 24;
    QTest::newRow("two targets") << QList<int>{2, 1} << 36;
}

void tst_ktSetupWidgetCopy::queueOfACopy()
{
    QFETCH(QList<int>, targetRows);
    QFETCH(int, queued);
    QList<int> expected{41, 44, 47, 50, 53, 56, 59, 62, 66, 69, 71};
    for (int target = 0; target < targetRows.size(); ++target)
        expected << copyTargetRequests;
    expected << -1;
    QCOMPARE(ktSetupWidget::copyQueueFor(targetRows.size()), expected);
    QCOMPARE(expected.size(), queued);

    makeTab();
    chooseA();
    answerDialog(0, targetRows);
    runCopy();
    // The source's twenty reads, then each target in ascending ID with its
    // face-detection Get and the eleven Sets in order.
    QCOMPARE(sentTo(11).mid(0, 20), copySourceRequests());
    QCOMPARE(sentTo(12), copyTargetRequests);
    QCOMPARE(sentTo(13), targetRows.size() == 2 ? copyTargetRequests : QList<int>());
    QCOMPARE(m_sent.at(20).device, quint64(12));
    // A is taken up again: its face-detection page is read.
    QCOMPARE(sentTo(11).mid(20), QList<int>{41});
    QCOMPARE(m_sent.last().device, quint64(11));
    QCOMPARE(m_tab->currentDevice(), m_devices.at(0));
    QCOMPARE(m_tab->form().m_pListGroup->currentRow(), 0);
    QCOMPARE(m_notices, QStringList{copyText(1564)});
    QVERIFY(m_tab->requestQueue().isEmpty());
    QCOMPARE(m_tab->savedDevice(), quint64(0));
}

void tst_ktSetupWidgetCopy::dialogOffersTheListAndNothingStartsWithoutTargets()
{
    makeTab();
    QVERIFY(m_tab->form().m_pBtnCopyDev->isEnabled());
    chooseA();
    m_tab->form().m_pListGroup->setCurrentRow(1);
    QStringList items;
    QString source;
    QString label;
    bool ran = false;
    m_tab->setDialogRunner([&](QWidget *content, const QString &title) {
        auto *chooser = qobject_cast<ktAlarmCopyWidget *>(content);
        ran = chooser != nullptr && title == copyText(1577);
        if (chooser == nullptr)
            return -1;
        for (int i = 0; i < chooser->sourceCombo()->count(); ++i)
            items << chooser->sourceCombo()->itemText(i);
        source = chooser->sourceCombo()->currentText();
        label = chooser->label()->text();
        // Save with no box ticked.
        chooser->saveButton()->click();
        return 0;
    });
    m_tab->copyDevToDevs();
    QVERIFY(ran);
    QCOMPARE(items, (QStringList{"Recorder A", "Recorder B", "Recorder C"}));
    // The list's current row is the proposed source.
    QCOMPARE(source, QStringLiteral("Recorder B"));
    QCOMPARE(label, copyText(1440));
    QVERIFY(!m_tab->isCopying());
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_tab->currentDevice(), m_devices.at(0));

    // Cancelled: nothing either.
    m_tab->setDialogRunner([](QWidget *content, const QString &) {
        qobject_cast<ktAlarmCopyWidget *>(content)->cancelButton()->click();
        return -1;
    });
    m_tab->copyDevToDevs();
    QVERIFY(!m_tab->isCopying());
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_notices.isEmpty());
}

void tst_ktSetupWidgetCopy::setsCarryTheChannelsTheTargetReports_data()
{
    QTest::addColumn<QJsonObject>("reported");
    QTest::addColumn<QStringList>("setChannels");
    QTest::addColumn<QList<int>>("targetRequests");
    QTest::addColumn<QStringList>("scheduleChannels");
    QTest::newRow("both usable") << copyChannels({"CH1", "CH2"}, {}) << QStringList{"CH1", "CH2"}
                                 << copyTargetRequests << QStringList{"CH1", "CH2"};
    QTest::newRow("CH2 with a reason") << copyChannels({"CH1"}, {"CH2"}) << QStringList{"CH1"} << copyTargetRequests
                                       << QStringList{"CH1", "CH2"};
    // FD to LPD are dropped; RSD goes with no channel, the schedule with
    // every channel reported.
    QTest::newRow("every channel with a reason")
        << copyChannels({}, {"CH1", "CH2"}) << QStringList{} << QList<int>{74, 70, 73} << QStringList{"CH1", "CH2"};
}

void tst_ktSetupWidgetCopy::setsCarryTheChannelsTheTargetReports()
{
    QFETCH(QJsonObject, reported);
    QFETCH(QStringList, setChannels);
    QFETCH(QList<int>, targetRequests);
    QFETCH(QStringList, scheduleChannels);
    m_targetChannels.insert(12, reported);
    makeTab();
    chooseA();
    answerDialog(0, {1, 2});
    runCopy();
    QCOMPARE(sentTo(12), targetRequests);
    // The next target is not marked by the last one.
    QCOMPARE(sentTo(13), copyTargetRequests);
    QCOMPARE(m_notices, QStringList{copyText(1564)});
    for (const CopySent &request : qAsConst(m_sent)) {
        if (ktSetupWidget::requestStep(request.index) != 2)
            continue;
        const QJsonObject data = request.body.value("data").toObject();
        QCOMPARE(data.value("page_type").toString(), QStringLiteral("ChannelConfig"));
        const QStringList keys = data.value("channel_info").toObject().keys();
        const bool schedule = request.index == 73;
        if (request.device == 12)
            QCOMPARE(keys, schedule ? scheduleChannels : setChannels);
        else
            QCOMPARE(keys, (QStringList{"CH1", "CH2"}));
        // Every channel kept is the page's own, unchanged.
        for (const QString &key : keys)
            QCOMPARE(data.value("channel_info").toObject().value(key).toObject().value("function").toInt(),
                     ktSetupWidget::functionOfRequest(request.index));
    }
}

void tst_ktSetupWidgetCopy::copyEnds_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("notice");
    // What B and C are asked.
    QTest::addColumn<QList<int>>("toB");
    QTest::addColumn<QList<int>>("toC");
    const QList<int> bUpToHeatMap = copyTargetRequests.mid(0, 7);
    QTest::newRow("B refuses its heat-map Set") << "refuse HM" << copyText(1565) << bUpToHeatMap << QList<int>{};
    QTest::newRow("B refuses its PID Set, naming LCD")
        << "refuse PID" << copyText(1565) + QStringLiteral(" ") + copyText(1645) + copyText(1566) << copyTargetRequests.mid(0, 4)
        << QList<int>{};
    QTest::newRow("B's schedule Set refused") << "refuse schedule" << copyText(1565) << copyTargetRequests
                                              << QList<int>{};
    QTest::newRow("a failed reply from B") << "transport" << copyText(1565) + QStringLiteral(" ") + copyText(378)
                                           << copyTargetRequests.mid(0, 3) << QList<int>{};
    QTest::newRow("B offline at the start") << "B offline" << copyText(1565) + QStringLiteral(" ") + copyText(1310) << QList<int>{}
                                            << QList<int>{};
    QTest::newRow("B offline when its turn comes") << "B offline later" << copyText(1565) + QStringLiteral(" ") + copyText(1310)
                                                   << QList<int>{} << QList<int>{};
    QTest::newRow("C deleted while B is written") << "C deleted" << copyText(1565) + QStringLiteral(" ") + copyText(1310)
                                                  << copyTargetRequests << QList<int>{};
    QTest::newRow("B deleted while it is written, the list refilled")
        << "B deleted" << copyText(1565) + QStringLiteral(" ") + copyText(1310) << copyTargetRequests.mid(0, 5) << QList<int>{};
    QTest::newRow("A offline when its Get is due") << "A offline" << copyText(1565) + QStringLiteral(" ") + copyText(1310)
                                                   << QList<int>{} << QList<int>{};
}

void tst_ktSetupWidgetCopy::copyEnds()
{
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    QFETCH(QList<int>, toB);
    QFETCH(QList<int>, toC);
    makeTab();
    chooseA();
    DeviceIteminfo *a = m_devices.at(0);
    DeviceIteminfo *b = m_devices.at(1);
    if (fault == QLatin1String("refuse HM") || fault == QLatin1String("refuse PID") ||
        fault == QLatin1String("refuse schedule")) {
        m_faultDevice = 12;
        m_faultIndex = fault == QLatin1String("refuse HM") ? 58 : fault == QLatin1String("refuse PID") ? 49 : 73;
        m_faultReply = QJsonObject{
            {"result", "failed"},
            {"ch_error_code", QJsonArray{QJsonObject{{"chn_index", "CH1"}, {"mutual_array", QJsonArray{"LCD"}}}}}};
    } else if (fault == QLatin1String("transport")) {
        m_faultDevice = 12;
        m_faultIndex = 46;
        m_faultTransport = true;
    } else if (fault == QLatin1String("B offline")) {
        b->m_LoginStatus = 0;
    } else if (fault == QLatin1String("B offline later")) {
        m_hookAfter = 19;
        m_hook = [b] { b->m_LoginStatus = 0; };
    } else if (fault == QLatin1String("C deleted")) {
        m_hookAfter = 25;
        m_hook = [this] {
            delete m_devices.takeLast();
        };
    } else if (fault == QLatin1String("B deleted")) {
        // The answer to B's fifth request is the last one.
        m_hookAfter = 24;
        m_hook = [this] {
            delete m_devices.takeAt(1);
            m_tab->updataDevLogin();
        };
    } else if (fault == QLatin1String("A offline")) {
        // A goes before its CD Range's Get.
        m_hookAfter = 13;
        m_hook = [a] { a->m_LoginStatus = 0; };
    }
    answerDialog(0, {1, 2});
    runCopy();
    QCOMPARE(sentTo(12), toB);
    QCOMPARE(sentTo(13), toC);
    if (fault == QLatin1String("A offline")) {
        QCOMPARE(m_tab->waitDialog(), nullptr);
        // A is taken up again as a click would take it, and asked nothing.
        QCOMPARE(sentTo(11), copySourceRequests().mid(0, 14));
        QCOMPARE(m_tab->currentDevice(), a);
        QCOMPARE(m_notices, (QStringList{copyText(1310), notice}));
        return;
    }
    QCOMPARE(m_notices, QStringList{notice});
    // A is taken up again and its face-detection page read.
    QCOMPARE(m_tab->currentDevice(), a);
    QCOMPARE(m_sent.last().device, quint64(11));
    QCOMPARE(m_sent.last().index, 41);
    QVERIFY(m_tab->isPageLoading());
    if (fault == QLatin1String("B offline"))
        QCOMPARE(sentTo(11), QList<int>{41});
}

void tst_ktSetupWidgetCopy::devicesOfOneNameAreToldApartById()
{
    m_devices.at(1)->Name = QStringLiteral("Recorder C");
    makeTab();
    chooseA();
    // The second of the two rows named "Recorder C" (device 13) only.
    answerDialog(0, {2});
    runCopy();
    QCOMPARE(sentTo(12), QList<int>{});
    QCOMPARE(sentTo(13), copyTargetRequests);
    // The source by its row, too: device 13 read and written to 11.
    emit m_devices.at(0)->sendHttpObjSigSetupWidget(41, copyChannels({"CH1"}, {}), 0);
    emit m_devices.at(0)->sendHttpObjSigSetupWidget(42, copyChannels({"CH1"}, {}), 0);
    m_sent.clear();
    m_notices.clear();
    m_targetChannels.insert(11, copyChannels({"CH1"}, {}));
    answerDialog(2, {0});
    runCopy();
    QCOMPARE(sentTo(13), copySourceRequests());
    QCOMPARE(sentTo(12), QList<int>{});
    QCOMPARE(sentTo(11), copyTargetRequests + QList<int>{41});
    QCOMPARE(m_notices, QStringList{copyText(1564)});
}

void tst_ktSetupWidgetCopy::deviceShownBeforeIsLookedUpAgain()
{
    // B is shown, A is copied to C, and B leaves the device model meanwhile.
    makeTab();
    m_tab->OnSingleClicked(m_tab->form().m_pListGroup->item(1));
    emit m_devices.at(1)->sendHttpObjSigSetupWidget(41, copyChannels({"CH1"}, {}), 0);
    emit m_devices.at(1)->sendHttpObjSigSetupWidget(42, copyChannels({"CH1"}, {}), 0);
    m_sent.clear();
    m_notices.clear();
    m_hookAfter = 5;
    m_hook = [this] { delete m_devices.takeAt(1); };
    answerDialog(0, {2});
    runCopy();
    QCOMPARE(sentTo(11), copySourceRequests());
    QCOMPARE(sentTo(13), copyTargetRequests);
    QCOMPARE(m_notices, QStringList{copyText(1564)});
    // No device is taken up: nothing is sent after the copy, and the tab
    // shows the face-detection page of no device.
    QCOMPARE(m_sent.last().device, quint64(13));
    QCOMPARE(m_tab->currentDevice(), nullptr);
    QCOMPARE(m_tab->currentFunction(), int(ktSetupWidget::FuncFD));
    QCOMPARE(m_tab->form().stackedWidget->currentIndex(), 0);
}

QTEST_MAIN(tst_ktSetupWidgetCopy)
#include "tst_ktsetupwidgetcopy.moc"
