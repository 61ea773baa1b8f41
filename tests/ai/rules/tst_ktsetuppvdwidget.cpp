// The PVD page of the AI set-up tab and its second instance, the LPD page:
// rows and options follow the device's Range reply, the detection type is a
// choice or a set of check boxes as the Range says, the snapshot rows follow
// the snap mode, the detection area is drawn over the channel picture unless
// the detection covers the whole picture, and the Set body carries every
// channel as the device must get it.

#include "ai/rules/ktsetuppvdwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Parses one literal of the tests. Text that is not a JSON object becomes an empty object without
// an error, so a typo in a literal shows up only as a failed comparison later. Comparing the
// parsed objects also makes the order of keys irrelevant.
QJsonObject pvdJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Builds a rule_rect from x and y values in turn, corner by corner. QList::value() gives 0 past
// the end of the list, so an empty list yields the eight zeros that stand for an area not drawn.
QByteArray pvdRect(const QList<int> &values)
{
    QByteArray rect = "{";
    for (int k = 0; k < 4; ++k) {
        // For k = 1 and the list of pvdSquare this appends ,"x2":500,"y2":100 from entries 2 and
        // 3. One literal has to be wrapped in QByteArray, as two plain char pointers cannot be
        // added.
        rect += (k ? "," : "") + QByteArray("\"x") + QByteArray::number(k + 1) + "\":" + QByteArray::number(values.value(2 * k))
            + ",\"y" + QByteArray::number(k + 1) + "\":" + QByteArray::number(values.value(2 * k + 1));
    }
    return rect + "}";
}

// Pixels (32, 24) to (160, 120) of the 320 x 240 picture.
const QByteArray pvdSquare = pvdRect({100, 100, 500, 100, 500, 500, 100, 500});
// The sides 1-2 and 3-4 are the two diagonals of the square and meet at (300, 300), so the corners
// are those of pvdSquare but their order makes the outline cross itself.
const QByteArray pvdCrossed = pvdRect({100, 100, 500, 500, 500, 100, 100, 500});

// The limits of the area coordinates. They set the scale between picture pixels and device units,
// so a test picks its own scale, or an unusable one, through maxX and maxY.
QByteArray pvdRuleRange(int maxX, int maxY)
{
    // A fragment without outer braces, to be spliced in as the last key of a channel's items. The
    // seven braces at its end close everything from y1 up to rule_info; the caller closes the
    // items and the channel. One data row cuts out the detection_range entry by its exact text, so
    // a change of spacing here must be made there too, or the replace finds nothing.
    return R"("rule_info":{"type":"object","items":{"rule_number1":{"type":"object","items":{
        "detection_range":{"type":"string","items":["FullScreen","Customize"]},
        "rule_rect":{"type":"object","items":{"x1":{"min":0,"max":)" + QByteArray::number(maxX)
        + R"(},"y1":{"min":0,"max":)" + QByteArray::number(maxY) + "}}}}}}}";
}

// The choice form: a plain string type with its options, which the page shows as a combo box.
QByteArray pvdStringType()
{
    return R"({"type":"string","items":["Off","Pedestrian","Vehicle","Pedestrian & Vehicle"]})";
}

// The set form: an array whose element type carries the options, one level deeper than in the
// choice form. options is itself a JSON array, given as text.
QByteArray pvdArrayType(const QByteArray &options)
{
    return R"({"type":"array","items":{"type":"string","items":)" + options + "}}";
}

// A channel as a device's PVD or LPD function describes it.
QByteArray pvdChannelRange(const QByteArray &detectionType, int maxX = 1000, int maxY = 1000)
{
    // detectionType is pasted in as raw JSON, so the same channel can offer either form. Each
    // numeric limit is distinct enough to be recognised in the range labels, such as 1 to 60 for
    // the frequency and 20 to 1000 for the pixels.
    return R"({"items":{"switch":{"type":"bool"},"iva_lines":{"type":"bool"},
        "sensitivity":{"type":"int","min":1,"max":100},
        "snap_mode":{"type":"string","items":["Default","RealTimeMode","IntervalMode"]},
        "snap_num":{"type":"string","items":["1","2","3","Unlimited"]},
        "snap_frequency":{"type":"int","min":1,"max":60},
        "min_pixel":{"type":"int","min":20,"max":1000},"max_pixel":{"type":"int","min":20,"max":1000},
        "detection_type":)" + detectionType + R"(,
        "detection_mode":{"type":"string","items":["StaticMode","MotionMode"]},)"
        + pvdRuleRange(maxX, maxY) + "}}";
}

// The values of a channel; unknown is a key the page does not keep.
QByteArray pvdChannelValues(const QByteArray &detectionType, const QByteArray &rect,
                            const QByteArray &snapMode = "Default", bool withUnknown = true,
                            const QByteArray &detectionRange = "Customize")
{
    // detectionType and rect are raw JSON, while snapMode and detectionRange are bare words that
    // get their quotes here. The unknown key sits at channel level and is dropped by the page;
    // level sits inside the rule and has to survive, so it is in both the received and the
    // expected values.
    return R"({"switch":true,"iva_lines":true,"sensitivity":50,"snap_mode":")" + snapMode
        + R"(","snap_num":"Unlimited","snap_frequency":5,"min_pixel":32,"max_pixel":800,"detection_type":)"
        + detectionType + R"(,"detection_mode":"MotionMode",)" + (withUnknown ? R"("unknown":7,)" : "")
        + R"("rule_info":{"rule_number1":{"detection_range":")" + detectionRange + R"(","level":2,"rule_rect":)"
        + rect + "}}}";
}

// Wraps channels as a Range reply. Each pair is a channel key and its JSON description, and the
// channels sit under an extra items object that the Get reply does not have.
QByteArray pvdRange(const QList<QPair<QByteArray, QByteArray>> &channels)
{
    QByteArray items;
    for (const auto &channel : channels)
        items += (items.isEmpty() ? "\"" : ",\"") + channel.first + "\":" + channel.second;
    return R"({"data":{"channel_info":{"items":{)" + items + "}}}}";
}

// Wraps channels as a Get reply, with the channels directly under channel_info. A test that passes
// a channel here but not to pvdRange, or the other way round, gets a device whose two replies
// disagree.
QByteArray pvdGet(const QList<QPair<QByteArray, QByteArray>> &channels)
{
    QByteArray items;
    for (const auto &channel : channels)
        items += (items.isEmpty() ? "\"" : ",\"") + channel.first + "\":" + channel.second;
    return R"({"data":{"channel_info":{)" + items + "}}}";
}

// What devsim's PVD and LPD functions hold for a channel before anything
// changes them: PVD offers the detection type as one choice, LPD as a set.
const QByteArray devsimPvdRange = R"({"items":{"switch":{"type":"bool"},
    "sensitivity":{"type":"int","min":1,"max":100},"iva_lines":{"type":"bool"},
    "snap_mode":{"type":"string","items":["Default","RealTimeMode","IntervalMode"]},
    "snap_num":{"type":"string","items":["1","2","3","Unlimited"]},
    "snap_frequency":{"type":"int","min":1,"max":60},
    "min_pixel":{"type":"int","min":20,"max":1000},"max_pixel":{"type":"int","min":20,"max":1000},
    "detection_type":{"type":"string","items":["Off","Pedestrian","Vehicle","Pedestrian & Vehicle"]},
    "detection_mode":{"type":"string","items":["StaticMode","MotionMode"]},)" + pvdRuleRange(1000, 1000) + "}}";
