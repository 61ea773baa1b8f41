// The AI alarm tab's shared linkage page and face attendance page, driven as
// the operator drives them: a recorder is picked, a function read (Range,
// then Get), the page edited, channels copied, and Save sends one Set. The
// requests are recorded in place of the HTTP client and the device's replies
// are handed to the tab's reply slot.
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmoutwidget.h"
#include "ai/alarms/ktalarmwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

namespace {

// The sender lambda set in makeTab stores one of these per request, in sending order. Nothing
// leaves the process: a test looks at the stored request and then hands back the matching answer
// through reply(). The target device is dropped, so a record does not tell which recorder a
// request was meant for.
struct LinkSentRequest
{
    QString path;
    QJsonObject body;
    // Pairs a request with its answer, since reply() takes the same number. On the shared page 12
    // is Range, 13 Get and 14 Set; on the attendance page these are 24, 25 and 26.
    int index = 0;
};

// Malformed text gives an empty object and no error, so a typing slip in a literal shows up later
// as a failed comparison in the test that uses it.
QJsonObject linkJson(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The caller takes ownership; the tests append the result to m_devices, which cleanup() deletes.
// The abilities set here are switched on, and a test for a lacking function clears its flag on the
// returned object.
DeviceIteminfo *linkDevice(qulonglong id, const QString &name, const QStringList &pages)
{
    auto *dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->Name = name;
    dev->SupportFaceOP = true;
    dev->support_face_config = true;
    dev->m_IsHttps = 0;
    dev->m_DevKind = 10;
    dev->m_bOnline = true;
    dev->m_LoginStatus = 1;
    dev->support_face_attendance = true;
    QJsonArray entries;
    for (const QString &page : pages)
        entries.append(QJsonObject{{QStringLiteral("page"), page}});
    // For the single page "alarm_ai_pvd" the menu becomes
    // [{"title":"Alarm","pages":[{"page":"alarm_ai_pvd"}]}].
    dev->m_AiMenu = QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Alarm")},
                                           {QStringLiteral("pages"), entries}}};
    return dev;
}

// A channel's Range entry: time options, record channels, outputs and the
// switches.
QJsonObject linkRangeChannel()
{
    // The nesting differs on purpose between entries: buzzer and latch_time hold their list
    // directly under "items", while record_channel and alarm_out have "items" inside "items". A
    // test that replaces one of these entries must keep the same depth.
    return linkJson(QStringLiteral(R"({"items":{
        "buzzer":{"items":["0","30","60","90"]},
        "latch_time":{"items":["5","10"]},
        "alarm_type":{},
        "record_enable":{},
        "record_channel":{"items":{"items":["CH1","CH2","CH3","CH4"]}},
        "send_email":{},
        "alarm_out":{"items":{"items":["Local->1","CH2->1"]}}}})"));
}

// Gives each named channel identical options. The channels sit under data.channel_info.items here,
// whereas a Get reply puts them directly under data.channel_info.
QJsonObject linkRangeReply(const QStringList &channels)
{
    QJsonObject items;
    for (const QString &channel : channels)
        items.insert(channel, linkRangeChannel());
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                       {QStringLiteral("data"),
                        QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{QStringLiteral("items"), items}}}}}};
}

// Current values of one channel, matching the options of linkRangeChannel; only the buzzer differs
// between callers. The empty "reason" marks a channel that answered normally, and a test fills it
// in to make the channel a refused one.
QJsonObject linkGetChannel(const QString &buzzer)
{
    return QJsonObject{{QStringLiteral("buzzer"), buzzer},
                       {QStringLiteral("latch_time"), QStringLiteral("10")},
                       {QStringLiteral("alarm_type"), QStringLiteral("NO Mask")},
                       {QStringLiteral("record_enable"), true},
                       {QStringLiteral("record_channel"), QJsonArray{}},
                       {QStringLiteral("send_email"), false},
                       {QStringLiteral("alarm_out"), QJsonArray{}},
                       {QStringLiteral("reason"), QString()}};
}

// The days come Sunday first, as the device lists them, while the page is expected to show Monday
// first. Entries with an empty object are offered without a list of choices.
QJsonObject linkAttendanceRange()
{
    return linkJson(QStringLiteral(R"({"result":"success","data":{"fd_atd_info":{"items":{
        "enable":{},"mode":{},"mode_week":{},"mode_month_day":{"items":["1","15","28"]},
        "send_email":{},"on_duty_time":{},"off_duty_time":{},
        "working_days":{"items":{"items":["Sun.","Mon.","Tue.","Wed.","Thu.","Fri.","Sat."]}},
        "channel":{"items":{"items":["CH1","CH2","CH3"]}},
        "group":{"items":{"items":["1","2","3"]}}}}}})"));
}

} // namespace

