// The line-crossing page of the AI set-up tab: the rule-number list and the
// form's write-backs, the Set body with every rule of every channel, the
// four numbered lines drawn with the mouse, and where each line's letters,
// arrows and number badge go.

#include "ai/rules/ktsetuplcdwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The same min and max serve both ends of the line on both axes, so one number sets the whole unit
// scale. With 1000 a coordinate runs from 0 to 1000; with 0 the range is empty, which is what
// unusableRangeIgnoresTheMouse needs.
QJsonObject lcdLimits(int max)
{
    const QJsonObject axis{{"min", 0}, {"max", max}};
    return QJsonObject{{"rule_switch", QJsonObject()},
                       {"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A", "A<-->B"}}}},
                       {"rule_line", QJsonObject{{"items", QJsonObject{{"x1", axis}, {"y1", axis}, {"x2", axis}, {"y2", axis}}}}}};
}

// A channel offering every item and the given rules.
QJsonObject lcdRangeChannel(const QList<int> &rules, int max = 1000)
{
    // Rule n is keyed as rule_numberN, the same key that the Get records, the stored map and the
    // Set body use.
    QJsonObject ruleItems;
    for (int n : rules)
        ruleItems.insert(QStringLiteral("rule_number%1").arg(n), QJsonObject{{"items", lcdLimits(max)}});
    QJsonObject items{{"switch", QJsonObject()},
                      {"iva_lines", QJsonObject()},
                      {"sensitivity", QJsonObject{{"items", QJsonArray{1, 2, 3}}}},
                      {"scene", QJsonObject{{"items", QJsonArray{"Indoor", "Outdoor"}}}},
                      {"detection_type", QJsonObject{{"items", QJsonArray{"Off", "Pedestrian"}}}}};
    // An empty list leaves rule_info out entirely instead of adding an empty object. That is how a
    // channel says it offers no rules.
    if (!rules.isEmpty())
        items.insert("rule_info", QJsonObject{{"items", ruleItems}});
    return QJsonObject{{"items", items}};
}

// In a Range reply the channels sit under channel_info and then items. The Get reply built by
// lcdGet has them directly under channel_info, so the two builders cannot stand in for each other.
QJsonObject lcdRange(const QJsonObject &ch1, const QJsonObject &ch2)
{
    return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", QJsonObject{{"CH1", ch1}, {"CH2", ch2}}}}}}}};
}

