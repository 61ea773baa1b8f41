// The intrusion page of the AI set-up tab: four numbered areas placed corner
// by corner under the form's rule number, and the Set body that sends an
// area failing the quadrilateral check as empty while the shown rule keeps
// what was drawn.

#include "ai/rules/ktsetuppidwidget.h"
#include "core/languagetable.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Limits are given for x1 and y1 only. The tests expect all four corners to use them, so pixel
// (256, 120) as corner 3 is still stored as (800, 500).
QJsonObject pidRangeChannel(int max = 1000)
{
    const QJsonObject axis{{"min", 0}, {"max", max}};
    QJsonObject rules;
    for (int n = 1; n <= 4; ++n) {
        rules.insert(QStringLiteral("rule_number%1").arg(n),
                     QJsonObject{{"items", QJsonObject{{"rule_switch", QJsonObject()},
                                                       {"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A", "A<-->B"}}}},
                                                       {"rule_rect", QJsonObject{{"items", QJsonObject{{"x1", axis}, {"y1", axis}}}}}}}});
    }
    return QJsonObject{{"items", QJsonObject{{"switch", QJsonObject()}, {"rule_info", QJsonObject{{"items", rules}}}}}};
}

// Takes x and y in turn for corners 1 to 4. Values missing from the list become 0, so an empty
// list gives the all-zero area that stands for none drawn.
QJsonObject pidRect(const QList<int> &values)
{
    QJsonObject rect;
    for (int k = 0; k < 4; ++k) {
        rect.insert(QStringLiteral("x%1").arg(k + 1), values.value(2 * k));
        rect.insert(QStringLiteral("y%1").arg(k + 1), values.value(2 * k + 1));
    }
    return rect;
}

// Corners in order around the square. On the 320 by 240 picture they paint at (32, 24), (96, 24),
// (96, 72) and (32, 72).
const QList<int> pidSquare{100, 100, 300, 100, 300, 300, 100, 300};

// Rule 1 holds rect1, the others none.
QJsonObject pidGet(const QJsonObject &rect1)
{
    QJsonObject rules{{"rule_number1", QJsonObject{{"rule_switch", true}, {"rule_type", "A->B"}, {"rule_rect", rect1}}}};
    for (int n = 2; n <= 4; ++n)
        rules.insert(QStringLiteral("rule_number%1").arg(n),
                     QJsonObject{{"rule_switch", false}, {"rule_type", "A<-->B"}, {"rule_rect", pidRect({})}});
    return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"switch", true}, {"rule_info", rules}}}}}}}};
}

QJsonObject pidSent(const QJsonObject &body)
{
    return body.value("data").toObject().value("channel_info").toObject().value("CH1").toObject();
}

} // namespace

// Works on a single channel, CH1. Areas are entered by separate clicks with the mouse hovering in
// between, so the helpers send moves without a button, and the tests read the stored area between
// clicks to see which rule each corner went to.
class tst_KtSetupPidWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fourClicksUnderTheRuleNumber();
    void ruleNumberChangedWhilePlacing();
    void ruleNumberTheChannelLacks();
    void selectDragAndDeleteAll();
    void setBody_data();
    void setBody();

private:
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QJsonObject &rect1, const QJsonObject &range = pidRangeChannel());
    void choose(const char *combo, const QString &text);
    QPoint at(QPoint pixel);
    void mouse(QEvent::Type type, QPoint pixel);
    void click(QPoint pixel);
    QJsonObject storedRect(int n) const;

    // Created by init and deleted by cleanup, so no placement or selection carries over to the
    // next test or data row.
    ktSetupPidWidget *m_page = nullptr;
};

void tst_KtSetupPidWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_KtSetupPidWidget::init()
{
    m_page = new ktSetupPidWidget;
    m_page->resize(900, 560);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_KtSetupPidWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Wraps the one channel's Range the way a device reply does, then refreshes the page: maps
// cleared, Range and Get stored, form filled last because it reads both.
void tst_KtSetupPidWidget::load(const QJsonObject &rect1, const QJsonObject &range)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", QJsonObject{{"CH1", range}}}}}}}});
    m_page->parseGetReply(pidGet(rect1));
    m_page->fillForm(QString());
}

void tst_KtSetupPidWidget::choose(const char *combo, const QString &text)
{
    auto *box = child<QComboBox>(combo);
    QVERIFY(box->findText(text) >= 0);
    box->setCurrentIndex(box->findText(text));
    // Changing the index in code does not emit textActivated, so the user's choice is completed by
    // hand.
    emit box->textActivated(text);
}

