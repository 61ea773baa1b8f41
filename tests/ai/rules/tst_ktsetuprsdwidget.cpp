// The RSD page of the AI set-up tab: rows and check boxes follow the device's
// Range reply, values its Get reply, and saving sends every channel's edits
// in one Set body.

#include "ai/rules/ktsetuprsdwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

namespace {

QJsonObject rsdJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Two channels offering all three items; CH2 also offers "Vehicle" alone.
const QByteArray rsdRange = R"({"data":{"channel_info":{"items":{
    "CH1":{"items":{"switch":{},"sensitivity":{"min":1,"max":10},
                    "detection_type":{"items":{"items":["Pedestrian","Vehicle"]}}}},
    "CH2":{"items":{"switch":{},"sensitivity":{"min":0,"max":5},
                    "detection_type":{"items":{"items":["Vehicle"]}}}}}}}})";
const QByteArray rsdGet = R"({"data":{"channel_info":{
    "CH1":{"switch":true,"sensitivity":4,"detection_type":["Vehicle"],"other":1},
    "CH2":{"switch":false,"sensitivity":2,"detection_type":[]}}}})";

QJsonObject channelSent(const QJsonObject &body, const QString &channel)
{
    return body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().value(channel).toObject();
}

} // namespace

class tst_KtSetupRSDWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typeBoxesFollowTheRange();
    void saveSendsBothChannels();
    void switchOffDisablesButKeepsValues();
    void rowsFollowTheRange_data();
    void rowsFollowTheRange();
    void channelOrderAndRefresh();
    void hintStates_data();
    void hintStates();
    void reasonChannel();
    void keyNotOfferedKeepsItsValue();

private:
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QByteArray &range, const QByteArray &get, const QString &channel = QString());
    QJsonObject saveAndCatch();

    ktSetupRSDWidget *m_page = nullptr;
};

void tst_KtSetupRSDWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(AiSetupPage::EmptyHintText).isEmpty());
}

void tst_KtSetupRSDWidget::init()
{
    m_page = new ktSetupRSDWidget;
    m_page->show();
}

void tst_KtSetupRSDWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

void tst_KtSetupRSDWidget::load(const QByteArray &range, const QByteArray &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(rsdJson(range));
    m_page->parseGetReply(rsdJson(get));
    m_page->fillForm(channel);
}

QJsonObject tst_KtSetupRSDWidget::saveAndCatch()
{
    QSignalSpy saved(m_page, &ktSetupRSDWidget::saveRSDReq);
    child<QPushButton>("m_BtnRSDsave")->click();
    return saved.count() == 1 ? m_page->buildSetBody() : QJsonObject();
}

void tst_KtSetupRSDWidget::typeBoxesFollowTheRange()
{
    load(rsdRange, rsdGet);
    const QList<QCheckBox *> boxes = m_page->typeBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0)->text(), QStringLiteral("Pedestrian"));
    QVERIFY(!boxes.at(0)->isChecked());
    QCOMPARE(boxes.at(1)->text(), QStringLiteral("Vehicle"));
    QVERIFY(boxes.at(1)->isChecked());
    boxes.at(0)->setChecked(true);
    const QJsonObject sent = channelSent(saveAndCatch(), QStringLiteral("CH1"));
    // in option order, whatever order they were checked in; unknown keys stay home
    QCOMPARE(sent, rsdJson(R"({"detection_type":["Pedestrian","Vehicle"],"sensitivity":4,"switch":true})"));
}

void tst_KtSetupRSDWidget::saveSendsBothChannels()
{
    load(rsdRange, rsdGet);
    child<QSlider>("m_HSliderSensitivity")->setValue(9);
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QCOMPARE(m_page->typeBoxes().size(), 1);
    QCOMPARE(m_page->findChildren<QCheckBox *>().size(), 1);
    m_page->typeBoxes().at(0)->setChecked(true);
    child<KTAlarmConfigBtn>("m_BtnRSDenable")->setStatus(true);
    const QJsonObject body = saveAndCatch();
    QCOMPARE(body.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("page_type")).toString(),
             QStringLiteral("ChannelConfig"));
    QCOMPARE(channelSent(body, QStringLiteral("CH1")).value(QLatin1String("sensitivity")).toInt(), 9);
    QCOMPARE(channelSent(body, QStringLiteral("CH2")),
             rsdJson(R"({"detection_type":["Vehicle"],"sensitivity":2,"switch":true})"));
}