QJsonObject lcdLine(int x1, int y1, int x2, int y2)
{
    return QJsonObject{{"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}};
}

QJsonObject lcdRule(bool on, const QString &type, const QJsonObject &line)
{
    return QJsonObject{{"rule_switch", on}, {"rule_type", type}, {"rule_line", line}};
}

// Rule 1 has a line, rules 2 to 4 none.
QJsonObject lcdGetChannel(const QString &scene = QStringLiteral("Indoor"),
                          const QString &detection = QStringLiteral("Vehicle"))
{
    // Rule 1 differs from the others in switch, direction and line, so a value written under the
    // wrong rule number shows up in a comparison.
    QJsonObject rules{{"rule_number1", lcdRule(true, "A->B", lcdLine(100, 100, 300, 100))}};
    for (int n = 2; n <= 4; ++n)
        rules.insert(QStringLiteral("rule_number%1").arg(n), lcdRule(false, "A<-->B", lcdLine(0, 0, 0, 0)));
    // The key named unknown is there to be dropped: setBodyOfEveryChannel checks that it does not
    // come back in the Set body.
    return QJsonObject{{"switch", true},      {"iva_lines", false},          {"sensitivity", 2},
                       {"scene", scene},      {"detection_type", detection}, {"rule_info", rules},
                       {"unknown", "kept out"}};
}

QJsonObject lcdGet(const QJsonObject &ch1, const QJsonObject &ch2)
{
    return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", ch1}, {"CH2", ch2}}}}}};
}

// A missing step in the chain yields an empty object and no error, so a wrong path looks like an
// absent value. Checks that expect false or an empty object must allow for that.
QJsonObject lcdSent(const QJsonObject &body, const QString &channel)
{
    return body.value("data").toObject().value("channel_info").toObject().value(channel).toObject();
}

QJsonObject lcdSentRule(const QJsonObject &body, const QString &channel, int n)
{
    return lcdSent(body, channel).value("rule_info").toObject().value(QStringLiteral("rule_number%1").arg(n)).toObject();
}

QStringList lcdItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Each test loads a Range and a Get reply into a fresh page, acts through the named child widgets
// or through mouse events sent to the page, and then reads the page's stored map, its paint
// results or the Set body. Mouse positions are given in pixels of a 320 by 240 picture and stored
// lines in units of 0 to 1000, so pixel (40, 50) is stored as (125, 208): 40 * 1000 / 320 and 50 *
// 1000 / 240, cut to whole numbers.
class tst_KtSetupLcdWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before the tests, init and cleanup
    // run around each test function and each data row, and a slot ending in _data fills the table
    // for the test it is named after.
    void initTestCase();
    void init();
    void cleanup();
    void ruleListAfterRevisits();
    void ruleSwitchAndDirection();
    void fifthRuleSentAsReceived();
    void sceneAndDetection_data();
    void sceneAndDetection();
    void setBodyOfEveryChannel();
    void ruleNumberTheChannelLacks_data();
    void ruleNumberTheChannelLacks();
    void dragDrawsUnderTheRuleNumber();
    void pressWithoutMoveLeavesNoLine();
    void selectDragAndDelete();
    void unusableRangeIgnoresTheMouse();
    void edgeMarks_data();
    void edgeMarks();
    void badgePlace_data();
    void badgePlace();

private:
    // Finds a widget by its object name and type. The result is null when either does not match,
    // and the callers use it unchecked, so renaming a widget on the page means changing the names
    // here too.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QJsonObject &range, const QJsonObject &get, const QString &channel = QString());
    void loadDefault();
    // What the user's choice in a combo box does.
    void choose(const char *combo, const QString &text);
    QPoint at(QPoint pixel);
    void mouse(QEvent::Type type, QPoint pixel);
    void drag(QPoint from, QPoint to);
    QJsonObject storedLine(int n, const QString &channel = QStringLiteral("CH1")) const;
    QJsonObject save();

    // Owned by the fixture and alive for one test or data row only: init creates it and cleanup
    // deletes it.
    ktSetupLcdWidget *m_page = nullptr;
};

void tst_KtSetupLcdWidget::initTestCase()
{
    // The language file is found through the ZELVO_SOURCE_DIR environment variable, which has to
    // be set before the test runs.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Later checks compare combo box texts with these entries. Two empty texts would compare equal
    // and prove nothing, so a missing entry stops the run here and its number is printed.
    for (int id : {1593, 1627, 1634, 1635})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
}

void tst_KtSetupLcdWidget::init()
{
    // A new page for every test and data row keeps rule selections, stored lines and a
    // half-finished drag from leaking into the next one.
    m_page = new ktSetupLcdWidget;
    m_page->resize(900, 560);
    m_page->show();
    // The window has to be on screen before the tests ask isVisible() of its children or rely on
    // its layout.
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_KtSetupLcdWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Takes the page through a full refresh in the order the tests depend on: old maps dropped, Range
// stored, Get stored, then the form filled from both. An empty channel name leaves the choice to
// fillForm, which gives CH1 on a fresh page.
void tst_KtSetupLcdWidget::load(const QJsonObject &range, const QJsonObject &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(range);
    m_page->parseGetReply(get);
    m_page->fillForm(channel);
}

void tst_KtSetupLcdWidget::loadDefault()
{
    load(lcdRange(lcdRangeChannel({1, 2, 3, 4}), lcdRangeChannel({1, 2, 3, 4})), lcdGet(lcdGetChannel(), lcdGetChannel()));
}

void tst_KtSetupLcdWidget::choose(const char *combo, const QString &text)
{
    auto *box = child<QComboBox>(combo);
    // A failed check here leaves only this helper; the calling test carries on, though Qt Test has
    // already recorded the failure.
    QVERIFY(box->findText(text) >= 0);
    box->setCurrentIndex(box->findText(text));
    // setCurrentIndex() does not emit textActivated, which Qt reserves for a choice made by the
    // user, so the signal is emitted by hand to reach the page's handlers.
    emit box->textActivated(text);
}

// Turns a picture pixel into a page position. grab() forces a paint first, so the picture's origin
// belongs to the present layout, and each mouse event sent through here follows an up-to-date
// paint.
QPoint tst_KtSetupLcdWidget::at(QPoint pixel)
{
    m_page->grab();
    return m_page->rules().canvas.pictureOrigin + pixel;
}

void tst_KtSetupLcdWidget::mouse(QEvent::Type type, QPoint pixel)
{
    // A release reports no button held, as Qt does once the last button is up. Moves report the
    // left button, because here they are always part of a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at(pixel), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupLcdWidget::drag(QPoint from, QPoint to)
{
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
}

// A rule without a record gives an empty object, while a cleared line gives four zeros. The two do
// not compare equal, so a check against lcdLine(0, 0, 0, 0) also proves that the record is still
// there.
QJsonObject tst_KtSetupLcdWidget::storedLine(int n, const QString &channel) const
{
    return m_page->rules().getMap.value(channel).value(QStringLiteral("rule_number%1").arg(n)).toJsonObject().value("rule_line").toObject();
}

// The spy must exist before the click to catch the signal. Unless saveReq comes exactly once the
// result is an empty object, so a caller that expects values in the body then fails.
QJsonObject tst_KtSetupLcdWidget::save()
{
    QSignalSpy saved(m_page, &ktSetupLcdWidget::saveReq);
    child<QPushButton>("m_BtnSave")->click();
    return saved.count() == 1 ? m_page->buildSetBody() : QJsonObject();
}

// Follows the order of the rule-number list through channel changes, a new Get reply and a Range
// without rules.
void tst_KtSetupLcdWidget::ruleListAfterRevisits()
{
    loadDefault();
    auto *numbers = child<QComboBox>("m_ComboxRNumber");
    QCOMPARE(lcdItems(numbers), (QStringList{"1", "2", "3", "4"}));
    choose("m_ComboxRNumber", "3");
    choose("m_ComboxChannel", "CH2");
    choose("m_ComboxChannel", "CH1");
    // the number the channel was left with comes first, the others after it
    QCOMPARE(lcdItems(numbers), (QStringList{"3", "1", "2", "4"}));
    QCOMPARE(numbers->currentText(), QStringLiteral("3"));
    QCOMPARE(m_page->rules().currentRuleNumber, QStringLiteral("3"));
    QCOMPARE(child<QComboBox>("m_ComboxRType")->currentText(), QStringLiteral("A<-->B"));

    // a new Get reply starts from rule 1 again
    m_page->parseGetReply(lcdGet(lcdGetChannel(), lcdGetChannel()));
    m_page->fillForm(QString());
    QCOMPARE(lcdItems(numbers), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(m_page->rules().currentRuleNumber, QStringLiteral("1"));

    // without rules the three rule rows stay hidden
    load(lcdRange(lcdRangeChannel({}), lcdRangeChannel({})), lcdGet(lcdGetChannel(), lcdGetChannel()));
    QVERIFY(child<QComboBox>("m_ComboxRNumber")->isHidden());
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnRSwitch")->isHidden());
    QVERIFY(child<QComboBox>("m_ComboxRType")->isHidden());
    QVERIFY(child<QComboBox>("m_ComboxScene")->isVisible());
}

// The rule switch and the direction are stored at different moments: the switch when the rule is
// left, the direction as soon as it is chosen.
void tst_KtSetupLcdWidget::ruleSwitchAndDirection()
{
    loadDefault();
    auto *ruleSwitch = child<KTAlarmConfigBtn>("m_BtnRSwitch");
    QVERIFY(ruleSwitch->getStatus());
    // the switch of the rule left goes into its record
    ruleSwitch->setStatus(false);
    choose("m_ComboxRNumber", "2");
    QVERIFY(!ruleSwitch->getStatus());
    ruleSwitch->setStatus(true);
    // a direction is written at once; a channel change keeps it without Save
    choose("m_ComboxRType", "B->A");
    choose("m_ComboxChannel", "CH2");
    // Built without a click on Save, so these values can only have been stored by the rule,
    // direction and channel changes above.
    const QJsonObject body = m_page->buildSetBody();
    // The default of true makes a missing key fail the comparison instead of passing as false.
    QCOMPARE(lcdSentRule(body, "CH1", 1).value("rule_switch").toBool(true), false);
    QCOMPARE(lcdSentRule(body, "CH1", 2).value("rule_switch").toBool(), true);
    QCOMPARE(lcdSentRule(body, "CH1", 2).value("rule_type").toString(), QStringLiteral("B->A"));
    // Besides the full rule_info, a channel's body carries a rule object holding the rule that was
    // current when the channel was left, here rule 2.
    QCOMPARE(lcdSent(body, "CH1").value("rule").toObject().value("rule_number").toString(), QStringLiteral("rule_number2"));

    // a toggle dropped by a new Get reply before it was stored (CH2 is
    // shown now)
    loadDefault();
    ruleSwitch->setStatus(false);
    loadDefault();
    // The Get reply has rule 1 switched on. Reading true shows that filling the form again did not
    // write the old toggle into the new record.
    QCOMPARE(lcdSentRule(m_page->buildSetBody(), "CH2", 1).value("rule_switch").toBool(), true);

    // the Enable switch greys the rule controls, not the channel or itself
    child<KTAlarmConfigBtn>("m_BtnEnable")->setStatus(false);
    QVERIFY(!child<QComboBox>("m_ComboxRNumber")->isEnabled());
    QVERIFY(!child<QComboBox>("m_ComboxRType")->isEnabled());
    QVERIFY(!child<QComboBox>("m_ComboxSensitivity")->isEnabled());
    QVERIFY(child<QComboBox>("m_ComboxChannel")->isEnabled());
}

// The page lists rules 1 to 4 only, but a fifth one from the device must survive a Save. Its odd
// direction and its extra key come back untouched, and rule_number is the one key added.
void tst_KtSetupLcdWidget::fifthRuleSentAsReceived()
{
    QJsonObject channel = lcdGetChannel();
    QJsonObject rules = channel.value("rule_info").toObject();
    const QJsonObject fifth{{"rule_switch", true}, {"rule_type", "odd"}, {"rule_line", lcdLine(1, 2, 3, 4)}, {"extra", 7}};
    rules.insert("rule_number5", fifth);
    channel.insert("rule_info", rules);
    QJsonObject range = lcdRangeChannel({1, 2, 3, 4, 5});
    load(lcdRange(range, range), lcdGet(channel, channel));
    QCOMPARE(lcdItems(child<QComboBox>("m_ComboxRNumber")), (QStringList{"1", "2", "3", "4"}));
    QJsonObject expected = fifth;
    expected.insert("rule_number", "rule_number5");
    QCOMPARE(lcdSentRule(save(), "CH1", 5), expected);
}

// Each row gives the value received, the number of the text shown and the value sent. Unknown
// values do not pass through: Garden is shown and sent as Outdoor, and Bicycle as Pedestrian &
// Vehicle.
void tst_KtSetupLcdWidget::sceneAndDetection_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("sceneText");
    QTest::addColumn<QString>("sceneSent");
    QTest::addColumn<QString>("detection");
    QTest::addColumn<int>("detectionText");
    QTest::addColumn<QString>("detectionSent");
    QTest::newRow("indoor, off") << "Indoor" << 1635 << "Indoor" << "Off" << 42 << "Off";
    QTest::newRow("outdoor, pedestrian") << "Outdoor" << 1634 << "Outdoor" << "Pedestrian" << 1626 << "Pedestrian";
    QTest::newRow("unknown scene, vehicle") << "Garden" << 1634 << "Outdoor" << "Vehicle" << 1627 << "Vehicle";
    QTest::newRow("unknown detection") << "Indoor" << 1635 << "Indoor" << "Bicycle" << 1628 << "Pedestrian & Vehicle";
}

void tst_KtSetupLcdWidget::sceneAndDetection()
{
    QFETCH(QString, scene);
    QFETCH(int, sceneText);
    QFETCH(QString, sceneSent);
    QFETCH(QString, detection);
    QFETCH(int, detectionText);
    QFETCH(QString, detectionSent);
    // Only CH1 gets the row's values; it is the channel shown on a fresh page, so the form
    // reflects them.
    load(lcdRange(lcdRangeChannel({1}), lcdRangeChannel({1})), lcdGet(lcdGetChannel(scene, detection), lcdGetChannel()));
    QCOMPARE(lcdItems(child<QComboBox>("m_ComboxScene")), (QStringList{LanguageTable::text(1635), LanguageTable::text(1634)}));
    QCOMPARE(child<QComboBox>("m_ComboxScene")->currentText(), LanguageTable::text(sceneText));
    // The Range offers just Off and Pedestrian, yet the list has four entries: its length does not
    // follow the Range.
    QCOMPARE(child<QComboBox>("m_ComboxDType")->count(), 4);
    QCOMPARE(child<QComboBox>("m_ComboxDType")->currentText(), LanguageTable::text(detectionText));
    const QJsonObject sent = lcdSent(save(), "CH1");
    QCOMPARE(sent.value("scene").toString(), sceneSent);
    QCOMPARE(sent.value("detection_type").toString(), detectionSent);
}

// The sensitivity is changed from 2 to 3 on CH1, and Save is clicked with CH2 shown. CH1 still
// goes out with 3, so leaving a channel has to store its form.
void tst_KtSetupLcdWidget::setBodyOfEveryChannel()
{
    loadDefault();
    choose("m_ComboxSensitivity", "3");
    choose("m_ComboxChannel", "CH2");
    const QJsonObject body = save();
    QCOMPARE(body.value("version").toString(), QStringLiteral("1.0"));
    const QJsonObject ch1 = lcdSent(body, "CH1");
    QCOMPARE(ch1.value("sensitivity").toInt(), 3);
    QCOMPARE(ch1.value("switch").toBool(), true);
    QCOMPARE(ch1.value("iva_lines").toBool(true), false);
    QCOMPARE(ch1.value("page").toString(), QStringLiteral("chn_lcd"));
    QCOMPARE(ch1.value("chn_index").toString(), QStringLiteral("CH1"));
    // keys() returns the names in sorted order, so the comparison does not depend on how the page
    // inserted them.
    QCOMPARE(ch1.value("rule_info").toObject().keys(), (QStringList{"rule_number1", "rule_number2", "rule_number3", "rule_number4"}));
    QCOMPARE(lcdSentRule(body, "CH1", 1).value("rule_line").toObject(), lcdLine(100, 100, 300, 100));
    QCOMPARE(lcdSentRule(body, "CH1", 1).value("rule_number").toString(), QStringLiteral("rule_number1"));
    QVERIFY(!ch1.contains("unknown"));
    QVERIFY(!ch1.contains("current RNumber"));
    QCOMPARE(lcdSent(body, "CH2").value("chn_index").toString(), QStringLiteral("CH2"));
}

void tst_KtSetupLcdWidget::ruleNumberTheChannelLacks_data()
{
    QTest::addColumn<bool>("getHasRules");
    // CH2 offers no rules: the number chosen on CH1 stays the current one
    QTest::newRow("number of the channel left") << true;
    // CH2's Range offers rules but its Get record has none: no number at all
    QTest::newRow("empty number") << false;
}

// With no usable rule number, neither a drag nor a direction may create or change a record. In the
// first case the number 3 is left over from CH1; in the second it is empty.
void tst_KtSetupLcdWidget::ruleNumberTheChannelLacks()
{
    QFETCH(bool, getHasRules);
    QJsonObject ch2Get = lcdGetChannel();
    if (!getHasRules)
        ch2Get.remove("rule_info");
    // The two cases are mirror images: either CH2's Range lacks the rules while its Get record has
    // them, or the other way round.
    load(lcdRange(lcdRangeChannel({1, 2, 3, 4}), lcdRangeChannel(getHasRules ? QList<int>{} : QList<int>{1, 2})),
         lcdGet(lcdGetChannel(), ch2Get));
    choose("m_ComboxRNumber", "3");
    choose("m_ComboxChannel", "CH2");
    QCOMPARE(m_page->rules().currentRuleNumber, getHasRules ? QStringLiteral("3") : QString());
    // Copied after the channel change, so that whatever the change itself stores does not count as
    // a difference.
    const QVariantMap before = m_page->rules().getMap.value("CH2");

    drag(QPoint(40, 50), QPoint(200, 120));
    // Called directly because choose() needs the text to be in the list, which cannot be relied on
    // for a channel without rules.
    m_page->rTypeChange(QStringLiteral("B->A"));
    const QJsonObject body = save();
    QCOMPARE(m_page->rules().getMap.value("CH2"), before);
    // With an empty number the prefix alone would be the key, so a stray record would appear under
    // plain rule_number.
    QVERIFY(!lcdSent(body, "CH2").value("rule_info").toObject().contains("rule_number"));
    if (!getHasRules)
        QCOMPARE(lcdSent(body, "CH2").value("rule").toObject(), QJsonObject());
}

// A drag on the picture goes to the rule number chosen in the form, here 2, and leaves rule 1's
// line alone.
void tst_KtSetupLcdWidget::dragDrawsUnderTheRuleNumber()
{
    loadDefault();
    choose("m_ComboxRNumber", "2");
    drag(QPoint(40, 50), QPoint(200, 120));
    // The press at (40, 50) gives 125 and 208, and the release at (200, 120) gives 200 * 1000 /
    // 320 = 625 and 120 * 1000 / 240 = 500.
    QCOMPARE(storedLine(2), lcdLine(125, 208, 625, 500));
    QCOMPARE(storedLine(1), lcdLine(100, 100, 300, 100));
    m_page->grab();
    QVERIFY(m_page->rules().ruleComplete[2]);
    // Going back to pixels also cuts: 208 * 240 / 1000 = 49.92 becomes 49, so the box starts one
    // pixel above the press.
    QCOMPARE(m_page->rules().selectBox[2], QRect(40, 49, 17, 17));

    // a direction chosen afterwards goes out with the line as drawn
    choose("m_ComboxRType", "B->A");
    const QJsonObject rule = lcdSentRule(save(), "CH1", 2);
    QCOMPARE(rule.value("rule_line").toObject(), lcdLine(125, 208, 625, 500));
    QCOMPARE(rule.value("rule_type").toString(), QStringLiteral("B->A"));
    // Drawing a line does not switch its rule on.
    QCOMPARE(rule.value("rule_switch").toBool(true), false);

    // the rule's line is shown: a press under its number starts nothing
    drag(QPoint(250, 200), QPoint(300, 220));
    QCOMPARE(storedLine(2), lcdLine(125, 208, 625, 500));
}

// The line is pulled out and brought back to its starting point before the release. A line without
// length is cleared to zeros rather than stored as a point at (125, 208).
void tst_KtSetupLcdWidget::pressWithoutMoveLeavesNoLine()
{
    loadDefault();
    choose("m_ComboxRNumber", "2");
    mouse(QEvent::MouseButtonPress, QPoint(40, 50));
    mouse(QEvent::MouseMove, QPoint(200, 120));
    mouse(QEvent::MouseMove, QPoint(202, 122));
    // under 4 pixels from the last processed move: not processed
    QCOMPARE(storedLine(2), lcdLine(125, 208, 625, 500));
    // This move is far from the last processed one at (200, 120), so it is not skipped by the
    // 4-pixel limit.
    mouse(QEvent::MouseMove, QPoint(40, 50));
    mouse(QEvent::MouseButtonRelease, QPoint(40, 50));
    QCOMPARE(storedLine(2), lcdLine(0, 0, 0, 0));
    m_page->grab();
    QVERIFY(!m_page->rules().ruleComplete[2]);
}

// The steps build on one another: rule 1 is selected by its box, moved as a whole, reshaped by one
// end and then deleted through the selection made at the start.
void tst_KtSetupLcdWidget::selectDragAndDelete()
{
    loadDefault();
    m_page->grab();
    const QVariantMap before = m_page->rules().getMap.value("CH1");
    // Nothing is selected yet, so Delete must leave the map as it is, even though rule 1 is the
    // current rule and has a line.
    child<QPushButton>("m_BtnDelete")->click();
    QCOMPARE(m_page->rules().getMap.value("CH1"), before);

    // rule 1: (100, 100)-(300, 100) paints from (32, 24) to (96, 24)
    const QRect box = m_page->rules().selectBox[1];
    QCOMPARE(box, QRect(32, 24, 17, 17));
    mouse(QEvent::MouseButtonPress, box.center());
    QVERIFY(m_page->rules().ruleSelected[1]);
    mouse(QEvent::MouseButtonRelease, box.center());

    // a whole move that would carry an end to the top row is refused, and
    // the next step is measured from where the mouse went
    mouse(QEvent::MouseButtonPress, QPoint(64, 24));
    QCOMPARE(m_page->rules().canvas.dragMode, 3);
    mouse(QEvent::MouseMove, QPoint(64, 0));
    QCOMPARE(storedLine(1), lcdLine(100, 100, 300, 100));
    // The refused step went up 24 pixels and this one comes back down 24. 24 * 1000 / 240 = 100
    // units are added to the unmoved line, taking y from 100 to 200 although the mouse is back
    // where it was pressed.
    mouse(QEvent::MouseMove, QPoint(64, 24));
    mouse(QEvent::MouseButtonRelease, QPoint(64, 24));
    QCOMPARE(storedLine(1), lcdLine(100, 200, 300, 200));

    // end 1 dragged onto end 2 stays one unit off it (the select box at end
    // 1 takes presses on its own square, so the handle is caught beside it)
    mouse(QEvent::MouseButtonPress, QPoint(28, 46));
    QCOMPARE(m_page->rules().canvas.dragMode, 1);
    mouse(QEvent::MouseMove, QPoint(96, 48));
    mouse(QEvent::MouseButtonRelease, QPoint(96, 48));
    // Pixel (96, 48) is exactly end 2 at (300, 200). End 1 is stored as (301, 201), so the line
    // keeps some length and is not taken for a cleared one.
    QCOMPARE(storedLine(1), lcdLine(301, 201, 300, 200));

    child<QPushButton>("m_BtnDelete")->click();
    QCOMPARE(storedLine(1), lcdLine(0, 0, 0, 0));
    QVERIFY(!m_page->rules().ruleSelected[1]);

    // Delete All clears every line, keeping switches and directions
    choose("m_ComboxRNumber", "3");
    drag(QPoint(40, 50), QPoint(200, 120));
    child<QPushButton>("m_BtnDeleteAll")->click();
    const QJsonObject body = save();
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(lcdSentRule(body, "CH1", n).value("rule_line").toObject(), lcdLine(0, 0, 0, 0));
        QCOMPARE(lcdSentRule(body, "CH1", n).value("rule_type").toString(),
                 QLatin1String(n == 1 ? "A->B" : "A<-->B"));
    }
    QCOMPARE(lcdSentRule(body, "CH1", 1).value("rule_switch").toBool(), true);
}

// Two states leave no scale between pixels and units: a Range whose maximum is 0 and a page whose
// picture is null. In both the mouse must change nothing.
void tst_KtSetupLcdWidget::unusableRangeIgnoresTheMouse()
{
    load(lcdRange(lcdRangeChannel({1, 2}, 0), lcdRangeChannel({1, 2}, 0)), lcdGet(lcdGetChannel(), lcdGetChannel()));
    const QVariantMap before = m_page->rules().getMap.value("CH1");
    drag(QPoint(40, 50), QPoint(200, 120));
    m_page->grab();
    QCOMPARE(m_page->rules().getMap.value("CH1"), before);
    // Rule 1 does have a stored line, but without a usable range it is not painted as complete.
    QVERIFY(!m_page->rules().ruleComplete[1]);

    m_page->setPicture(QPixmap());
    load(lcdRange(lcdRangeChannel({1, 2}), lcdRangeChannel({1, 2})), lcdGet(lcdGetChannel(), lcdGetChannel()));
    m_page->setPicture(QPixmap());
    choose("m_ComboxRNumber", "2");
    drag(QPoint(0, 0), QPoint(0, 0));
    // The copy from the first load still serves, because both loads use the same Get reply.
    QCOMPARE(m_page->rules().getMap.value("CH1"), before);
}

// The side points lie 30 pixels from the middle, at right angles to the line. For a slanted line
// each axis gets 30 / 1.414 = 21.2, so from (150, 150) they fall on (128, 171) and (171, 128).
// With exchange set, a slanted line has A below whichever end comes first; without it the side
// follows the drawing direction.
void tst_KtSetupLcdWidget::edgeMarks_data()
{
    QTest::addColumn<QPoint>("p1");
    QTest::addColumn<QPoint>("p2");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QPoint>("sideA");
    QTest::addColumn<QPoint>("sideB");
    QTest::addColumn<QVector<QPoint>>("tips");
    QTest::newRow("line, horizontal right to left: A below")
        << QPoint(200, 100) << QPoint(100, 100) << "A->B" << true << QPoint(150, 130) << QPoint(150, 70)
        << QVector<QPoint>{QPoint(150, 70)};
    QTest::newRow("line, horizontal left to right: A above")
        << QPoint(100, 100) << QPoint(200, 100) << "B->A" << true << QPoint(150, 70) << QPoint(150, 130)
        << QVector<QPoint>{QPoint(150, 70)};
    QTest::newRow("line, vertical: A left") << QPoint(100, 50) << QPoint(100, 150) << "A<-->B" << true
                                             << QPoint(70, 100) << QPoint(130, 100)
                                             << QVector<QPoint>{QPoint(130, 100), QPoint(70, 100)};
    QTest::newRow("line, slanted down: A below") << QPoint(100, 100) << QPoint(200, 200) << "other" << true
                                                  << QPoint(128, 171) << QPoint(171, 128) << QVector<QPoint>{};
    QTest::newRow("line, slanted up: A below") << QPoint(200, 200) << QPoint(100, 100) << "A->B" << true
                                                << QPoint(128, 171) << QPoint(171, 128)
                                                << QVector<QPoint>{QPoint(171, 128)};
    QTest::newRow("area edge, horizontal left to right: A below")
        << QPoint(100, 100) << QPoint(200, 100) << "A->B" << false << QPoint(150, 130) << QPoint(150, 70)
        << QVector<QPoint>{QPoint(150, 70)};
    QTest::newRow("area edge, slanted: A on the left of the way")
        << QPoint(100, 100) << QPoint(200, 200) << "B->A" << false << QPoint(171, 128) << QPoint(128, 171)
        << QVector<QPoint>{QPoint(171, 128)};
}

void tst_KtSetupLcdWidget::edgeMarks()
{
    QFETCH(QPoint, p1);
    QFETCH(QPoint, p2);
    QFETCH(QString, type);
    QFETCH(bool, exchange);
    QFETCH(QPoint, sideA);
    QFETCH(QPoint, sideB);
    QFETCH(QVector<QPoint>, tips);
    // An arrow tip sits on the side the direction leads to: A->B gives side B, B->A gives side A,
    // A<-->B gives B and then A, and any other text gives none. The order of the tips is part of
    // the comparison.
    const NumberedRules::EdgeMarks marks = NumberedRules::edgeMarks(p1, p2, type, exchange);
    QCOMPARE(marks.middle, QPoint((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2));
    QCOMPARE(marks.sideA, sideA);
    QCOMPARE(marks.sideB, sideB);
    QCOMPARE(marks.arrowTips, tips);
}

// The select box and the badge are placed from the line's first point toward the picture's centre
// at (160, 120). For (200, 50) the box starts at 200 - 17 = 183 and the badge at 183 - 16 = 167. A
// point exactly on a centre line counts as right or lower.
void tst_KtSetupLcdWidget::badgePlace_data()
{
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("badge");
    QTest::addColumn<QPoint>("number");
    QTest::newRow("top left: toward the centre") << QPoint(40, 50) << QRect(40, 50, 17, 17) << QRect(57, 50, 16, 16)
                                                 << QPoint(61, 64);
    QTest::newRow("right half: box and badge to the left")
        << QPoint(200, 50) << QRect(183, 50, 17, 17) << QRect(167, 50, 16, 16) << QPoint(170, 64);
    QTest::newRow("bottom right: above and left") << QPoint(200, 200) << QRect(183, 183, 17, 17)
                                                  << QRect(167, 184, 16, 16) << QPoint(170, 197);
    QTest::newRow("on the centre lines: the far side") << QPoint(160, 120) << QRect(143, 103, 17, 17)
                                                       << QRect(127, 104, 16, 16) << QPoint(130, 117);
}

void tst_KtSetupLcdWidget::badgePlace()
{
    QFETCH(QPoint, first);
    QFETCH(QRect, box);
    QFETCH(QRect, badge);
    QFETCH(QPoint, number);
    const NumberedRules::BadgePlace place = NumberedRules::badgeAt(first, QSize(320, 240));
    QCOMPARE(place.selectBox, box);
    QCOMPARE(place.badge, badge);
    QCOMPARE(place.numberOrigin, number);
    // the arrow head's strokes stand about 4 pixels back from the tip
    const std::array<QPoint, 2> head = NumberedRules::arrowHead(QPoint(150, 100), QPoint(150, 130));
    QCOMPARE(head[0], QPoint(147, 127));
    QCOMPARE(head[1], QPoint(152, 127));
}

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(tst_KtSetupLcdWidget)
#include "tst_ktsetuplcdwidget.moc"