// It has neither an unknown key nor a crossed area, so one text serves as both the device's reply
// and the expected Set. The switch is off and iva_lines is on, which the greying test relies on.
const QByteArray devsimPvdGet = R"({"switch":false,"sensitivity":50,"iva_lines":true,"snap_mode":"Default",
    "snap_num":"Unlimited","snap_frequency":5,"min_pixel":32,"max_pixel":800,
    "detection_type":"Pedestrian & Vehicle","detection_mode":"MotionMode",
    "rule_info":{"rule_number1":{"detection_range":"Customize",
    "rule_rect":{"x1":100,"y1":100,"x2":900,"y2":100,"x3":900,"y3":900,"x4":100,"y4":900}}}})";
// Unlike PVD it offers no iva_lines, and the record below holds none, so the round trip also shows
// that the page does not add a key of its own.
const QByteArray devsimLpdRange = R"({"items":{"switch":{"type":"bool"},
    "sensitivity":{"type":"int","min":1,"max":100},
    "snap_mode":{"type":"string","items":["Default","RealTimeMode","IntervalMode"]},
    "snap_num":{"type":"string","items":["1","2","3","Unlimited"]},
    "snap_frequency":{"type":"int","min":1,"max":60},
    "min_pixel":{"type":"int","min":20,"max":1000},"max_pixel":{"type":"int","min":20,"max":1000},
    "detection_type":{"type":"array","items":{"type":"string","items":["Motor Vehicle","Non-motorized Vehicle"]}},
    "detection_mode":{"type":"string","items":["StaticMode","MotionMode"]},)" + pvdRuleRange(1000, 1000) + "}}";
// types is raw JSON because the two directions differ: the device reports ["Motor Vehicle"], while
// the Set carries the string "Motor Vehicle" when just one type is checked.
QByteArray devsimLpdGet(const QByteArray &types)
{
    return R"({"switch":false,"sensitivity":70,"snap_mode":"Default","snap_num":"Unlimited","snap_frequency":5,
        "min_pixel":60,"max_pixel":600,"detection_type":)" + types + R"(,"detection_mode":"MotionMode",
        "rule_info":{"rule_number1":{"detection_range":"Customize",
        "rule_rect":{"x1":200,"y1":200,"x2":800,"y2":200,"x3":800,"y3":800,"x4":200,"y4":800}}}})";
}

// Picks one channel out of a Set body. Any level that is absent reads as an empty object, so an
// empty result means the channel was not sent, or that there was no body at all.
QJsonObject pvdSent(const QJsonObject &body, const QString &channel)
{
    return body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().value(channel).toObject();
}

} // namespace

// Each test gets a page of its own, feeds it replies through load() or loadOne(), acts on it
// through choose() and the mouse helpers, and then reads the widgets, the canvas, the stored
// values or the Set body. Controls are reached by object name, so those names are part of what the
// tests depend on.
class tst_KtSetupPVDWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs every private slot as a test, except for the four special names and the
    // functions ending in _data, which supply the rows. Helpers must therefore stay out of this
    // section. init() and cleanup() run around each data row, not just around each function.
    void initTestCase();
    void init();
    void cleanup();
    void setBodyGivesBackTheRecord_data();
    void setBodyGivesBackTheRecord();
    void formShowsTheRecord();
    void formEditsReachTheSet();
    void snapRowsFollowTheMode_data();
    void snapRowsFollowTheMode();
    void detectionTypeForms_data();
    void detectionTypeForms();
    void switchingBetweenTypeForms();
    void keyNotOfferedKeepsItsValue();
    void switchGreysTheControls();
    void wholePictureGate();
    void gateDoesNotStopAPlacement();
    void pressStoresTheCorner_data();
    void pressStoresTheCorner();
    void pictureFollowsTheChannelCombo();
    void unusableRangeIgnoresTheMouse_data();
    void unusableRangeIgnoresTheMouse();
    void noDeleteOnThisPage();
    void hints_data();
    void hints();
    void unreadChannelsAreNotSent();
    void pvdAndLpdKeepTheirOwnState();

private:
    // findChild() matches type and object name together and returns null when either differs.
    // Callers use the result at once, so a control renamed in the page has to be renamed here as
    // well.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QByteArray &range, const QByteArray &get, const QString &channel = QString());
    void loadOne(const QByteArray &range, const QByteArray &get) { load(pvdRange({{"CH1", range}}), pvdGet({{"CH1", get}})); }
    // Picks a combo box entry as the operator does.
    void choose(const char *combo, const QString &text);
    // The three boxes share one object name, so they can only be told apart by position: 0 is
    // Pedestrian, 1 Motor Vehicle, 2 Non-motorized Vehicle. detectionTypeForms() checks the texts
    // in that order.
    QList<QCheckBox *> typeBoxes() const { return m_page->findChildren<QCheckBox *>(QStringLiteral("HeadercheckBox")); }
    // The page position of picture pixel p, as the last paint placed it.
    QPoint at(QPoint p);
    // These four take positions in the 320 x 240 picture, not in the page; at() adds the offset.
    void press(QPoint pixel);
    void release(QPoint pixel);
    void click(QPoint pixel);
    void hover(QPoint pixel);
    QJsonObject storedRule(const QString &channel = QStringLiteral("CH1")) const;
    QJsonObject save();

    // Created in init() and deleted in cleanup(), which Qt Test also calls after a failed test. No
    // state of a page carries over to the next row.
    ktSetupPVDWidget *m_page = nullptr;
};

// If a check here fails, Qt Test runs none of the tests, which is right since nearly all of them
// find combo box entries by these texts.
void tst_KtSetupPVDWidget::initTestCase()
{
    // The texts come from the source tree, so ZELVO_SOURCE_DIR must be set to its root in the
    // environment the test runs in.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The page tells options apart by their texts: they must be there and
    // differ.
    const QList<int> texts{53, 1614, 1616, 1617, 1620, 1621, 1098, 1626, 1007, 1628, 1624, 1061};
    // As the tests below use them: 53 Default, 1614 RealTimeMode, 1616 IntervalMode, 1617
    // Unlimited, 1620 StaticMode, 1621 MotionMode, 1098 Off, 1626 Pedestrian, 1007 Vehicle, 1628
    // Pedestrian & Vehicle, 1624 FullScreen, 1061 Customize.
    QSet<QString> seen;
    for (int id : texts) {
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
        seen.insert(LanguageTable::text(id));
    }
    // Equal texts collapse in the set, so a smaller size means that two options would look the
    // same in a combo box and findText() could pick the wrong one.
    QCOMPARE(seen.size(), texts.size());
}

