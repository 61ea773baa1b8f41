// The cross-counting page of the AI set-up tab: channels shown by their name
// in the chosen language and sent back under the device's keys, rows that
// follow the Range reply, the form written back, the Set body with its rule
// and its one-shot counter reset, and the rule drawn and edited with the
// mouse over the channel picture.

#include "ai/setup/ktsetupccountwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Text that is not valid JSON comes out as an empty object rather than an error, so a slip in a
// fixture shows up later as missing values. Comparing two parsed objects also makes key order and
// spacing irrelevant, which is why expected values go through here too.
QJsonObject ccJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Line and area bounds of 640 x 480: two device units to a picture pixel.
const QByteArray ccFullRange = R"({"items":{"switch":{},"iva_lines":{},"reset_count":{},
    "sensitivity":{"items":[1,2,3]},"type":{"items":["Motion","Person","Vehicle","Bicycle"]},
    "alarm_num":{"min":1,"max":500},"start_time":{},"end_time":{},
    "rule_info":{"items":{"rule_number1":{"items":{"rule_switch":{},"rule_type":{"items":["A->B","B->A","A<->B"]},
    "rule_line":{"items":{"x1":{"max":640},"y1":{"max":480}}},
    "rule_rect":{"items":{"x1":{"max":640},"y1":{"max":480}}}}}}}}})";

// Only CH2's range can be swapped; CH1 and CH10 keep the full one. QJsonObject sorts its keys as
// text (CH1, CH10, CH2), so the order CH1, CH2, CH10 expected in the combo box can come neither
// from this text nor from the parsed object.
QByteArray ccRange(const QByteArray &ch2 = ccFullRange)
{
    return R"({"data":{"channel_info":{"items":{"CH2":)" + ch2 + R"(,"CH10":)" + ccFullRange + R"(,"CH1":)"
        + ccFullRange + "}}}}";
}

// Takes x and y in turn, corner by corner: entries 2 and 3 become x2 and y2. QList::value gives 0
// past the end, so ccRect({}) is eight zeros, the form in which these tests express "no area".
QByteArray ccRect(const QList<int> &v)
{
    QByteArray rect = "{";
    for (int k = 0; k < 4; ++k)
        rect += (k ? "," : "") + QByteArray("\"x") + QByteArray::number(k + 1) + "\":" + QByteArray::number(v.value(2 * k))
            + ",\"y" + QByteArray::number(k + 1) + "\":" + QByteArray::number(v.value(2 * k + 1));
    return rect + "}";
}

// Like ccRect, fills missing entries with 0, so ccLine({}) stands for "no line".
QByteArray ccLine(const QList<int> &v)
{
    return R"({"x1":)" + QByteArray::number(v.value(0)) + R"(,"y1":)" + QByteArray::number(v.value(1)) + R"(,"x2":)"
        + QByteArray::number(v.value(2)) + R"(,"y2":)" + QByteArray::number(v.value(3)) + "}";
}

// The three channels differ on purpose-built points that the tests rely on. CH1 is complete and
// carries two members absent from the Range, extra and keep. CH2 has no reset_count and a type,
// Lorry, that its Range does not list. CH10 has a reason instead of a record. CH2's line is fixed
// here, so ch1Line has no effect on tests that look at CH2.
QByteArray ccGet(const QByteArray &ch1Rect = ccRect({}), const QByteArray &ch1Line = ccLine({}),
                 const QByteArray &ch2Rect = ccRect({}), bool ch1Reset = false)
{
    return R"({"data":{"channel_info":{"CH1":{"switch":true,"iva_lines":false,"reset_count":)"
        + QByteArray(ch1Reset ? "true" : "false")
        + R"(,"sensitivity":2,"type":"Person","alarm_num":20,"start_time":"08:00:00","end_time":"18:30:00","extra":5,
        "rule_info":{"rule_number1":{"rule_switch":true,"rule_type":"A->B","keep":7,"rule_line":)" + ch1Line
        + R"(,"rule_rect":)" + ch1Rect + R"(}}},
        "CH2":{"switch":false,"sensitivity":3,"type":"Lorry","alarm_num":9,"rule_info":{"rule_number1":{
        "rule_type":"B->A","rule_line":)" + ccLine({100, 240, 500, 240}) + R"(,"rule_rect":)" + ch2Rect + R"(}}},
        "CH10":{"reason":"offline"}}}})";
}

// A missing step on the way down gives an empty object, not a crash. A value comparison then fails
// as it should, but a check that a member is absent would also pass for a channel that was not
// sent, so it needs a positive check beside it.
QJsonObject ccSent(const QJsonObject &body, const QString &channel)
{
    return body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().value(channel).toObject();
}