class tst_ktAlarmWidgetLinkage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase and cleanupTestCase once around the whole run, and init and
    // cleanup around each test. State that one test changes therefore has to be put back in the
    // latter pair.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test runs private slots as tests, so helpers belong in the plain private section below.
    // Each test builds its own devices and tab and does not rely on an earlier one.
    void pvdPageShowsCopiesAndSavesAllChannels();
    void alarmOutputsPickedOrCancelled();
    void recordButtonsEightARowFollowTheSwitch();
    void functionTheDeviceLacksShowsNoRowsAndSendsNothing();
    void attendanceWeekDaysAndChannelsReachTheSet();
    void attendanceFillDoesNotCarryThePreviousDevice();

private:
    // The returned pointer is only borrowed: m_tab owns the tab, which lives until cleanup() or
    // the next makeTab().
    ktAlarmWidget *makeTab();
    void chooseDevice(const QString &name);
    void reply(int index, const QJsonObject &data);
    QList<int> sentIndexes() const;

    std::unique_ptr<ktAlarmWidget> m_tab;
    // Owns the devices. The device source set in initTestCase reads this list at each call, so a
    // device appended in the middle of a test is offered from then on.
    QList<DeviceIteminfo *> m_devices;
    // Grows until it is cleared, so tests clear it just before the action whose requests they want
    // to compare.
    QList<LinkSentRequest> m_sent;
    // Text ids of the notices the tab raised, in order, kept in place of showing them.
    QList<int> m_notices;
    // Plays the operator in a modal dialog: it gets the content widget and the title, and returns
    // the dialog result. While it is empty, dialogs are answered as cancelled.
    std::function<int(QWidget *, const QString &)> m_dialog;
};

void tst_ktAlarmWidgetLinkage::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Expected labels come from the same table as the page's labels, so with nothing loaded empty
    // text could match empty text. A failure here makes Qt Test skip the tests.
    QVERIFY(!LanguageTable::text(1586).isEmpty());
    // The source is set on the class, not on one tab, so it serves every tab made in this run. It
    // captures this, which is why cleanupTestCase has to take it away again.
    ktAlarmWidget::setDeviceSource([this]() { return m_devices; });
}

void tst_ktAlarmWidgetLinkage::cleanupTestCase()
{
    ktAlarmWidget::setDeviceSource({});
}

void tst_ktAlarmWidgetLinkage::init()
{
    m_sent.clear();
    m_notices.clear();
    // A handler may hold references to local variables of the test that set it, as the output
    // picker's does. Dropping it here keeps the next test from calling into variables that are
    // gone.
    m_dialog = nullptr;
}

void tst_ktAlarmWidgetLinkage::cleanup()
{
    // The tab goes first because it was given raw pointers to these devices and must not outlive
    // them. qDeleteAll leaves the list itself filled, so it is cleared too; otherwise the source
    // would hand deleted devices to the next tab.
    m_tab.reset();
    qDeleteAll(m_devices);
    m_devices.clear();
}

ktAlarmWidget *tst_ktAlarmWidgetLinkage::makeTab()
{
    m_tab = std::make_unique<ktAlarmWidget>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    // Returns at once instead of waiting, so control comes back to the test, which then supplies
    // the reply itself.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    m_tab->setRequestSender([this](DeviceIteminfo *, const QString &path, const QJsonObject &body, int index) {
        m_sent << LinkSentRequest{path, body, index};
    });
    // The handler is looked up when a dialog opens, not when the tab is made, so a test can change
    // m_dialog between two actions. A dialog nobody expected is cancelled and does not block the
    // run.
    m_tab->setDialogRunner([this](QWidget *content, const QString &title) {
        return m_dialog ? m_dialog(content, title) : int(ResultCancelled);
    });
    return m_tab.get();
}

void tst_ktAlarmWidgetLinkage::chooseDevice(const QString &name)
{
    // Devices are found by their exact name and the first match is taken, so names within one test
    // must differ.
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems(name, Qt::MatchExactly);
    // A failed check returns from this helper only; the test is marked as failed but its remaining
    // lines still run.
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
    // Answers with an empty group list, so no group names come from this reply. The attendance
    // test puts its names into faceGroups beforehand.
    reply(27, linkJson(QStringLiteral(R"({"data":{"Result":0,"Group":[]}})")));
}