// The page has to be really shown: isVisible() is false for every child of a hidden window, and
// most tests ask which rows are visible.
void tst_KtSetupPVDWidget::init()
{
    m_page = new ktSetupPVDWidget;
    m_page->setObjectName(QStringLiteral("pvdWidget"));
    // The size must leave room for the whole picture to the right of the channel combo box, since
    // tests read pixels and send clicks up to its far corner.
    m_page->resize(900, 642);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_KtSetupPVDWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Plays a complete refresh. Clearing first keeps channels of an earlier load from lingering. With
// an empty channel, fillForm() stays on the current channel if the new replies still have it and
// otherwise takes the first one, CH1 in most tests.
void tst_KtSetupPVDWidget::load(const QByteArray &range, const QByteArray &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(pvdJson(range));
    m_page->parseGetReply(pvdJson(get));
    m_page->fillForm(channel);
}

// Setting the index from code does not emit textActivated, which Qt reserves for a choice by the
// user, so it is emitted by hand. A text that is not listed fails the test, but QVERIFY2 only
// returns from this helper and the caller runs on.
void tst_KtSetupPVDWidget::choose(const char *combo, const QString &text)
{
    auto *box = child<QComboBox>(combo);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->textActivated(text);
}

// grab() paints the page at once, so pictureOrigin belongs to the present layout. It also means
// that each mouse event is preceded by a paint but not followed by one: a test that reads what
// painting sets, such as ruleComplete, after a change must call grab() itself.
QPoint tst_KtSetupPVDWidget::at(QPoint p)
{
    m_page->grab();
    return m_page->canvas().pictureOrigin + p;
}

// The event goes straight to the page, without Qt looking for a child under the position, and is
// handled before sendEvent() returns.
void tst_KtSetupPVDWidget::press(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseButtonPress, at(pixel), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

// The button that changed is the left one, but the set of buttons still held is empty, as Qt
// reports it for a real release.
void tst_KtSetupPVDWidget::release(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at(pixel), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupPVDWidget::click(QPoint pixel)
{
    press(pixel);
    release(pixel);
}

// A move with no button held. An area is placed by separate clicks, so the page has to follow the
// mouse in this state too.
void tst_KtSetupPVDWidget::hover(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseMove, at(pixel), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

// The page keeps the contents of rule_number1 directly under rule_info, one level flatter than the
// device's record. A channel without stored values gives an empty object.
QJsonObject tst_KtSetupPVDWidget::storedRule(const QString &channel) const
{
    return m_page->values().value(channel).value(QStringLiteral("rule_info")).toJsonObject();
}

// Saves as the operator does and returns the body that would go out. The body is built after the
// click, so that edits still in the form are in it. If the request was not emitted exactly once
// the result is empty, which fails any comparison with a real record.
QJsonObject tst_KtSetupPVDWidget::save()
{
    QSignalSpy saved(m_page, &ktSetupPVDWidget::savePVDReq);
    child<QPushButton>("m_BtnPVDsave")->click();
    return saved.count() == 1 ? m_page->buildSetBody() : QJsonObject();
}

// range and get describe one channel; sent is what the Set must hold for it. Where get and sent
// differ, the difference is what the row is about.
void tst_KtSetupPVDWidget::setBodyGivesBackTheRecord_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<QByteArray>("get");
    QTest::addColumn<QByteArray>("sent");
    const QByteArray choice = pvdStringType();
    // Only the unknown key disappears on the way. level, inside the rule, is not edited on the
    // page either but must go back to the device.
    QTest::newRow("PVD: a convex area as received, unknown keys stay home")
        << pvdChannelRange(choice) << pvdChannelValues(R"("Pedestrian & Vehicle")", pvdSquare)
        << pvdChannelValues(R"("Pedestrian & Vehicle")", pvdSquare, "Default", false);
    // Eight zeros replace the crossed corners in the Set only; the stored rule is compared with
    // the received one at the end of the test.
    QTest::newRow("PVD: a crossed area goes as eight zeros")
        << pvdChannelRange(choice) << pvdChannelValues(R"("Vehicle")", pvdCrossed)
        << pvdChannelValues(R"("Vehicle")", pvdRect({}), "Default", false);
    QTest::newRow("PVD: an untouched empty area goes as zeros")
        << pvdChannelRange(choice) << pvdChannelValues(R"("Off")", pvdRect({}))
        << pvdChannelValues(R"("Off")", pvdRect({}), "Default", false);
    QTest::newRow("PVD: interval snapping") << pvdChannelRange(choice)
                                            << pvdChannelValues(R"("Pedestrian")", pvdSquare, "IntervalMode")
                                            << pvdChannelValues(R"("Pedestrian")", pvdSquare, "IntervalMode", false);
    QTest::newRow("PVD: devsim's channel") << devsimPvdRange << devsimPvdGet << devsimPvdGet;
    // with no range to choose from, the choice says nothing of the device's
    QTest::newRow("PVD: no detection ranges offered")
        << pvdChannelRange(choice).replace(R"("detection_range":{"type":"string","items":["FullScreen","Customize"]},)", "")
        << pvdChannelValues(R"("Vehicle")", pvdSquare, "Default", true, "FullScreen")
        << pvdChannelValues(R"("Vehicle")", pvdSquare, "Default", false, "FullScreen");
    // The reply holds an array with one entry and the Set a plain string, so received and expected
    // text differ here.
    QTest::newRow("LPD: devsim's channel, one type goes as a string")
        << devsimLpdRange << devsimLpdGet(R"(["Motor Vehicle"])") << devsimLpdGet(R"("Motor Vehicle")");
    QTest::newRow("LPD: two types go as an array")
        << devsimLpdRange << devsimLpdGet(R"(["Motor Vehicle","Non-motorized Vehicle"])")
        << devsimLpdGet(R"(["Motor Vehicle","Non-motorized Vehicle"])");
    // With nothing checked the key is still sent, and as an array: neither an empty string nor an
    // absent key would pass.
    QTest::newRow("LPD: no type goes as an empty array")
        << devsimLpdRange << devsimLpdGet("[]") << devsimLpdGet("[]");
}

// Runs the same record through two channels, because they take different paths: CH1 is filled into
// the form and read back from it, while CH2 goes from the reply to the Set without being shown.
void tst_KtSetupPVDWidget::setBodyGivesBackTheRecord()
{
    QFETCH(QByteArray, range);
    QFETCH(QByteArray, get);
    QFETCH(QByteArray, sent);
    load(pvdRange({{"CH1", range}, {"CH2", range}}), pvdGet({{"CH1", get}, {"CH2", get}}));
    const QJsonObject body = save();
    QCOMPARE(body.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("page_type")).toString(),
             QStringLiteral("ChannelConfig"));
    // the channel shown, stored from its form, and the one never shown
    QCOMPARE(pvdSent(body, QStringLiteral("CH1")), pvdJson(sent));
    // CH2 must come out like CH1, so the rules for crossed areas, unknown keys and single types
    // have to be applied to channels that never went through the form as well.
    QCOMPARE(pvdSent(body, QStringLiteral("CH2")), pvdJson(sent));
    // the page keeps the area as drawn
    QCOMPARE(storedRule(), pvdJson(get).value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject());
}

// The first half reads every kind of control for a complete record; the second feeds values that
// are not among the options.
void tst_KtSetupPVDWidget::formShowsTheRecord()
{
    loadOne(pvdChannelRange(pvdStringType()), pvdChannelValues(R"("Pedestrian & Vehicle")", pvdSquare));
    QCOMPARE(child<QComboBox>("m_CombPVDsnapMode")->currentText(), LanguageTable::text(53));
    QCOMPARE(child<QComboBox>("m_CombPVDsnapNum")->currentText(), LanguageTable::text(1617));
    QCOMPARE(child<QComboBox>("m_CombPVDdetectionType")->currentText(), LanguageTable::text(1628));
    QCOMPARE(child<QComboBox>("m_CombPVDdetectionMode")->currentText(), LanguageTable::text(1621));
    QCOMPARE(child<QComboBox>("m_CombPVDdetectionRange")->currentText(), LanguageTable::text(1061));
    // options keep the device's order; tokens without a text show as they are
    auto *snapNum = child<QComboBox>("m_CombPVDsnapNum");
    QStringList numbers;
    for (int i = 0; i < snapNum->count(); ++i)
        numbers << snapNum->itemText(i);
    QCOMPARE(numbers, (QStringList{"1", "2", "3", LanguageTable::text(1617)}));
    QCOMPARE(child<QSpinBox>("m_SpinbPVDsensitivity")->value(), 50);
    QCOMPARE(child<QLabel>("m_LabPVDsensitivityRange")->text(), QStringLiteral("(1~100)"));
    QCOMPARE(child<QLabel>("m_LabPVDminPixelRange")->text(), QStringLiteral("(20~1000)"));
    QCOMPARE(child<QLabel>("m_LabPVDsnapFrequencyRange")->text(), QStringLiteral("(1~60)"));
    QCOMPARE(child<QSpinBox>("m_SpinbPVDmaxPixel")->value(), 800);
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnPVDenable")->getStatus());
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnPVDdynamic")->getStatus());
    for (const char *shown : {"m_LabPVDchannel", "m_CombPVDchannel", "m_BtnPVDenable", "m_SpinbPVDsensitivity",
                              "m_BtnPVDdynamic", "m_CombPVDsnapMode", "m_SpinbPVDminPixel", "m_SpinbPVDmaxPixel",
                              "m_CombPVDdetectionType", "m_CombPVDdetectionMode", "m_CombPVDdetectionRange",
                              "m_BtnPVDsave", "m_BtnPVDrefresh"})
        QVERIFY2(child<QWidget>(shown)->isVisible(), shown);
    // The snap mode is Default in this record, so the two interval rows are hidden although the
    // Range offers them. The hint is hidden because a channel could be shown.
    for (const char *hidden : {"m_LabPVDResHint", "m_CombPVDsnapNum", "m_SpinbPVDsnapFrequency"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    for (QCheckBox *box : typeBoxes())
        QVERIFY(!box->isVisible());

    // a value the options lack selects the first option, which is then saved
    loadOne(pvdChannelRange(pvdStringType()), pvdChannelValues(R"("Bicycle")", pvdSquare, "Burst"));
    // Bicycle and Burst are not in the Range, so the combo boxes fall back to Off and Default, the
    // first entries of their lists.
    QCOMPARE(child<QComboBox>("m_CombPVDdetectionType")->currentText(), LanguageTable::text(1098));
    QCOMPARE(child<QComboBox>("m_CombPVDsnapMode")->currentText(), LanguageTable::text(53));
    // Saving reads the form, so the fallback replaces the device's own value even though the
    // operator touched nothing.
    const QJsonObject sent = pvdSent(save(), QStringLiteral("CH1"));
    QCOMPARE(sent.value(QLatin1String("detection_type")).toString(), QStringLiteral("Off"));
    QCOMPARE(sent.value(QLatin1String("snap_mode")).toString(), QStringLiteral("Default"));
}

// Changes every control once, in a single record, and compares the whole channel, so a value
// stored under the wrong key shows up as well.
void tst_KtSetupPVDWidget::formEditsReachTheSet()
{
    // an option the page has no text for travels as it came
    const QByteArray range = pvdChannelRange(
        R"({"type":"string","items":["Off","Pedestrian","Vehicle","Pedestrian & Vehicle","Bicycle"]})");
    // Every value set below differs from the loaded one; an edit that got lost would leave the old
    // value in the Set.
    loadOne(range, pvdChannelValues(R"("Pedestrian")", pvdSquare));
    choose("m_CombPVDsnapMode", LanguageTable::text(1616));
    choose("m_CombPVDsnapNum", QStringLiteral("2"));
    child<QSpinBox>("m_SpinbPVDsnapFrequency")->setValue(9);
    child<QSpinBox>("m_SpinbPVDsensitivity")->setValue(3);
    child<QSpinBox>("m_SpinbPVDminPixel")->setValue(40);
    // the spin boxes hold the device's limits
    child<QSpinBox>("m_SpinbPVDmaxPixel")->setValue(5000);
    choose("m_CombPVDdetectionType", QStringLiteral("Bicycle"));
    choose("m_CombPVDdetectionMode", LanguageTable::text(1620));
    choose("m_CombPVDdetectionRange", LanguageTable::text(1624));
    child<KTAlarmConfigBtn>("m_BtnPVDdynamic")->setStatus(false);
    child<KTAlarmConfigBtn>("m_BtnPVDenable")->setStatus(false);
    // max_pixel is 1000, as the spin box cut the 5000 down to its upper limit. The square and
    // level 2 go along although the detection now covers the whole picture, and turning the switch
    // off last does not hold back the other values.
    QCOMPARE(pvdSent(save(), QStringLiteral("CH1")), pvdJson(R"({"switch":false,"iva_lines":false,"sensitivity":3,
        "snap_mode":"IntervalMode","snap_num":"2","snap_frequency":9,"min_pixel":40,"max_pixel":1000,
        "detection_type":"Bicycle","detection_mode":"StaticMode",
        "rule_info":{"rule_number1":{"detection_range":"FullScreen","level":2,"rule_rect":)" + pvdSquare + "}}}"));

    // The switch is off by now and the controls are greyed. That stops the mouse but not calls
    // from code, so a second round can test the remaining tokens on the same page.
    choose("m_CombPVDsnapMode", LanguageTable::text(1614));
    choose("m_CombPVDdetectionMode", LanguageTable::text(1621));
    choose("m_CombPVDdetectionType", LanguageTable::text(1007));
    const QJsonObject sent = pvdSent(save(), QStringLiteral("CH1"));
    QCOMPARE(sent.value(QLatin1String("snap_mode")).toString(), QStringLiteral("RealTimeMode"));
    QCOMPARE(sent.value(QLatin1String("detection_mode")).toString(), QStringLiteral("MotionMode"));
    QCOMPARE(sent.value(QLatin1String("detection_type")).toString(), QStringLiteral("Vehicle"));
}

// drop names the key taken out of the Range before loading; the two flags say which rows must then
// be visible in interval mode.
void tst_KtSetupPVDWidget::snapRowsFollowTheMode_data()
{
    QTest::addColumn<QByteArray>("drop");
    QTest::addColumn<bool>("numberRow");
    QTest::addColumn<bool>("frequencyRow");
    QTest::newRow("both offered") << QByteArray() << true << true;
    // a row the Range does not list stays hidden in every mode
    QTest::newRow("no snap number offered") << QByteArray("snap_num") << false << true;
    QTest::newRow("no snap frequency offered") << QByteArray("snap_frequency") << true << false;
}

// Starts in interval mode, the one mode that shows the rows, and then walks through the others and
// back.
void tst_KtSetupPVDWidget::snapRowsFollowTheMode()
{
    QFETCH(QByteArray, drop);
    QFETCH(bool, numberRow);
    QFETCH(bool, frequencyRow);
    // The key is removed from the parsed object rather than cut from the text, so commas and
    // braces stay right whichever key it is.
    QJsonObject range = pvdJson(pvdChannelRange(pvdStringType()));
    QJsonObject items = range.value(QLatin1String("items")).toObject();
    items.remove(QString::fromLatin1(drop));
    range.insert(QStringLiteral("items"), items);
    loadOne(QJsonDocument(range).toJson(), pvdChannelValues(R"("Pedestrian")", pvdSquare, "IntervalMode"));
    // A row counts as shown or hidden only if all its parts agree: two widgets for the number, and
    // three for the frequency, which also has a label with its limits.
    auto rowsShown = [this](bool number, bool frequency) {
        return child<QWidget>("m_CombPVDsnapNum")->isVisible() == number
            && child<QWidget>("m_LabPVDsnapNum")->isVisible() == number
            && child<QWidget>("m_SpinbPVDsnapFrequency")->isVisible() == frequency
            && child<QWidget>("m_LabPVDsnapFrequency")->isVisible() == frequency
            && child<QWidget>("m_LabPVDsnapFrequencyRange")->isVisible() == frequency;
    };
    QCOMPARE(child<QComboBox>("m_CombPVDsnapMode")->currentText(), LanguageTable::text(1616));
    QVERIFY(rowsShown(numberRow, frequencyRow));
    // another mode hides them at once; their values still go to the device
    choose("m_CombPVDsnapMode", LanguageTable::text(53));
    QVERIFY(rowsShown(false, false));
    choose("m_CombPVDsnapMode", LanguageTable::text(1616));
    QVERIFY(rowsShown(numberRow, frequencyRow));
    choose("m_CombPVDsnapMode", LanguageTable::text(1614));
    QVERIFY(rowsShown(false, false));
    // Both values are expected in all three rows, so they are sent when the mode hides the row and
    // also when the Range does not offer the key. In the latter case they can only come from the
    // device's record.
    const QJsonObject sent = pvdSent(save(), QStringLiteral("CH1"));
    QCOMPARE(sent.value(QLatin1String("snap_mode")).toString(), QStringLiteral("RealTimeMode"));
    QCOMPARE(sent.value(QLatin1String("snap_num")).toString(), QStringLiteral("Unlimited"));
    QCOMPARE(sent.value(QLatin1String("snap_frequency")).toInt(), 5);
}

// type, value and sent are raw JSON, as each can be a string or an array.
void tst_KtSetupPVDWidget::detectionTypeForms_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("boxesShown");
    QTest::addColumn<QStringList>("boxesChecked");
    // what the operator then checks; none leaves the boxes as filled
    QTest::addColumn<QVariant>("check");
    // For check, an invalid QVariant and one holding an empty list are different things: the first
    // leaves the boxes as they were filled, the second clears them all.
    QTest::addColumn<QByteArray>("sent");
    const QStringList all{"Pedestrian", "Motor Vehicle", "Non-motorized Vehicle"};
    const QByteArray twoOffered = pvdArrayType(R"(["Pedestrian","Non-motorized Vehicle"])");
    QTest::newRow("set: two of three offered, both checked")
        << twoOffered << QByteArray("[]") << QStringList{"Pedestrian", "Non-motorized Vehicle"} << QStringList()
        << QVariant(QStringList{"Pedestrian", "Non-motorized Vehicle"})
        << QByteArray(R"(["Pedestrian","Non-motorized Vehicle"])");
    // Both boxes start checked and only Pedestrian remains, so the form of the value changes from
    // array to string between Get and Set.
    QTest::newRow("set: one checked goes as a string")
        << twoOffered << QByteArray(R"(["Pedestrian","Non-motorized Vehicle"])")
        << QStringList{"Pedestrian", "Non-motorized Vehicle"} << QStringList{"Pedestrian", "Non-motorized Vehicle"}
        << QVariant(QStringList{"Pedestrian"}) << QByteArray(R"("Pedestrian")");
    QTest::newRow("set: none checked goes as an empty array")
        << twoOffered << QByteArray(R"(["Pedestrian"])") << QStringList{"Pedestrian", "Non-motorized Vehicle"}
        << QStringList{"Pedestrian"} << QVariant(QStringList()) << QByteArray("[]");
    // The page's own order decides, not that of the options or of the received value, so the
    // device always gets the same array for the same set of types.
    QTest::newRow("set: all three in their order, whatever the device's order")
        << pvdArrayType(R"(["Non-motorized Vehicle","Motor Vehicle","Pedestrian"])")
        << QByteArray(R"(["Non-motorized Vehicle","Pedestrian","Motor Vehicle"])") << all << all << QVariant()
        << QByteArray(R"(["Pedestrian","Motor Vehicle","Non-motorized Vehicle"])");
    QTest::newRow("set: a single type the device sent as a string")
        << twoOffered << QByteArray(R"("Non-motorized Vehicle")") << QStringList{"Pedestrian", "Non-motorized Vehicle"}
        << QStringList{"Non-motorized Vehicle"} << QVariant() << QByteArray(R"("Non-motorized Vehicle")");
    // The lower-case option matches no box: none is shown for it, the received value checks
    // nothing, and the Set carries an empty array.
    QTest::newRow("set: names match exactly")
        << pvdArrayType(R"(["pedestrian","Motor Vehicle"])") << QByteArray(R"(["pedestrian"])")
        << QStringList{"Motor Vehicle"} << QStringList() << QVariant() << QByteArray("[]");
    QTest::newRow("choice: Pedestrian & Vehicle") << pvdStringType() << QByteArray(R"("Pedestrian & Vehicle")")
                                                  << QStringList() << QStringList() << QVariant()
                                                  << QByteArray(R"("Pedestrian & Vehicle")");
}

// Checks the boxes as filled, applies the operator's checks if the row has any, and then looks at
// the type that is sent.
void tst_KtSetupPVDWidget::detectionTypeForms()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, value);
    QFETCH(QStringList, boxesShown);
    QFETCH(QStringList, boxesChecked);
    QFETCH(QVariant, check);
    QFETCH(QByteArray, sent);
    loadOne(pvdChannelRange(type), pvdChannelValues(value, pvdSquare));
    const QStringList tokens{"Pedestrian", "Motor Vehicle", "Non-motorized Vehicle"};
    const QList<QCheckBox *> boxes = typeBoxes();
    // All three boxes exist in either form; what the Range offers only changes which are visible.
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(0)->text(), LanguageTable::text(1626));
    QCOMPARE(boxes.at(1)->text(), LanguageTable::text(1007));
    // not "Pedestrian & Vehicle", the text the choice shows for both at once
    QCOMPARE(boxes.at(2)->text(), QStringLiteral("Non-motorized Vehicle"));
    QStringList shown;
    QStringList checked;
    // A checked state counts only on a visible box, since what a hidden one holds does not reach
    // the operator.
    for (int i = 0; i < 3; ++i) {
        if (boxes.at(i)->isVisible())
            shown << tokens.at(i);
        if (boxes.at(i)->isVisible() && boxes.at(i)->isChecked())
            checked << tokens.at(i);
    }
    QCOMPARE(shown, boxesShown);
    QCOMPARE(checked, boxesChecked);
    // The choice and the boxes exclude each other, and the caption has to stay in both forms.
    const bool asBoxes = pvdJson("{\"t\":" + type + "}").value("t").toObject().value("type") == "array";
    QCOMPARE(child<QComboBox>("m_CombPVDdetectionType")->isVisible(), !asBoxes);
    QVERIFY(child<QLabel>("m_LabPVDdetectionType")->isVisible());
    if (check.isValid()) {
        // Sets every box, hidden ones included. The lists name only offered types, so a hidden box
        // is always cleared here.
        for (int i = 0; i < 3; ++i)
            boxes.at(i)->setChecked(check.toStringList().contains(tokens.at(i)));
    }
    // sent may be a bare string or an array, neither of which pvdJson() can return, so it is
    // wrapped as the value v of an object.
    const QJsonObject body = pvdJson("{\"v\":" + sent + "}");
    QCOMPARE(pvdSent(save(), QStringLiteral("CH1")).value(QLatin1String("detection_type")), body.value("v"));
}

