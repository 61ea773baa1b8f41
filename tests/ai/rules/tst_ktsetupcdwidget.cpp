// The CD page of the AI set-up tab, which is also its QD page: its rows follow
// the Range reply, its eight-corner rule polygon is drawn with the mouse over
// the channel picture, and the Set body carries every channel with the
// polygon as the device must get it.

#include "ai/rules/ktsetupcdwidget.h"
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
#include <QSpinBox>
#include <QtTest>

namespace {

// Drives a real ktSetupCDWidget in a shown window and checks it from three sides: its controls,
// the drawing state in canvas(), and the data in values() and buildSetBody(). The builders below
// make Range and Get replies, load() passes them to the page, and the mouse helpers send events at
// positions counted from the picture's top left corner. Most expected coordinates come from a
// range of 1000 by 1000 laid over a picture of 320 by 240 pixels, cut to whole numbers. Every test
// and every data row gets a new page, so no polygon or selection carries over.
QJsonObject cdJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Describes one channel as a Range reply does. The maxima of x1 and y1 are the parameters because
// they set the scale between picture pixels and device units; the other corners are not described.
QByteArray cdRangeChannel(int maxX = 1000, int maxY = 1000)
{
    return QByteArray(R"({"items":{"switch":{},"iva_lines":{},"sensitivity":{"items":[1,2,3,4,5]},
        "min_pixel":{"min":10,"max":500},"max_pixel":{"min":20,"max":900},"max_detection_num":{"min":1,"max":30},
        "max_pro_time":{"min":0,"max":60},"detection_range":{"items":["FullScreen","Customize","Indoor"]},
        "future_item":{"min":0},
        "rule_info":{"items":{"rule_number1":{"items":{"rule_switch":{},
        "rule_rect":{"items":{"x1":{"min":0,"max":)")
        + QByteArray::number(maxX) + R"(},"y1":{"min":0,"max":)" + QByteArray::number(maxY) + "}}}}}}}}}";
}

// The channels are listed out of order on purpose. A JSON object would give them back as CH1,
// CH10, CH2, so the numeric order expected in channelsAndPicture() has to come from the page.
QByteArray cdRange(int maxX = 1000, int maxY = 1000)
{
    const QByteArray channel = cdRangeChannel(maxX, maxY);
    return R"({"data":{"channel_info":{"items":{"CH2":)" + channel + R"(,"CH10":)" + channel + R"(,"CH1":)" + channel
        + "}}}}";
}

// Takes x1, y1, x2, y2 and so on. QList::value() returns 0 past the end of the list, so an empty
// list gives sixteen zeros, the form in which the page stores and sends "no polygon".
QByteArray cdRect(const QList<int> &values)
{
    QByteArray rect = "{";
    for (int k = 0; k < 8; ++k) {
        rect += (k ? "," : "") + QByteArray("\"x") + QByteArray::number(k + 1)
            + "\":" + QByteArray::number(values.value(2 * k)) + ",\"y" + QByteArray::number(k + 1)
            + "\":" + QByteArray::number(values.value(2 * k + 1));
    }
    return rect + "}";
}

// An octagon well inside the picture; corner 1 at pixel (99, 39).
const QList<int> cdOctagon{312, 166, 500, 125, 687, 166, 781, 500, 687, 833, 500, 875, 312, 833, 218, 500};
// The same with corners 2 and 6 swapped: its edges cross.
const QList<int> cdCrossed{312, 166, 500, 875, 687, 166, 781, 500, 687, 833, 500, 125, 312, 833, 218, 500};

// Two keys test what survives a round trip: "unknown" beside the items must not come back in the
// Set body, whereas "level" inside the rule must.
QByteArray cdGetChannel(const QByteArray &rect, const QByteArray &range = "Customize", bool on = true)
{
    return R"({"switch":)" + QByteArray(on ? "true" : "false")
        + R"(,"iva_lines":true,"sensitivity":3,"min_pixel":40,"max_pixel":600,"max_detection_num":7,
        "max_pro_time":12,"detection_range":")" + range + R"(","unknown":5,
        "rule_info":{"rule_number1":{"rule_switch":true,"level":3,"rule_rect":)" + rect + "}}}";
}

// CH1 is the channel under test. CH2 is switched off, on full screen and without a polygon. CH10
// is offered by the Range but has only a reason here, so the page gets no record for it.
QByteArray cdGet(const QByteArray &ch1Rect, const QByteArray &range = "Customize")
{
    return R"({"data":{"channel_info":{"CH1":)" + cdGetChannel(ch1Rect, range) + R"(,"CH2":)"
        + cdGetChannel(cdRect({}), "FullScreen", false) + R"(,"CH10":{"reason":"offline"}}}})";
}

// A missing level gives an empty object instead of an error, so a channel absent from the body
// compares as {}.
QJsonObject cdSent(const QJsonObject &body, const QString &channel)
{
    return body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().value(channel).toObject();
}

QJsonObject cdSentRule(const QJsonObject &body, const QString &channel)
{
    return cdSent(body, channel).value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject();
}

// Any pixel of the band above the picture darker than the page: the warning.
bool cdWarningShown(const QImage &shown, QPoint origin)
{
    // Scans the 30 rows above the picture, 300 pixels wide. With the origin at y = 30 the band
    // begins at the top row of the image, so a smaller origin would read outside it.
    for (int y = origin.y() - 30; y < origin.y(); ++y) {
        for (int x = origin.x(); x < origin.x() + 300; ++x) {
            if (qGray(shown.pixel(x, y)) < 100)
                return true;
        }
    }
    return false;
}

} // namespace

// QtTest calls initTestCase() once, and init() and cleanup() around every test method and every
// data row.
class tst_KtSetupCDWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formRows_data();
    void formRows();
    void roundTrip();
    void enableSwitch();
    void crossingPolygon();
    void fullScreen();
    void eightClicksPlaceThePolygon();
    void selectDragMoveAndDelete();
    void hitOrder();
    void unusableRangeIgnoresTheMouse();
    void hints_data();
    void hints();
    void twoInstances();
    void channelsAndPicture();

private:
    // findChild() returns null when either the name or the type does not match, so a renamed
    // control ends the test with a null pointer.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QByteArray &range, const QByteArray &get, const QString &channel = QString());
    QPoint at(QPoint p);
    void mouse(QEvent::Type type, QPoint pixel);
    void press(QPoint pixel) { mouse(QEvent::MouseButtonPress, pixel); }
    void release(QPoint pixel) { mouse(QEvent::MouseButtonRelease, pixel); }
    void hover(QPoint pixel) { mouse(QEvent::MouseMove, pixel); }
    void click(QPoint pixel)
    {
        press(pixel);
        release(pixel);
    }
    QJsonObject storedRect(const QString &channel = QStringLiteral("CH1")) const;
    QJsonObject save();

    // Parent and owner of the page; deleting it deletes the page too.
    QWidget *m_host = nullptr;
    ktSetupCDWidget *m_page = nullptr;
};

void tst_KtSetupCDWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // If the language file had not loaded, a label and its expected text could both be empty and
    // still compare equal.
    for (int id : {1061, 1624, 1636, 1912, 1913})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
}

void tst_KtSetupCDWidget::init()
{
    // As on the set-up tab, the page stands inside a page of the stack.
    m_host = new QWidget;
    m_host->resize(1000, 700);
    m_page = new ktSetupCDWidget(m_host);
    m_page->setObjectName(QStringLiteral("CDWidget"));
    m_page->resize(1000, 700);
    // isVisible() is true only when all parents are shown as well, so the row checks need a host
    // that is really on screen.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void tst_KtSetupCDWidget::cleanup()
{
    // Takes m_page with it, and the second page made in twoInstances(), since both are children of
    // the host. The pointers are therefore only reset.
    delete m_host;
    m_host = nullptr;
    m_page = nullptr;
}

// Both replies must be in before fillForm(), which builds the rows from the Range and their values
// from the Get. Clearing drops the records but not the current channel, which an empty channel
// argument leaves in place if it is still offered.
void tst_KtSetupCDWidget::load(const QByteArray &range, const QByteArray &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(cdJson(range));
    m_page->parseGetReply(cdJson(get));
    m_page->fillForm(channel);
}

QPoint tst_KtSetupCDWidget::at(QPoint p)
{
    // Rendering the page settles its layout before the origin is read. As a side effect, every
    // mouse event sent by these tests follows a complete paint.
    m_page->grab();
    return m_page->canvas().pictureOrigin + p;
}

void tst_KtSetupCDWidget::mouse(QEvent::Type type, QPoint pixel)
{
    // Qt reports the button that caused an event apart from the buttons held after it: left for
    // both on a press, left and none on a release. Moves carry no button at all, so a drag has to
    // be recognised by the page's own dragMode.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at(pixel), button, held, Qt::NoModifier);
    // Delivered straight to the page and handled before the call returns, whichever child lies at
    // that point and whether or not mouse tracking is on.
    QApplication::sendEvent(m_page, &event);
}

// Reads what the page stores, which can differ from what it sends: a crossing polygon is kept here
// but leaves as zeros.
QJsonObject tst_KtSetupCDWidget::storedRect(const QString &channel) const
{
    return m_page->values().value(channel).value(QStringLiteral("rule_info")).toJsonObject().value(QLatin1String("rule_rect")).toObject();
}

// Goes through the Save button, so the form is written back as it is for a user. Unless exactly
// one signal came, the result is an empty object and the caller's comparison fails.
QJsonObject tst_KtSetupCDWidget::save()
{
    QSignalSpy saved(m_page, &ktSetupCDWidget::saveCDReq);
    child<QPushButton>("m_BtnSave_3")->click();
    return saved.count() == 1 ? m_page->buildSetBody() : QJsonObject();
}

void tst_KtSetupCDWidget::formRows_data()
{
    // Each row builds a page with a single item. "limits" has the form label=text, or is empty
    // where the item has no limits label.
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QByteArray>("sent");
    // The clamped value is also the one sent: 600 from the device becomes 500 after a save,
    // although nobody edited it.
    QTest::newRow("number above its maximum is clamped")
        << QByteArray("min_pixel") << QByteArray(R"({"min":10,"max":500})") << QByteArray("600")
        << "m_SpinBoxMinpix" << "500" << "m_LabMinScope=(10~500)" << QByteArray("500");
    QTest::newRow("number below its minimum is raised")
        << QByteArray("max_pro_time") << QByteArray(R"({"min":5,"max":60})") << QByteArray("1")
        << "m_spinBoxMaxTime" << "5" << "m_LabMaxProScope=(5~60)" << QByteArray("5");
    QTest::newRow("number within its limits")
        << QByteArray("max_detection_num") << QByteArray(R"({"min":1,"max":30})") << QByteArray("7")
        << "m_spinBoxDType" << "7" << "m_LabMaxDetectScope=(1~30)" << QByteArray("7");
    QTest::newRow("max pixel") << QByteArray("max_pixel") << QByteArray(R"({"min":20,"max":900})")
                               << QByteArray("600") << "m_SpinBoxMaxpix" << "600" << "m_LabMaxScope=(20~900)"
                               << QByteArray("600");
    QTest::newRow("sensitivity offered") << QByteArray("sensitivity") << QByteArray(R"({"items":[1,2,3,4,5]})")
                                         << QByteArray("4") << "m_ComboxCDSensitivity" << "4" << "" << QByteArray("4");
    // 9 is not in the list, so the box stands on its first entry, and saving sends that 1.
    QTest::newRow("unknown sensitivity: first item")
        << QByteArray("sensitivity") << QByteArray(R"({"items":[1,2,3,4,5]})") << QByteArray("9")
        << "m_ComboxCDSensitivity" << "1" << "" << QByteArray("1");
    // The box shows a text of the language table while the record keeps the device's word, so the
    // page translates in both directions.
    QTest::newRow("customised range") << QByteArray("detection_range")
                                      << QByteArray(R"({"items":["FullScreen","Customize"]})")
                                      << QByteArray("\"Customize\"") << "m_ComboxDTyperange"
                                      << LanguageTable::text(1061) << "" << QByteArray("\"Customize\"");
    QTest::newRow("full screen") << QByteArray("detection_range")
                                 << QByteArray(R"({"items":["FullScreen","Customize"]})")
                                 << QByteArray("\"FullScreen\"") << "m_ComboxDTyperange"
                                 << LanguageTable::text(1624) << "" << QByteArray("\"FullScreen\"");
    QTest::newRow("unknown range shown as it comes, stored as customised")
        << QByteArray("detection_range") << QByteArray(R"({"items":["FullScreen","Indoor"]})")
        << QByteArray("\"Indoor\"") << "m_ComboxDTyperange" << "Indoor" << "" << QByteArray("\"Customize\"");
}

void tst_KtSetupCDWidget::formRows()
{
    QFETCH(QByteArray, item);
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(QString, limits);
    QFETCH(QByteArray, sent);
    load(R"({"data":{"channel_info":{"items":{"CH1":{"items":{")" + item + "\":" + description + "}}}}}}",
         R"({"data":{"channel_info":{"CH1":{")" + item + "\":" + value + "}}}}");
    auto *field = m_page->findChild<QWidget *>(control);
    QVERIFY(field->isVisible());
    // QSpinBox::text() would include a prefix or suffix, so a bare number also proves that there
    // is none.
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        QCOMPARE(spin->text(), shown);
    else
        QCOMPARE(qobject_cast<QComboBox *>(field)->currentText(), shown);
    if (!limits.isEmpty()) {
        const QStringList parts = limits.split(QLatin1Char('='));
        auto *label = m_page->findChild<QLabel *>(parts.at(0));
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), parts.at(1));
    }
    // the other rows stay hidden
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnCDEnable")->isVisible());
    const QJsonObject channel = cdSent(save(), QStringLiteral("CH1"));
    // Comparing the whole channel shows that the hidden rows add no keys of their own.
    QCOMPARE(channel, cdJson("{\"" + item + "\":" + sent + "}"));
}