void tst_KtSetupRSDWidget::switchOffDisablesButKeepsValues()
{
    load(rsdRange, rsdGet);
    auto *slider = child<QSlider>("m_HSliderSensitivity");
    auto *enable = child<KTAlarmConfigBtn>("m_BtnRSDenable");
    QVERIFY(slider->isEnabled());
    slider->setValue(7);
    enable->setStatus(false);
    QVERIFY(!slider->isEnabled());
    QVERIFY(!m_page->typeBoxes().at(1)->isEnabled());
    QVERIFY(enable->isEnabled());
    QCOMPARE(channelSent(saveAndCatch(), QStringLiteral("CH1")),
             rsdJson(R"({"detection_type":["Vehicle"],"sensitivity":7,"switch":false})"));
}

void tst_KtSetupRSDWidget::rowsFollowTheRange_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<bool>("switchRow");
    QTest::addColumn<bool>("sliderRow");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("boxesEnabled");
    QTest::newRow("switch off, all rows") << QByteArray(R"("switch":{},"sensitivity":{"max":3},"detection_type":{"items":{"items":["A","B"]}})")
                                          << QByteArray(R"("switch":false)") << true << true << 2 << false;
    QTest::newRow("types without a switch stay enabled")
        << QByteArray(R"("detection_type":{"items":{"items":["A"]}})") << QByteArray(R"("detection_type":["A"])")
        << false << false << 1 << true;
    QTest::newRow("types without options: the label alone")
        << QByteArray(R"("detection_type":{})") << QByteArray(R"("detection_type":[])") << false << false << 0
        << true;
    QTest::newRow("sensitivity only") << QByteArray(R"("sensitivity":{"min":2,"max":8})")
                                      << QByteArray(R"("sensitivity":1)") << false << true << 0 << true;
}

void tst_KtSetupRSDWidget::rowsFollowTheRange()
{
    QFETCH(QByteArray, items);
    QFETCH(QByteArray, values);
    QFETCH(bool, switchRow);
    QFETCH(bool, sliderRow);
    QFETCH(int, boxes);
    QFETCH(bool, boxesEnabled);
    load(R"({"data":{"channel_info":{"items":{"CH1":{"items":{)" + items + "}}}}}}",
         R"({"data":{"channel_info":{"CH1":{)" + values + "}}}}");
    QCOMPARE(child<KTAlarmConfigBtn>("m_BtnRSDenable")->isVisible(), switchRow);
    QCOMPARE(child<QSlider>("m_HSliderSensitivity")->isVisible(), sliderRow);
    QCOMPARE(child<QLabel>("m_LabRSDdetectionType")->isVisible(), items.contains("detection_type"));
    QCOMPARE(m_page->typeBoxes().size(), boxes);
    for (QCheckBox *box : m_page->typeBoxes())
        QCOMPARE(box->isEnabled(), boxesEnabled);
    if (sliderRow && !switchRow) {
        // the Get value 1 lies below the Range's minimum 2
        QCOMPARE(child<QSlider>("m_HSliderSensitivity")->value(), 2);
    }
}

void tst_KtSetupRSDWidget::channelOrderAndRefresh()
{
    const QByteArray range = R"({"data":{"channel_info":{"items":{"CH2":{"items":{"switch":{}}},
        "CH10":{"items":{"switch":{}}},"CH1":{"items":{"switch":{}}}}}}})";
    const QByteArray get = R"({"data":{"channel_info":{"CH1":{"switch":true},"CH2":{"switch":false},"CH10":{"switch":true}}}})";
    load(range, get);
    auto *combo = child<QComboBox>("m_CombRSDchannel");
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, (QStringList{"CH1", "CH2", "CH10"}));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH1"));
    QSignalSpy changes(m_page, &ktSetupRSDWidget::channelChange);

    m_page->currentChannelChange(QStringLiteral("CH2"));
    load(range, get);
    QCOMPARE(combo->currentText(), QStringLiteral("CH2"));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH2"));

    load(R"({"data":{"channel_info":{"items":{"CH1":{"items":{}},"CH3":{"items":{}}}}}})", "{}");
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH1"));
    QCOMPARE(changes.count(), 0);
}