// Runs the tab's reply slot directly, without an event loop. A request the tab sends in answer is
// already in m_sent on return, as when reply 12 brings out request 13.
void tst_ktAlarmWidgetLinkage::reply(int index, const QJsonObject &data)
{
    m_tab->HttpRespSlot(index, data, 0);
}

// Comparing the whole list checks number, kind and order of the requests at once.
QList<int> tst_ktAlarmWidgetLinkage::sentIndexes() const
{
    QList<int> out;
    for (const LinkSentRequest &request : m_sent)
        out << request.index;
    return out;
}

// CH1 to CH3 answer and CH4 refuses. The test follows one page from Range and Get through an edit,
// a copy, a Set and a change of channel to a refresh.
void tst_ktAlarmWidgetLinkage::pvdPageShowsCopiesAndSavesAllChannels()
{
    m_devices << linkDevice(1, QStringLiteral("A"), {QStringLiteral("alarm_ai_fr"), QStringLiteral("alarm_ai_pvd")});
    ktAlarmWidget *tab = makeTab();
    chooseDevice(QStringLiteral("A"));
    m_sent.clear();

    tab->OnHVDetectionChick();
    // Only the Range may go out at first. The Get has to wait until the Range reply has told which
    // channels and options exist.
    QCOMPARE(sentIndexes(), QList<int>{12});
    reply(12, linkRangeReply({QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3"),
                              QStringLiteral("CH4")}));
    QCOMPARE(sentIndexes(), (QList<int>{12, 13}));
    QJsonObject channels{{QStringLiteral("CH1"), linkGetChannel(QStringLiteral("90"))},
                         {QStringLiteral("CH2"), linkGetChannel(QStringLiteral("0"))},
                         {QStringLiteral("CH3"), linkGetChannel(QStringLiteral("30"))}};
    // A non-empty reason marks CH4 as refused. It still counts among the four channels in the
    // combo box, but must be missing from the Set.
    QJsonObject refused = linkGetChannel(QStringLiteral("60"));
    refused.insert(QStringLiteral("reason"), QStringLiteral("channel offline"));
    channels.insert(QStringLiteral("CH4"), refused);
    reply(13, QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), channels}}}});

    const ktAlarmWidget::Form &f = tab->form();
    QCOMPARE(f.StackedWidget->currentIndex(), int(ktAlarmWidget::PageShared));
    QVERIFY(m_notices.contains(1348));
    QCOMPARE(tab->currentChannel(), QStringLiteral("CH1"));
    QCOMPARE(f.m_pComboxChannel->count(), 4);
    // 90 seconds: one minute and thirty seconds.
    QCOMPARE(f.m_pComboxBuzzer->currentText(), QStringLiteral("1%1%2%3")
                                                    .arg(LanguageTable::text(1586))
                                                    .arg(30)
                                                    .arg(LanguageTable::text(1587)));
    // The Range value "0" has a text of its own and is not shown as zero seconds.
    QCOMPARE(f.m_pComboxBuzzer->itemText(0), LanguageTable::text(1098));
    // Entry 1 stands for "NO Mask" from the Get reply. Entry 0, chosen further down, is sent as
    // "Close".
    QCOMPARE(f.m_pComboxAlarmType->currentIndex(), 1);
    // The tab is never shown, so isVisible() would be false for every child. isVisibleTo(tab)
    // tells whether the page itself has hidden the widget.
    QVERIFY(!f.m_pComboxPostRecording->isVisibleTo(tab));

    // Four record-channel buttons in one row, showing only the numbers.
    QList<QPushButton *> buttons = f.scrollArea_shared->findChildren<QPushButton *>(QStringLiteral("RecordButton"));
    QCOMPARE(buttons.size(), 4);
    QPushButton *third = nullptr;
    QPushButton *first = nullptr;
    for (QPushButton *button : buttons) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The place comes from the grid, because the order of findChildren says nothing certain
        // about the layout. CH3 is expected at column 2 with the text "3".
        f.m_BtnLayout->getItemPosition(f.m_BtnLayout->indexOf(button), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, 0);
        QCOMPARE(button->text(), QString::number(column + 1));
        QVERIFY(button->isEnabled());
        if (column == 0)
            first = button;
        if (column == 2)
            third = button;
    }
    QVERIFY(first && third);
    // The operator picks record channels 1 and 3 and mask alarms off on the
    // shown channel, then copies it at once: the copy carries these edits.
    first->click();
    third->click();
    QCOMPARE(f.m_pCboxAll->checkState(), Qt::Unchecked);
    f.m_pComboxAlarmType->setCurrentIndex(0);

    // If the content, title or preselected source channel is wrong, the handler cancels, nothing
    // is copied and the comparisons of the Set below fail.
    m_dialog = [](QWidget *content, const QString &title) {
        auto *copier = qobject_cast<ktAlarmCopyWidget *>(content);
        if (!copier || title != LanguageTable::text(1576) || copier->sourceCombo()->currentText() != QStringLiteral("CH1"))
            return int(ResultCancelled);
        for (QCheckBox *box : copier->itemBoxes())
            if (box->text() == QStringLiteral("CH2") || box->text() == QStringLiteral("CH3"))
                box->setChecked(true);
        // The runner replaces the real dialog, so the copier's save button has to be pressed here;
        // returning the confirmed result alone would skip that step.
        copier->saveButton()->click();
        return int(ResultConfirmed);
    };
    tab->OnSharedCopyChick();
    // The page is filled again from the tables and still shows channel 1
    // with its edits.
    QCOMPARE(tab->currentChannel(), QStringLiteral("CH1"));
    QCOMPARE(f.m_pComboxAlarmType->currentIndex(), 0);
    // The buttons are looked up again because filling the page may have replaced them. The earlier
    // pointers, first and third included, must not be used from here on.
    buttons = f.scrollArea_shared->findChildren<QPushButton *>(QStringLiteral("RecordButton"));
    int checked = 0;
    for (QPushButton *button : buttons)
        checked += button->isChecked() ? 1 : 0;
    QCOMPARE(checked, 2);

    m_sent.clear();
    tab->OnSharedSaveChick();
    QCOMPARE(sentIndexes(), QList<int>{14});
    const QJsonObject data = m_sent.first().body.value(QStringLiteral("data")).toObject();
    QCOMPARE(data.value(QStringLiteral("page_type")).toString(), QStringLiteral("AlarmConfig"));
    const QJsonObject sentChannels = data.value(QStringLiteral("channel_info")).toObject();
    // QJsonObject returns its keys sorted, so this list has to be in alphabetical order. CH4 is
    // missing because it refused the Get.
    QCOMPARE(sentChannels.keys(), (QStringList{QStringLiteral("CH1"), QStringLiteral("CH2"), QStringLiteral("CH3")}));
    QJsonObject ch1 = sentChannels.value(QStringLiteral("CH1")).toObject();
    // Only the shown channel carries chn_index. It is taken out here so that the rest of CH1 can
    // be compared as a whole with its two copies.
    QCOMPARE(ch1.take(QStringLiteral("chn_index")).toString(), QStringLiteral("CH1"));
    QCOMPARE(ch1.value(QStringLiteral("buzzer")).toString(), QStringLiteral("90"));
    QCOMPARE(ch1.value(QStringLiteral("alarm_type")).toString(), QStringLiteral("Close"));
    QCOMPARE(ch1.value(QStringLiteral("record_channel")).toArray(),
             (QJsonArray{QStringLiteral("CH1"), QStringLiteral("CH3")}));
    // Whole objects are compared, so the copy must also have replaced CH2's buzzer "0" and CH3's
    // "30" with "90".
    QCOMPARE(sentChannels.value(QStringLiteral("CH2")).toObject(), ch1);
    QCOMPARE(sentChannels.value(QStringLiteral("CH3")).toObject(), ch1);

    // Changing channels stores the one left: channel 2's buzzer edit is
    // sent, and the page shows channel 2's own values.
    tab->currentChannelChange(QStringLiteral("CH2"));
    QCOMPARE(tab->currentChannel(), QStringLiteral("CH2"));
    // Entry 1 of 0, 30, 60, 90 is "30"; before this edit CH2 held the copied "90".
    f.m_pComboxBuzzer->setCurrentIndex(1);
    tab->currentChannelChange(QStringLiteral("CH1"));
    m_sent.clear();
    tab->OnSharedSaveChick();
    const QJsonObject again =
        m_sent.first().body.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject();
    QCOMPARE(again.value(QStringLiteral("CH2")).toObject().value(QStringLiteral("buzzer")).toString(),
             QStringLiteral("30"));
    // CH2 was the shown channel for a moment, but CH1 is shown at the time of saving, so the
    // marker must not stay with CH2.
    QVERIFY(!again.value(QStringLiteral("CH2")).toObject().contains(QStringLiteral("chn_index")));

    m_sent.clear();
    tab->OnSharedRefreshChick();
    // A refresh starts over at the Range and does not merely repeat the Get.
    QCOMPARE(sentIndexes(), QList<int>{12});
}