void tst_KtSetupCDWidget::roundTrip()
{
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    const QJsonObject body = save();
    QCOMPARE(body.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("page_type")).toString(),
             QStringLiteral("ChannelConfig"));
    // the form gives back what the device sent; keys it does not keep stay
    // home
    const QJsonObject expected = cdJson(cdGetChannel(cdRect(cdOctagon)));
    QJsonObject wanted = expected;
    wanted.remove(QStringLiteral("unknown"));
    QCOMPARE(cdSent(body, QStringLiteral("CH1")), wanted);
    // a channel that was never shown goes as the device sent it; one the
    // device failed to read stays out
    QJsonObject second = cdJson(cdGetChannel(cdRect({}), "FullScreen", false));
    second.remove(QStringLiteral("unknown"));
    QCOMPARE(cdSent(body, QStringLiteral("CH2")), second);
    // CH10 is in the Range and in the channel box but has no record, so the device is not sent
    // made-up values for it.
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().keys(),
             (QStringList{"CH1", "CH2"}));

    // edits of two channels reach the device in one body
    child<QSpinBox>("m_SpinBoxMinpix")->setValue(99);
    child<KTAlarmConfigBtn>("m_BtnRuleSwitch")->setStatus(false);
    // The edits of CH1 must be in the stored records before the controls are refilled for CH2;
    // otherwise the 99 checked below would be lost.
    m_page->currentChannelChange(QStringLiteral("CH2"));
    // 40 is CH2's own value. Seeing 99 here would mean that the form still showed CH1.
    QCOMPARE(child<QSpinBox>("m_SpinBoxMinpix")->value(), 40);
    // CH2 is switched off and its inputs are disabled, but a disabled box can still be set from
    // code and its value is saved.
    child<QComboBox>("m_ComboxCDSensitivity")->setCurrentText(QStringLiteral("5"));
    const QJsonObject edited = save();
    QCOMPARE(cdSent(edited, QStringLiteral("CH1")).value(QLatin1String("min_pixel")).toInt(), 99);
    // The default of true makes a missing key fail, which a plain toBool() would read as the
    // expected false.
    QCOMPARE(cdSentRule(edited, QStringLiteral("CH1")).value(QLatin1String("rule_switch")).toBool(true), false);
    QCOMPARE(cdSentRule(edited, QStringLiteral("CH1")).value(QLatin1String("level")).toInt(), 3);
    QCOMPARE(cdSent(edited, QStringLiteral("CH2")).value(QLatin1String("sensitivity")).toInt(), 5);
}