void tst_KtSetupRSDWidget::hintStates_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("hint");
    QTest::newRow("no channel offers RSD") << false << AiSetupPage::EmptyHintText;
    QTest::newRow("a request failed") << true << AiSetupPage::FailureHintText;
}

void tst_KtSetupRSDWidget::hintStates()
{
    QFETCH(bool, failure);
    QFETCH(int, hint);
    load(rsdRange, rsdGet);
    if (failure)
        m_page->showFailureHint();
    else
        load(R"({"data":{"channel_info":{"items":{}}}})", rsdGet);
    auto *label = child<QLabel>("m_LabRSDResHint");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageTable::text(hint));
    QVERIFY(child<QPushButton>("m_BtnRSDsave")->isVisible());
    QVERIFY(child<QPushButton>("m_BtnRSDrefresh")->isVisible());
    QVERIFY(!child<QComboBox>("m_CombRSDchannel")->isVisible());
    QVERIFY(m_page->findChildren<QCheckBox *>().isEmpty());

    // the hint stands in for the form: saving sends the records as the
    // device gave them, not the emptied controls
    const QJsonObject body = saveAndCatch();
    QCOMPARE(channelSent(body, QStringLiteral("CH1")),
             rsdJson(R"({"detection_type":["Vehicle"],"sensitivity":4,"switch":true})"));

    QSignalSpy refresh(m_page, &ktSetupRSDWidget::refreshRSDReq);
    child<QPushButton>("m_BtnRSDrefresh")->click();
    QCOMPARE(refresh.count(), 1);
}

void tst_KtSetupRSDWidget::reasonChannel()
{
    load(rsdRange, R"({"data":{"channel_info":{"CH1":{"reason":"read failed","switch":true},
        "CH2":{"switch":true,"sensitivity":1,"detection_type":["Vehicle"]}}}})");
    QVERIFY(!m_page->values().contains(QStringLiteral("CH1")));
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnRSDenable")->getStatus());
    QCOMPARE(child<QSlider>("m_HSliderSensitivity")->value(), 1);
    QCOMPARE(m_page->typeBoxes().size(), 2);
    for (QCheckBox *box : m_page->typeBoxes())
        QVERIFY(!box->isChecked());
    const QJsonObject channels = saveAndCatch().value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject();
    QCOMPARE(channels.keys(), QStringList{"CH2"});

    // every channel with "reason": an empty channel set
    load(rsdRange, R"({"data":{"channel_info":{"CH1":{"reason":"x"},"CH2":{"reason":"y"}}}})");
    QVERIFY(m_page->values().isEmpty());
    QCOMPARE(saveAndCatch(), rsdJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig","channel_info":{}}})"));
}

void tst_KtSetupRSDWidget::keyNotOfferedKeepsItsValue()
{
    // CH2 sends a sensitivity its Range does not offer, and types it lacks
    load(R"({"data":{"channel_info":{"items":{
            "CH1":{"items":{"switch":{},"sensitivity":{"min":0,"max":10}}},
            "CH2":{"items":{"switch":{},"detection_type":{"items":{"items":["Vehicle"]}}}}}}}})",
         R"({"data":{"channel_info":{"CH1":{"switch":true,"sensitivity":9},
            "CH2":{"switch":true,"sensitivity":3,"detection_type":["Vehicle","Bicycle"]}}}})");
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QCOMPARE(child<QSlider>("m_HSliderSensitivity")->value(), 9);
    const QJsonObject sent = channelSent(saveAndCatch(), QStringLiteral("CH2"));
    QCOMPARE(sent.value(QLatin1String("sensitivity")).toInt(), 3);
    // a type the options lack is dropped, as only the boxes are stored
    QCOMPARE(sent.value(QLatin1String("detection_type")).toArray(), QJsonArray{QStringLiteral("Vehicle")});
}

QTEST_MAIN(tst_KtSetupRSDWidget)
#include "tst_ktsetuprsdwidget.moc"
