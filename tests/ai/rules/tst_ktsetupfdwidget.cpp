// The face-detection page of the AI set-up tab: the form follows the Range
// and Get replies and turns back into device strings, face size limits that
// do not leave room are refused, and the rule is drawn over the picture as a
// quadrilateral or as a directed line and sent as the device must get it.

#include "ai/rules/ktsetupfdwidget.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace FDTest {
// One notice service serves the whole run: initTestCase creates it and cleanupTestCase deletes it.
// A notice raised in one test therefore outlives the page that raised it, which is why init clears
// its text.
Model_MsgHelper *g_notices = nullptr;
} // namespace FDTest

// The notice service as the locator hands it out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    // Defined in the test, so a notice asked for through the locator ends up in an object that
    // notice() can read back. The pointer is null before initTestCase and after cleanupTestCase;
    // pages live only between the two.
    return FDTest::g_notices;
}

namespace FDTest {

// Limits of a numeric item as the Range reply carries them, both ends included: number(0, 20) lets
// a roll of 20 through and shows as "(0~20)" beside the control.
QJsonObject number(int min, int max)
{
    return QJsonObject{{QStringLiteral("min"), min}, {QStringLiteral("max"), max}};
}

// The order of the items matters, because the page falls back to the first one when the stored
// value is not among them.
QJsonObject tokens(const QStringList &items)
{
    return QJsonObject{{QStringLiteral("items"), QJsonArray::fromStringList(items)}};
}

// Members are numbered from 1, so a count of 2 gives x1, y1, x2 and y2. Both axes get the same
// maximum although the picture is wider than high: with 1000 units over 320 x 240 pixels a pixel
// is 3.125 units across but about 4.17 units down.
QJsonObject corners(int count, int max)
{
    QJsonObject members;
    for (int k = 1; k <= count; ++k) {
        members.insert(QStringLiteral("x%1").arg(k), number(0, max));
        members.insert(QStringLiteral("y%1").arg(k), number(0, max));
    }
    return QJsonObject{{QStringLiteral("items"), members}};
}

// What a channel offers, as the recorders describe face detection.
QJsonObject rangeChannel(int rectMax = 1000, int lineMax = 1000)
{
    // Limits of the rule alone. The area and the line have separate maxima, so a test can spoil
    // the range of one kind and leave the other usable.
    const QJsonObject rule{
        {QStringLiteral("rule_kind"), tokens({"Rect", "Line"})},
        {QStringLiteral("detection_range"), tokens({"FullScreen", "Customize"})},
        {QStringLiteral("rule_type"), tokens({"A->B", "B->A", "A<-->B"})},
        {QStringLiteral("rule_rect"), corners(4, rectMax)},
        {QStringLiteral("rule_line"), corners(2, lineMax)}};
    // A key that is present means the channel offers the item, even with an empty object as its
    // value, as for the switches. Tests take an item away by removing its key from this object.
    return QJsonObject{
        {QStringLiteral("switch"), QJsonObject()},
        {QStringLiteral("iva_lines"), QJsonObject()},
        {QStringLiteral("face_enhance"), QJsonObject()},
        {QStringLiteral("face_attribute"), QJsonObject()},
        {QStringLiteral("snap_mode"), tokens({"RealTimeMode", "OptimalMode", "IntervalMode"})},
        {QStringLiteral("snap_num"), tokens({"1", "3", "Unlimited"})},
        {QStringLiteral("apply_mode"), tokens({"FrontalView", "MultiiView", "Customize"})},
        {QStringLiteral("detection_mode"), tokens({"StaticMode", "MotionMode"})},
        {QStringLiteral("snap_frequency"), number(1, 60)},
        {QStringLiteral("roll_range"), number(0, 180)},
        {QStringLiteral("pitch_range"), number(0, 180)},
        {QStringLiteral("yaw_range"), number(0, 180)},
        {QStringLiteral("picture_quality"), number(0, 100)},
        {QStringLiteral("min_pixel"), number(20, 1000)},
        {QStringLiteral("max_pixel"), number(20, 1000)},
        {QStringLiteral("rule_info"),
         QJsonObject{{QStringLiteral("items"),
                      QJsonObject{{QStringLiteral("rule_number1"), QJsonObject{{QStringLiteral("items"), rule}}}}}}}};
}

// Wraps each channel record in the "items" layer of a Range reply. A record with a "reason" stands
// for a channel that could not be read and goes in without that layer.
QJsonObject rangeReply(const QJsonObject &channels)
{
    QJsonObject items;
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        const QJsonObject record = channel.value().toObject();
        items.insert(channel.key(), record.contains(QLatin1String("reason"))
                                        ? record
                                        : QJsonObject{{QStringLiteral("items"), record}});
    }
    return QJsonObject{{QStringLiteral("data"),
                        QJsonObject{{QStringLiteral("channel_info"), QJsonObject{{QStringLiteral("items"), items}}}}}};
}

// Takes a flat list x1, y1, x2, y2 and so on. QList::value gives 0 for an index past the end, so
// rect({}) is the all-zero area that stands for "nothing drawn", and a short list leaves its last
// corners at zero.
QJsonObject rect(const QList<int> &values)
{
    QJsonObject members;
    for (int k = 1; k <= 4; ++k) {
        members.insert(QStringLiteral("x%1").arg(k), values.value(2 * k - 2));
        members.insert(QStringLiteral("y%1").arg(k), values.value(2 * k - 1));
    }
    return members;
}

// End A comes first, then end B. Four zeros mean that no line has been drawn; the page then
// reports the line as not complete.
QJsonObject line(int x1, int y1, int x2, int y2)
{
    return QJsonObject{{QStringLiteral("x1"), x1}, {QStringLiteral("y1"), y1}, {QStringLiteral("x2"), x2}, {QStringLiteral("y2"), y2}};
}

// A rule with a customised detection range, since a full-screen one takes no area from the mouse.
// "level" is absent from the Range reply and has no control in these tests; it is there to show
// that a save hands unknown rule members back unchanged.
QJsonObject rule(const QString &kind, const QJsonObject &area, const QJsonObject &ends, const QString &type = QStringLiteral("A->B"))
{
    return QJsonObject{{QStringLiteral("rule_kind"), kind},
                       {QStringLiteral("detection_range"), QStringLiteral("Customize")},
                       {QStringLiteral("rule_type"), type},
                       {QStringLiteral("rule_rect"), area},
                       {QStringLiteral("rule_line"), ends},
                       {QStringLiteral("level"), 3}};
}

// A channel record whose values all lie within the limits of rangeChannel(), so a load followed by
// a save must give the same values back. "other" is a key the page does not know, and setBody
// expects it to be left out of what is sent.
QJsonObject getChannel(const QJsonObject &ruleObject = rule(QStringLiteral("Rect"), rect({}), line(0, 0, 0, 0)))
{
    return QJsonObject{{QStringLiteral("switch"), true},
                       {QStringLiteral("iva_lines"), true},
                       {QStringLiteral("face_enhance"), false},
                       {QStringLiteral("face_attribute"), true},
                       {QStringLiteral("snap_mode"), QStringLiteral("OptimalMode")},
                       {QStringLiteral("snap_num"), QStringLiteral("3")},
                       {QStringLiteral("apply_mode"), QStringLiteral("FrontalView")},
                       {QStringLiteral("detection_mode"), QStringLiteral("MotionMode")},
                       {QStringLiteral("snap_frequency"), 5},
                       {QStringLiteral("roll_range"), 30},
                       {QStringLiteral("pitch_range"), 30},
                       {QStringLiteral("yaw_range"), 45},
                       {QStringLiteral("picture_quality"), 90},
                       {QStringLiteral("min_pixel"), 40},
                       {QStringLiteral("max_pixel"), 300},
                       {QStringLiteral("other"), 7},
                       {QStringLiteral("rule_info"), QJsonObject{{QStringLiteral("rule_number1"), ruleObject}}}};
}