// In the Set body the rule sits one level deeper than in the page's own values: under rule_info
// and then rule_number1. For the page's copy use stored().
QJsonObject ccSentRule(const QJsonObject &body, const QString &channel)
{
    return ccSent(body, channel).value(QLatin1String("rule_info")).toObject().value(QLatin1String("rule_number1")).toObject();
}

// The test run has to set ZELVO_SOURCE_DIR to the root of the source tree; without it the path
// begins at /resources.
QString ccEnglish()
{
    return qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml");
}

// A language file whose word for channel (UI text 1573) is word.
QString ccLanguageWith(const QTemporaryDir &dir, const QString &word)
{
    // The file lives in the caller's temporary directory, so that directory must still exist when
    // the path is loaded. An empty return means the file could not be opened for writing.
    const QString path = dir.filePath(QStringLiteral("lang.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
    // Ids run from 0 without gaps up to and including 1573, with empty texts before the last. The
    // word goes in unescaped, so it must not contain XML characters such as an ampersand or a
    // less-than sign.
    for (int id = 0; id <= 1573; ++id)
        xml += "<string id=\"" + QByteArray::number(id) + "\">" + (id == 1573 ? word.toUtf8() : QByteArray()) + "</string>\n";
    file.write(xml + "</resources>\n");
    // The QFile closes as the function returns, which flushes the text to disk before the caller
    // loads it.
    return path;
}

} // namespace

// QtTest runs initTestCase once, then init and cleanup around each data row of each test, so a row
// starts with a new page and no state from the row before. A slot ending in _data supplies the
// rows for the test of the same name.
class tst_KtSetupCCountWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void channelNamesKeepTheirKeys_data();
    void channelNamesKeepTheirKeys();
    void rowsFollowTheRange();
    void formIsStored();
    void setBody_data();
    void setBody();
    void resetGoesOnce();
    void loadedCorners_data();
    void loadedCorners();
    void drawnLineGetsItsArea_data();
    void drawnLineGetsItsArea();
    void cornerTwoKeepsItsDistance();
    void deleteButtons();
    void ruleTypeChange();
    void unusableSizesLeaveOnlyThePicture_data();
    void unusableSizesLeaveOnlyThePicture();
    void hints();

private:
    // Finds a control by its object name, which makes those names part of what the page must keep.
    // The result is null when name or type does not match, and the tests use it without a check,
    // so renaming a control in the page means renaming it here.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QByteArray &range, const QByteArray &get, const QString &channel = QString());
    QPoint at(QPoint pixel);
    void mouse(QEvent::Type type, QPoint pixel);
    void drag(QPoint from, QPoint to);
    QJsonObject stored(const char *shape, const QString &channel = QStringLiteral("CH1")) const;

    // Has no parent and is owned by the test: init creates it and cleanup deletes it.
    ktSetupCCountWidget *m_page = nullptr;
};

// Text 1633 being present shows that the language file was really read. Text 1573 must be CH
// because the tests other than the naming one pass names such as CH2 as shown names, which match
// the device's keys only with that word.
void tst_KtSetupCCountWidget::initTestCase()
{
    LanguageTable::load(ccEnglish());
    QVERIFY(!LanguageTable::text(1633).isEmpty());
    QCOMPARE(LanguageTable::text(1573), QStringLiteral("CH"));
}

// The page has to be on screen, because isVisible() is false for a child of a window that is not
// shown, and several tests ask which rows are visible.
void tst_KtSetupCCountWidget::init()
{
    m_page = new ktSetupCCountWidget;
    m_page->resize(900, 560);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

// Runs even when a comparison ended the test early, so the English texts are back before the next
// row although channelNamesKeepTheirKeys has loaded another language.
void tst_KtSetupCCountWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
    LanguageTable::load(ccEnglish());
}

// Plays one complete read as the tests need it: old records dropped, Range, Get, then the form.
// With channel left empty the page itself picks what to show: the first channel on a new page, or
// the one shown before on a repeated read.
void tst_KtSetupCCountWidget::load(const QByteArray &range, const QByteArray &get, const QString &channel)
{
    m_page->clearChannelMaps();
    m_page->parseRangeReply(ccJson(range));
    m_page->parseGetReply(ccJson(get));
    m_page->fillForm(channel);
}

// Turns a pixel of the picture into a position on the page. Grabbing renders the page first, so
// pictureOrigin is read after layout and painting have caught up with the latest change.
QPoint tst_KtSetupCCountWidget::at(QPoint pixel)
{
    m_page->grab();
    return m_page->engine().pictureOrigin + pixel;
}