// The cancelled round comes first, while no output is stored yet; after a confirmed one, an empty
// list could no longer prove that cancelling changes nothing.
void tst_ktAlarmWidgetLinkage::alarmOutputsPickedOrCancelled()
{
    m_devices << linkDevice(1, QStringLiteral("A"), {QStringLiteral("alarm_ai_pvd")});
    ktAlarmWidget *tab = makeTab();
    chooseDevice(QStringLiteral("A"));
    tab->OnHVDetectionChick();
    reply(12, linkRangeReply({QStringLiteral("CH1")}));
    reply(13, QJsonObject{{QStringLiteral("data"),
                           QJsonObject{{QStringLiteral("channel_info"),
                                        QJsonObject{{QStringLiteral("CH1"), linkGetChannel(QStringLiteral("0"))}}}}}});

    QStringList offeredSeen;
    const QString local = LanguageTable::text(1660) + QStringLiteral("->1");
    // The picker ticks the local output; once confirmed, once cancelled.
    auto pick = [&](int result) {
        return [&offeredSeen, local, result](QWidget *content, const QString &) {
            auto *picker = qobject_cast<ktAlarmOutWidget *>(content);
            if (!picker)
                return int(ResultCancelled);
            offeredSeen.clear();
            for (QCheckBox *box : picker->outputBoxes()) {
                offeredSeen << box->text();
                // Sets each box one way or the other, so ticks left from an earlier round cannot
                // affect the result.
                box->setChecked(box->text() == local);
            }
            (result == ResultConfirmed ? picker->okButton() : picker->cancelButton())->click();
            return result;
        };
    };
    m_dialog = pick(ResultCancelled);
    tab->OnSharedAlarmOutChick();
    // The page translates the device's names: "Local->1" shows the local word before "->1", and
    // "CH2->1" shows the channel word before "2->1".
    QCOMPARE(offeredSeen, (QStringList{local, LanguageTable::text(1573) + QStringLiteral("2->1")}));
    m_sent.clear();
    tab->OnSharedSaveChick();
    // The local output was ticked before cancelling, yet the Set must still carry the empty list
    // from the Get.
    QCOMPARE(m_sent.first().body.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info"))
                 .toObject().value(QStringLiteral("CH1")).toObject().value(QStringLiteral("alarm_out")).toArray(),
             QJsonArray());

    m_dialog = pick(ResultConfirmed);
    tab->OnSharedAlarmOutChick();
    m_sent.clear();
    tab->OnSharedSaveChick();
    // The Set carries the device's own string, not the translated label the operator saw.
    QCOMPARE(m_sent.first().body.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info"))
                 .toObject().value(QStringLiteral("CH1")).toObject().value(QStringLiteral("alarm_out")).toArray(),
             QJsonArray{QStringLiteral("Local->1")});
}