// Unlike the Range reply, a Get reply has no "items" layers: the channels stand directly under
// "channel_info".
QJsonObject getReply(const QJsonObject &channels)
{
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), channels}}}};
}

// A missing key gives an empty object at that level instead of an error. A channel that was not
// sent thus reads as empty strings and zeros, and checks for absence have to ask for the key
// itself.
QJsonObject sentChannel(const QJsonObject &body, const QString &channel = QStringLiteral("CH1"))
{
    return body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().value(channel).toObject();
}

// The body nests the rule one level deeper than the page's own record does: here it stands under
// "rule_number1", while storedRule() finds it directly in "rule_info".
QJsonObject sentRule(const QJsonObject &body, const QString &channel = QStringLiteral("CH1"))
{
    return sentChannel(body, channel).value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject();
}

// A pixel of the direction arrow's cyan, also where antialiasing blends it
// half into the picture.
bool arrowColoured(QRgb pixel)
{
    // Green and blue must both stand more than 40 above red. Pure cyan (0, 255, 255) passes, and
    // so does an even blend with the grey (160, 160, 164), about (80, 207, 209). The grey itself
    // fails, as 160 is not above 200, and yellow fails on its blue.
    return qGreen(pixel) > qRed(pixel) + 40 && qBlue(pixel) > qRed(pixel) + 40;
}

} // namespace FDTest

// The tests build a Range and a Get reply with the FDTest helpers, load them into a real page and
// work its controls or send it mouse events. They then compare two results: the page's record from
// values() and the body from buildSetBody(), which may differ on purpose. QtTest runs init and
// cleanup around each data row, so a row starts with a new page; the language table and the notice
// service are shared by the whole run.
class tst_KtSetupFDWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void optionsBothWays_data();
    void optionsBothWays();
    void rowsFollowTheModes_data();
    void rowsFollowTheModes();
    void pixelLimits_data();
    void pixelLimits();
    void leavingAChannelWithRefusedLimits();
    void poseDefaults_data();
    void poseDefaults();
    void setBody_data();
    void setBody();
    void keyNotOfferedKeepsItsValue();
    void channelsReasonAndRefresh();
    void ruleMissingFromGet();
    void hints_data();
    void hints();
    void switchGreysTheOptions();

    void fourClicksPlaceTheArea_data();
    void fourClicksPlaceTheArea();
    void areaEditing_data();
    void areaEditing();
    void placementGoesOnAcrossAKindChange();
    void fullScreenIgnoresTheArea();
    void lineDrawnAndSent_data();
    void lineDrawnAndSent();
    void lineEditing_data();
    void lineEditing();
    void arrowFollowsTheRuleType_data();
    void arrowFollowsTheRuleType();
    void sidePoints_data();
    void sidePoints();
    void badgePlacement_data();
    void badgePlacement();
    void unusableRangesIgnoreTheMouse_data();
    void unusableRangesIgnoreTheMouse();
    void largeRangesConvertWhole();

private:
    // Finds a control by object name and type. findChild returns null when either does not match,
    // and callers use the result unchecked, so the names here have to follow those set in the
    // page.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QJsonObject &range, const QJsonObject &get, const QString &channel = QString());
    void loadOne(const QJsonObject &rangeRecord, const QJsonObject &getRecord);
    void chooseKind(const QString &kind);
    QPoint at(QPoint p);
    void press(QPoint pixel);
    void release(QPoint pixel);
    void click(QPoint pixel);
    void move(QPoint pixel, Qt::MouseButtons buttons = Qt::LeftButton);
    QJsonObject storedRule(const QString &channel = QStringLiteral("CH1")) const;
    // Presses the save button and returns the body to send, or an empty object unless exactly one
    // save request was emitted. Pass a counter to tell a refused save from an empty body.
    QJsonObject save(int *emitted = nullptr);
    QString notice() const;

    // Created by init and deleted by cleanup for each data row, so nothing typed or drawn in one
    // row reaches the next.
    ktSetupFDWidget *m_page = nullptr;
};

void tst_KtSetupFDWidget::initTestCase()
{
    // The expected texts are looked up in the language file under the source directory, so the
    // environment variable must be set for the run.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // An id that is not found would make an expected text empty, and a comparison with an equally
    // empty control would then pass. Checking these ids first rules that out.
    for (int id : {1061, 1614, 1616, 1617, 1622, 1623, 1624, 1853})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    FDTest::g_notices = new Model_MsgHelper;
    FDTest::g_notices->setShowTimes(600000, 600000);
}

void tst_KtSetupFDWidget::cleanupTestCase()
{
    delete FDTest::g_notices;
    FDTest::g_notices = nullptr;
}