// Sends one event straight to the page, with pixel counted from the picture's corner. The call
// returns after the event is handled, so the engine can be checked between press, move and
// release.
void tst_KtSetupCCountWidget::mouse(QEvent::Type type, QPoint pixel)
{
    // Follows Qt's convention: a move names no button but reports the left one as held, while a
    // release names the left button and reports none as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at(pixel), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(m_page, &event);
}

void tst_KtSetupCCountWidget::drag(QPoint from, QPoint to)
{
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
}

// Reads the rule as the page holds it, before buildSetBody does its checks. Here rule_info holds
// the rule's members directly, with no rule_number1 in between.
QJsonObject tst_KtSetupCCountWidget::stored(const char *shape, const QString &channel) const
{
    return m_page->values().value(channel).value(QStringLiteral("rule_info")).toJsonObject().value(QLatin1String(shape)).toObject();
}

// The shown name is the word with the device's number behind it, and it must lead back to the key.
// The word 1 is the hard case: CH1 shows as 11 and CH10 as 110, so replacing the word inside the
// name would also hit the channel number.
void tst_KtSetupCCountWidget::channelNamesKeepTheirKeys_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("English") << QStringLiteral("CH") << QStringList{"CH1", "CH2", "CH10"};
    QTest::newRow("a word holding CH") << QStringLiteral("CHN") << QStringList{"CHN1", "CHN2", "CHN10"};
    QTest::newRow("another word") << QStringLiteral("Kanal ") << QStringList{"Kanal 1", "Kanal 2", "Kanal 10"};
    QTest::newRow("a digit") << QStringLiteral("1") << QStringList{"11", "12", "110"};
    QTest::newRow("no word: the device's keys") << QString() << QStringList{"CH1", "CH2", "CH10"};
}

void tst_KtSetupCCountWidget::channelNamesKeepTheirKeys()
{
    QFETCH(QString, word);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    LanguageTable::load(ccLanguageWith(dir, word));
    QCOMPARE(LanguageTable::text(1573), word);
    // Has to watch before load, because filling the form is what emits channelChange. The signal
    // must come once and carry the shown name, not the device's key.
    QSignalSpy changes(m_page, &ktSetupCCountWidget::channelChange);
    load(ccRange(), ccGet());
    auto *combo = child<QComboBox>("m_CombCCchannel");
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, shown);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), shown.first());

    // every channel read goes back under the key the device sent; the one
    // the device could not read stays home
    const QJsonObject body = m_page->buildSetBody();
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject().keys(),
             (QStringList{"CH1", "CH2"}));
    QCOMPARE(ccSent(body, QStringLiteral("CH1")).value(QLatin1String("alarm_num")).toInt(), 20);

    // the channel shown survives a refresh
    m_page->currentChannelChange(shown.last());
    load(ccRange(), ccGet());
    QCOMPARE(combo->currentText(), shown.last());
}