// Goes round three channels that show the type as a choice, as a set and not at all, so every
// switch has to hide what the previous channel left on the page.
void tst_KtSetupPVDWidget::switchingBetweenTypeForms()
{
    load(pvdRange({{"CH1", pvdChannelRange(pvdStringType())},
                   {"CH2", pvdChannelRange(pvdArrayType(R"(["Pedestrian","Motor Vehicle"])"))},
                   {"CH10", R"({"items":{"switch":{}}})"}}),
         pvdGet({{"CH1", pvdChannelValues(R"("Vehicle")", pvdSquare)},
                 {"CH2", pvdChannelValues(R"(["Motor Vehicle"])", pvdSquare)},
                 {"CH10", R"({"switch":true})"}}));
    // Created after loading, so the signal for the first channel is not among those counted.
    QSignalSpy changes(m_page, &ktSetupPVDWidget::channelChange);
    auto *combo = child<QComboBox>("m_CombPVDchannel");
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    // The numbers in the keys decide the order. Sorting them as plain text, as QJsonObject does
    // with its keys, would give CH1, CH10, CH2.
    QCOMPARE(listed, (QStringList{"CH1", "CH2", "CH10"}));
    auto *choice = child<QComboBox>("m_CombPVDdetectionType");
    auto boxesShown = [this] {
        int shown = 0;
        for (QCheckBox *box : typeBoxes())
            shown += box->isVisible() ? 1 : 0;
        return shown;
    };
    choose("m_CombPVDdetectionType", LanguageTable::text(1626));
    // The second round enters each channel with its edits already stored, and would show widgets
    // or values that leaked from one channel into another.
    for (int round = 0; round < 2; ++round) {
        choose("m_CombPVDchannel", QStringLiteral("CH2"));
        QCOMPARE(changes.takeLast().at(0).toString(), QStringLiteral("CH2"));
        QVERIFY(!choice->isVisible());
        QCOMPARE(boxesShown(), 2);
        // Box 0 is Pedestrian, added to the Motor Vehicle from the reply. Leaving CH2 on the next
        // line must store it, as the form is overwritten by CH10.
        typeBoxes().at(0)->setChecked(true);
        choose("m_CombPVDchannel", QStringLiteral("CH10"));
        QVERIFY(!choice->isVisible());
        QCOMPARE(boxesShown(), 0);
        QVERIFY(!child<QLabel>("m_LabPVDdetectionType")->isVisible());
        choose("m_CombPVDchannel", QStringLiteral("CH1"));
        QVERIFY(choice->isVisible());
        QCOMPARE(boxesShown(), 0);
        // the edit of the channel left was kept
        QCOMPARE(choice->currentText(), LanguageTable::text(1626));
    }
    const QJsonObject body = save();
    QCOMPARE(pvdSent(body, QStringLiteral("CH1")).value(QLatin1String("detection_type")).toString(),
             QStringLiteral("Pedestrian"));
    QCOMPARE(pvdSent(body, QStringLiteral("CH2")).value(QLatin1String("detection_type")).toArray(),
             (QJsonArray{"Pedestrian", "Motor Vehicle"}));
    // CH10 offers nothing but the switch and holds no more. The values still in the hidden
    // controls must not be added to it, and it gets no rule_info either.
    QCOMPARE(pvdSent(body, QStringLiteral("CH10")), pvdJson(R"({"switch":true})"));

    // the channel chosen survives a refresh
    choose("m_CombPVDchannel", QStringLiteral("CH2"));
    // CH2 changes from the set form to the choice form in this refresh, and CH1 has no values, yet
    // the empty channel given to fillForm() leads back to CH2.
    load(pvdRange({{"CH1", pvdChannelRange(pvdStringType())}, {"CH2", pvdChannelRange(pvdStringType())}}),
         pvdGet({{"CH2", pvdChannelValues(R"("Vehicle")", pvdSquare)}}));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH2"));
    QVERIFY(choice->isVisible());
    QCOMPARE(boxesShown(), 0);
}