void tst_KtSetupFDWidget::init()
{
    // The popup does not exist until a notice has been shown, hence the null check. Clearing the
    // text lets a test take an empty notice() as "nothing was refused".
    if (FDTest::g_notices->popupWindow() != nullptr)
        FDTest::g_notices->popupWindow()->textLabel()->clear();
    m_page = new ktSetupFDWidget;
    // The pixel positions in the mouse tests count on the page being this size, with a picture of
    // 320 x 240 pixels. Another size may move or scale the picture and with it the expected device
    // units.
    m_page->resize(964, 870);
    // The page has to be on screen because isVisible() is false for a child of a hidden window,
    // which would fail the row tests whatever the page had decided.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_KtSetupFDWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// The form is filled last, since it needs both replies: the Range reply says which rows and
// options exist, the Get reply what they hold. With the default empty channel the page chooses:
// CH1 on a first load, and the channel shown before on a later one, as channelsReasonAndRefresh
// checks.
void tst_KtSetupFDWidget::load(const QJsonObject &range, const QJsonObject &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(range);
    m_page->parseGetReply(get);
    m_page->fillForm(channel);
}

void tst_KtSetupFDWidget::loadOne(const QJsonObject &rangeRecord, const QJsonObject &getRecord)
{
    load(FDTest::rangeReply({{QStringLiteral("CH1"), rangeRecord}}), FDTest::getReply({{QStringLiteral("CH1"), getRecord}}));
}

// The operator picks a rule kind by its shown text.
void tst_KtSetupFDWidget::chooseKind(const QString &kind)
{
    auto *kinds = child<QComboBox>("m_CombFDruleKind");
    // setCurrentText does not emit textActivated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand afterwards. The text must be one the combo box offers;
    // otherwise its selection stays as it was.
    kinds->setCurrentText(kind);
    emit kinds->textActivated(kind);
}

// Turns a picture pixel into a page position. grab() paints the page at once, so pictureOrigin is
// read after a paint and is not left over from an earlier layout.
QPoint tst_KtSetupFDWidget::at(QPoint p)
{
    m_page->grab();
    return m_page->canvas().pictureOrigin + p;
}

void tst_KtSetupFDWidget::press(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseButtonPress, at(pixel), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the page, without the search for the child under the cursor that a real
    // click goes through. The handlers have run by the time sendEvent returns, so results can be
    // checked on the next line.
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupFDWidget::release(QPoint pixel)
{
    // The released button is named as the cause but is no longer among the held buttons, as Qt
    // reports a real release.
    QMouseEvent event(QEvent::MouseButtonRelease, at(pixel), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupFDWidget::click(QPoint pixel)
{
    press(pixel);
    release(pixel);
}

void tst_KtSetupFDWidget::move(QPoint pixel, Qt::MouseButtons buttons)
{
    // Qt names no button as the cause of a move; a drag shows in the held buttons alone. Passing
    // Qt::NoButton for those makes the event a plain hover.
    QMouseEvent event(QEvent::MouseMove, at(pixel), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

QJsonObject tst_KtSetupFDWidget::storedRule(const QString &channel) const
{
    // The page keeps the rule object itself under "rule_info", without the "rule_number1" layer of
    // the replies. The result is empty when the channel has no record or no rule.
    return m_page->values().value(channel).value(QStringLiteral("rule_info")).toJsonObject();
}

QJsonObject tst_KtSetupFDWidget::save(int *emitted)
{
    // The spy must exist before the click, because the signal is emitted while click() runs. The
    // body is built only after a single emission, so a refused save cannot pass for a good one.
    QSignalSpy saved(m_page, &ktSetupFDWidget::savaFDRrq);
    child<QPushButton>("m_BtnFDsave")->click();
    if (emitted != nullptr)
        *emitted = saved.count();
    return saved.count() == 1 ? m_page->buildSetBody() : QJsonObject();
}

QString tst_KtSetupFDWidget::notice() const
{
    const Widget_Popup *popup = FDTest::g_notices->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_KtSetupFDWidget::optionsBothWays_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    const QStringList snapModes{"RealTimeMode", "OptimalMode", "IntervalMode"};
    QTest::newRow("snap mode by its text") << "snap_mode" << "m_CombFDsnapMode" << snapModes << "IntervalMode"
                                           << LanguageTable::text(1616) << "IntervalMode";
    // A stored value outside the offer does not survive a save: the form shows the first option,
    // and that option is what the save writes. Here "IntervalMode" comes back as "RealTimeMode".
    QTest::newRow("value not offered: the first option")
        << "snap_mode" << "m_CombFDsnapMode" << QStringList{"RealTimeMode", "OptimalMode"} << "IntervalMode"
        << LanguageTable::text(1614) << "RealTimeMode";
    QTest::newRow("snap number as sent") << "snap_num" << "m_CombFDsnapNum" << QStringList{"1", "3", "Unlimited"} << "3"
                                         << "3" << "3";
    QTest::newRow("unlimited snapshots") << "snap_num" << "m_CombFDsnapNum" << QStringList{"1", "Unlimited"}
                                         << "Unlimited" << LanguageTable::text(1617) << "Unlimited";
    QTest::newRow("customised apply mode") << "apply_mode" << "m_CombFDapplyMode"
                                           << QStringList{"FrontalView", "MultiiView", "Customize"} << "Customize"
                                           << LanguageTable::text(1061) << "Customize";
    // A string for which the page has no text is shown as it is and must return unchanged, so an
    // option new to the page can still be chosen and saved.
    QTest::newRow("unknown option string") << "detection_mode" << "m_CombFDdetectionMode"
                                           << QStringList{"StaticMode", "NightMode"} << "NightMode" << "NightMode"
                                           << "NightMode";
    QTest::newRow("line kind") << "rule_kind" << "m_CombFDruleKind" << QStringList{"Rect", "Line"} << "Line"
                               << LanguageTable::text(1623) << "Line";
    QTest::newRow("whole picture") << "detection_range" << "m_CombFDdetectionRange"
                                   << QStringList{"FullScreen", "Customize"} << "FullScreen" << LanguageTable::text(1624)
                                   << "FullScreen";
    QTest::newRow("two-way crossing as sent") << "rule_type" << "m_CombFDruleType"
                                              << QStringList{"A->B", "B->A", "A<-->B"} << "A<-->B" << "A<-->B"
                                              << "A<-->B";
}

void tst_KtSetupFDWidget::optionsBothWays()
{
    QFETCH(QString, item);
    QFETCH(QString, combo);
    QFETCH(QStringList, offered);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    // Rule members live inside "rule_info" and are put in and read back by another path than the
    // channel's own items. "detection_range" belongs to them although it lacks the prefix.
    const bool ruleItem = item.startsWith(QLatin1String("rule_")) || item == QLatin1String("detection_range");
    QJsonObject range = FDTest::rangeChannel();
    QJsonObject get = FDTest::getChannel();
    if (ruleItem) {
        QJsonObject limits = range.value(QLatin1String("rule_info")).toObject();
        QJsonObject rules = limits.value(QLatin1String("items")).toObject();
        QJsonObject first = rules.value(QLatin1String("rule_number1")).toObject();
        QJsonObject members = first.value(QLatin1String("items")).toObject();
        // QJsonObject::value returns a copy, so changing the innermost object alters nothing above
        // it. Each level is therefore inserted again into its parent, from the inside out.
        members.insert(item, FDTest::tokens(offered));
        first.insert(QStringLiteral("items"), members);
        rules.insert(QStringLiteral("rule_number1"), first);
        limits.insert(QStringLiteral("items"), rules);
        range.insert(QStringLiteral("rule_info"), limits);
        QJsonObject ruleObject = get.value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject();
        ruleObject.insert(item, value);
        get.insert(QStringLiteral("rule_info"), QJsonObject{{QStringLiteral("rule_number1"), ruleObject}});
    } else {
        range.insert(item, FDTest::tokens(offered));
        get.insert(item, value);
    }
    loadOne(range, get);
    auto *box = m_page->findChild<QComboBox *>(combo);
    // The count shows that a value outside the offer was not added as a further entry; the text
    // alone would not tell.
    QCOMPARE(box->count(), offered.size());
    QCOMPARE(box->currentText(), shown);

    const QJsonObject sent = ruleItem ? FDTest::sentRule(save()) : FDTest::sentChannel(save());
    QCOMPARE(sent.value(item).toString(), stored);
}

void tst_KtSetupFDWidget::rowsFollowTheModes_data()
{
    QTest::addColumn<QString>("snapMode");
    QTest::addColumn<QString>("applyMode");
    QTest::addColumn<QString>("ruleKind");
    QTest::addColumn<QString>("notOffered");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("interval snapping, area")
        << "IntervalMode" << "FrontalView" << "Rect" << ""
        << QStringList{"m_CombFDsnapNum", "m_SpinbFDsnapFrequency", "m_LabFDsnapFrequencyRange", "m_CombFDdetectionRange"}
        << QStringList{"m_SpinbFDrollRange", "m_BtnFDfrontalDefault", "m_CombFDruleType"};
    QTest::newRow("customised poses, line")
        << "OptimalMode" << "Customize" << "Line" << ""
        << QStringList{"m_SpinbFDrollRange", "m_SpinbFDpitchRange", "m_SpinbFDyawRange", "m_SpinbFDpictureQuality",
                       "m_LabFDrollRangerange", "m_BtnFDfrontalDefault", "m_BtnFDmultiDefault", "m_CombFDruleType"}
        << QStringList{"m_CombFDsnapNum", "m_SpinbFDsnapFrequency", "m_CombFDdetectionRange"};
    QTest::newRow("unknown rule kind shows neither rule row")
        << "RealTimeMode" << "MultiiView" << "Polygon" << ""
        << QStringList{"m_CombFDruleKind", "m_SpinbFDminPixel", "m_SpinbFDmaxPixel", "m_CombFDdetectionMode"}
        << QStringList{"m_CombFDdetectionRange", "m_CombFDruleType", "m_SpinbFDrollRange"};
    // The stored apply mode asks for the pose rows, but the mode cannot be chosen on this channel,
    // so rows that depend on it stay hidden as well. The snap mode row further down works the same
    // way.
    QTest::newRow("no apply mode offered keeps the poses hidden")
        << "OptimalMode" << "Customize" << "Rect" << "apply_mode" << QStringList{"m_CombFDsnapMode"}
        << QStringList{"m_CombFDapplyMode", "m_SpinbFDrollRange", "m_BtnFDmultiDefault"};
    // Within interval snapping the mode alone decides on these rows. The snap number still shows
    // although the channel does not offer it, so a visible control is no proof that its value may
    // be stored.
    QTest::newRow("interval snapping without its items offered")
        << "IntervalMode" << "FrontalView" << "Rect" << "snap_num"
        << QStringList{"m_CombFDsnapNum", "m_SpinbFDsnapFrequency"} << QStringList{};
    QTest::newRow("no snap mode offered keeps its rows hidden")
        << "IntervalMode" << "FrontalView" << "Rect" << "snap_mode" << QStringList{"m_CombFDapplyMode"}
        << QStringList{"m_CombFDsnapMode", "m_CombFDsnapNum", "m_SpinbFDsnapFrequency"};
}

void tst_KtSetupFDWidget::rowsFollowTheModes()
{
    QFETCH(QString, snapMode);
    QFETCH(QString, applyMode);
    QFETCH(QString, ruleKind);
    QFETCH(QString, notOffered);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    QJsonObject range = FDTest::rangeChannel();
    // Removing the empty string is harmless, as no item has that key; rows that leave everything
    // offered rely on this.
    range.remove(notOffered);
    QJsonObject limits = range.value(QLatin1String("rule_info")).toObject();
    QJsonObject first = limits.value(QLatin1String("items")).toObject().value(QLatin1String("rule_number1")).toObject();
    QJsonObject members = first.value(QLatin1String("items")).toObject();
    // "Polygon" has to be among the offered kinds. Otherwise the form would fall back to "Rect",
    // and the row for an unknown kind would show the detection range.
    members.insert(QStringLiteral("rule_kind"), FDTest::tokens({"Rect", "Line", "Polygon"}));
    first.insert(QStringLiteral("items"), members);
    range.insert(QStringLiteral("rule_info"),
                 QJsonObject{{QStringLiteral("items"), QJsonObject{{QStringLiteral("rule_number1"), first}}}});
    QJsonObject get = FDTest::getChannel(FDTest::rule(ruleKind, FDTest::rect({}), FDTest::line(0, 0, 0, 0)));
    get.insert(QStringLiteral("snap_mode"), snapMode);
    get.insert(QStringLiteral("apply_mode"), applyMode);
    loadOne(range, get);
    for (const QString &name : shown)
        QVERIFY2(m_page->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!m_page->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
}

void tst_KtSetupFDWidget::pixelLimits_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("accepted");
    // The maximum must be strictly above the minimum: 40 and 40 are refused, 39 and 40 pass. The
    // values stay inside the offered 20 to 1000, so it is this comparison that refuses them and
    // not a spin box limit.
    QTest::newRow("equal limits refused") << 40 << 40 << true << false;
    QTest::newRow("minimum above maximum refused") << 41 << 40 << true << false;
    QTest::newRow("one pixel of room accepted") << 39 << 40 << true << true;
    // Rows the channel does not offer cannot be mended by the operator, and
    // their controls are not stored.
    QTest::newRow("limits not offered are not checked") << 40 << 40 << false << true;
}

void tst_KtSetupFDWidget::pixelLimits()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, offered);
    QFETCH(bool, accepted);

    QJsonObject range = FDTest::rangeChannel();
    if (!offered) {
        range.remove(QStringLiteral("min_pixel"));
        range.remove(QStringLiteral("max_pixel"));
    }
    loadOne(range, FDTest::getChannel());
    // QVariantMap is a value, so this copy keeps the record as it was before the edits and can be
    // compared with it after the save.
    const QVariantMap before = m_page->values().value(QStringLiteral("CH1"));
    child<QSpinBox>("m_SpinbFDminPixel")->setValue(min);
    child<QSpinBox>("m_SpinbFDmaxPixel")->setValue(max);
    // A second edit that has nothing to do with the limits. When the limits are refused, it shows
    // whether the save dropped the whole form or stored part of it.
    child<KTAlarmConfigBtn>("m_BtnFDenhance")->setStatus(true);

    // The refusal is logged at debug level in this category, so it must be enabled for the message
    // to reach QtTest. The rules are cleared again after the save to keep the setting out of later
    // rows.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.faceid.debug=true"));
    // ignoreMessage also makes the test fail if the message never comes, so this is a check and
    // not mere silencing. In the pattern " +" means one or more spaces; the maximum comes first,
    // and the closing $ stops a minimum of 40 from matching 400.
    if (!accepted)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("saveFDChannelConfig max: +%1 +min: +%2$").arg(max).arg(min)));
    int emitted = -1;
    const QJsonObject body = save(&emitted);
    QLoggingCategory::setFilterRules(QString());

    QCOMPARE(emitted, accepted ? 1 : 0);
    QCOMPARE(notice(), accepted ? QString() : LanguageTable::text(1853));
    const QVariantMap after = m_page->values().value(QStringLiteral("CH1"));
    if (accepted) {
        QCOMPARE(after.value(QStringLiteral("face_enhance")).toBool(), true);
        QCOMPARE(FDTest::sentChannel(body).value(QLatin1String("min_pixel")).toInt(), offered ? min : 40);
    } else {
        // A refusal leaves the record exactly as it was, with "face_enhance" still false although
        // its button was switched on.
        QCOMPARE(after, before);
    }
}

void tst_KtSetupFDWidget::leavingAChannelWithRefusedLimits()
{
    load(FDTest::rangeReply({{QStringLiteral("CH1"), FDTest::rangeChannel()}, {QStringLiteral("CH2"), FDTest::rangeChannel()}}),
         FDTest::getReply({{QStringLiteral("CH1"), FDTest::getChannel()}, {QStringLiteral("CH2"), FDTest::getChannel()}}));
    const QVariantMap before = m_page->values().value(QStringLiteral("CH1"));
    // The stored minimum is 40 as well, so the two limits are now equal and the form cannot be
    // stored. The picture quality set next is valid by itself and shows that it is dropped along
    // with them.
    child<QSpinBox>("m_SpinbFDmaxPixel")->setValue(40);
    child<QSpinBox>("m_SpinbFDpictureQuality")->setValue(12);
    QSignalSpy changes(m_page, &ktSetupFDWidget::channelChange);
    // Leaving a channel stores its form first, by the same check as a save. A refusal costs the
    // operator the edits but does not hold the page on the old channel: the notice appears and CH2
    // is shown.
    m_page->currentFDChannelChange(QStringLiteral("CH2"));
    QCOMPARE(notice(), LanguageTable::text(1853));
    QCOMPARE(m_page->values().value(QStringLiteral("CH1")), before);
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH2"));
    QCOMPARE(child<QComboBox>("m_CombFDchannel")->currentText(), QStringLiteral("CH2"));
    QCOMPARE(changes.count(), 1);
    // CH2 shows its own 300; the 40 typed for CH1 did not travel with the change.
    QCOMPARE(child<QSpinBox>("m_SpinbFDmaxPixel")->value(), 300);
}

void tst_KtSetupFDWidget::poseDefaults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rollMax");
    QTest::addColumn<int>("qualityMax");
    QTest::addColumn<QList<int>>("expected"); // quality, pitch, roll, yaw
    QTest::newRow("frontal") << "m_BtnFDfrontalDefault" << 180 << 100 << QList<int>{100, 30, 30, 45};
    QTest::newRow("multi-view") << "m_BtnFDmultiDefault" << 180 << 100 << QList<int>{100, 180, 180, 180};
    // The frontal default for roll is 30, but this channel ends at 20, so the control takes 20.
    // Pitch and yaw keep their full defaults: each value is limited by its own range.
    QTest::newRow("frontal within a roll range of 0 to 20") << "m_BtnFDfrontalDefault" << 20 << 100
                                                            << QList<int>{100, 30, 20, 45};
    QTest::newRow("multi-view within a quality of 0 to 50") << "m_BtnFDmultiDefault" << 180 << 50
                                                            << QList<int>{50, 180, 180, 180};
}

void tst_KtSetupFDWidget::poseDefaults()
{
    QFETCH(QString, button);
    QFETCH(int, rollMax);
    QFETCH(int, qualityMax);
    QFETCH(QList<int>, expected);

    QJsonObject range = FDTest::rangeChannel();
    range.insert(QStringLiteral("roll_range"), FDTest::number(0, rollMax));
    range.insert(QStringLiteral("picture_quality"), FDTest::number(0, qualityMax));
    QJsonObject get = FDTest::getChannel();
    // The default buttons are visible only in the customised apply mode. The roll starts at 5,
    // which none of the rows expects, so a button that did nothing would be noticed.
    get.insert(QStringLiteral("apply_mode"), QStringLiteral("Customize"));
    get.insert(QStringLiteral("roll_range"), 5);
    loadOne(range, get);
    QCOMPARE(child<QLabel>("m_LabFDrollRangerange")->text(), QStringLiteral("(0~%1)").arg(rollMax));
    auto *defaults = m_page->findChild<QPushButton *>(button);
    QVERIFY(defaults->isVisible());
    defaults->click();
    const QList<int> shown{child<QSpinBox>("m_SpinbFDpictureQuality")->value(), child<QSpinBox>("m_SpinbFDpitchRange")->value(),
                           child<QSpinBox>("m_SpinbFDrollRange")->value(), child<QSpinBox>("m_SpinbFDyawRange")->value()};
    QCOMPARE(shown, expected);
    // nothing reaches the record before a save
    QCOMPARE(m_page->values().value(QStringLiteral("CH1")).value(QStringLiteral("roll_range")).toInt(), 5);
    QCOMPARE(FDTest::sentChannel(save()).value(QLatin1String("roll_range")).toInt(), expected.at(2));
}

void tst_KtSetupFDWidget::setBody_data()
{
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QJsonObject>("sent");
    const QJsonObject ends = FDTest::line(10, 20, 30, 40);
    // The corners run in order around the square. The bow-tie further down uses the same four
    // points in another order, 1 (0,0), 2 (100,100), 3 (100,0), 4 (0,100), so that side 1-2
    // crosses side 3-4 at (50,50).
    const QJsonObject square = FDTest::rect({0, 0, 100, 0, 100, 100, 0, 100});
    QTest::newRow("convex area as stored") << FDTest::rule("Rect", square, ends) << FDTest::rule("Rect", square, ends);
    // The rule kind is a line here, so the crossed area is not the one in use. It must still go
    // out as zeros, while the line keeps its ends.
    QTest::newRow("bow-tie as zeros, the line as stored")
        << FDTest::rule("Line", FDTest::rect({0, 0, 100, 100, 100, 0, 0, 100}), ends)
        << FDTest::rule("Line", FDTest::rect({}), ends);
    QJsonObject bare = FDTest::rule("Rect", square, ends);
    bare.remove(QStringLiteral("rule_rect"));
    QTest::newRow("no area gains an empty one") << bare << FDTest::rule("Rect", FDTest::rect({}), ends);
}

void tst_KtSetupFDWidget::setBody()
{
    QFETCH(QJsonObject, stored);
    QFETCH(QJsonObject, sent);
    loadOne(FDTest::rangeChannel(), FDTest::getChannel(stored));
    const QJsonObject body = save();
    QCOMPARE(body.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("page_type")).toString(),
             QStringLiteral("ChannelConfig"));
    QCOMPARE(FDTest::sentRule(body), sent);
    // Corrections go into the body only. The page's record keeps the crossed area, or the lack of
    // one, so the operator still sees what was stored.
    QCOMPARE(storedRule(), stored);
    // every item the page knows goes back with its JSON type; others stay home
    QJsonObject expected = FDTest::getChannel(sent);
    expected.remove(QStringLiteral("other"));
    // Comparing whole objects also catches a number sent as a string, since 45 and "45" are
    // different JSON values.
    QCOMPARE(FDTest::sentChannel(body), expected);
}