void tst_KtSetupCDWidget::enableSwitch()
{
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    // Everything the enable switch governs. The switch itself is not listed, as it has to stay
    // usable to turn the page on again.
    const QStringList inputs{"m_ComboxCDSensitivity", "m_ComboxDTyperange", "m_ComboxRuleNumber",
                             "m_SpinBoxMinpix",       "m_SpinBoxMaxpix",    "m_spinBoxDType",
                             "m_spinBoxMaxTime",      "m_BtnDMaking_3",     "m_BtnRuleSwitch"};
    for (const QString &name : inputs)
        QVERIFY2(m_page->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    // The Range names rule_number1 alone, so the box has one entry, shown as its number.
    QCOMPARE(child<QComboBox>("m_ComboxRuleNumber")->count(), 1);
    QCOMPARE(child<QComboBox>("m_ComboxRuleNumber")->itemText(0), QStringLiteral("1"));
    child<KTAlarmConfigBtn>("m_BtnCDEnable")->setStatus(false);
    for (const QString &name : inputs)
        QVERIFY2(!m_page->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    // the values stay and are sent
    const QJsonObject sent = cdSent(save(), QStringLiteral("CH1"));
    QCOMPARE(sent.value(QLatin1String("switch")).toBool(true), false);
    QCOMPARE(sent.value(QLatin1String("iva_lines")).toBool(), true);
    QCOMPARE(sent.value(QLatin1String("max_detection_num")).toInt(), 7);
    // a channel switched off loads with its inputs off
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QVERIFY(!child<QSpinBox>("m_SpinBoxMinpix")->isEnabled());
}

void tst_KtSetupCDWidget::crossingPolygon()
{
    load(cdRange(), cdGet(cdRect(cdCrossed)));
    // Painted first, because the image is searched for the warning and canvas() is then read as
    // that paint left it.
    QImage shown = m_page->grab().toImage();
    // Complete means that all eight corners are placed, not that the shape is usable: this one
    // crosses itself and is still complete.
    QVERIFY(m_page->canvas().ruleComplete);
    QVERIFY(cdWarningShown(shown, m_page->canvas().pictureOrigin));
    const QJsonObject rule = cdSentRule(save(), QStringLiteral("CH1"));
    // Only the coordinates are replaced by zeros; the rest of the rule, such as its level, is sent
    // unchanged.
    QCOMPARE(rule.value(QLatin1String("rule_rect")).toObject(), cdJson(cdRect({})));
    QCOMPARE(rule.value(QLatin1String("level")).toInt(), 3);
    // the page keeps the polygon as drawn
    QCOMPARE(storedRect(), cdJson(cdRect(cdCrossed)));

    // The counter-check with a polygon that does not cross: no warning, and the coordinates are
    // sent as they are.
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    shown = m_page->grab().toImage();
    QVERIFY(!cdWarningShown(shown, m_page->canvas().pictureOrigin));
    QCOMPARE(cdSentRule(save(), QStringLiteral("CH1")).value(QLatin1String("rule_rect")).toObject(),
             cdJson(cdRect(cdOctagon)));
}

void tst_KtSetupCDWidget::fullScreen()
{
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    const QStringList ruleWidgets{"m_LabRuleNumber", "m_ComboxRuleNumber", "m_LabRuleSwitch",
                                  "m_BtnRuleSwitch", "m_BtnDelete_3",      "m_BtnDeleteAll_3"};
    for (const QString &name : ruleWidgets)
        QVERIFY2(m_page->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    auto *range = child<QComboBox>("m_ComboxDTyperange");
    // Customize is the second of the three entries in the Range, hence index 1 and a single Key_Up
    // to reach full screen.
    QCOMPARE(range->currentIndex(), 1);

    // the user picks full screen: the rule widgets go at once
    range->setFocus();
    // A key press makes the box emit activated() as a user's choice does; setCurrentIndex() would
    // not.
    QTest::keyClick(range, Qt::Key_Up);
    QCOMPARE(range->currentText(), LanguageTable::text(1624));
    for (const QString &name : ruleWidgets)
        QVERIFY2(!m_page->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    // only the picture is painted, and presses do nothing
    const QImage shown = m_page->grab().toImage();
    // Corner 1 of the octagon lies on this pixel, so any trace of the polygon would change its
    // grey.
    QCOMPARE(QColor(shown.pixel(m_page->canvas().pictureOrigin + QPoint(99, 39))), QColor(Qt::gray));
    QVERIFY(!m_page->canvas().ruleComplete);
    click(QPoint(20, 20));
    QCOMPARE(m_page->canvas().dragMode, -1);
    // Full screen hides the polygon but does not erase it, so going back to customised can show it
    // again.
    QCOMPARE(storedRect(), cdJson(cdRect(cdOctagon)));

    // saving stores the choice and still sends the polygon
    const QJsonObject sent = cdSent(save(), QStringLiteral("CH1"));
    QCOMPARE(sent.value(QLatin1String("detection_range")).toString(), QStringLiteral("FullScreen"));
    QCOMPARE(sent.value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject().value(
                 QLatin1String("rule_rect")).toObject(),
             cdJson(cdRect(cdOctagon)));

    // a channel loaded on full screen hides them too; back to customised
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QVERIFY(!child<QPushButton>("m_BtnDeleteAll_3")->isVisible());
    // ChangeMode() takes the text shown in the box, not the device's word for the range.
    m_page->ChangeMode(LanguageTable::text(1061));
    for (const QString &name : ruleWidgets)
        QVERIFY2(m_page->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
}

void tst_KtSetupCDWidget::eightClicksPlaceThePolygon()
{
    load(cdRange(), cdGet(cdRect({})));
    // Chosen to give the octagon after conversion. Pixel (100, 40) becomes 100 * 1000 / 320 = 312
    // and 40 * 1000 / 240 = 166; (70, 120) becomes 218 and 500.
    const QList<QPoint> clicks{QPoint(100, 40),  QPoint(160, 30),  QPoint(220, 40), QPoint(250, 120),
                               QPoint(220, 200), QPoint(160, 210), QPoint(100, 200), QPoint(70, 120)};
    // after the first click only the picture: no edge from corner 1 yet
    click(clicks.at(0));
    // Mode 0 means that a polygon is being placed, and -1 that nothing is in progress.
    QCOMPARE(m_page->canvas().dragMode, 0);
    QCOMPARE(storedRect().value(QLatin1String("x2")).toInt(), 0);
    // a move of 3 pixels changes nothing; one of 4 drags corner 2 along
    hover(clicks.at(0) + QPoint(3, 3));
    QCOMPARE(storedRect().value(QLatin1String("x2")).toInt(), 0);
    hover(clicks.at(0) + QPoint(4, 0));
    // Pixel 104 gives 104 * 1000 / 320 = 325.
    QCOMPARE(storedRect().value(QLatin1String("x2")).toInt(), 325);
    for (int k = 1; k < clicks.size(); ++k) {
        // The hover is 5 pixels off the later click on purpose: the corner must end where the
        // press is, not where the last move left it. Mode 0 before each press shows that the
        // polygon is still open until the eighth.
        hover(clicks.at(k) + QPoint(5, 5));
        QCOMPARE(m_page->canvas().dragMode, 0);
        click(clicks.at(k));
    }
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRect(), cdJson(cdRect(cdOctagon)));
    m_page->grab();
    QVERIFY(m_page->canvas().ruleComplete);
    QVERIFY(!m_page->canvas().ruleSelected);
    // Counted from the picture's corner. The way back cuts to whole pixels again, 312 * 320 / 1000
    // = 99 and 166 * 240 / 1000 = 39, so a click at (100, 40) returns as (99, 39).
    QCOMPARE(m_page->canvas().selectBox, QRect(99, 39, 17, 17));
    QCOMPARE(cdSentRule(save(), QStringLiteral("CH1")).value(QLatin1String("rule_rect")).toObject(), storedRect());
}

void tst_KtSetupCDWidget::selectDragMoveAndDelete()
{
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    m_page->grab();
    QVERIFY(m_page->canvas().ruleComplete);

    // nothing is hit while the polygon is not selected; Delete does nothing
    press(QPoint(160, 120));
    QCOMPARE(m_page->canvas().dragMode, -1);
    release(QPoint(160, 120));
    child<QPushButton>("m_BtnDelete_3")->click();
    QCOMPARE(storedRect(), cdJson(cdRect(cdOctagon)));

    // the select box toggles the selection, also where corner 1's square is
    click(QPoint(101, 41));
    QVERIFY(m_page->canvas().ruleSelected);
    click(QPoint(101, 41));
    QVERIFY(!m_page->canvas().ruleSelected);
    click(QPoint(105, 45));
    QVERIFY(m_page->canvas().ruleSelected);

    // corner 5 at pixel (219, 199) follows the mouse; only it changes
    press(QPoint(220, 200));
    QCOMPARE(m_page->canvas().dragMode, 5);
    hover(QPoint(240, 220));
    release(QPoint(240, 220));
    QCOMPARE(m_page->canvas().dragMode, -1);
    QVERIFY(m_page->canvas().ruleSelected);
    QList<int> dragged = cdOctagon;
    // Corner n has its x at index 2n - 2 and its y at 2n - 1, so 8 and 9 belong to corner 5.
    dragged[8] = 750;
    dragged[9] = 916;
    QCOMPARE(storedRect(), cdJson(cdRect(dragged)));

    // level with corners 4 and 8 the ray to the right meets both edges at
    // corner 4: such a press counts as outside
    press(QPoint(160, 120));
    QCOMPARE(m_page->canvas().dragMode, -1);
    release(QPoint(160, 120));
    // inside: the whole moves by (10, 5) pixels, (31, 20) device units
    press(QPoint(160, 110));
    // Modes 1 to 8 are the corners, and 9 moves the whole polygon.
    QCOMPARE(m_page->canvas().dragMode, 9);
    hover(QPoint(170, 115));
    QList<int> moved = dragged;
    for (int i = 0; i < moved.size(); ++i)
        moved[i] += i % 2 ? 20 : 31;
    QCOMPARE(storedRect(), cdJson(cdRect(moved)));
    // a shift that would take corner 4 beyond the picture is refused, and the
    // next one is measured from where the mouse is now
    hover(QPoint(270, 115));
    QCOMPARE(storedRect(), cdJson(cdRect(moved)));
    QCOMPARE(m_page->canvas().lastPoint, QPoint(270, 115));
    // Back by 10 pixels, which is -31.25 units and is cut towards zero to -31. Measured from the
    // last accepted point it would be 90 pixels to the right and refused again.
    hover(QPoint(260, 115));
    for (int i = 0; i < moved.size(); i += 2)
        moved[i] -= 31;
    QCOMPARE(storedRect(), cdJson(cdRect(moved)));
    release(QPoint(260, 115));

    // Takes effect this time because the polygon is still selected after the move.
    child<QPushButton>("m_BtnDelete_3")->click();
    QCOMPARE(storedRect(), cdJson(cdRect({})));
    QVERIFY(!m_page->canvas().ruleSelected);
    QVERIFY(!m_page->canvas().ruleComplete);
    // Deleting sets the coordinates to zero and leaves the rest of the rule alone.
    QCOMPARE(RuleCanvas::ruleOf(m_page->values(), QStringLiteral("CH1")).value(QLatin1String("level")).toInt(), 3);
    // the next press starts a new polygon
    press(QPoint(10, 10));
    QCOMPARE(m_page->canvas().dragMode, 0);
    // The press itself already places corner 1: 10 * 1000 / 320 = 31.
    QCOMPARE(storedRect().value(QLatin1String("x1")).toInt(), 31);
    release(QPoint(10, 10));

    // Delete All clears whatever the selection
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    child<QPushButton>("m_BtnDeleteAll_3")->click();
    QCOMPARE(storedRect(), cdJson(cdRect({})));
    const QImage shown = m_page->grab().toImage();
    // Corner 2 of the octagon is at 500 * 320 / 1000 = 160 and 125 * 240 / 1000 = 30, so the
    // placeholder's grey here means that nothing is drawn.
    QCOMPARE(QColor(shown.pixel(m_page->canvas().pictureOrigin + QPoint(160, 30))), QColor(Qt::gray));
}

void tst_KtSetupCDWidget::hitOrder()
{
    // device units equal to pixels; corners 3 and 6 a few pixels apart
    const QList<int> close{50, 50, 150, 40, 200, 100, 250, 60, 280, 200, 204, 104, 100, 200, 40, 150};
    load(cdRange(320, 240), cdGet(cdRect(close)));
    m_page->grab();
    // Inside the select box, which starts at corner 1, (50, 50). Without a selection no corner
    // could be hit below.
    click(QPoint(55, 55));
    QVERIFY(m_page->canvas().ruleSelected);
    // Two pixels from corner 3 at (200, 100) and two from corner 6 at (204, 104): the lower number
    // wins.
    press(QPoint(202, 102));
    QCOMPARE(m_page->canvas().dragMode, 3);
    release(QPoint(202, 102));
    // a press on a corner square beats the inside
    press(QPoint(145, 45));
    QCOMPARE(m_page->canvas().dragMode, 2);
    release(QPoint(145, 45));
    // a press that hits nothing changes nothing
    press(QPoint(10, 230));
    QCOMPARE(m_page->canvas().dragMode, -1);
    // A miss does not end the selection; only the select box toggles it.
    QVERIFY(m_page->canvas().ruleSelected);
    release(QPoint(10, 230));
    // the picture's far edges are handled: a corner dragged there is at the range
    press(QPoint(280, 200));
    QCOMPARE(m_page->canvas().dragMode, 5);
    // One pixel past the last column and row, 319 and 239. The point is accepted so that a corner
    // can reach the maxima 320 and 240.
    hover(QPoint(320, 240));
    release(QPoint(320, 240));
    QCOMPARE(storedRect().value(QLatin1String("x5")).toInt(), 320);
    QCOMPARE(storedRect().value(QLatin1String("y5")).toInt(), 240);
}

void tst_KtSetupCDWidget::unusableRangeIgnoresTheMouse()
{
    // A maximum of 0 allows no conversion between pixels and device units. One such axis is enough
    // to stop both drawing and mouse input, and the stored polygon must come through untouched.
    load(cdRange(0, 1000), cdGet(cdRect(cdOctagon)));
    const QImage shown = m_page->grab().toImage();
    click(QPoint(10, 10));
    hover(QPoint(40, 40));
    QCOMPARE(m_page->canvas().dragMode, -1);
    QCOMPARE(storedRect(), cdJson(cdRect(cdOctagon)));
    QVERIFY(!m_page->canvas().ruleComplete);
    QCOMPARE(QColor(shown.pixel(m_page->canvas().pictureOrigin + QPoint(160, 30))), QColor(Qt::gray));
}

void tst_KtSetupCDWidget::hints_data()
{
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("hint");
    QTest::newRow("no channel offers the function") << false << 1147;
    QTest::newRow("a request failed") << true << 378;
}

void tst_KtSetupCDWidget::hints()
{
    QFETCH(bool, failure);
    QFETCH(int, hint);
    QSignalSpy changes(m_page, &ktSetupCDWidget::channelChange);
    if (failure) {
        // The form is filled first, so the failure hint has to hide controls that were visible.
        load(cdRange(), cdGet(cdRect(cdOctagon)));
        m_page->showFailureHint();
    } else {
        // The Get still brings channels here, but the Range decides which ones are offered, so the
        // form stays empty and no channel change is announced.
        load(R"({"data":{"channel_info":{"items":{}}}})", cdGet(cdRect(cdOctagon)));
        QCOMPARE(changes.count(), 0);
    }
    auto *label = child<QLabel>("m_LabResHint_3");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageTable::text(hint));
    QVERIFY(child<QPushButton>("m_BtnRefresh_3")->isVisible());
    // Looked up as QWidget, because the names belong to controls of several classes.
    for (const char *hidden : {"m_BtnSave_3", "m_BtnDelete_3", "m_BtnDeleteAll_3", "m_ComboxChannel_3",
                               "m_SpinBoxMinpix", "m_BtnCDEnable", "m_LabRuleSwitch"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    QSignalSpy refresh(m_page, &ktSetupCDWidget::refreshCdReq);
    child<QPushButton>("m_BtnRefresh_3")->click();
    QCOMPARE(refresh.count(), 1);
    // a fill with channels takes the hint away
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    QVERIFY(!label->isVisible());
}

void tst_KtSetupCDWidget::twoInstances()
{
    // Owned by the host, so cleanup() deletes it. It stays hidden, and reading replies, filling
    // and building the body must work all the same.
    ktSetupCDWidget &qd = *new ktSetupCDWidget(m_host);
    qd.setObjectName(QStringLiteral("QDWidget"));
    qd.resize(1000, 700);
    qd.hide();
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    qd.parseRangeReply(cdJson(R"({"data":{"channel_info":{"items":{"CH3":)" + cdRangeChannel() + "}}}}"));
    qd.parseGetReply(cdJson(R"({"data":{"channel_info":{"CH3":)" + cdGetChannel(cdRect(cdCrossed)) + "}}}"));
    qd.fillForm(QString());
    QCOMPARE(qd.currentChannelKey(), QStringLiteral("CH3"));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH1"));

    // drawing on one leaves the other as it was
    click(QPoint(101, 41));
    // Selection and records belong to each page. State shared between instances would show as a
    // change in the other one here.
    QVERIFY(m_page->canvas().ruleSelected);
    QVERIFY(!qd.canvas().ruleSelected);
    child<QPushButton>("m_BtnDeleteAll_3")->click();
    QCOMPARE(storedRect(), cdJson(cdRect({})));
    QCOMPARE(qd.values().value(QStringLiteral("CH3")).value(QStringLiteral("rule_info")).toJsonObject().value(
                 QLatin1String("rule_rect")).toObject(),
             cdJson(cdRect(cdCrossed)));
    QCOMPARE(qd.buildSetBody().value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().keys(),
             QStringList{QStringLiteral("CH3")});
    // This page is hidden and was never painted, so the zeros for its crossing polygon come from
    // building the body and not from the paint that shows the warning.
    QCOMPARE(cdSentRule(qd.buildSetBody(), QStringLiteral("CH3")).value(QLatin1String("rule_rect")).toObject(),
             cdJson(cdRect({})));
}

void tst_KtSetupCDWidget::channelsAndPicture()
{
    // Set up before the first load, since filling the form already announces the channel.
    QSignalSpy changes(m_page, &ktSetupCDWidget::channelChange);
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    auto *combo = child<QComboBox>("m_ComboxChannel_3");
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, (QStringList{"CH1", "CH2", "CH10"}));
    // takeFirst() removes the signal, so the next look finds the one that follows.
    QCOMPARE(changes.takeFirst().at(0).toString(), QStringLiteral("CH1"));

    // a channel the device could not read shows defaults, stores nothing,
    // and its picture takes no rule from a hover or press
    m_page->currentChannelChange(QStringLiteral("CH10"));
    QCOMPARE(changes.takeFirst().at(0).toString(), QStringLiteral("CH10"));
    // Without a record the switch falls back to off; it must not keep the on state of CH1.
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnCDEnable")->getStatus());
    click(QPoint(20, 20));
    hover(QPoint(60, 60));
    QVERIFY(!m_page->values().contains(QStringLiteral("CH10")));

    // the channel chosen survives a refresh
    load(cdRange(), cdGet(cdRect(cdOctagon)));
    // load() emptied the records, but the chosen key outlives that even though CH10 has none.
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH10"));

    // the picture stands 30 pixels right of the channel box, the delete
    // buttons centred under it
    m_page->currentChannelChange(QStringLiteral("CH1"));
    QPixmap picture(320, 240);
    picture.fill(Qt::darkGreen);
    m_page->setPicture(picture);
    auto *remove = child<QPushButton>("m_BtnDelete_3");
    // the page's margin of 9 above the row
    QTRY_COMPARE(remove->y(), 9 + 240 + 36);
    const QImage shown = m_page->grab().toImage();
    const QPoint origin = m_page->canvas().pictureOrigin;
    QCOMPARE(origin, QPoint(combo->mapTo(m_page, QPoint(0, 0)).x() + combo->width() + 30, 30));
    // Near the far corner of the picture and clear of the octagon, whose corners reach only to x =
    // 250, so a picture placed or cut wrongly would show.
    QCOMPARE(QColor(shown.pixel(origin + QPoint(300, 230))), QColor(Qt::darkGreen));
    // loading a channel puts the grey placeholder back
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QCOMPARE(QColor(m_page->grab().toImage().pixel(origin + QPoint(300, 230))), QColor(Qt::gray));
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(tst_KtSetupCDWidget)
#include "tst_ktsetupcdwidget.moc"