// Ten channels force a second row of buttons. Recording starts switched off with CH10 stored, so
// the test can tell disabled from unticked.
void tst_ktAlarmWidgetLinkage::recordButtonsEightARowFollowTheSwitch()
{
    m_devices << linkDevice(1, QStringLiteral("A"), {QStringLiteral("alarm_ai_pvd")});
    ktAlarmWidget *tab = makeTab();
    chooseDevice(QStringLiteral("A"));
    tab->OnHVDetectionChick();
    QJsonArray offered;
    for (int channel = 1; channel <= 10; ++channel)
        offered.append(QStringLiteral("CH%1").arg(channel));
    QJsonObject range = linkRangeChannel();
    QJsonObject items = range.value(QStringLiteral("items")).toObject();
    items.insert(QStringLiteral("record_channel"),
                 QJsonObject{{QStringLiteral("items"), QJsonObject{{QStringLiteral("items"), offered}}}});
    // Values read from a QJsonObject are copies, so the changed inner object has to be put back or
    // the ten channels would never reach the reply.
    range.insert(QStringLiteral("items"), items);
    reply(12, QJsonObject{{QStringLiteral("data"),
                           QJsonObject{{QStringLiteral("channel_info"),
                                        QJsonObject{{QStringLiteral("items"),
                                                     QJsonObject{{QStringLiteral("CH1"), range}}}}}}}});
    QJsonObject values = linkGetChannel(QStringLiteral("30"));
    values.insert(QStringLiteral("record_enable"), false);
    // A channel stays ticked while recording is off; only the use of its button is blocked.
    values.insert(QStringLiteral("record_channel"), QJsonArray{QStringLiteral("CH10")});
    reply(13, QJsonObject{{QStringLiteral("data"),
                           QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{QStringLiteral("CH1"), values}}}}}});

    const ktAlarmWidget::Form &f = tab->form();
    const QList<QPushButton *> buttons =
        f.scrollArea_shared->findChildren<QPushButton *>(QStringLiteral("RecordButton"));
    QCOMPARE(buttons.size(), 10);
    QPushButton *tenth = nullptr;
    for (QPushButton *button : buttons) {
        QVERIFY(!button->isEnabled());
        if (button->text() == QStringLiteral("10"))
            tenth = button;
    }
    QVERIFY(tenth && tenth->isChecked());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    f.m_BtnLayout->getItemPosition(f.m_BtnLayout->indexOf(tenth), &row, &column, &rowSpan, &columnSpan);
    // CH10 has index 9: 9 / 8 gives row 1 and 9 % 8 gives column 1, both counted from zero.
    QCOMPARE(QPoint(column, row), QPoint(1, 1));
    QVERIFY(!f.m_pCboxAll->isEnabled());

    // Recording on: everything can be used; "all" ticks every channel, and
    // clearing one leaves the others ticked.
    f.m_pBtnEnableRecord->setStatus(true);
    QVERIFY(f.m_pCboxAll->isEnabled());
    f.m_pCboxAll->setCheckState(Qt::Checked);
    for (QPushButton *button : buttons)
        QVERIFY(button->isChecked() && button->isEnabled());
    tenth->click();
    // Clearing one channel also clears the "all" box. That change must not run on to the other
    // buttons, so nine of ten have to remain ticked.
    QCOMPARE(f.m_pCboxAll->checkState(), Qt::Unchecked);
    int checked = 0;
    for (QPushButton *button : buttons)
        checked += button->isChecked() ? 1 : 0;
    QCOMPARE(checked, 9);

    m_sent.clear();
    tab->OnSharedSaveChick();
    const QJsonObject ch1 = m_sent.first().body.value(QStringLiteral("data")).toObject()
                                .value(QStringLiteral("channel_info")).toObject()
                                .value(QStringLiteral("CH1")).toObject();
    QCOMPARE(ch1.value(QStringLiteral("record_enable")).toBool(), true);
    QCOMPARE(ch1.value(QStringLiteral("record_channel")).toArray().size(), 9);
    QVERIFY(!ch1.value(QStringLiteral("record_channel")).toArray().contains(QStringLiteral("CH10")));
}