// A control that is hidden for a channel still holds the previous channel's value, so storing the
// form must skip keys the channel does not offer.
void tst_KtSetupPVDWidget::keyNotOfferedKeepsItsValue()
{
    // CH2 offers no sensitivity, yet its record holds one
    load(pvdRange({{"CH1", pvdChannelRange(pvdStringType())}, {"CH2", R"({"items":{"switch":{}}})"}}),
         pvdGet({{"CH1", pvdChannelValues(R"("Vehicle")", pvdSquare)},
                 {"CH2", R"({"switch":true,"sensitivity":9,"rule_info":{"rule_number1":{"detection_range":"FullScreen"}}})"}}));
    // 77 stays in the spin box when CH2 is chosen. If it were stored for every channel, CH2 would
    // be sent with 77 in place of its 9.
    child<QSpinBox>("m_SpinbPVDsensitivity")->setValue(77);
    choose("m_CombPVDchannel", QStringLiteral("CH2"));
    QVERIFY(!child<QSpinBox>("m_SpinbPVDsensitivity")->isVisible());
    const QJsonObject body = save();
    QCOMPARE(pvdSent(body, QStringLiteral("CH1")).value(QLatin1String("sensitivity")).toInt(), 77);
    // detection_range is not offered either and is kept as received. The record has a rule without
    // a rule_rect, which the Set completes with eight zeros, while a channel without rule_info,
    // like CH10 above, gets none.
    QCOMPARE(pvdSent(body, QStringLiteral("CH2")),
             pvdJson(R"({"switch":true,"sensitivity":9,"rule_info":{"rule_number1":{"detection_range":"FullScreen",
                 "rule_rect":{"x1":0,"y1":0,"x2":0,"y2":0,"x3":0,"y3":0,"x4":0,"y4":0}}}})"));
}

