// The heat-map page of the AI set-up tab: its rows follow the Range reply,
// its rule quadrilateral is drawn with the mouse over the channel picture,
// and the Set body carries every channel with the rule as the device must
// get it.

#include "ai/rules/ktsetuphmwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Text that fails to parse gives an empty object here, not an error, so a slip in one of the JSON
// fixtures below shows up as missing channels or members in a test.
QJsonObject hmJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// One channel of a Range reply. The two maxima are the device coordinate range of the rule, which
// the page scales to picture pixels. Just x1 and y1 carry limits here, and the tests expect them
// to hold for all four corners.
QByteArray hmRangeChannel(int maxX, int maxY)
{
    return QByteArray(R"({"items":{"switch":{},"rule_info":{"items":{"rule_number1":{"items":{"rule_switch":{},
        "rule_rect":{"items":{"x1":{"min":0,"max":)") + QByteArray::number(maxX) + R"(},"y1":{"min":0,"max":)"
        + QByteArray::number(maxY) + "}}}}}}}}}";
}

// Lists the channels as CH2, CH10, CH1 on purpose. QJsonObject sorts its keys as text (CH1, CH10,
// CH2), so neither the order here nor the sorted one matches the numeric order the combo box must
// show.
QByteArray hmRange(int maxX = 1000, int maxY = 1000)
{
    const QByteArray channel = hmRangeChannel(maxX, maxY);
    return R"({"data":{"channel_info":{"items":{"CH2":)" + channel + R"(,"CH10":)" + channel + R"(,"CH1":)" + channel
        + "}}}}";
}

// Takes x1, y1, x2, y2 and so on up to y4. QList::value() gives 0 past the end, so hmRect({}) is
// the rectangle with eight zeros that stands for "no rule".
QByteArray hmRect(const QList<int> &values)
{
    QByteArray rect = "{";
    for (int k = 0; k < 4; ++k) {
        rect += (k ? "," : "") + QByteArray("\"x") + QByteArray::number(k + 1) + "\":" + QByteArray::number(values.value(2 * k))
            + ",\"y" + QByteArray::number(k + 1) + "\":" + QByteArray::number(values.value(2 * k + 1));
    }
    return rect + "}";
}

// The three channels differ on purpose: CH1 has a full rule plus a key the page drops and a level
// it has to preserve, CH2 is switched off with a zero rule, and CH10 has no rule_info at all.
QByteArray hmGet(const QByteArray &ch1Rect, bool ch1Switch = true)
{
    return R"({"data":{"channel_info":{"CH1":{"switch":)" + QByteArray(ch1Switch ? "true" : "false")
        + R"(,"unknown":5,"rule_info":{"rule_number1":{"rule_switch":true,"level":3,"rule_rect":)" + ch1Rect
        + R"(}}},"CH2":{"switch":false,"rule_info":{"rule_number1":{"rule_switch":false,"rule_rect":)"
        + hmRect({}) + R"(}}},"CH10":{"switch":true}}}})";
}

// Covers 0 to 100 device units on both axes. With a range of 1000 on the 320 by 240 placeholder
// that is pixels 0 to 32 across and 0 to 24 down, the top left corner of the picture.
const QByteArray hmSquare = hmRect({0, 0, 100, 0, 100, 100, 0, 100});

QJsonObject hmSent(const QJsonObject &body, const QString &channel)
{
    return body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().value(channel).toObject();
}

QJsonObject hmSentRule(const QJsonObject &body, const QString &channel)
{
    return hmSent(body, channel).value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject();
}

} // namespace

// Drives a real, shown page: replies go in through load(), mouse events are sent in picture
// pixels, and results are read from the page's stored values, its canvas state, grabbed images and
// the Set body. Each test function and data row gets a new page, so no selection or channel
// carries over.
class tst_KtSetupHMWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void channelsAndRefresh();
    void setBody_data();
    void setBody();
    void enableSwitchGreysTheRule();
    void ruleMissingFromGet();
    void fourClicksPlaceTheRule();
    void selectMoveAndDelete();
    void unusableRangeIgnoresTheMouse_data();
    void unusableRangeIgnoresTheMouse();
    void hints_data();
    void hints();
    void pictureAndButtons();
    void emptyReplies();

private:
    // findChild() returns null for an unknown object name and the callers mostly dereference the
    // result at once, so renaming a widget in the page has to be matched here.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QByteArray &range, const QByteArray &get, const QString &channel = QString());
    // The page position of picture pixel p, as the last paint placed it.
    QPoint at(QPoint p);
    void press(QPoint pixel);
    void release(QPoint pixel);
    void click(QPoint pixel);
    void hover(QPoint pixel);
    QJsonObject storedRect(const QString &channel = QStringLiteral("CH1")) const;
    QJsonObject save();

    // Has no parent, so the fixture owns it: init() creates it and cleanup() deletes it.
    ktSetupHMWidget *m_page = nullptr;
};

void tst_KtSetupHMWidget::initTestCase()
{
    // The language file is found through an environment variable that must name the source root.
    // The check on one text stops the run here when the table did not load, since hints() compares
    // against texts from it.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1613).isEmpty());
}

void tst_KtSetupHMWidget::init()
{
    m_page = new ktSetupHMWidget;
    m_page->resize(900, 560);
    m_page->show();
    // The page has to be really on screen, because several tests ask isVisible(), which is false
    // for children of a window that is not shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_KtSetupHMWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Plays one full refresh in order: old records dropped, ranges, values, then the form, which needs
// both. With the default empty channel the page picks for itself: the current channel if still
// offered, otherwise the first.
void tst_KtSetupHMWidget::load(const QByteArray &range, const QByteArray &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(hmJson(range));
    m_page->parseGetReply(hmJson(get));
    m_page->fillForm(channel);
}

QPoint tst_KtSetupHMWidget::at(QPoint p)
{
    // grab() renders the page now, so pictureOrigin belongs to the present layout and picture, not
    // to an earlier paint.
    m_page->grab();
    return m_page->canvas().pictureOrigin + p;
}

// The event goes straight to the page with sendEvent(), which returns after it has been handled,
// so a test can check the state on the next line without running the event loop.
void tst_KtSetupHMWidget::press(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseButtonPress, at(pixel), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupHMWidget::release(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at(pixel), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupHMWidget::click(QPoint pixel)
{
    press(pixel);
    release(pixel);
}

// Reports no held button, also when used in the middle of a drag, so the page has to follow a drag
// from its own dragMode and not from the event's buttons.
void tst_KtSetupHMWidget::hover(QPoint pixel)
{
    QMouseEvent event(QEvent::MouseMove, at(pixel), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

// The page keeps the rule directly under rule_info, while the replies and the Set body have a
// rule_number1 level in between; compare hmSentRule(). An unknown channel gives an empty object.
QJsonObject tst_KtSetupHMWidget::storedRect(const QString &channel) const
{
    return m_page->values().value(channel).value(QStringLiteral("rule_info")).toJsonObject().value(QLatin1String("rule_rect")).toObject();
}

// Clicks Save and builds the body just when the click emitted saveHMapReq exactly once. Otherwise
// the result is an empty object, which makes the callers' comparisons fail.
QJsonObject tst_KtSetupHMWidget::save()
{
    QSignalSpy saved(m_page, &ktSetupHMWidget::saveHMapReq);
    child<QPushButton>("m_BtnHMsave")->click();
    return saved.count() == 1 ? m_page->buildSetBody() : QJsonObject();
}

void tst_KtSetupHMWidget::channelsAndRefresh()
{
    QSignalSpy changes(m_page, &ktSetupHMWidget::channelChange);
    load(hmRange(), hmGet(hmSquare));
    auto *combo = child<QComboBox>("m_CombHMchannel");
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, (QStringList{"CH1", "CH2", "CH10"}));
    // Filling the combo box with three entries must announce one channel, not one for each entry
    // added.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.takeFirst().at(0).toString(), QStringLiteral("CH1"));

    // the channel chosen in the combo box survives a refresh
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QCOMPARE(changes.takeLast().at(0).toString(), QStringLiteral("CH2"));
    load(hmRange(), hmGet(hmSquare));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH2"));
    QCOMPARE(combo->currentText(), QStringLiteral("CH2"));
    // Off is CH2's value in the Get reply and CH1 is on, so this shows that the form was refilled
    // for CH2 and not just the combo text restored.
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnHMenable")->getStatus());

    // a device that no longer offers it shows the first channel
    load(R"({"data":{"channel_info":{"items":{"CH3":)" + hmRangeChannel(1000, 1000) + "}}}}", hmGet(hmSquare));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH3"));
}

void tst_KtSetupHMWidget::setBody_data()
{
    QTest::addColumn<QByteArray>("rect");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("convex: as drawn") << hmSquare << hmSquare;
    // Corners in the order (0, 0), (100, 100), (100, 0), (0, 100): sides 1-2 and 3-4 cut each
    // other at (50, 50), so the device gets zeros in place of the shape.
    QTest::newRow("crossed: eight zeros") << hmRect({0, 0, 100, 100, 100, 0, 0, 100}) << hmRect({});
    QTest::newRow("empty: eight zeros") << hmRect({}) << hmRect({});
    // Read as (10, 10) followed by three corners at (0, 0), which encloses no area, so eight zeros
    // are sent while the page still stores just the two members it was given.
    QTest::newRow("missing members read as 0") << QByteArray(R"({"x1":10,"y1":10})") << hmRect({});
}

void tst_KtSetupHMWidget::setBody()
{
    QFETCH(QByteArray, rect);
    QFETCH(QByteArray, sent);
    load(hmRange(), hmGet(rect));
    const QJsonObject body = save();
    QCOMPARE(body.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    const QJsonObject rule = hmSentRule(body, QStringLiteral("CH1"));
    QCOMPARE(rule.value(QLatin1String("rule_rect")).toObject(), hmJson(sent));
    // members this page never shows travel back unchanged; keys it does not
    // keep stay home
    QCOMPARE(rule.value(QLatin1String("level")).toInt(), 3);
    QCOMPARE(rule.value(QLatin1String("rule_switch")).toBool(), true);
    QVERIFY(!hmSent(body, QStringLiteral("CH1")).contains(QLatin1String("unknown")));
    // the page keeps the quadrilateral as drawn
    QCOMPARE(storedRect(), hmJson(rect));
    // every channel goes, also those never shown
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().keys(),
             (QStringList{"CH1", "CH10", "CH2"}));
}

void tst_KtSetupHMWidget::enableSwitchGreysTheRule()
{
    load(hmRange(), hmGet(hmSquare));
    auto *ruleNumber = child<QComboBox>("m_CombHMruleNumber");
    auto *ruleSwitch = child<KTAlarmConfigBtn>("m_BtnHMruleSwitch");
    QVERIFY(ruleNumber->isEnabled());
    QVERIFY(ruleSwitch->getStatus());
    QCOMPARE(ruleNumber->count(), 1);
    QCOMPARE(ruleNumber->itemText(0), QStringLiteral("1"));
    // Switching the channel off greys the rule controls but must leave their values alone: the
    // rule switch still reads on and is sent as on.
    child<KTAlarmConfigBtn>("m_BtnHMenable")->setStatus(false);
    QVERIFY(!ruleNumber->isEnabled());
    QVERIFY(!ruleSwitch->isEnabled());
    QVERIFY(ruleSwitch->getStatus());
    const QJsonObject body = save();
    // The default of true makes a missing "switch" member fail the check instead of passing as
    // off.
    QCOMPARE(hmSent(body, QStringLiteral("CH1")).value(QLatin1String("switch")).toBool(true), false);
    QCOMPARE(hmSentRule(body, QStringLiteral("CH1")).value(QLatin1String("rule_switch")).toBool(), true);
}

void tst_KtSetupHMWidget::ruleMissingFromGet()
{
    load(hmRange(), hmGet(hmSquare), QStringLiteral("CH10"));
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnHMruleSwitch")->isVisible());
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnHMruleSwitch")->getStatus());
    // the mouse passing over the picture gives the channel no empty rule
    hover(QPoint(50, 50));
    hover(QPoint(80, 90));
    // Compares the whole record, so an added rule_info, even one with zeros, would fail. CH10 came
    // with just its switch and has to leave the same way.
    QCOMPARE(hmSent(save(), QStringLiteral("CH10")), hmJson(R"({"switch":true})"));
}

void tst_KtSetupHMWidget::fourClicksPlaceTheRule()
{
    load(hmRange(), hmGet(hmRect({})));
    const QList<QPoint> clicks{QPoint(100, 50), QPoint(220, 50), QPoint(220, 170), QPoint(100, 170)};
    for (const QPoint &p : clicks) {
        click(p);
        // Moving on after a click must not drag the corner just placed. If the last one followed
        // to (105, 175), it would be stored as (328, 729) instead of (312, 708).
        hover(p + QPoint(5, 5));
    }
    QCOMPARE(m_page->canvas().dragMode, -1);
    // Pixels scale by 1000 / 320 across and 1000 / 240 down, with the fraction cut off: 100 gives
    // 312.5 and is stored as 312, 50 gives 208.33 and is stored as 208.
    QCOMPARE(storedRect(), hmJson(hmRect({312, 208, 687, 208, 687, 708, 312, 708})));
    m_page->grab();
    QVERIFY(m_page->canvas().ruleComplete);
    QVERIFY(!m_page->canvas().ruleSelected);
    const QJsonObject rule = hmSentRule(save(), QStringLiteral("CH1"));
    QCOMPARE(rule.value(QLatin1String("rule_rect")).toObject(), storedRect());
}

void tst_KtSetupHMWidget::selectMoveAndDelete()
{
    // pixels (0, 0) (32, 0) (32, 24) (0, 24) moved to (50, 50) and beyond
    load(hmRange(), hmGet(hmRect({200, 250, 500, 250, 500, 500, 200, 500})));
    m_page->grab();
    QVERIFY(m_page->canvas().ruleComplete);
    // corner 1 is at pixel (64, 60): its select box reaches toward the centre
    QCOMPARE(m_page->canvas().selectBox, QRect(64, 60, 17, 17));

    // Delete does nothing while the rule is not selected
    child<QPushButton>("m_BtnDelete")->click();
    QCOMPARE(storedRect().value(QLatin1String("x1")).toInt(), 200);

    // Inside the select box, which spans x 64 to 80 and y 60 to 76.
    click(QPoint(70, 66));
    QVERIFY(m_page->canvas().ruleSelected);
    // move the whole by (10, 5) pixels: (31, 20) device units
    press(QPoint(120, 100));
    QCOMPARE(m_page->canvas().dragMode, 5);
    hover(QPoint(130, 105));
    release(QPoint(130, 105));
    // 10 pixels are 31.25 units and 5 pixels are 20.83, both cut: 200 becomes 231 and 250 becomes
    // 270. Every corner shifts by the same amount, so the shape is kept.
    QCOMPARE(storedRect(), hmJson(hmRect({231, 270, 531, 270, 531, 520, 231, 520})));

    child<QPushButton>("m_BtnDelete")->click();
    QCOMPARE(storedRect(), hmJson(hmRect({})));
    QVERIFY(!m_page->canvas().ruleSelected);
    QVERIFY(!m_page->canvas().ruleComplete);
    // the next press starts a new rule
    press(QPoint(10, 10));
    QCOMPARE(m_page->canvas().dragMode, 0);
    // The first corner is stored on the press, before any release: 10 * 1000 / 320 is 31.25, cut
    // to 31.
    QCOMPARE(storedRect().value(QLatin1String("x1")).toInt(), 31);

    // Delete All clears whatever the selection
    release(QPoint(10, 10));
    child<QPushButton>("m_BtnDeleteAll")->click();
    QCOMPARE(storedRect(), hmJson(hmRect({})));
    // Deleting clears the rectangle and not the rule record, so members the page does not show,
    // such as level, still travel back with the next Set.
    QCOMPARE(RuleCanvas::ruleOf(m_page->values(), QStringLiteral("CH1")).value(QLatin1String("level")).toInt(), 3);
}

void tst_KtSetupHMWidget::unusableRangeIgnoresTheMouse_data()
{
    QTest::addColumn<int>("maxX");
    QTest::addColumn<int>("maxY");
    // Each row spoils one axis and leaves the other at 1000: a single unusable axis is enough to
    // switch off both drawing and the mouse.
    QTest::newRow("no x range") << 0 << 1000;
    QTest::newRow("negative y range") << 1000 << -1;
}

void tst_KtSetupHMWidget::unusableRangeIgnoresTheMouse()
{
    QFETCH(int, maxX);
    QFETCH(int, maxY);
    load(hmRange(maxX, maxY), hmGet(hmSquare));
    const QImage shown = m_page->grab().toImage();
    click(QPoint(10, 10));
    hover(QPoint(40, 40));
    QCOMPARE(m_page->canvas().dragMode, -1);
    // The rule from the device stays stored as it came, although it can be neither drawn nor
    // edited.
    QCOMPARE(storedRect(), hmJson(hmSquare));
    QVERIFY(!m_page->canvas().ruleComplete);
    // the picture alone: grey where the square's edge would run
    const QPoint edge = m_page->canvas().pictureOrigin + QPoint(5, 0);
    QCOMPARE(QColor(shown.pixel(edge)), QColor(Qt::gray));
}

void tst_KtSetupHMWidget::hints_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("hint");
    QTest::newRow("no channel offers the heat map") << false << 1147;
    QTest::newRow("a request failed") << true << 378;
}

void tst_KtSetupHMWidget::hints()
{
    QFETCH(bool, failure);
    QFETCH(int, hint);
    QSignalSpy changes(m_page, &ktSetupHMWidget::channelChange);
    if (failure) {
        // Loads a working page first, so the controls checked below have to be hidden by the
        // failure hint and were not just left hidden from the start.
        load(hmRange(), hmGet(hmSquare));
        m_page->showFailureHint();
    } else {
        load(R"({"data":{"channel_info":{"items":{}}}})", hmGet(hmSquare));
        // With no channel to show there is nothing to announce, so no channelChange may go out.
        QCOMPARE(changes.count(), 0);
    }
    auto *label = child<QLabel>("m_LabHMResHint");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageTable::text(hint));
    QVERIFY(child<QPushButton>("m_BtnHMrefresh")->isVisible());
    for (const char *hidden : {"m_BtnHMsave", "m_BtnDelete", "m_BtnDeleteAll"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    QVERIFY(!child<QComboBox>("m_CombHMchannel")->isVisible());
    QSignalSpy refresh(m_page, &ktSetupHMWidget::refreshHMReq);
    child<QPushButton>("m_BtnHMrefresh")->click();
    QCOMPARE(refresh.count(), 1);
}

void tst_KtSetupHMWidget::pictureAndButtons()
{
    load(hmRange(), hmGet(hmSquare));
    auto *remove = child<QPushButton>("m_BtnDelete");
    auto *removeAll = child<QPushButton>("m_BtnDeleteAll");
    for (const QSize size : {QSize(320, 240), QSize(400, 300)}) {
        QPixmap picture(size);
        picture.fill(Qt::darkGreen);
        m_page->setPicture(picture);
        // The buttons move when the layout is next worked out, so this waits on the event loop.
        // The expected y is the 30 pixels above the picture, its height and a gap of 6: 276 for
        // 240, 336 for 300.
        QTRY_COMPARE(remove->y(), size.height() + 36);
        m_page->grab();
        const QPoint origin = m_page->canvas().pictureOrigin;
        QCOMPARE(origin.y(), 30);
        // the two buttons stand centred under the picture
        const int left = remove->x() - origin.x();
        const int right = origin.x() + size.width() - (removeAll->x() + removeAll->width());
        // The two buttons and the space between them are 180 wide, which leaves 70 on the left for
        // a width of 320 and 110 for 400. The right side may differ by one pixel from rounding.
        QCOMPARE(left, (size.width() - 180) / 2);
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        const QImage shown = m_page->grab().toImage();
        // Sampled near the bottom right corner because the rule covers just the top left tenth of
        // each axis and would not hide the picture there.
        QCOMPARE(QColor(shown.pixel(origin + QPoint(size.width() - 10, size.height() - 10))), QColor(Qt::darkGreen));
    }
    // loading a channel puts the grey placeholder back
    m_page->currentChannelChange(QStringLiteral("CH2"));
    const QImage shown = m_page->grab().toImage();
    QCOMPARE(QColor(shown.pixel(m_page->canvas().pictureOrigin + QPoint(300, 200))), QColor(Qt::gray));
}

void tst_KtSetupHMWidget::emptyReplies()
{
    load(hmRange(), hmGet(hmSquare));
    m_page->parseRangeReply(QJsonObject());
    // A Range reply without data leaves the known ranges as they were, unlike the Get reply below,
    // which empties the values.
    QCOMPARE(m_page->ranges().keys(), (QStringList{"CH1", "CH10", "CH2"}));
    // Channels that carry just a reason give no record, and the records from the earlier load,
    // CH10 included, must be gone too.
    m_page->parseGetReply(hmJson(R"({"data":{"channel_info":{"CH1":{"reason":"x"},"CH2":{"reason":"y"}}}})"));
    QVERIFY(m_page->values().isEmpty());
    m_page->fillForm(QString());
    // Save still works with no records: the body keeps its version and page_type around an empty
    // channel_info.
    QCOMPARE(save(), hmJson(R"({"version":"1.0","data":{"page_type":"ChannelConfig","channel_info":{}}})"));
    // a press on the picture of a channel without a record changes nothing
    click(QPoint(20, 20));
    QVERIFY(m_page->values().isEmpty());
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(tst_KtSetupHMWidget)
#include "tst_ktsetuphmwidget.moc"