// The menu lists the page but the device's ability flag is off. The page still opens, with a hint
// in place of its rows.
void tst_ktAlarmWidgetLinkage::functionTheDeviceLacksShowsNoRowsAndSendsNothing()
{
    DeviceIteminfo *dev = linkDevice(1, QStringLiteral("B"), {QStringLiteral("alarm_ai_pid")});
    dev->support_ai_pidlcd = false;
    m_devices << dev;
    ktAlarmWidget *tab = makeTab();
    chooseDevice(QStringLiteral("B"));
    m_sent.clear();
    m_notices.clear();

    tab->OnPIDChick();
    QVERIFY(m_sent.isEmpty());
    // Comparing the whole list also proves that the notice comes exactly once.
    QCOMPARE(m_notices, QList<int>{1348});
    const ktAlarmWidget::Form &f = tab->form();
    QCOMPARE(f.StackedWidget->currentIndex(), int(ktAlarmWidget::PageShared));
    QVERIFY(!f.m_pComboxChannel->isVisibleTo(tab));
    QVERIFY(!f.m_pComboxBuzzer->isVisibleTo(tab));
    QVERIFY(!f.m_pBtnSharedSave->isVisibleTo(tab));
    QVERIFY(f.m_pLaResHint->isVisibleTo(tab));
    QCOMPARE(f.m_pLaResHint->text(), LanguageTable::text(1147));
    // Save with no channel does nothing.
    tab->OnSharedSaveChick();
    QVERIFY(m_sent.isEmpty());
}