// The type is offered as a set so that a check box is among the controls, and the record used has
// its switch off.
void tst_KtSetupPVDWidget::switchGreysTheControls()
{
    loadOne(pvdChannelRange(pvdArrayType(R"(["Pedestrian"])")), devsimPvdGet);
    const QList<QWidget *> controls{child<QWidget>("m_SpinbPVDsensitivity"), child<QWidget>("m_CombPVDsnapMode"),
                                    child<QWidget>("m_CombPVDsnapNum"),      child<QWidget>("m_SpinbPVDsnapFrequency"),
                                    child<QWidget>("m_SpinbPVDminPixel"),    child<QWidget>("m_SpinbPVDmaxPixel"),
                                    child<QWidget>("m_CombPVDdetectionMode"), child<QWidget>("m_CombPVDdetectionRange"),
                                    child<QWidget>("m_BtnPVDdynamic"),       typeBoxes().at(0)};
    auto *enable = child<KTAlarmConfigBtn>("m_BtnPVDenable");
    // the switch comes last, so the controls follow it
    QVERIFY(!enable->getStatus());
    for (QWidget *control : controls)
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // The switch must stay usable, or a channel that is off could not be turned on again.
    QVERIFY(enable->isEnabled());
    enable->setStatus(true);
    for (QWidget *control : controls)
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    // greyed, the dynamic marking keeps its status
    enable->setStatus(false);
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnPVDdynamic")->getStatus());
    // An absent key would read as false, so the comparison also proves that iva_lines was sent.
    QCOMPARE(pvdSent(save(), QStringLiteral("CH1")).value(QLatin1String("iva_lines")).toBool(false), true);
}

// With FullScreen the area is neither drawn nor open to the mouse, but its corners stay in the
// record. The same click is tried before and after the range changes, so the gate alone accounts
// for the difference.
void tst_KtSetupPVDWidget::wholePictureGate()
{
    loadOne(pvdChannelRange(pvdStringType()), pvdChannelValues(R"("Vehicle")", pvdSquare, "Default", true, "FullScreen"));
    QCOMPARE(child<QComboBox>("m_CombPVDdetectionRange")->currentText(), LanguageTable::text(1624));
    QImage shown = m_page->grab().toImage();
    // The middle of the area's upper side, which runs from pixel 32 to 160 at height 24. Grey
    // there means that only the placeholder was painted.
    const QPoint edge = m_page->canvas().pictureOrigin + QPoint(96, 24);
    QCOMPARE(QColor(shown.pixel(edge)), QColor(Qt::gray));
    QVERIFY(!m_page->canvas().ruleComplete);
    // presses on the picture, where the select box and the area would be,
    // change nothing
    for (const QPoint p : {QPoint(36, 28), QPoint(100, 70), QPoint(250, 200)}) {
        // (36, 28) lies in the select box at corner 1, (100, 70) inside the area and (250, 200)
        // outside it. A placement wrongly begun by one of them would show in dragMode or in the
        // stored corners.
        click(p);
        hover(p + QPoint(10, 10));
    }
    QCOMPARE(m_page->canvas().dragMode, -1);
    QVERIFY(!m_page->canvas().ruleSelected);
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(), pvdJson(pvdSquare));

    // another range shows the area again at once, unchanged
    choose("m_CombPVDdetectionRange", LanguageTable::text(1061));
    // ruleComplete is set by painting, so the page has to be drawn again before it is read.
    shown = m_page->grab().toImage();
    QVERIFY(m_page->canvas().ruleComplete);
    QVERIFY(QColor(shown.pixel(edge)) != QColor(Qt::gray));
    click(QPoint(36, 28));
    QVERIFY(m_page->canvas().ruleSelected);
    // Selecting the area must not move it: the click reaches the stored corners only if something
    // is being dragged.
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(), pvdJson(pvdSquare));
    // saving stores the range chosen
    choose("m_CombPVDdetectionRange", LanguageTable::text(1624));
    QCOMPARE(pvdSent(save(), QStringLiteral("CH1")).value(QLatin1String("rule_info")).toObject()
                 .value(QLatin1String("rule_number1")).toObject().value(QLatin1String("detection_range")).toString(),
             QStringLiteral("FullScreen"));
}