void tst_KtSetupCCountWidget::rowsFollowTheRange()
{
    // CH2 offers only its switch and the rule
    const QByteArray narrow = R"({"items":{"switch":{},"rule_info":{"items":{"rule_number1":{"items":{
        "rule_type":{"items":["A->B","B->A"]},"rule_line":{"items":{"x1":{"max":640},"y1":{"max":480}}},
        "rule_rect":{"items":{"x1":{"max":640},"y1":{"max":480}}}}}}}}})";
    // CH1 keeps the full range and is shown first, so the same controls are seen with their rows
    // and then, on CH2, without them.
    load(ccRange(narrow), ccGet());
    QVERIFY(child<QSpinBox>("m_SpinbCCalarmNumber")->isVisible());
    QCOMPARE(child<QLabel>("m_LabCCalarmNumberRange")->text(), QStringLiteral("(1~500)"));
    QCOMPARE(child<QSpinBox>("m_SpinbCCalarmNumber")->value(), 20);
    auto *type = child<QComboBox>("m_CombCCtype");
    QCOMPARE(type->count(), 4);
    // Motion and Person appear in the chosen language, Bicycle as the device's own word. The
    // position in the list therefore has to identify the type, since the text shown may differ
    // from the text the device understands.
    QCOMPARE(type->itemText(0), LanguageTable::text(146));
    QCOMPARE(type->itemText(3), QStringLiteral("Bicycle"));
    QCOMPARE(type->currentText(), LanguageTable::text(1507));
    QCOMPARE(child<QComboBox>("m_CombCCsensitivity")->currentText(), QStringLiteral("2"));
    QCOMPARE(child<QTimeEdit>("m_TimeCCendTime")->time(), QTime(18, 30));
    QCOMPARE(child<QComboBox>("m_CombCCruleType")->currentText(), QStringLiteral("A->B"));
    auto *ruleNumber = child<QComboBox>("m_CombCCruleNumber");
    // The Range names one rule, rule_number1, and the list shows just its number.
    QCOMPARE(ruleNumber->count(), 1);
    QCOMPARE(ruleNumber->itemText(0), QStringLiteral("1"));
    QVERIFY(child<QPushButton>("m_BtnCCresetCount")->isVisible());

    m_page->currentChannelChange(QStringLiteral("CH2"));
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnCCenable")->isVisible());
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnCCenable")->getStatus());
    // The label with the limits has to go along with its spin box, or (1~500) from CH1 would be
    // left standing on CH2. The second argument of QVERIFY2 names the control that failed.
    for (const char *hidden : {"m_SpinbCCalarmNumber", "m_CombCCtype", "m_CombCCsensitivity", "m_TimeCCstartTime",
                               "m_BtnCCdynamic", "m_LabCCalarmNumberRange"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    QVERIFY(child<QComboBox>("m_CombCCruleType")->isVisible());
    QCOMPARE(child<QComboBox>("m_CombCCruleType")->currentText(), QStringLiteral("B->A"));
    // the master switch off greys what it governs
    QVERIFY(!child<QComboBox>("m_CombCCruleType")->isEnabled());
    QVERIFY(!child<KTAlarmConfigBtn>("m_BtnCCruleSwitch")->isEnabled());
    // Enabling must follow the switch at once; the form is not filled again between this line and
    // the checks below.
    child<KTAlarmConfigBtn>("m_BtnCCenable")->setStatus(true);
    QVERIFY(child<QComboBox>("m_CombCCruleType")->isEnabled());
    QVERIFY(child<KTAlarmConfigBtn>("m_BtnCCruleSwitch")->isEnabled());
}

// Edits CH1, moves to CH2 and back, saves, and then reads the Set body. This covers both moments
// at which the form is written back: leaving a channel and pressing Save.
void tst_KtSetupCCountWidget::formIsStored()
{
    load(ccRange(), ccGet());
    child<QComboBox>("m_CombCCtype")->setCurrentIndex(2);
    // Index 2 is the third item of 1, 2, 3, so the body must hold the number 3 and not the index
    // or a text.
    child<QComboBox>("m_CombCCsensitivity")->setCurrentIndex(2);
    // The spin box is limited to the Range's 1 to 500, so 600 is held at 500, and that is what the
    // body must carry.
    child<QSpinBox>("m_SpinbCCalarmNumber")->setValue(600);
    // The seconds are there to show that the full time is stored: 07:15:30 must not come back as
    // 07:15:00.
    child<QTimeEdit>("m_TimeCCstartTime")->setTime(QTime(7, 15, 30));
    child<KTAlarmConfigBtn>("m_BtnCCruleSwitch")->setStatus(false);
    child<KTAlarmConfigBtn>("m_BtnCCdynamic")->setStatus(true);
    // leaving the channel keeps its edits; CH2's unknown type falls to the first item
    m_page->currentChannelChange(QStringLiteral("CH2"));
    QCOMPARE(child<QComboBox>("m_CombCCtype")->currentIndex(), 0);
    m_page->currentChannelChange(QStringLiteral("CH1"));
    QCOMPARE(child<QComboBox>("m_CombCCtype")->currentIndex(), 2);

    // Save only emits a request; the body is fetched separately through buildSetBody.
    QSignalSpy saved(m_page, &ktSetupCCountWidget::saveCCountReq);
    child<QPushButton>("m_BtnCCsave")->click();
    QCOMPARE(saved.count(), 1);
    const QJsonObject body = m_page->buildSetBody();
    const QJsonObject ch1 = ccSent(body, QStringLiteral("CH1"));
    QCOMPARE(ch1.value(QLatin1String("type")).toString(), QStringLiteral("Vehicle"));
    QCOMPARE(ch1.value(QLatin1String("sensitivity")), QJsonValue(3));
    QCOMPARE(ch1.value(QLatin1String("alarm_num")), QJsonValue(500));
    QCOMPARE(ch1.value(QLatin1String("start_time")).toString(), QStringLiteral("07:15:30"));
    QCOMPARE(ch1.value(QLatin1String("end_time")).toString(), QStringLiteral("18:30:00"));
    // The m_BtnCCdynamic switch stands for iva_lines, which the device sent as false.
    QCOMPARE(ch1.value(QLatin1String("iva_lines")), QJsonValue(true));
    QCOMPARE(ccSentRule(body, QStringLiteral("CH1")).value(QLatin1String("rule_switch")), QJsonValue(false));
    // The Range does not list extra, so it is not sent back. The unlisted member keep inside the
    // rule is treated differently and stays, as setBody checks.
    QVERIFY(!ch1.contains(QLatin1String("extra")));
    // CH2 was stored on the way: its first type goes, its other values as received
    const QJsonObject ch2 = ccSent(body, QStringLiteral("CH2"));
    QCOMPARE(ch2.value(QLatin1String("type")).toString(), QStringLiteral("Motion"));
    QCOMPARE(ch2.value(QLatin1String("sensitivity")), QJsonValue(3));
    QCOMPARE(ch2.value(QLatin1String("alarm_num")), QJsonValue(9));
}

void tst_KtSetupCCountWidget::setBody_data()
{
    QTest::addColumn<QByteArray>("rect");
    QTest::addColumn<QByteArray>("sent");
    // Corners run around the area: 300 units wide and 150 high, centred on (320, 240), the middle
    // of the line that setBody loads.
    const QByteArray square = ccRect({470, 315, 170, 315, 170, 165, 470, 165});
    QTest::newRow("convex: as drawn") << square << square;
    // Corners 2 and 3 are exchanged, so the side from 1 to 2 and the side from 3 to 4 cross at
    // (320, 240).
    QTest::newRow("bow-tie: eight zeros") << ccRect({470, 315, 170, 165, 170, 315, 470, 165}) << ccRect({});
    // Corner 2 is pushed inwards: the cross product of the sides meeting there is -9000, while at
    // the other three corners it is positive, so the outline turns both ways.
    QTest::newRow("concave: eight zeros") << ccRect({470, 315, 400, 250, 170, 165, 470, 165}) << ccRect({});
    QTest::newRow("no area: eight zeros") << ccRect({}) << ccRect({});
}

// Separates what is sent from what is kept. An area that is not convex goes out as eight zeros,
// while the line beside it goes out unchanged and the page still holds the corners as they were.
void tst_KtSetupCCountWidget::setBody()
{
    QFETCH(QByteArray, rect);
    QFETCH(QByteArray, sent);
    load(ccRange(), ccGet(rect, ccLine({120, 240, 520, 240})));
    const QJsonObject body = m_page->buildSetBody();
    QCOMPARE(body.value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    QCOMPARE(body.value(QLatin1String("data")).toObject().value(QLatin1String("page_type")).toString(),
             QStringLiteral("ChannelConfig"));
    const QJsonObject ruleInfo = ccSent(body, QStringLiteral("CH1")).value(QLatin1String("rule_info")).toObject();
    QCOMPARE(ruleInfo.keys(), QStringList{"rule_number1"});
    const QJsonObject rule = ruleInfo.value(QLatin1String("rule_number1")).toObject();
    // The Get has no rule_number member inside the rule; the page has to add it to the body.
    QCOMPARE(rule.value(QLatin1String("rule_number")).toString(), QStringLiteral("rule_number1"));
    QCOMPARE(rule.value(QLatin1String("rule_rect")).toObject(), ccJson(sent));
    QCOMPARE(rule.value(QLatin1String("rule_line")).toObject(), ccJson(ccLine({120, 240, 520, 240})));
    QCOMPARE(rule.value(QLatin1String("keep")).toInt(), 7);
    // the page keeps the area as drawn
    QCOMPARE(stored("rule_rect"), ccJson(rect));
}

// Building the Set body uses up a pending reset: the first body after the click holds true and the
// next one false. Code that calls buildSetBody twice for one request would therefore send the
// second body without the reset.
void tst_KtSetupCCountWidget::resetGoesOnce()
{
    load(ccRange(), ccGet(ccRect({}), ccLine({}), ccRect({}), true));
    // a flag the device reports resets nothing by itself
    QCOMPARE(ccSent(m_page->buildSetBody(), QStringLiteral("CH1")).value(QLatin1String("reset_count")), QJsonValue(false));

    QSignalSpy saved(m_page, &ktSetupCCountWidget::saveCCountReq);
    // The reset button asks for a save by itself, through the same signal as the Save button.
    child<QPushButton>("m_BtnCCresetCount")->click();
    QCOMPARE(saved.count(), 1);
    const QJsonObject withReset = m_page->buildSetBody();
    QCOMPARE(ccSent(withReset, QStringLiteral("CH1")).value(QLatin1String("reset_count")), QJsonValue(true));
    // CH2's record came without the flag, so a reset of CH1 must not add one to it.
    QVERIFY(!ccSent(withReset, QStringLiteral("CH2")).contains(QLatin1String("reset_count")));

    // later saves, of this channel or another, leave the counters alone
    child<QPushButton>("m_BtnCCsave")->click();
    QCOMPARE(ccSent(m_page->buildSetBody(), QStringLiteral("CH1")).value(QLatin1String("reset_count")), QJsonValue(false));

    // a channel whose record had no flag gets it for its reset
    m_page->currentChannelChange(QStringLiteral("CH2"));
    child<QPushButton>("m_BtnCCresetCount")->click();
    // Both channels are read from this one stored body, because a second buildSetBody would
    // already have lost the reset.
    const QJsonObject ch2Reset = m_page->buildSetBody();
    QCOMPARE(ccSent(ch2Reset, QStringLiteral("CH2")).value(QLatin1String("reset_count")), QJsonValue(true));
    QCOMPARE(ccSent(ch2Reset, QStringLiteral("CH1")).value(QLatin1String("reset_count")), QJsonValue(false));
    QCOMPARE(ccSent(m_page->buildSetBody(), QStringLiteral("CH2")).value(QLatin1String("reset_count")), QJsonValue(false));

    // a fresh read drops a reset not yet sent
    m_page->currentChannelChange(QStringLiteral("CH1"));
    child<QPushButton>("m_BtnCCresetCount")->click();
    // The click above left a reset waiting and no body was built in between, so only the new read
    // can have dropped it.
    load(ccRange(), ccGet());
    QCOMPARE(ccSent(m_page->buildSetBody(), QStringLiteral("CH1")).value(QLatin1String("reset_count")), QJsonValue(false));
}

// The engine keeps corners as offsets from the middle of the line. For the left edge, x 450 gives
// 450 - 300 = 150 and x 0 gives -300: a single 0 is a true coordinate on the border. Only eight
// zeros mean no area, and then the offsets are 0 rather than (-300, -240).
void tst_KtSetupCCountWidget::loadedCorners_data()
{
    QTest::addColumn<QByteArray>("ch2Rect");
    QTest::addColumn<QList<QPoint>>("corners");
    // CH2's line runs from (100, 240) to (500, 240): its middle is (300, 240)
    QTest::newRow("area on the left edge") << ccRect({450, 315, 0, 315, 0, 165, 450, 165})
                                           << QList<QPoint>{{150, 75}, {-300, 75}, {-300, -75}, {150, -75}};
    QTest::newRow("area on the top edge") << ccRect({450, 100, 150, 100, 150, 0, 450, 0})
                                          << QList<QPoint>{{150, -140}, {-150, -140}, {-150, -240}, {150, -240}};
    QTest::newRow("no area") << ccRect({}) << QList<QPoint>{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
}

void tst_KtSetupCCountWidget::loadedCorners()
{
    QFETCH(QByteArray, ch2Rect);
    QFETCH(QList<QPoint>, corners);
    // CH1 loads corners of its own first
    load(ccRange(), ccGet(ccRect({470, 315, 170, 315, 170, 165, 470, 165}), ccLine({120, 240, 520, 240}), ch2Rect));
    // CH1's middle is (320, 240), so its first corner (470, 315) gives (150, 75). With offsets in
    // place beforehand, the row without an area fails if CH2 merely inherits them.
    QCOMPARE(m_page->engine().lineFrameCorners[0], QPoint(150, 75));
    m_page->currentChannelChange(QStringLiteral("CH2"));
    const auto &loaded = m_page->engine().lineFrameCorners;
    QCOMPARE((QList<QPoint>{loaded[0], loaded[1], loaded[2], loaded[3]}), corners);
}

// Pixel (60, 120) is device point (120, 240). A line of 400 units has its middle at x 320 and gets
// corners at 320 + 150 and 320 - 150; one of 200 units has its middle at 220 and gets 295 and 145.
// The reach along the line is thus three eighths of its length, while the 75 units across are the
// same for both.
void tst_KtSetupCCountWidget::drawnLineGetsItsArea_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("rect");
    // two device units to a pixel
    QTest::newRow("400 units: 150 along, 75 across") << QPoint(60, 120) << QPoint(260, 120)
                                                     << ccLine({120, 240, 520, 240})
                                                     << ccRect({470, 315, 170, 315, 170, 165, 470, 165});
    QTest::newRow("exactly 200 units stays") << QPoint(60, 120) << QPoint(160, 120) << ccLine({120, 240, 320, 240})
                                             << ccRect({295, 315, 145, 315, 145, 165, 295, 165});
    // Doubled, the ends are (120, 200) and (318, 228), which is about 199.97 units apart. That is
    // still below 200, so the length must not be rounded up before it is compared.
    QTest::newRow("199 units are cleared") << QPoint(60, 100) << QPoint(159, 114) << ccLine({}) << ccRect({});
    QTest::newRow("a click draws nothing") << QPoint(60, 100) << QPoint(62, 101) << ccLine({}) << ccRect({});
}

void tst_KtSetupCCountWidget::drawnLineGetsItsArea()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, rect);
    load(ccRange(), ccGet());
    // Press, move and release are sent singly here instead of through drag, so that drawingLine
    // can be seen switching on at the press and off at the release.
    mouse(QEvent::MouseButtonPress, from);
    QVERIFY(m_page->engine().drawingLine);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
    QVERIFY(!m_page->engine().drawingLine);
    // -1 is the value of dragMode while nothing is being dragged.
    QCOMPARE(m_page->engine().dragMode, -1);
    QCOMPARE(stored("rule_line"), ccJson(line));
    QCOMPARE(stored("rule_rect"), ccJson(rect));
    // the rule's other members stay
    QCOMPARE(m_page->values().value("CH1").value("rule_info").toJsonObject().value("keep").toInt(), 7);
    // The grab forces a repaint, so ruleDrawn reflects the line just stored; a line cleared for
    // being too short must not be painted.
    m_page->grab();
    QCOMPARE(m_page->engine().ruleDrawn, ccJson(line) != ccJson(ccLine({})));
}