// Follows the attendance rule from Range and Get to the Set, with translated labels on the page
// and the device's own words in the requests.
void tst_ktAlarmWidgetLinkage::attendanceWeekDaysAndChannelsReachTheSet()
{
    m_devices << linkDevice(1, QStringLiteral("A"), {QStringLiteral("alarm_ai_fa")});
    // The device names groups 1 and 2; group 3 it leaves unnamed.
    m_devices.last()->faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    m_devices.last()->faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "Visitors"}});
    ktAlarmWidget *tab = makeTab();
    chooseDevice(QStringLiteral("A"));
    m_sent.clear();
    tab->OnFaceAttendanceChick();
    QCOMPARE(sentIndexes(), QList<int>{24});
    reply(24, linkAttendanceRange());
    QCOMPARE(sentIndexes(), (QList<int>{24, 25}));
    // The extra field is not part of the Range, and the Set below must not send it back.
    reply(25, linkJson(QStringLiteral(R"({"data":{"fd_atd_info":{
        "enable":true,"mode":"Week","mode_week":"Wed.","send_email":"18:30:00",
        "on_duty_time":"08:00:00","off_duty_time":"17:00:00",
        "working_days":["Mon.","Fri."],"channel":["CH1","CH3"],"group":["1"],"extra":1}}})")));

    const ktAlarmWidget::Form &f = tab->form();
    QCOMPARE(f.StackedWidget->currentIndex(), int(ktAlarmWidget::PageFaceAttendance));
    QCOMPARE(f.m_pComBoxMode->currentText(), LanguageTable::text(1001));
    QVERIFY(f.m_pComBoxSubMode->isVisibleTo(tab));
    QCOMPARE(f.m_pComBoxSubMode->currentText(), LanguageTable::text(1328));
    QCOMPARE(f.m_pComBoxSubMode->itemText(0), LanguageTable::text(1326));
    QCOMPARE(f.m_pTeditOnWork->time(), QTime(8, 0));

    // Days read Monday first; channels eight a row; group "3" disabled.
    QStringList dayTexts;
    QStringList checkedDays;
    // The layout is walked in order because the sequence of the days matters. Entries that hold no
    // check box give a null cast and are skipped.
    for (int i = 0; i < f.m_DaysLayout->count(); ++i)
        if (auto *box = qobject_cast<QCheckBox *>(f.m_DaysLayout->itemAt(i)->widget())) {
            dayTexts << box->text();
            if (box->isChecked())
                checkedDays << box->text();
        }
    QCOMPARE(dayTexts.first(), LanguageTable::text(1326));
    QCOMPARE(dayTexts.last(), LanguageTable::text(1325));
    // The day texts follow the Range order from 1325 for Sunday: Monday at position 1 is 1326 and
    // Friday at position 5 is 1330.
    QCOMPARE(checkedDays, (QStringList{LanguageTable::text(1326), LanguageTable::text(1330)}));
    QCOMPARE(f.m_pCboxAllDays->checkState(), Qt::Unchecked);
    QCOMPARE(f.m_ChannelLayout->count(), 3);
    // Groups show by their names, in the device's order; never the bare id.
    QStringList groupTexts;
    QCheckBox *groupThree = nullptr;
    for (int i = 0; i < f.m_GroupLayout->count(); ++i)
        if (auto *box = qobject_cast<QCheckBox *>(f.m_GroupLayout->itemAt(i)->widget())) {
            groupTexts << box->text();
            // A group without a name gets a general label with its id filled in, here 3.
            if (box->text() == LanguageTable::text(1968).arg(3))
                groupThree = box;
        }
    QCOMPARE(groupTexts, (QStringList{"Staff", "Visitors", LanguageTable::text(1968).arg(3)}));
    QVERIFY(groupThree);
    QVERIFY(!groupThree->isEnabled());
    // Looks at all check boxes of the page, so a channel labelled with a bare number would fail
    // here as well. The message names the offending text.
    for (QCheckBox *box : f.scrollArea_FA->findChildren<QCheckBox *>())
        QVERIFY2(!QStringList({"1", "2", "3"}).contains(box->text()), qPrintable(box->text()));

    // Ticking every group box leaves "3" out of what is sent.
    f.m_pCboxAllGroup->setCheckState(Qt::Checked);
    m_sent.clear();
    tab->OnFASaveChick();
    QCOMPARE(sentIndexes(), QList<int>{26});
    // JSON arrays compare in order, so the lists must arrive last entry first: "Fri." before
    // "Mon." and CH3 before CH1. Group "2" joins "1" through the "all" box, while the disabled "3"
    // stays out.
    const QJsonObject expected = linkJson(QStringLiteral(R"({"version":"1.0","data":{"fd_atd_info":{
        "enable":true,"mode":"Week","mode_week":"Wed.","send_email":"18:30:00",
        "on_duty_time":"08:00:00","off_duty_time":"17:00:00",
        "working_days":["Fri.","Mon."],"channel":["CH3","CH1"],"group":["2","1"]}}})"));
    QCOMPARE(m_sent.first().body, expected);

    // Refresh reads the rule again from the Range.
    m_sent.clear();
    tab->OnFARefreshChick();
    QCOMPARE(sentIndexes(), QList<int>{24});

    // Week to Month: the sub-mode offers the Range days and stores the first
    // when the stored one is not among them.
    f.m_pComBoxMode->setCurrentText(LanguageTable::text(1002));
    QCOMPARE(f.m_pComBoxSubMode->currentText(), QStringLiteral("1"));
    // The Get reply had no mode_month_day, so the first Range day, "1", has to be stored as well
    // as shown.
    QCOMPARE(tab->attendanceValues().value(QStringLiteral("mode_month_day")).toString(), QStringLiteral("1"));
}