void tst_KtSetupFDWidget::keyNotOfferedKeepsItsValue()
{
    QJsonObject range = FDTest::rangeChannel();
    range.remove(QStringLiteral("snap_num"));
    range.remove(QStringLiteral("snap_frequency"));
    load(FDTest::rangeReply({{QStringLiteral("CH1"), FDTest::rangeChannel()}, {QStringLiteral("CH2"), range}}),
         FDTest::getReply({{QStringLiteral("CH1"), FDTest::getChannel()}, {QStringLiteral("CH2"), FDTest::getChannel()}}));
    // Both rows are hidden in the "OptimalMode" of this channel, yet their values are expected in
    // the body. Whether an item is stored depends on its being offered, not on its being visible.
    child<QSpinBox>("m_SpinbFDsnapFrequency")->setValue(50);
    auto *snapNum = child<QComboBox>("m_CombFDsnapNum");
    snapNum->setCurrentText(QStringLiteral("1"));
    // setCurrentText does nothing for a text that is not in the list. Without this check a missing
    // "1" would surface only as a puzzling failure further down.
    QCOMPARE(snapNum->currentText(), QStringLiteral("1"));

    // CH2 holds snap number and frequency but does not offer them: the
    // controls still show CH1's values, which CH2 must not get
    m_page->currentFDChannelChange(QStringLiteral("CH2"));
    const QJsonObject body = save();
    QCOMPARE(FDTest::sentChannel(body, QStringLiteral("CH2")).value(QLatin1String("snap_num")).toString(), QStringLiteral("3"));
    QCOMPARE(FDTest::sentChannel(body, QStringLiteral("CH2")).value(QLatin1String("snap_frequency")).toInt(), 5);
    // The save was pressed on CH2, so CH1's edits can have reached the body only through the
    // channel change, which stored the form on leaving.
    QCOMPARE(FDTest::sentChannel(body).value(QLatin1String("snap_num")).toString(), QStringLiteral("1"));
    QCOMPARE(FDTest::sentChannel(body).value(QLatin1String("snap_frequency")).toInt(), 50);
}