// The forced paint brings the picture's origin up to date before the pixel is added to it.
QPoint tst_KtSetupPidWidget::at(QPoint pixel)
{
    m_page->grab();
    return m_page->rules().canvas.pictureOrigin + pixel;
}

void tst_KtSetupPidWidget::mouse(QEvent::Type type, QPoint pixel)
{
    // Only the press reports a held button. Moves are therefore plain hovering, and corner drags
    // in these tests work without the button state as well.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at(pixel), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

// The move comes first because the corner being placed follows the hovering mouse, just as it
// would before a real click.
void tst_KtSetupPidWidget::click(QPoint pixel)
{
    mouse(QEvent::MouseMove, pixel);
    mouse(QEvent::MouseButtonPress, pixel);
    mouse(QEvent::MouseButtonRelease, pixel);
}

QJsonObject tst_KtSetupPidWidget::storedRect(int n) const
{
    return m_page->rules().getMap.value("CH1").value(QStringLiteral("rule_number%1").arg(n)).toJsonObject().value("rule_rect").toObject();
}

void tst_KtSetupPidWidget::fourClicksUnderTheRuleNumber()
{
    // Without mouse tracking Qt delivers moves only while a button is held. The events here are
    // sent straight to the page and would arrive anyway, so the attribute needs a check of its
    // own.
    QVERIFY(m_page->testAttribute(Qt::WA_MouseTracking));
    load(pidRect(pidSquare));
    choose("m_ComboxRNumber", "2");
    // corners (32, 120), (160, 48), (256, 120), (160, 216) in click order
    click(QPoint(32, 120));
    click(QPoint(160, 48));
    // the next corner follows the hovering mouse
    mouse(QEvent::MouseMove, QPoint(200, 100));
    // 200 * 1000 / 320 = 625: the third corner is already stored while it is still only hovering.
    QCOMPARE(storedRect(2).value("x3").toInt(), 625);
    click(QPoint(256, 120));
    m_page->grab();
    // rule 1 stays painted with its box; rule 2 has none while placed
    QVERIFY(m_page->rules().ruleComplete[1]);
    QVERIFY(!m_page->rules().ruleComplete[2]);
    click(QPoint(160, 216));
    // Scaled back, (32, 120) is (100, 500), (160, 48) is (500, 200), (256, 120) is (800, 500) and
    // (160, 216) is (500, 900), numbered in click order.
    QCOMPARE(storedRect(2), pidRect({100, 500, 500, 200, 800, 500, 500, 900}));
    QCOMPARE(storedRect(1), pidRect(pidSquare));
    m_page->grab();
    QVERIFY(m_page->rules().ruleComplete[2]);
    // The first corner lies at y = 120, exactly half of 240, which counts as the lower half, so
    // the box goes above it.
    QCOMPARE(m_page->rules().selectBox[2], QRect(32, 120 - 17, 17, 17));

    // the rule's area is complete: further clicks start nothing
    click(QPoint(300, 20));
    QCOMPARE(storedRect(2), pidRect({100, 500, 500, 200, 800, 500, 500, 900}));
    QCOMPARE(m_page->rules().canvas.dragMode, -1);
}

// The corner count carries on while its target changes. Corners 1 and 2 stay with rule 2, and the
// next two clicks fill corners 3 and 4 of rule 3, whose first two remain zero.
void tst_KtSetupPidWidget::ruleNumberChangedWhilePlacing()
{
    load(pidRect(pidSquare));
    choose("m_ComboxRNumber", "2");
    click(QPoint(32, 120));
    click(QPoint(160, 48));
    choose("m_ComboxRNumber", "3");
    click(QPoint(256, 120));
    click(QPoint(160, 216));
    // Only the two clicked corners of rule 2 are checked, since its third may have followed the
    // mouse before the number changed.
    QCOMPARE(storedRect(2).value("x1").toInt(), 100);
    QCOMPARE(storedRect(2).value("x2").toInt(), 500);
    QCOMPARE(storedRect(3), pidRect({0, 0, 0, 0, 800, 500, 500, 900}));
    QCOMPARE(m_page->rules().canvas.dragMode, -1);
}

void tst_KtSetupPidWidget::ruleNumberTheChannelLacks()
{
    // the channel offers rules 1 and 2 only; a number beyond them places
    // nothing and writes no direction
    QJsonObject range = pidRangeChannel();
    // QJsonObject hands out copies, so each level is taken out, changed and inserted again from
    // the inside outward.
    QJsonObject items = range.value("items").toObject();
    QJsonObject ruleInfo = items.value("rule_info").toObject();
    QJsonObject rules = ruleInfo.value("items").toObject();
    rules.remove("rule_number3");
    rules.remove("rule_number4");
    ruleInfo.insert("items", rules);
    items.insert("rule_info", ruleInfo);
    range.insert("items", items);
    load(pidRect({}), range);
    // Called directly because 4 is not in this channel's list and choose() would not find it.
    m_page->rNumberItemChange(QStringLiteral("4"));
    const QVariantMap before = m_page->rules().getMap.value("CH1");
    for (const QPoint &corner : {QPoint(32, 120), QPoint(160, 48), QPoint(256, 120), QPoint(160, 216)})
        click(corner);
    m_page->rTypeChange(QStringLiteral("B->A"));
    QCOMPARE(m_page->rules().getMap.value("CH1"), before);
    QCOMPARE(m_page->rules().canvas.dragMode, -1);
}

// Covers the select box, dragging a single corner, and Delete All in the middle of a placement.
void tst_KtSetupPidWidget::selectDragAndDeleteAll()
{
    load(pidRect(pidSquare));
    // rule 1's square paints from (32, 24) to (96, 72)
    m_page->grab();
    QCOMPARE(m_page->rules().selectBox[1], QRect(32, 24, 17, 17));
    click(QPoint(40, 32));
    QVERIFY(m_page->rules().ruleSelected[1]);
    // corner 3 dragged onto corner 2 stays there
    mouse(QEvent::MouseButtonPress, QPoint(96, 72));
    QCOMPARE(m_page->rules().canvas.dragMode, 3);
    mouse(QEvent::MouseMove, QPoint(96, 24));
    mouse(QEvent::MouseButtonRelease, QPoint(96, 24));
    // Unlike the ends of a line, which are kept one unit apart, two corners of an area may share a
    // point.
    QCOMPARE(storedRect(1), pidRect({100, 100, 300, 100, 300, 100, 100, 300}));

    // Delete All during a placement clears every area; the placement goes on
    click(QPoint(40, 32));
    // A second click on the box takes the selection back.
    QVERIFY(!m_page->rules().ruleSelected[1]);
    choose("m_ComboxRNumber", "2");
    click(QPoint(32, 120));
    child<QPushButton>("m_BtnDeleteAll")->click();
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(storedRect(n), pidRect({}));
    click(QPoint(160, 48));
    // The placement still expects corner 2, so the click is stored there as (500, 200) while the
    // cleared corner 1 stays at zero.
    QCOMPARE(storedRect(2), pidRect({0, 0, 500, 200}));
}

// In the bow-tie the edges from corner 1 to 2 and from 3 to 4 cross at (200, 200). In the next row
// corners 1 to 3 lie on one diagonal. Both fail the check, so sent is false.
void tst_KtSetupPidWidget::setBody_data()
{
    QTest::addColumn<QList<int>>("drawn");
    QTest::addColumn<bool>("sent");
    QTest::newRow("convex, clicked in order") << pidSquare << true;
    QTest::newRow("bow-tie, corners 1, 3, 2, 4") << QList<int>{100, 100, 300, 300, 300, 100, 100, 300} << false;
    QTest::newRow("three corners on one line") << QList<int>{100, 100, 200, 200, 300, 300, 100, 300} << false;
    QTest::newRow("deleted") << QList<int>{} << false;
}

void tst_KtSetupPidWidget::setBody()
{
    QFETCH(QList<int>, drawn);
    QFETCH(bool, sent);
    load(pidRect(drawn));
    QSignalSpy saved(m_page, &ktSetupPidWidget::saveReq);
    child<QPushButton>("m_BtnSave")->click();
    QCOMPARE(saved.count(), 1);
    const QJsonObject channel = pidSent(m_page->buildSetBody());
    QCOMPARE(channel.value("page").toString(), QStringLiteral("chn_pid"));
    const QJsonObject rule1 = channel.value("rule_info").toObject().value("rule_number1").toObject();
    // Only the area is emptied; the direction and the rule number of a failed rule still go out.
    QCOMPARE(rule1.value("rule_rect").toObject(), sent ? pidRect(drawn) : pidRect({}));
    QCOMPARE(rule1.value("rule_type").toString(), QStringLiteral("A->B"));
    QCOMPARE(rule1.value("rule_number").toString(), QStringLiteral("rule_number1"));
    // the shown rule and the stored copy keep what was drawn
    QCOMPARE(channel.value("rule").toObject().value("rule_rect").toObject(), pidRect(drawn));
    // Building the body must not clear the page's own copy, or a failed area would vanish from the
    // picture after Save.
    QCOMPARE(storedRect(1), pidRect(drawn));
}

QTEST_MAIN(tst_KtSetupPidWidget)
#include "tst_ktsetuppidwidget.moc"