// Selects the rule through its check box, pulls corner 2 one allowed step, then tries a step that
// goes too far. The refused step must leave both the stored area and the engine's offsets at the
// last allowed place.
void tst_KtSetupCCountWidget::cornerTwoKeepsItsDistance()
{
    load(ccRange(), ccGet());
    drag(QPoint(60, 120), QPoint(260, 120));
    // line end 1 lies left of the middle and on it: the check box spans
    // 17 pixels right and up from it
    mouse(QEvent::MouseButtonPress, QPoint(68, 110));
    mouse(QEvent::MouseButtonRelease, QPoint(68, 110));
    QVERIFY(m_page->engine().ruleSelected);
    // The line starts at pixel (60, 120), so the box covers x 60 to 76 and y 103 to 119, and the
    // click at (68, 110) lies inside it.
    QCOMPARE(m_page->engine().selectBoxRect, QRect(60, 103, 17, 17));

    // corner 2 (device 170, 315) sits at pixel (85, 157)
    mouse(QEvent::MouseButtonPress, QPoint(85, 157));
    // dragMode counts corners from 1, while lineFrameCorners counts from 0, so corner 2 is entry 1
    // there.
    QCOMPARE(m_page->engine().dragMode, 2);
    mouse(QEvent::MouseMove, QPoint(95, 157));
    QCOMPARE(stored("rule_rect").value("x2").toInt(), 190);
    // 40 units short of the perpendicular through the middle: refused
    mouse(QEvent::MouseMove, QPoint(140, 157));
    mouse(QEvent::MouseButtonRelease, QPoint(140, 157));
    // The y of 314 comes from the allowed step: pixel 157 doubled is 314, not the 315 that was set
    // when the line was drawn. The offset follows as 190 - 320 = -130 and 314 - 240 = 74.
    QCOMPARE(stored("rule_rect"), ccJson(ccRect({470, 315, 190, 314, 170, 165, 470, 165})));
    QCOMPARE(m_page->engine().lineFrameCorners[1], QPoint(-130, 74));
    QVERIFY(m_page->engine().ruleSelected);
}