void tst_KtSetupFDWidget::channelsReasonAndRefresh()
{
    // The channels are put in out of order, and two of them fail in different ways: CH3 has a
    // reason in the Range reply and is not listed at all, while CH2 has one in the Get reply and
    // is listed without a record.
    const QJsonObject range = FDTest::rangeReply({{QStringLiteral("CH2"), FDTest::rangeChannel()},
                                                  {QStringLiteral("CH10"), FDTest::rangeChannel()},
                                                  {QStringLiteral("CH3"), QJsonObject{{QStringLiteral("reason"), 1}}},
                                                  {QStringLiteral("CH1"), FDTest::rangeChannel()}});
    const QJsonObject get = FDTest::getReply({{QStringLiteral("CH1"), FDTest::getChannel()},
                                              {QStringLiteral("CH2"), QJsonObject{{QStringLiteral("reason"), 2}}},
                                              {QStringLiteral("CH10"), FDTest::getChannel()}});
    QSignalSpy changes(m_page, &ktSetupFDWidget::channelChange);
    load(range, get);
    auto *channels = child<QComboBox>("m_CombFDchannel");
    QStringList listed;
    for (int i = 0; i < channels->count(); ++i)
        listed << channels->itemText(i);
    // The list goes by channel number, whereas the record map goes by text. With CH1, CH2 and CH10
    // the text order would put CH10 before CH2.
    QCOMPARE(listed, (QStringList{"CH1", "CH2", "CH10"}));
    QCOMPARE(m_page->values().keys(), (QStringList{"CH1", "CH10"}));
    QCOMPARE(changes.takeFirst().at(0).toString(), QStringLiteral("CH1"));

    // the unread channel shows defaults, saves nothing and is not sent
    m_page->currentFDChannelChange(QStringLiteral("CH2"));
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnFDenable")->getStatus());
    int emitted = -1;
    save(&emitted);
    // With no record to store into, the save ends quietly: no request and no notice. The body
    // holds just the two channels that were read.
    QCOMPARE(emitted, 0);
    QVERIFY(notice().isEmpty());
    QCOMPARE(m_page->buildSetBody().value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().keys(),
             (QStringList{"CH1", "CH10"}));

    // the channel chosen survives a refresh
    load(range, get);
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH2"));
    QCOMPARE(channels->currentText(), QStringLiteral("CH2"));
}