// Whether the whole picture is covered matters when an area would be picked, not while one is
// being placed. Stopping halfway would leave a rule with only some of its corners.
void tst_KtSetupPVDWidget::gateDoesNotStopAPlacement()
{
    loadOne(pvdChannelRange(pvdStringType()), pvdChannelValues(R"("Vehicle")", pvdRect({})));
    click(QPoint(100, 50));
    // dragMode 0 means that corners are being placed and lasts beyond the release; -1 means that
    // nothing is in progress.
    QCOMPARE(m_page->canvas().dragMode, 0);
    choose("m_CombPVDdetectionRange", LanguageTable::text(1624));
    for (const QPoint p : {QPoint(220, 50), QPoint(220, 170), QPoint(100, 170)})
        click(p);
    QCOMPARE(m_page->canvas().dragMode, -1);
    // Pixels become units by multiplying by the range and dividing by the picture size, without
    // rounding up: 220 * 1000 / 320 = 687.5 gives 687, and 170 * 1000 / 240 = 708.3 gives 708.
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(),
             pvdJson(pvdRect({312, 208, 687, 208, 687, 708, 312, 708})));
    m_page->grab();
    // The four corners are stored, yet the gate hides them again now that the placement is over.
    QVERIFY(!m_page->canvas().ruleComplete);
    choose("m_CombPVDdetectionRange", LanguageTable::text(1061));
    m_page->grab();
    QVERIFY(m_page->canvas().ruleComplete);
    // a complete area is never started anew: a press outside it does nothing
    click(QPoint(300, 230));
    QCOMPARE(m_page->canvas().dragMode, -1);
    // A press taken as a new first corner would have stored 300 * 1000 / 320 = 937 as x1.
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject().value(QLatin1String("x1")).toInt(), 312);
}

// corner is the position in device units that a first press at pixel must store, with the same
// range on both axes.
void tst_KtSetupPVDWidget::pressStoresTheCorner_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("corner");
    // 100 * 1000 / 320 = 312.5 and 50 * 1000 / 240 = 208.3; the fractions are dropped.
    QTest::newRow("1000 units") << 1000 << QPoint(100, 50) << QPoint(312, 208);
    // The picture's last pixel is (319, 239), but a press one further still counts. Without it the
    // full 1000 units could not be reached, as 319 * 1000 / 320 gives only 996.
    QTest::newRow("on the right and bottom edges") << 1000 << QPoint(320, 240) << QPoint(1000, 1000);
    QTest::newRow("on the top left corner") << 1000 << QPoint(0, 0) << QPoint(0, 0);
    // the product leaves 32 bits
    QTest::newRow("a range of 100000000") << 100000000 << QPoint(100, 50) << QPoint(31250000, 20833333);
}

// Only a press is sent, since the corner is stored then and not on release. In the largest range
// the product is 100 * 100000000 = 10000000000, beyond the 2147483647 of a 32-bit int, though the
// result fits again.
void tst_KtSetupPVDWidget::pressStoresTheCorner()
{
    QFETCH(int, range);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, corner);
    loadOne(pvdChannelRange(pvdStringType(), range, range), pvdChannelValues(R"("Vehicle")", pvdRect({})));
    press(pixel);
    // Needed besides the corner: in the row for the top left corner the stored values are zeros,
    // just as before the press.
    QCOMPARE(m_page->canvas().dragMode, 0);
    const QJsonObject rect = storedRule().value(QLatin1String("rule_rect")).toObject();
    QCOMPARE(QPoint(rect.value("x1").toInt(), rect.value("y1").toInt()), corner);
    // Storing a corner changes the rule in place; its other keys must stay.
    QCOMPARE(storedRule().value(QLatin1String("level")).toInt(), 2);
}

// Covers the opposite direction to pressStoresTheCorner(), from units to pixels: 10000000 * 320 /
// 100000000 = 32, where the product 3200000000 no longer fits a 32-bit int.
void tst_KtSetupPVDWidget::pictureFollowsTheChannelCombo()
{
    // corners of a square in a range whose products leave 32 bits
    loadOne(pvdChannelRange(pvdStringType(), 100000000, 100000000),
            pvdChannelValues(R"("Vehicle")", pvdRect({10000000, 10000000, 50000000, 10000000, 50000000, 50000000,
                                                      10000000, 50000000})));
    QPixmap picture(320, 240);
    picture.fill(Qt::darkGreen);
    m_page->setPicture(picture);
    const QImage shown = m_page->grab().toImage();
    auto *combo = child<QComboBox>("m_CombPVDchannel");
    const QPoint origin = m_page->canvas().pictureOrigin;
    // The picture starts 30 pixels to the right of the channel combo box and 30 below the page's
    // top, so a wider combo box moves it. This is why the helpers ask the canvas for the origin.
    QCOMPARE(origin, QPoint(combo->x() + combo->width() + 30, 30));
    // (300, 220) is well clear of the area, which ends at (160, 120), so only the picture can
    // colour it. The next check, one pixel left of the origin, shows that the picture begins
    // exactly there.
    QCOMPARE(QColor(shown.pixel(origin + QPoint(300, 220))), QColor(Qt::darkGreen));
    QVERIFY(QColor(shown.pixel(origin + QPoint(-1, 220))) != QColor(Qt::darkGreen));
    QVERIFY(m_page->canvas().ruleComplete);
    // corner 1 at pixel (32, 24): the select box reaches toward the centre
    QCOMPARE(m_page->canvas().selectBox, QRect(32, 24, 17, 17));

    // loading a channel puts the grey placeholder back
    m_page->fillForm(QString());
    // A picture belongs to the channel it was taken from, so filling the form drops it even when
    // the channel stays the same.
    QCOMPARE(QColor(m_page->grab().toImage().pixel(origin + QPoint(300, 220))), QColor(Qt::gray));
    QVERIFY(!m_page->canvas().ruleSelected);
}

void tst_KtSetupPVDWidget::unusableRangeIgnoresTheMouse_data()
{
    QTest::addColumn<int>("maxX");
    QTest::addColumn<int>("maxY");
    QTest::newRow("no x range") << 0 << 1000;
    QTest::newRow("negative y range") << 1000 << -1;
}

// Such a range gives no scale: converting units to pixels would divide by zero or mirror the area.
// One bad axis is enough to shut out drawing and mouse, and the stored corners must stay as
// received.
void tst_KtSetupPVDWidget::unusableRangeIgnoresTheMouse()
{
    QFETCH(int, maxX);
    QFETCH(int, maxY);
    loadOne(pvdChannelRange(pvdStringType(), maxX, maxY), pvdChannelValues(R"("Vehicle")", pvdSquare));
    const QImage shown = m_page->grab().toImage();
    click(QPoint(10, 10));
    hover(QPoint(40, 40));
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(), pvdJson(pvdSquare));
    QVERIFY(!m_page->canvas().ruleComplete);
    // The image was taken before the clicks, so it shows that the area was not drawn in the first
    // place.
    QCOMPARE(QColor(shown.pixel(m_page->canvas().pictureOrigin + QPoint(96, 24))), QColor(Qt::gray));
}