// Delete acts only on a selected rule, so the first click must change nothing; Delete All works
// without a selection.
void tst_KtSetupCCountWidget::deleteButtons()
{
    load(ccRange(), ccGet(ccRect({470, 315, 170, 315, 170, 165, 470, 165}), ccLine({120, 240, 520, 240})));
    const QJsonObject before = stored("rule_rect");
    child<QPushButton>("m_BtnDelete")->click();
    QCOMPARE(stored("rule_rect"), before);

    // The loaded line is the one drawn in cornerTwoKeepsItsDistance, so its check box is at the
    // same pixels.
    mouse(QEvent::MouseButtonPress, QPoint(68, 110));
    mouse(QEvent::MouseButtonRelease, QPoint(68, 110));
    QVERIFY(m_page->engine().ruleSelected);
    child<QPushButton>("m_BtnDelete")->click();
    QCOMPARE(stored("rule_rect"), ccJson(ccRect({})));
    QCOMPARE(stored("rule_line"), ccJson(ccLine({})));
    QVERIFY(!m_page->engine().ruleSelected);
    QVERIFY(!m_page->engine().ruleDrawn);

    // Delete All needs no selection, and leaves the other channels alone
    m_page->currentChannelChange(QStringLiteral("CH2"));
    child<QPushButton>("m_BtnDeleteAll")->click();
    QCOMPARE(stored("rule_line", QStringLiteral("CH2")), ccJson(ccLine({})));
    // Clearing removes the shape only; the rule's type stays as received.
    QCOMPARE(m_page->values().value("CH2").value("rule_info").toJsonObject().value("rule_type").toString(),
             QStringLiteral("B->A"));
    // a channel the device could not read gets no record
    m_page->currentChannelChange(QStringLiteral("CH10"));
    child<QPushButton>("m_BtnDeleteAll")->click();
    // Writing zeros for CH10 would create a record, and the channel would then turn up in the Set
    // body.
    QVERIFY(!m_page->values().contains(QStringLiteral("CH10")));
}