void tst_KtSetupFDWidget::ruleMissingFromGet()
{
    QJsonObject get = FDTest::getChannel();
    get.remove(QStringLiteral("rule_info"));
    loadOne(FDTest::rangeChannel(), get);
    // Without a stored rule the form shows the first options offered, an area over the full
    // screen. These are display defaults and must not turn into a rule of the channel.
    QCOMPARE(child<QComboBox>("m_CombFDruleKind")->currentText(), LanguageTable::text(1622));
    QVERIFY(child<QComboBox>("m_CombFDdetectionRange")->isVisible());
    QCOMPARE(child<QComboBox>("m_CombFDdetectionRange")->currentText(), LanguageTable::text(1624));
    QVERIFY(!child<QComboBox>("m_CombFDruleType")->isVisible());
    // hovering over the picture gives the channel no rule
    for (int x = 10; x < 200; x += 10)
        move(QPoint(x, x / 2), Qt::NoButton);
    QVERIFY(!m_page->values().value(QStringLiteral("CH1")).contains(QStringLiteral("rule_info")));
    // Saving leaves the key out altogether. Sending the defaults on show would give the device a
    // rule that it never reported.
    QVERIFY(!FDTest::sentChannel(save()).contains(QLatin1String("rule_info")));
}

void tst_KtSetupFDWidget::hints_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("hint");
    QTest::newRow("no channel offers face detection") << false << 1147;
    QTest::newRow("a request failed") << true << 378;
}

void tst_KtSetupFDWidget::hints()
{
    QFETCH(bool, failure);
    QFETCH(int, hint);
    QSignalSpy changes(m_page, &ktSetupFDWidget::channelChange);
    if (failure) {
        // A full load comes first, so the controls are on screen and the failure has something to
        // hide.
        loadOne(FDTest::rangeChannel(), FDTest::getChannel());
        m_page->showFailureHint();
    } else {
        // The Range reply decides which channels exist: a record in the Get reply alone does not
        // list CH1, and no channel change is announced.
        load(FDTest::rangeReply({}), FDTest::getReply({{QStringLiteral("CH1"), FDTest::getChannel()}}));
        QCOMPARE(changes.count(), 0);
    }
    auto *label = child<QLabel>("m_LabFDResHint");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageTable::text(hint));
    QVERIFY(child<QPushButton>("m_BtnFDrefresh")->isVisible());
    for (const char *hidden : {"m_BtnFDsave", "m_CombFDchannel", "m_BtnFDenable", "m_SpinbFDminPixel", "m_LabFDminPixelRange"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    // Refreshing is the way out of both hints, so the button has to work as well as be visible.
    QSignalSpy refresh(m_page, &ktSetupFDWidget::refreshFDReq);
    child<QPushButton>("m_BtnFDrefresh")->click();
    QCOMPARE(refresh.count(), 1);
}

void tst_KtSetupFDWidget::switchGreysTheOptions()
{
    QJsonObject get = FDTest::getChannel();
    get.insert(QStringLiteral("switch"), false);
    loadOne(FDTest::rangeChannel(), get);
    for (const char *greyed : {"m_CombFDsnapMode", "m_CombFDruleKind", "m_SpinbFDminPixel", "m_BtnFDdynamic"})
        QVERIFY2(!child<QWidget>(greyed)->isEnabled(), greyed);
    // These stay usable while detection is off; otherwise the operator could neither switch it on
    // again nor save that it is off.
    for (const char *usable : {"m_CombFDchannel", "m_BtnFDenable", "m_BtnFDsave", "m_BtnFDrefresh"})
        QVERIFY2(child<QWidget>(usable)->isEnabled(), usable);
    // The options come back as soon as the button changes, without a save or a new load.
    child<KTAlarmConfigBtn>("m_BtnFDenable")->setStatus(true);
    QVERIFY(child<QWidget>("m_CombFDsnapMode")->isEnabled());
    QVERIFY(child<QWidget>("m_BtnFDdynamic")->isEnabled());
    QCOMPARE(FDTest::sentChannel(save()).value(QLatin1String("switch")).toBool(), true);
}

void tst_KtSetupFDWidget::fourClicksPlaceTheArea_data()
{
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<QJsonObject>("stored");
    QTest::addColumn<QJsonObject>("sent");
    QTest::addColumn<bool>("warning");
    // 320 x 240 pixels over 1000 x 1000 device units
    QTest::newRow("convex") << QList<QPoint>{{100, 50}, {200, 50}, {200, 150}, {100, 150}}
                            << FDTest::rect({312, 208, 625, 208, 625, 625, 312, 625})
                            << FDTest::rect({312, 208, 625, 208, 625, 625, 312, 625}) << false;
    // The second and third clicks are swapped against the convex row, so two sides cross. The
    // record keeps the corners in click order, but the device gets zeros and the operator a
    // warning.
    QTest::newRow("bow-tie") << QList<QPoint>{{100, 50}, {200, 150}, {200, 50}, {100, 150}}
                             << FDTest::rect({312, 208, 625, 625, 625, 208, 312, 625}) << FDTest::rect({}) << true;
}

void tst_KtSetupFDWidget::fourClicksPlaceTheArea()
{
    QFETCH(QList<QPoint>, clicks);
    QFETCH(QJsonObject, stored);
    QFETCH(QJsonObject, sent);
    QFETCH(bool, warning);

    loadOne(FDTest::rangeChannel(), FDTest::getChannel());
    for (const QPoint &p : clicks)
        click(p);
    // A dragMode of -1 means that nothing is being placed or dragged. The fourth click ends the
    // placing by itself; no closing click on the first corner is needed.
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(), stored);
    // The page is painted before ruleComplete and the warning are looked at, so both belong to the
    // finished area.
    const QImage shown = m_page->grab().toImage();
    QVERIFY(m_page->canvas().ruleComplete);

    // the warning stands in the band above the picture
    const QPoint origin = m_page->canvas().pictureOrigin;
    // Counts dark pixels in the 30 rows above the picture, over its full width. Any at all means
    // that warning text is there, so the check does not depend on font or wording.
    int dark = 0;
    for (int y = origin.y() - 30; y < origin.y(); ++y) {
        for (int x = origin.x(); x < origin.x() + 320; ++x)
            dark += qGray(shown.pixel(x, y)) < 60 ? 1 : 0;
    }
    QCOMPARE(dark > 0, warning);

    const QJsonObject rule = FDTest::sentRule(save());
    QCOMPARE(rule.value(QLatin1String("rule_rect")).toObject(), sent);
    QCOMPARE(rule.value(QLatin1String("rule_kind")).toString(), QStringLiteral("Rect"));
    // the form keeps what was drawn
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(), stored);
}

void tst_KtSetupFDWidget::areaEditing_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QJsonObject>("stored");
    // corners at pixels (32, 24), (160, 24), (160, 120), (32, 120)
    QTest::newRow("corner 3 dragged") << QPoint(160, 120) << QPoint(200, 180)
                                      << FDTest::rect({100, 100, 500, 100, 625, 750, 100, 500});
    // The move is 32 pixels to the left, which is 32 * 1000 / 320 = 100 units and brings the left
    // corners from 100 to exactly 0. The next row goes 36 pixels, about 112 units; the area then
    // stays where it was and is not pushed against the edge.
    QTest::newRow("moved onto the left edge") << QPoint(100, 80) << QPoint(68, 80)
                                              << FDTest::rect({0, 100, 400, 100, 400, 500, 0, 500});
    QTest::newRow("moved past the left edge refused") << QPoint(100, 80) << QPoint(64, 80)
                                                      << FDTest::rect({100, 100, 500, 100, 500, 500, 100, 500});
}

void tst_KtSetupFDWidget::areaEditing()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QJsonObject, stored);
    const QJsonObject area = FDTest::rect({100, 100, 500, 100, 500, 500, 100, 500});
    loadOne(FDTest::rangeChannel(), FDTest::getChannel(FDTest::rule("Rect", area, FDTest::line(0, 0, 0, 0))));
    // The point lies 8 and 6 pixels in from corner 1 at (32, 24), inside the select box. The area
    // has to be selected before the drags that follow.
    click(QPoint(40, 30));
    QVERIFY(m_page->canvas().ruleSelected);
    press(from);
    move(to);
    release(to);
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(), stored);
}