// One tab shows three devices in turn. Values of the one before must neither appear on the page
// nor reach the next device's Set.
void tst_ktAlarmWidgetLinkage::attendanceFillDoesNotCarryThePreviousDevice()
{
    m_devices << linkDevice(1, QStringLiteral("A"), {QStringLiteral("alarm_ai_fa")})
              << linkDevice(2, QStringLiteral("B"), {QStringLiteral("alarm_ai_fa")});
    ktAlarmWidget *tab = makeTab();
    chooseDevice(QStringLiteral("A"));
    tab->OnFaceAttendanceChick();
    reply(24, linkAttendanceRange());
    reply(25, linkJson(QStringLiteral(R"({"data":{"fd_atd_info":{
        "enable":true,"mode":"Week","mode_week":"Wed.","send_email":"18:30:00",
        "on_duty_time":"08:00:00","off_duty_time":"17:00:00",
        "working_days":["Mon."],"channel":["CH1"],"group":["1"]}}})")));

    // B answers with a mode and times the page cannot show.
    chooseDevice(QStringLiteral("B"));
    tab->OnFaceAttendanceChick();
    reply(24, linkAttendanceRange());
    // "Hourly" is not an offered mode, "soon" is not a time and 900 is a number where text is
    // usual. Such values have to survive a save unchanged.
    reply(25, linkJson(QStringLiteral(R"({"data":{"fd_atd_info":{
        "enable":false,"mode":"Hourly","send_email":"soon",
        "on_duty_time":"07:15:00","off_duty_time":900,
        "working_days":[],"channel":["CH2"],"group":[]}}})")));
    const ktAlarmWidget::Form &f = tab->form();
    QVERIFY(!f.m_pComBoxSubMode->isVisibleTo(tab));
    // The field cannot show "soon", but it must not go on showing device A's 18:30 either.
    QVERIFY(f.m_pTeditSendEmail->time() != QTime(18, 30));

    m_sent.clear();
    tab->OnFASaveChick();
    QCOMPARE(sentIndexes(), QList<int>{26});
    const QJsonObject expected = linkJson(QStringLiteral(R"({"version":"1.0","data":{"fd_atd_info":{
        "enable":false,"mode":"Hourly","send_email":"soon",
        "on_duty_time":"07:15:00","off_duty_time":900,
        "working_days":[],"channel":["CH2"],"group":[]}}})"));
    // Nothing was edited, so the Set has to repeat B's answer exactly, with 900 still a number and
    // the three lists unchanged.
    QCOMPARE(m_sent.first().body, expected);

    // C does not offer attendance: nothing is read and nothing of B stays.
    DeviceIteminfo *lacking = linkDevice(3, QStringLiteral("C"), {QStringLiteral("alarm_ai_fa")});
    lacking->support_face_attendance = false;
    m_devices << lacking;
    // C joined the list after the tab was made, so the tab is brought up to date before
    // chooseDevice looks for the name.
    tab->updataDevLogin();
    chooseDevice(QStringLiteral("C"));
    m_sent.clear();
    m_notices.clear();
    tab->OnFaceAttendanceChick();
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_notices, QList<int>{1348});
    QCOMPARE(f.StackedWidget->currentIndex(), int(ktAlarmWidget::PageFaceAttendance));
    QCOMPARE(f.scrollArea_FA->findChildren<QCheckBox *>().size(), 3); // the three all-boxes
    QVERIFY(f.m_pLaFAResHint->isVisibleTo(tab));
    QVERIFY(!f.m_pBtnFASave->isVisibleTo(tab));
    QVERIFY(!f.m_pComBoxMode->isVisibleTo(tab));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ktAlarmWidgetLinkage)
#include "tst_ktalarmwidget_linkage.moc"