void tst_KtSetupCCountWidget::ruleTypeChange()
{
    load(ccRange(), ccGet());
    auto *ruleType = child<QComboBox>("m_CombCCruleType");
    // A key press counts as a choice by the user, unlike setCurrentIndex in code. The value is
    // read with no save or channel change in between, so the new type has to be stored right away.
    QTest::keyClick(ruleType, Qt::Key_Down);
    QCOMPARE(m_page->values().value("CH1").value("rule_info").toJsonObject().value("rule_type").toString(),
             QStringLiteral("B->A"));
    QCOMPARE(ccSentRule(m_page->buildSetBody(), QStringLiteral("CH1")).value("rule_type").toString(),
             QStringLiteral("B->A"));
}

// Converting between pixels and device units needs both the Range's limits and a picture with a
// real width and height. Each row takes one of these away.
void tst_KtSetupCCountWidget::unusableSizesLeaveOnlyThePicture_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<QSize>("picture");
    const QByteArray noBounds = R"({"items":{"switch":{},"rule_info":{"items":{"rule_number1":{"items":{}}}}}})";
    QTest::newRow("no bounds") << ccRange(noBounds) << QSize(320, 240);
    QTest::newRow("picture without height") << ccRange() << QSize(320, 0);
}

void tst_KtSetupCCountWidget::unusableSizesLeaveOnlyThePicture()
{
    QFETCH(QByteArray, range);
    QFETCH(QSize, picture);
    // CH2 is chosen because the row without bounds narrows only that channel's range. Its line is
    // not empty, so ruleDrawn staying false below is due to the sizes and not to a missing rule.
    load(range, ccGet(ccRect({}), ccLine({120, 240, 520, 240})), QStringLiteral("CH2"));
    QPixmap shown(picture);
    // A pixmap without height is a null pixmap, so there is nothing to fill.
    if (!shown.isNull())
        shown.fill(Qt::gray);
    m_page->setPicture(shown);
    const QJsonObject before = stored("rule_line", QStringLiteral("CH2"));
    // With usable sizes a drag this long would replace the line; here it must neither start a drag
    // nor touch the stored values.
    drag(QPoint(20, 20), QPoint(200, 200));
    QCOMPARE(m_page->engine().dragMode, -1);
    QCOMPARE(stored("rule_line", QStringLiteral("CH2")), before);
    m_page->grab();
    QVERIFY(!m_page->engine().ruleDrawn);
}