void tst_KtSetupFDWidget::placementGoesOnAcrossAKindChange()
{
    loadOne(FDTest::rangeChannel(), FDTest::getChannel());
    click(QPoint(100, 50));
    click(QPoint(200, 50));
    // The kind changes with two of four corners placed. The clicks after it still belong to the
    // area, so the line ends stay at zero and the placing is not left half done.
    chooseKind(LanguageTable::text(1623));
    click(QPoint(200, 150));
    click(QPoint(100, 150));
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(),
             FDTest::rect({312, 208, 625, 208, 625, 625, 312, 625}));
    QCOMPARE(storedRule().value(QLatin1String("rule_line")).toObject(), FDTest::line(0, 0, 0, 0));
}

void tst_KtSetupFDWidget::fullScreenIgnoresTheArea()
{
    QJsonObject ruleObject = FDTest::rule("Rect", FDTest::rect({}), FDTest::line(0, 0, 0, 0));
    ruleObject.insert(QStringLiteral("detection_range"), QStringLiteral("FullScreen"));
    loadOne(FDTest::rangeChannel(), FDTest::getChannel(ruleObject));
    click(QPoint(100, 50));
    // With a customised range this click would have begun placing an area and left dragMode at
    // another value. The whole rule is then compared, to show that nothing in it was touched.
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRule(), ruleObject);

    // a drawn area is not painted while the whole picture is chosen
    ruleObject.insert(QStringLiteral("rule_rect"), FDTest::rect({0, 500, 1000, 500, 1000, 1000, 0, 1000}));
    loadOne(FDTest::rangeChannel(), FDTest::getChannel(ruleObject));
    // the top edge runs along y = 120, blended into the rows either side
    auto edgeYellow = [this] {
        const QImage shown = m_page->grab().toImage();
        const QPoint edge = m_page->canvas().pictureOrigin + QPoint(100, 120);
        const QRgb upper = shown.pixel(edge - QPoint(0, 1));
        const QRgb lower = shown.pixel(edge);
        return qBlue(upper) < qRed(upper) - 50 || qBlue(lower) < qRed(lower) - 50;
    };
    QVERIFY(!edgeYellow());
    // Setting the text is enough for the area to be painted, without the textActivated that
    // chooseKind adds for the rule kind.
    child<QComboBox>("m_CombFDdetectionRange")->setCurrentText(LanguageTable::text(1061));
    QVERIFY(edgeYellow());
}

void tst_KtSetupFDWidget::lineDrawnAndSent_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QJsonObject>("stored");
    // End A comes from the press and end B from the release: (50, 60) gives 156 and 250, (250,
    // 180) gives 781 and 750, with fractions cut off.
    QTest::newRow("a drag draws from the press point") << QPoint(50, 60) << QPoint(250, 180)
                                                       << FDTest::line(156, 250, 781, 750);
    // The mouse moves 3 pixels each way between press and release. That counts as a click, and the
    // ends go back to zero instead of leaving a tiny line.
    QTest::newRow("a click leaves no line") << QPoint(50, 60) << QPoint(53, 63) << FDTest::line(0, 0, 0, 0);
}

void tst_KtSetupFDWidget::lineDrawnAndSent()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QJsonObject, stored);

    loadOne(FDTest::rangeChannel(), FDTest::getChannel());
    chooseKind(LanguageTable::text(1623));
    QVERIFY(child<QComboBox>("m_CombFDruleType")->isVisible());
    QCOMPARE(child<QComboBox>("m_CombFDruleType")->currentText(), QStringLiteral("A->B"));
    press(from);
    move(to);
    release(to);
    QCOMPARE(storedRule().value(QLatin1String("rule_line")).toObject(), stored);
    // Paint once more, so that isLineComplete() answers for the line just drawn or dropped.
    m_page->grab();
    QCOMPARE(m_page->isLineComplete(), stored != FDTest::line(0, 0, 0, 0));

    const QJsonObject rule = FDTest::sentRule(save());
    QCOMPARE(rule.value(QLatin1String("rule_kind")).toString(), QStringLiteral("Line"));
    QCOMPARE(rule.value(QLatin1String("rule_type")).toString(), QStringLiteral("A->B"));
    QCOMPARE(rule.value(QLatin1String("rule_line")).toObject(), stored);
    // "level" has no control here, but it must survive the editing and the save along with the
    // rest of the rule.
    QCOMPARE(rule.value(QLatin1String("level")).toInt(), 3);
}

void tst_KtSetupFDWidget::lineEditing_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QJsonObject>("stored");
    // end A at pixel (80, 120), end B at (240, 120)
    const QJsonObject drawn = FDTest::line(250, 500, 750, 500);
    QTest::newRow("unselected: an end does not move") << false << QPoint(80, 120) << QPoint(60, 70) << drawn;
    QTest::newRow("end A dragged") << true << QPoint(80, 120) << QPoint(60, 70) << FDTest::line(187, 291, 750, 500);
    // End A lands on end B, which would leave a line without length or direction. It is set one
    // unit off on both axes instead, at (751, 501) against (750, 500).
    QTest::newRow("end A onto end B stays apart") << true << QPoint(84, 124) << QPoint(240, 120)
                                                  << FDTest::line(751, 501, 750, 500);
    QTest::newRow("end B dragged") << true << QPoint(240, 120) << QPoint(300, 200) << FDTest::line(250, 500, 937, 833);
    // The press is 6 pixels below the line and still takes hold of it; the last row, at 8 pixels,
    // does not. The 20 by 10 pixels of movement become 62 and 41 units, added to both ends, so
    // length and slope stay the same.
    QTest::newRow("whole line moved from beside it") << true << QPoint(160, 126) << QPoint(180, 136)
                                                     << FDTest::line(312, 541, 812, 541);
    // 100 pixels are 312 units, which would put end B at 1062, beyond 1000, so the whole move is
    // dropped. The 80 pixels of the next row are 250 units and bring end B to exactly 1000, which
    // is allowed.
    QTest::newRow("move past the border refused") << true << QPoint(160, 120) << QPoint(260, 120) << drawn;
    QTest::newRow("move onto the border allowed") << true << QPoint(160, 120) << QPoint(240, 120)
                                                  << FDTest::line(500, 500, 1000, 500);
    QTest::newRow("press beyond the band") << true << QPoint(160, 128) << QPoint(180, 140) << drawn;
}

void tst_KtSetupFDWidget::lineEditing()
{
    QFETCH(bool, select);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QJsonObject, stored);

    loadOne(FDTest::rangeChannel(), FDTest::getChannel(FDTest::rule("Line", FDTest::rect({}), FDTest::line(250, 500, 750, 500))));
    m_page->grab();
    QVERIFY(m_page->isLineComplete());
    // the select box reaches from end A toward the picture centre
    QCOMPARE(m_page->lineBox(), QRect(80, 120 - 17, 17, 17));
    if (select) {
        // This point is in the box and 10 pixels above the line, so the click selects and does not
        // start a move.
        click(QPoint(88, 110));
        QVERIFY(m_page->isLineSelected());
    }
    press(from);
    move(to);
    release(to);
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRule().value(QLatin1String("rule_line")).toObject(), stored);
    if (select) {
        // a second press in the box deselects
        click(m_page->lineBox().center());
        QVERIFY(!m_page->isLineSelected());
    }
}

void tst_KtSetupFDWidget::arrowFollowsTheRuleType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("below");
    // a flat line: side B stands above it, side A below
    QTest::newRow("towards B") << "A->B" << 1 << 0;
    QTest::newRow("towards A") << "B->A" << 0 << 1;
    QTest::newRow("both ways draws none") << "A<-->B" << 0 << 0;
}