// The list of buttons is exhaustive, so adding any QPushButton to the page, at any depth, fails
// here until it is named.
void tst_KtSetupPVDWidget::noDeleteOnThisPage()
{
    loadOne(pvdChannelRange(pvdStringType()), pvdChannelValues(R"("Vehicle")", pvdSquare));
    for (const QPushButton *button : m_page->findChildren<QPushButton *>())
        QVERIFY2(button == child<QPushButton>("m_BtnPVDsave") || button == child<QPushButton>("m_BtnPVDrefresh"),
                 qPrintable(button->objectName()));
    // The meta object also knows inherited slots, so a deleteRect() coming from a base class would
    // be found too.
    QCOMPARE(m_page->metaObject()->indexOfSlot("deleteRect()"), -1);
}

void tst_KtSetupPVDWidget::hints_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("hint");
    // hint is the id of the text that must be shown in place of the form.
    QTest::newRow("no channel offers the function") << false << 1147;
    QTest::newRow("a request failed") << true << 378;
}

// Both cases must end in the same state: the hint, the refresh button and nothing else of the
// form.
void tst_KtSetupPVDWidget::hints()
{
    QFETCH(bool, failure);
    QFETCH(int, hint);
    QSignalSpy changes(m_page, &ktSetupPVDWidget::channelChange);
    if (failure) {
        // The form is filled first, with a check box visible, so the failure hint has to hide
        // widgets that were really on show.
        loadOne(pvdChannelRange(pvdArrayType(R"(["Pedestrian"])")), pvdChannelValues("[]", pvdSquare));
        m_page->showFailureHint();
    } else {
        // The Range alone decides which channels exist: the values sent for CH1 do not bring it
        // up.
        load(R"({"data":{"channel_info":{"items":{}}}})", pvdGet({{"CH1", pvdChannelValues("[]", pvdSquare)}}));
        QCOMPARE(changes.count(), 0);
    }
    auto *label = child<QLabel>("m_LabPVDResHint");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageTable::text(hint));
    QVERIFY(child<QPushButton>("m_BtnPVDrefresh")->isVisible());
    for (const char *hidden : {"m_BtnPVDsave", "m_CombPVDchannel", "m_BtnPVDenable", "m_SpinbPVDsensitivity",
                               "m_CombPVDdetectionRange", "m_LabPVDdetectionType"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    for (QCheckBox *box : typeBoxes())
        QVERIFY(!box->isVisible());
    QSignalSpy refresh(m_page, &ktSetupPVDWidget::refreshPVDReq);
    // Refresh is the way out of both hints, so it must work while the rest is hidden.
    child<QPushButton>("m_BtnPVDrefresh")->click();
    QCOMPARE(refresh.count(), 1);
}

// A channel that answers with only a reason was not read. Sending the defaults its form shows
// would overwrite settings the page never saw.
void tst_KtSetupPVDWidget::unreadChannelsAreNotSent()
{
    const QByteArray range = pvdChannelRange(pvdStringType());
    load(pvdRange({{"CH1", range}, {"CH2", range}}),
         pvdGet({{"CH1", R"({"reason":"busy"})"}, {"CH2", pvdChannelValues(R"("Vehicle")", pvdSquare)}}));
    // CH1 shows its rows with defaults; nothing of it is stored or sent
    QVERIFY(child<QSpinBox>("m_SpinbPVDsensitivity")->isVisible());
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnPVDenable")->getStatus());
    // The picture has no rule behind it here. The press must not create a record for CH1, which
    // would then be sent.
    click(QPoint(50, 50));
    QVERIFY(m_page->values().keys() == QStringList{"CH2"});
    QCOMPARE(pvdSent(save(), QStringLiteral("CH1")), QJsonObject());
    // The check above would also pass on an empty body, so the keys are compared as well: CH2 is
    // sent and CH1 is not even there as an empty object.
    QCOMPARE(m_page->buildSetBody().value(QLatin1String("data")).toObject().value(QLatin1String("channel_info"))
                 .toObject().keys(),
             QStringList{"CH2"});

    // No clearing this time: the new reply alone has to drop the values CH2 had, so that old
    // settings are not sent as if just read.
    m_page->parseGetReply(pvdJson(pvdGet({{"CH1", R"({"reason":"x"})"}, {"CH2", R"({"reason":"y"})"}})));
    m_page->fillForm(QString());
    QCOMPARE(save(), pvdJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig","channel_info":{}}})"));
    // an empty reply changes nothing
    m_page->parseRangeReply(QJsonObject());
    // The second reply replaces nothing because it holds no channels at all, unlike the refusals
    // above, which name each channel.
    QCOMPARE(m_page->ranges().keys(), (QStringList{"CH1", "CH2"}));
}

// Two pages of the same class live side by side, so anything they shared, such as static data,
// would show up as one page's values in the other.
void tst_KtSetupPVDWidget::pvdAndLpdKeepTheirOwnState()
{
    ktSetupPVDWidget lpd;
    lpd.setObjectName(QStringLiteral("LPDWidget"));
    lpd.resize(900, 642);
    lpd.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lpd));
    loadOne(devsimPvdRange, devsimPvdGet);
    lpd.parseRangeReply(pvdJson(pvdRange({{"CH3", devsimLpdRange}})));
    lpd.parseGetReply(pvdJson(pvdGet({{"CH3", devsimLpdGet(R"(["Motor Vehicle"])")}})));
    lpd.fillForm(QString());
    QCOMPARE(lpd.currentChannelKey(), QStringLiteral("CH3"));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH1"));
    // LPD shows its types as check boxes, PVD as one choice
    QVERIFY(!lpd.findChild<QComboBox *>(QStringLiteral("m_CombPVDdetectionType"))->isVisible());
    const QList<QCheckBox *> lpdBoxes = lpd.findChildren<QCheckBox *>(QStringLiteral("HeadercheckBox"));
    // LPD offers Motor Vehicle and Non-motorized Vehicle but not Pedestrian, so box 0 stays hidden
    // and only box 1 is checked by the reply.
    QVERIFY(!lpdBoxes.at(0)->isVisible());
    QVERIFY(lpdBoxes.at(1)->isVisible() && lpdBoxes.at(1)->isChecked());
    QVERIFY(lpdBoxes.at(2)->isVisible() && !lpdBoxes.at(2)->isChecked());
    QVERIFY(child<QComboBox>("m_CombPVDdetectionType")->isVisible());
    QCOMPARE(lpd.findChild<QSpinBox *>(QStringLiteral("m_SpinbPVDsensitivity"))->value(), 70);
    QCOMPARE(child<QSpinBox>("m_SpinbPVDsensitivity")->value(), 50);

    // selecting the area on one page leaves the other's canvas alone
    lpd.grab();
    // Both canvases are painted before the click, so each has an area and a select box of its own
    // to react with.
    m_page->grab();
    // devsim's area also begins at 100, 100, which puts the select box at pixel (32, 24). The
    // channel's switch is off, and the area can be selected all the same.
    click(QPoint(36, 28));
    QVERIFY(m_page->canvas().ruleSelected);
    QVERIFY(!lpd.canvas().ruleSelected);
    QCOMPARE(lpd.buildSetBody().value(QLatin1String("data")).toObject().value(QLatin1String("channel_info"))
                 .toObject().keys(),
             QStringList{"CH3"});
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_KtSetupPVDWidget)
#include "tst_ktsetuppvdwidget.moc"