// Goes from a range without channels to a normal one and on to a failed request, on the same page.
// The normal load in the middle shows that the hint disappears again, and that the failure has to
// hide controls that were visible.
void tst_KtSetupCCountWidget::hints()
{
    auto *hint = child<QLabel>("m_LabCCResHint");
    load(R"({"data":{"channel_info":{"items":{}}}})", ccGet());
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), LanguageTable::text(1147));
    QVERIFY(child<QPushButton>("m_BtnCCrefresh")->isVisible());
    // With nothing to edit there is nothing to save, but Refresh has to stay as the way to try
    // again.
    QVERIFY(!child<QPushButton>("m_BtnCCsave")->isVisible());

    load(ccRange(), ccGet());
    QVERIFY(!hint->isVisible());
    QSignalSpy refresh(m_page, &ktSetupCCountWidget::refreshCCReq);
    m_page->showFailureHint();
    QCOMPARE(hint->text(), LanguageTable::text(378));
    for (const char *hidden : {"m_CombCCchannel", "m_BtnCCsave", "m_BtnCCresetCount", "m_BtnDelete", "m_BtnDeleteAll"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    child<QPushButton>("m_BtnCCrefresh")->click();
    QCOMPARE(refresh.count(), 1);
}

// Supplies a main with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_KtSetupCCountWidget)
#include "tst_ktsetupccountwidget.moc"