void tst_KtSetupFDWidget::arrowFollowsTheRuleType()
{
    QFETCH(QString, type);
    QFETCH(int, above);
    QFETCH(int, below);
    loadOne(FDTest::rangeChannel(),
            FDTest::getChannel(FDTest::rule("Line", FDTest::rect({}), FDTest::line(250, 500, 750, 500), type)));
    const QImage shown = m_page->grab().toImage();
    const QPoint origin = m_page->canvas().pictureOrigin;
    int arrowAbove = 0;
    int arrowBelow = 0;
    // the shaft starts on the line at y = 120
    for (int y = 60; y < 180; ++y) {
        // The arrow stands at the middle of the line, x = 160, so 20 columns either side are
        // enough. Rows 115 to 125 are not counted, which keeps the line itself and the foot of the
        // shaft out of both sums.
        for (int x = 140; x < 180; ++x) {
            if (!FDTest::arrowColoured(shown.pixel(origin + QPoint(x, y))))
                continue;
            if (y < 115)
                ++arrowAbove;
            else if (y > 125)
                ++arrowBelow;
        }
    }
    QCOMPARE(arrowAbove > 0 ? 1 : 0, above);
    QCOMPARE(arrowBelow > 0 ? 1 : 0, below);
}

void tst_KtSetupFDWidget::sidePoints_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QPoint>("sideA");
    QTest::addColumn<QPoint>("sideB");
    // The side points lie 30 pixels from the middle of the line, at right angles to it. For
    // vertical and horizontal lines the sides are fixed whichever way the line was drawn: A is
    // left or below, B right or above.
    QTest::newRow("vertical, drawn down") << QPoint(100, 50) << QPoint(100, 150) << QPoint(70, 100) << QPoint(130, 100);
    QTest::newRow("vertical, drawn up") << QPoint(100, 150) << QPoint(100, 50) << QPoint(70, 100) << QPoint(130, 100);
    QTest::newRow("horizontal, drawn right") << QPoint(50, 100) << QPoint(150, 100) << QPoint(100, 130) << QPoint(100, 70);
    QTest::newRow("horizontal, drawn left") << QPoint(150, 100) << QPoint(50, 100) << QPoint(100, 130) << QPoint(100, 70);
    // On a slanted line the sides do depend on the drawing direction: swapping the ends swaps A
    // and B, as the next row shows. Here the middle is (50, 50) and the step on each axis 30 /
    // 1.414 = 21.2, giving 71.2 and 28.8, cut to 71 and 28.
    QTest::newRow("slanted, from its upper end") << QPoint(0, 0) << QPoint(100, 100) << QPoint(71, 28) << QPoint(28, 71);
    QTest::newRow("slanted, from its lower end") << QPoint(100, 100) << QPoint(0, 0) << QPoint(28, 71) << QPoint(71, 28);
    // -16.2 truncates toward zero
    QTest::newRow("near the corner") << QPoint(0, 10) << QPoint(10, 0) << QPoint(-16, -16) << QPoint(26, 26);
    // The middle in y is 2.5 and becomes 2, while the step of 30 goes wholly into x: 1 - 30 = -29
    // and 1 + 30 = 31.
    QTest::newRow("odd midpoint halves truncate") << QPoint(1, 1) << QPoint(1, 4) << QPoint(-29, 2) << QPoint(31, 2);
}

void tst_KtSetupFDWidget::sidePoints()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QPoint, sideA);
    QFETCH(QPoint, sideB);
    QPoint pa;
    QPoint pb;
    RuleLine::sidePoints(a, b, pa, pb);
    QCOMPARE(pa, sideA);
    QCOMPARE(pb, sideB);
}

void tst_KtSetupFDWidget::badgePlacement_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QRect>("badge");
    QTest::addColumn<QPoint>("text");
    // a 320 x 240 picture; the badge stands beside the select box, away from end A
    QTest::newRow("top left") << QPoint(10, 10) << QRect(27, 10, 16, 16) << QPoint(31, 24);
    QTest::newRow("top right") << QPoint(300, 10) << QRect(267, 10, 16, 16) << QPoint(270, 24);
    QTest::newRow("bottom left") << QPoint(10, 230) << QRect(27, 214, 16, 16) << QPoint(31, 227);
    QTest::newRow("bottom right") << QPoint(300, 230) << QRect(267, 214, 16, 16) << QPoint(270, 227);
    // A point exactly on the centre is treated like the bottom right quarter: 160 - 33 = 127 and
    // 120 - 16 = 104. The text offset inside the badge depends on the quarter too, (3, 13) here
    // against (4, 14) at the top left.
    QTest::newRow("at the centre counts as right and below") << QPoint(160, 120) << QRect(127, 104, 16, 16)
                                                             << QPoint(130, 117);
}

void tst_KtSetupFDWidget::badgePlacement()
{
    QFETCH(QPoint, a);
    QFETCH(QRect, badge);
    QFETCH(QPoint, text);
    const QSize picture(320, 240);
    QCOMPARE(RuleLine::badgeSquare(a, picture), badge);
    QCOMPARE(RuleLine::badgeTextOrigin(a, picture), text);
    // the badge lies beside the select box, never over it
    QVERIFY(!RuleCanvas::selectBoxAt(a, picture).intersects(badge));
}

void tst_KtSetupFDWidget::unusableRangesIgnoreTheMouse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rectMax");
    QTest::addColumn<int>("lineMax");
    // A maximum of zero or less cannot be used to convert between pixels and units, so the page
    // must take no mouse input for that kind. The other kind keeps a good range, to show that each
    // one goes by its own.
    QTest::newRow("area without a range") << "Rect" << 0 << 1000;
    QTest::newRow("area with a negative range") << "Rect" << -5 << 1000;
    QTest::newRow("line without a range") << "Line" << 1000 << 0;
}

void tst_KtSetupFDWidget::unusableRangesIgnoreTheMouse()
{
    QFETCH(QString, kind);
    QFETCH(int, rectMax);
    QFETCH(int, lineMax);
    const QJsonObject ruleObject = FDTest::rule(kind, FDTest::rect({}), FDTest::line(0, 0, 0, 0));
    loadOne(FDTest::rangeChannel(rectMax, lineMax), FDTest::getChannel(ruleObject));
    // Four drags at different places would be enough to place all corners of an area or to draw a
    // line, if the page accepted the input.
    for (int i = 0; i < 4; ++i) {
        press(QPoint(100 + 40 * i, 50 + 30 * i));
        move(QPoint(130 + 40 * i, 80 + 30 * i));
        release(QPoint(130 + 40 * i, 80 + 30 * i));
    }
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRule(), ruleObject);
    const QImage shown = m_page->grab().toImage();
    // The page must still paint with such a range. The point (300, 200) is clear of all the drags,
    // which end at (250, 170), so it shows the plain grey ground.
    QCOMPARE(QColor(shown.pixel(m_page->canvas().pictureOrigin + QPoint(300, 200))), QColor(Qt::gray));
}

void tst_KtSetupFDWidget::largeRangesConvertWhole()
{
    // pixel times range overflows 32 bits here
    const int big = 10000000;
    loadOne(FDTest::rangeChannel(big, big), FDTest::getChannel());
    for (const QPoint &p : {QPoint(100, 50), QPoint(200, 50), QPoint(200, 150), QPoint(100, 150)})
        click(p);
    QCOMPARE(storedRule().value(QLatin1String("rule_rect")).toObject(),
             FDTest::rect({3125000, 2083333, 6250000, 2083333, 6250000, 6250000, 3125000, 6250000}));

    chooseKind(LanguageTable::text(1623));
    press(QPoint(50, 60));
    // It is x = 250 that passes the limit: 250 * 10000000 is 2500000000, above the 2147483647 of a
    // signed 32-bit integer. The area clicks reach only 200 * 10000000, which still fits, so a
    // shorter drag would no longer test this.
    move(QPoint(250, 180));
    release(QPoint(250, 180));
    QCOMPARE(storedRule().value(QLatin1String("rule_line")).toObject(), FDTest::line(1562500, 2500000, 7812500, 7500000));
    m_page->grab();
    // end A painted where it was drawn
    QCOMPARE(m_page->lineBox(), QRect(50, 60, 17, 17));
}

QTEST_MAIN(tst_KtSetupFDWidget)
#include "tst_ktsetupfdwidget.moc"
