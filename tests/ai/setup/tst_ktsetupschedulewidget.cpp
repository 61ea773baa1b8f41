// The weekly AI schedule page of the AI set-up tab: the kinds the device
// lists decide the buttons and the grid's rows, a drag edits only the chosen
// kind's row, days copy between channels, and the Set body is the device's
// Get with each time value replaced by the edited cell.

#include "ai/setup/ktsetupcopywidget.h"
#include "ai/setup/ktsetupscheduleframe.h"
#include "ai/setup/ktsetupschedulewidget.h"
#include "core/languagetable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The position is the day number used throughout these tests: Sunday is 0, Monday 1 and Saturday
// 6.
const char *const scDeviceDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Gives the same list of kinds to all the channels passed in. The order of kinds matters, as it
// sets the order of the rows in the grid. An empty channel list gives an empty items object, and
// an empty kind list leaves the channels in place without a schedule.
QJsonObject scRange(const QStringList &kinds, const QStringList &channels)
{
    QJsonArray kindArray;
    for (const QString &kind : kinds)
        kindArray.append(kind);
    const QJsonObject category{
            {"items", QJsonArray{QJsonObject{{"schedule_type", QJsonObject{{"items", kindArray}}}}}}};
    QJsonObject items;
    for (const QString &channel : channels)
        items.insert(channel, QJsonObject{{"items", QJsonObject{{"category", category}}}});
    return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", items}}}}}};
}

// A week of 7 device days, 48 zeros each, with the given (day, slot) cells set to value.
QJsonArray scWeek(const QList<QPair<int, int>> &armed = {}, const QJsonValue &value = 1)
{
    QJsonArray week;
    for (int day = 0; day < 7; ++day) {
        QJsonArray time;
        // The planted value may be any JSON value, so a test can put a text, a null or an odd
        // number in a chosen cell.
        for (int slot = 0; slot < 48; ++slot)
            time.append(armed.contains(qMakePair(day, slot)) ? value : QJsonValue(0));
        week.append(QJsonObject{{"day", scDeviceDays[day]}, {"time", time}});
    }
    return week;
}

// Pairs kinds and weeks by position. A kind without a week of its own gets a week of zeros, so a
// test only has to spell out the weeks that matter to it.
QJsonArray scCategory(const QStringList &kinds, const QList<QJsonArray> &weeks = {})
{
    QJsonArray category;
    for (int i = 0; i < kinds.size(); ++i)
        category.append(QJsonObject{{"schedule_type", kinds.at(i)}, {"week", weeks.value(i, scWeek())}});
    return category;
}

QJsonObject scGet(const QJsonObject &channels)
{
    return QJsonObject{{"data", QJsonObject{{"channel_info", channels}}}};
}

QJsonObject scSentChannel(const QJsonObject &body, const QString &channel)
{
    return body.value("data").toObject().value("channel_info").toObject().value(channel).toObject();
}

// Row is the position in the channel's category list, not the fixed number of a kind button: with
// pvd and cc listed, cc is row 1 although its button is 3. A row or day that does not exist gives
// an empty array.
QJsonArray scSentTime(const QJsonObject &body, const QString &channel, int row, int day)
{
    return scSentChannel(body, channel)
            .value("category")
            .toArray()
            .at(row)
            .toObject()
            .value("week")
            .toArray()
            .at(day)
            .toObject()
            .value("time")
            .toArray();
}

// The Get reply with every time value as the page sends it back: 0 or 1.
QJsonObject scAsSent(const QJsonObject &get)
{
    // Rebuilds the reply level by level, keeping only the members the page sends, so something
    // like a reason is dropped. It fits replies with full weeks of listed kinds and readable
    // channels; values outside the grid go back unchanged, and this helper would alter them.
    QJsonObject channels;
    const QJsonObject given = get.value("data").toObject().value("channel_info").toObject();
    for (auto channel = given.begin(); channel != given.end(); ++channel) {
        QJsonArray category;
        for (const QJsonValue &entry : channel.value().toObject().value("category").toArray()) {
            QJsonArray week;
            for (const QJsonValue &day : entry.toObject().value("week").toArray()) {
                QJsonArray time;
                // Keeps the lowest bit of a number, and takes 0 for what is not a number: 3 gives
                // 1, 2 gives 0, and a text gives 0.
                for (const QJsonValue &value : day.toObject().value("time").toArray())
                    time.append(value.toInt(0) & 1);
                week.append(QJsonObject{{"day", day.toObject().value("day")}, {"time", time}});
            }
            category.append(QJsonObject{{"schedule_type", entry.toObject().value("schedule_type")}, {"week", week}});
        }
        channels.insert(channel.key(), QJsonObject{{"category", category}});
    }
    return QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"channel_info", channels}}}};
}

} // namespace

// QtTest calls init and cleanup around each data row, so a row starts with a new page. Replies are
// fed in directly and the outcome is read from the week buffers, the grid and the Set body.
class tst_KtSetupScheduleWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listedKindsOnly();
    void dragEditsTheChosenKindsRow();
    void copyDaysBetweenChannels();
    void channelOrder_data();
    void channelOrder();
    void timeValues_data();
    void timeValues();
    void shortAndLongRecords();
    void hints_data();
    void hints();
    void unreadableChannelAndChannelChange();
    void captionsAndIndicators();
    void bodyFollowsTheLastParsedDevice();

private:
    // The names are the page's object names. A wrong name or type gives null, which the tests do
    // not check, so these names must change together with the page.
    template<typename T> T *child(const char *name) const { return m_page->findChild<T *>(QLatin1String(name)); }
    void load(const QJsonObject &range, const QJsonObject &get);
    ktSetupScheduleFrame *grid() const { return child<ktSetupScheduleFrame>("m_ScheduleFram"); }
    // Drags over slots [first, last] of one grid row (day x kinds + row).
    void dragSlots(int gridRow, int first, int last);

    // Owned by the test, created in init and deleted in cleanup; it has no parent that would
    // delete it.
    ktSetupScheduleWidget *m_page = nullptr;
};

// Text 1642 being present shows that the language file was found. Without texts the comparisons of
// captions would only set one empty string against another.
void tst_KtSetupScheduleWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1642).isEmpty());
}

// Visibility checks and drags need a page that is really on screen: a child of a hidden window is
// not visible, and its grid may not have its final size.
void tst_KtSetupScheduleWidget::init()
{
    m_page = new ktSetupScheduleWidget;
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void tst_KtSetupScheduleWidget::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// The Range comes first, as it tells which kinds the records in the Get are laid out for. Handling
// the waiting events afterwards lets the layout settle, since dragSlots works out its cells from
// the grid's current size.
void tst_KtSetupScheduleWidget::load(const QJsonObject &range, const QJsonObject &get)
{
    m_page->parseRangeReply(range);
    m_page->parseGetReply(get);
    m_page->fillForm();
    QApplication::processEvents();
}

// Repeats the grid's geometry: 48 columns to the right of the labels, and 7 rows per kind below a
// header. It aims at the middle of a cell, so a small rounding difference does not land in a
// neighbour. The grid must have at least one kind, or the row height would be divided by zero.
void tst_KtSetupScheduleWidget::dragSlots(int gridRow, int first, int last)
{
    ktSetupScheduleFrame *frame = grid();
    const int rows = frame->count() * 7;
    const float cell = (frame->width() - frame->labelWidth() - 1) / 48.0f;
    // The height is divided as whole numbers, so rows are whole pixels. With two kinds and a
    // height of 451, say, that is 420 / 14 = 30, and grid row 3 is hit at y = 30 + 105 = 135.
    const float rowHeight = float((frame->height() - 31) / rows);
    const int y = 30 + int((gridRow + 0.5f) * rowHeight);
    const QPoint from(frame->labelWidth() + int((first + 0.5f) * cell), y);
    const QPoint to(frame->labelWidth() + int((last + 0.5f) * cell), y);
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that the move states that the left button is held, which is what marks it
    // as part of a drag.
    QMouseEvent move(QEvent::MouseMove, to, frame->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, to);
}

void tst_KtSetupScheduleWidget::listedKindsOnly()
{
    const QStringList kinds{"pvd", "cc"};
    load(scRange(kinds, {"CH1"}), scGet({{"CH1", QJsonObject{{"category", scCategory(kinds)}}}}));
    QCOMPARE(m_page->kindCount(), 2);
    // A week is 7 x 48 = 336 cells per kind, and the buffer holds only the kinds the device lists,
    // not all eight.
    QCOMPARE(m_page->weekBuffers().value("CH1").size(), size_t(2 * 336));
    QCOMPARE(grid()->count(), 2);
    // Buttons have fixed numbers whatever the device lists: pvd is 1 and cc is 3.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m_page->kindButton(i)->isVisible(), i == 1 || i == 3);
    // The kind chosen before stays chosen although the device lacks it.
    QVERIFY(m_page->kindButton(0)->isChecked());
    QCOMPARE(m_page->kindName(), QStringLiteral("fd"));
}

void tst_KtSetupScheduleWidget::dragEditsTheChosenKindsRow()
{
    // PVD armed on Sunday night; CC chosen, a drag over Monday 08:00 to
    // 12:00 (slots 16 to 23) on CC's row: CC is the device's second kind.
    const QStringList kinds{"pvd", "cc"};
    // The cell armed for pvd is there to be left alone: if the drag wrote to the wrong row or
    // cleared the week, the full comparison below would show it.
    const QJsonObject get = scGet({{"CH1", QJsonObject{{"category", scCategory(kinds, {scWeek({{0, 2}}), scWeek()})}}},
                                   {"CH2", QJsonObject{{"category", scCategory(kinds)}}}});
    load(scRange(kinds, {"CH1", "CH2"}), get);
    m_page->kindButton(3)->click();
    QCOMPARE(m_page->kindName(), QStringLiteral("cc"));
    QCOMPARE(m_page->kindIndex(), 3);
    // Monday is day 1, there are two kinds and cc is the second, so the grid row is 1 x 2 + 1 = 3.
    dragSlots(1 * 2 + 1, 16, 23);

    // Reading a nested JSON value gives a copy. Each level is therefore taken out, changed and put
    // back from the inside outwards; leaving out one step would lose the edit.
    QJsonObject expected = scAsSent(get);
    QJsonObject channels = expected["data"].toObject()["channel_info"].toObject();
    QJsonObject ch1 = channels["CH1"].toObject();
    QJsonArray category = ch1["category"].toArray();
    QJsonObject cc = category[1].toObject();
    QJsonArray week = cc["week"].toArray();
    QJsonObject monday = week[1].toObject();
    QJsonArray time = monday["time"].toArray();
    for (int slot = 16; slot <= 23; ++slot)
        time[slot] = 1;
    monday["time"] = time;
    week[1] = monday;
    cc["week"] = week;
    category[1] = cc;
    ch1["category"] = category;
    channels["CH1"] = ch1;
    QJsonObject data = expected["data"].toObject();
    data["channel_info"] = channels;
    expected["data"] = data;
    // Compares the whole body, so a change in another channel, kind or day fails as well as a
    // missing one.
    QCOMPARE(m_page->buildSetBody(), expected);

    // The same drag with PVD chosen changes PVD's row, back with CC clears it.
    m_page->kindButton(1)->click();
    dragSlots(1 * 2, 16, 16);
    QCOMPARE(scSentTime(m_page->buildSetBody(), "CH1", 0, 1).at(16).toInt(), 1);
    // A drag over cells that are already armed clears them, so cc's Monday must be back to what
    // the Get held, while the step before edited pvd.
    m_page->kindButton(3)->click();
    dragSlots(1 * 2 + 1, 16, 23);
    QCOMPARE(scSentTime(m_page->buildSetBody(), "CH1", 1, 1), scSentTime(scAsSent(get), "CH1", 1, 1));
}

void tst_KtSetupScheduleWidget::copyDaysBetweenChannels()
{
    const QStringList kinds{"fd", "cc"};
    // CH1: every cell of every day armed in both rows; CH2 and CH10 empty.
    QList<QPair<int, int>> all;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot)
            all.append({day, slot});
    }
    const QJsonObject full{{"category", scCategory(kinds, {scWeek(all), scWeek(all)})}};
    const QJsonObject empty{{"category", scCategory(kinds)}};
    // As JSON keys the channels sort as CH1, CH10, CH2. The combo box must put them in order of
    // their numbers.
    load(scRange(kinds, {"CH1", "CH10", "CH2"}), scGet({{"CH1", full}, {"CH10", empty}, {"CH2", empty}}));

    auto *combo = child<QComboBox>("m_CombSchechannel");
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, QStringList({"CH1", "CH2", "CH10"}));
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH1"));

    QStringList offered;
    QString title;
    // Takes the place of showing the dialog: the page hands over the content widget and the title,
    // and this function ticks boxes as a user would. It captures local variables by reference, so
    // it must not be called after this test has ended.
    m_page->setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        title = dialogTitle;
        auto *copy = qobject_cast<ktSetupCopyWidget *>(content);
        // The function has to return an int, so the QtTest macros, which return nothing, cannot be
        // used here. On an unexpected widget the list offered stays empty and the comparison after
        // the click fails.
        if (!copy)
            return -1;
        for (QCheckBox *box : copy->targetBoxes())
            offered << box->text();
        for (QCheckBox *box : copy->dayBoxes()) {
            // These two texts are the boxes for Monday and Wednesday, days 1 and 3 in the buffer.
            if (box->text() == LanguageTable::text(1326) || box->text() == LanguageTable::text(1328))
                box->setChecked(true);
        }
        for (QCheckBox *box : copy->targetBoxes()) {
            if (box->text() == QLatin1String("CH2"))
                box->setChecked(true);
        }
        copy->saveButton()->click();
        return 0;
    });
    child<QPushButton>("m_BtnSchecopy")->click();
    QCOMPARE(title, LanguageTable::text(1576));
    // The source CH1 is offered as a target too; copySchedule has to pass over it, as checked
    // further down.
    QCOMPARE(offered, QStringList({"CH1", "CH2", "CH10"}));

    // The cells are ordered by day, then kind, then slot. With two kinds a day takes 96 cells, so
    // Monday covers 96 to 191 and is copied for both kinds together.
    const ktSetupScheduleWidget::WeekBuffer ch2 = m_page->weekBuffers().value("CH2");
    for (int day = 0; day < 7; ++day) {
        const bool copied = day == 1 || day == 3;
        for (int i = 0; i < 2 * 48; ++i)
            QCOMPARE(int(ch2[size_t(day * 2 * 48 + i)]), copied ? 1 : 0);
    }
    const ktSetupScheduleWidget::WeekBuffer ch10 = m_page->weekBuffers().value("CH10");
    QCOMPARE(std::count(ch10.begin(), ch10.end(), quint8(0)), long(2 * 336));

    // The source itself and channels without a buffer are no targets.
    m_page->copySchedule("CH2", {"CH2", "CH7", "CH1"}, {LanguageTable::text(1325)});
    const ktSetupScheduleWidget::WeekBuffer ch1 = m_page->weekBuffers().value("CH1");
    QCOMPARE(std::count(ch1.begin(), ch1.begin() + 96, quint8(0)), long(96));
    QCOMPARE(std::count(ch1.begin() + 96, ch1.end(), quint8(1)), long(6 * 96));
    QCOMPARE(m_page->weekBuffers().value("CH2"), ch2);
}

// Names without a number are not less than others in either direction. In the last row the first
// numbers decide, 3 before 4; running the digits together would compare 310 with 41 and turn the
// result round.
void tst_KtSetupScheduleWidget::channelOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("CH2 before CH10") << "CH2" << "CH10" << true;
    QTest::newRow("CH10 after CH2") << "CH10" << "CH2" << false;
    // A channel must not come before itself, which is a condition that sorting puts on its
    // comparison.
    QTest::newRow("same channel") << "CH3" << "CH3" << false;
    QTest::newRow("a without number") << "CH" << "CH1" << false;
    QTest::newRow("b without number") << "CH1" << "CH" << false;
    QTest::newRow("first number counts") << "CH3x10" << "CH4x1" << true;
}

void tst_KtSetupScheduleWidget::channelOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(ktSetupScheduleWidget::channelNumberLess(a, b), less);
}

// The lowest bit of a number decides, so 3 counts as armed and 2 does not. Other JSON types count
// as 0, even true and the text 1.
void tst_KtSetupScheduleWidget::timeValues_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("sent");
    QTest::newRow("3 is armed") << QJsonValue(3) << 1;
    QTest::newRow("2 is not") << QJsonValue(2) << 0;
    QTest::newRow("1 is armed") << QJsonValue(1) << 1;
    QTest::newRow("true is no number") << QJsonValue(true) << 0;
    QTest::newRow("text is no number") << QJsonValue("1") << 0;
    QTest::newRow("null") << QJsonValue() << 0;
}

void tst_KtSetupScheduleWidget::timeValues()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, sent);
    const QStringList kinds{"fd"};
    load(scRange(kinds, {"CH1"}), scGet({{"CH1", QJsonObject{{"category", scCategory(kinds, {scWeek({{4, 30}}, value)})}}}}));
    // With one kind the buffer index is day x 48 + slot, here 4 x 48 + 30 = 222: Thursday, 15:00
    // to 15:30.
    QCOMPARE(int(m_page->weekBuffers().value("CH1")[4 * 48 + 30]), sent);
    const QJsonArray time = scSentTime(m_page->buildSetBody(), "CH1", 0, 4);
    QCOMPARE(time.size(), 48);
    // Comparing JSON values also checks the type: the cell must go back as a number even when it
    // came as a text, a boolean or a null.
    QCOMPARE(time.at(30), QJsonValue(sent));
}

// Records need not match the grid. Missing cells count as empty in the buffer, and whatever lies
// outside the grid goes back exactly as it came, with the length of each list unchanged.
void tst_KtSetupScheduleWidget::shortAndLongRecords()
{
    // Tuesday of "fd" has 40 values, all armed; "cc" has 50 on Sunday, an
    // eighth day, and a third entry for a kind the Range does not list.
    const QStringList kinds{"fd", "cc"};
    QJsonArray category = scCategory(kinds);
    QJsonObject fd = category[0].toObject();
    QJsonArray fdWeek = fd["week"].toArray();
    QJsonArray forty;
    for (int i = 0; i < 40; ++i)
        forty.append(1);
    fdWeek[2] = QJsonObject{{"day", "Tuesday"}, {"time", forty}};
    fd["week"] = fdWeek;
    category[0] = fd;
    QJsonObject cc = category[1].toObject();
    QJsonArray ccWeek = cc["week"].toArray();
    QJsonArray fifty;
    // Slots 48 and 49 get a 7, since a value that was cut down to its lowest bit would come back
    // as 1.
    for (int i = 0; i < 50; ++i)
        fifty.append(i < 48 ? 0 : 7);
    ccWeek[0] = QJsonObject{{"day", "Sunday"}, {"time", fifty}};
    ccWeek.append(QJsonObject{{"day", "Holiday"}, {"time", QJsonArray{5, 2, "x"}}});
    cc["week"] = ccWeek;
    category[1] = cc;
    category.append(QJsonObject{{"schedule_type", "qd"}, {"week", QJsonArray{QJsonObject{{"day", "Sunday"},
                                                                                        {"time", QJsonArray{3, true}}}}}});
    load(scRange(kinds, {"CH1"}), scGet({{"CH1", QJsonObject{{"category", category}}}}));

    const ktSetupScheduleWidget::WeekBuffer buffer = m_page->weekBuffers().value("CH1");
    // Tuesday is day 2 and fd is the first of two kinds, so its cells start at 4 x 48 = 192. The
    // last eight slots had no value and must read 0.
    for (int slot = 0; slot < 48; ++slot)
        QCOMPARE(int(buffer[size_t((2 * 2 + 0) * 48 + slot)]), slot < 40 ? 1 : 0);

    const QJsonObject body = m_page->buildSetBody();
    // Sent back with 40 values: the empty cells added in the buffer must not lengthen the list.
    QCOMPARE(scSentTime(body, "CH1", 0, 2), forty);
    const QJsonArray sunday = scSentTime(body, "CH1", 1, 0);
    QCOMPARE(sunday.size(), 50);
    QCOMPARE(sunday.at(47), QJsonValue(0));
    QCOMPARE(sunday.at(48), QJsonValue(7));
    QCOMPARE(scSentTime(body, "CH1", 1, 7), (QJsonArray{5, 2, "x"}));
    const QJsonObject third = scSentChannel(body, "CH1").value("category").toArray().at(2).toObject();
    QCOMPARE(third.value("schedule_type").toString(), QStringLiteral("qd"));
    // The 3 and the true would become 1 and 0 if this kind went through the grid; it is not
    // listed, so both stay as they are.
    QCOMPARE(scSentTime(body, "CH1", 2, 0), (QJsonArray{3, true}));
    QCOMPARE(scSentChannel(body, "CH1").value("category").toArray().at(1).toObject().value("week").toArray().at(7)
                     .toObject().value("day").toString(),
             QStringLiteral("Holiday"));
}

// The first two rows fail on the Range alone: the Get carries a schedule for CH1 in all of them.
// The third row loads a usable page first, so the failure has to hide controls that were already
// on show.
void tst_KtSetupScheduleWidget::hints_data()
{
    QTest::addColumn<QJsonObject>("range");
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("hint");
    const QJsonObject get = scGet({{"CH1", QJsonObject{{"category", scCategory({"fd"})}}}});
    QTest::newRow("no channel offers a schedule") << scRange({"fd"}, {}) << false << 1147;
    QTest::newRow("channels but no kinds") << scRange({}, {"CH1", "CH2"}) << false << 1147;
    QTest::newRow("the request failed") << scRange({"fd"}, {"CH1"}) << true << 378;
}

void tst_KtSetupScheduleWidget::hints()
{
    QFETCH(QJsonObject, range);
    QFETCH(bool, failure);
    QFETCH(int, hint);
    load(range, scGet({{"CH1", QJsonObject{{"category", scCategory({"fd"})}}}}));
    if (failure)
        m_page->showFailureHint();
    auto *label = child<QLabel>("m_LabScheResHint");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), LanguageTable::text(hint));
    QVERIFY(child<QPushButton>("m_BtnScherefresh")->isVisible());
    // Only Refresh stays, as there is no schedule on show to save or copy.
    for (const char *hidden : {"m_BtnSchesave", "m_BtnSchecopy"})
        QVERIFY(!child<QPushButton>(hidden)->isVisible());
    QVERIFY(!child<QComboBox>("m_CombSchechannel")->isVisible());
    QVERIFY(!grid()->isVisible());
    for (int i = 0; i < 8; ++i)
        QVERIFY(!m_page->kindButton(i)->isVisible());
    // A drag on the hidden grid of no rows has nothing to divide or change.
    grid()->grab();
    QSignalSpy refresh(m_page, &ktSetupScheduleWidget::refreshScheReq);
    child<QPushButton>("m_BtnScherefresh")->click();
    QCOMPARE(refresh.count(), 1);
}

// CH2 has a complete schedule next to its reason, so the reason alone must be enough to keep it
// out of the list and out of the Set body.
void tst_KtSetupScheduleWidget::unreadableChannelAndChannelChange()
{
    const QStringList kinds{"fd"};
    load(scRange(kinds, {"CH1", "CH2", "CH3"}),
         scGet({{"CH1", QJsonObject{{"category", scCategory(kinds, {scWeek({{0, 0}})})}}},
                {"CH2", QJsonObject{{"reason", "No licence"}, {"category", scCategory(kinds)}}},
                {"CH3", QJsonObject{{"category", scCategory(kinds, {scWeek({{6, 47}})})}}}}));
    auto *combo = child<QComboBox>("m_CombSchechannel");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("CH3"));
    const QJsonObject body = m_page->buildSetBody();
    QVERIFY(!body["data"].toObject()["channel_info"].toObject().contains("CH2"));

    m_page->currentChannelChange("CH3");
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH3"));
    // Saturday's last slot is the final cell of the week, 6 x 48 + 47 = 335, and is armed only in
    // CH3, which shows that the grid took over the right buffer.
    QCOMPARE(int(grid()->schedules()[6 * 48 + 47]), 1);
    // Changing to a channel without a buffer is ignored, and the page stays on CH3.
    m_page->currentChannelChange("CH2");
    QCOMPARE(m_page->currentChannelKey(), QStringLiteral("CH3"));

    QSignalSpy save(m_page, &ktSetupScheduleWidget::saveScheapReq);
    child<QPushButton>("m_BtnSchesave")->click();
    QCOMPARE(save.count(), 1);
}

void tst_KtSetupScheduleWidget::captionsAndIndicators()
{
    // The LPD and RSD buttons name their functions as the set-up tab does.
    const int texts[] = {1158, 1563, 1642, 1583, 1865, 1866, 1910, 1911};
    const char *images[] = {"FD", "PVD", "PIDLCD", "CC", "CD", "QD", "LPD", "RSD"};
    for (int i = 0; i < 8; ++i) {
        // Shown as written: an ampersand doubled, none left as a shortcut mark.
        QString shown = m_page->kindButton(i)->text();
        // A button takes a single ampersand as a shortcut mark and shows it only when it is
        // doubled. After the pairs are removed, any that is left would be such a mark.
        QVERIFY2(!QString(shown).remove(QStringLiteral("&&")).contains(QLatin1Char('&')), qPrintable(shown));
        QCOMPARE(shown.replace(QStringLiteral("&&"), QStringLiteral("&")), LanguageTable::text(texts[i]));
        for (const char *state : {"btn", "clicked"}) {
            const QString image = QStringLiteral(":/png/res/darkgreen/png/faceID/%1%2.png")
                                          .arg(QLatin1String(images[i]), QLatin1String(state));
            // Checks that the picture is built into the resources as well as named in the style
            // sheet, since a wrong path there would simply leave the button without it.
            QVERIFY2(QFile::exists(image), qPrintable(image));
            QVERIFY(m_page->kindButton(i)->styleSheet().contains(image));
        }
    }
    QCOMPARE(LanguageTable::text(1910), QStringLiteral("License Plate"));
    // Makes sure that at least one caption contains an ampersand; otherwise the check for doubling
    // would have nothing to test.
    QVERIFY(LanguageTable::text(1563).contains(QLatin1Char('&')));
}

// Parsing without fillForm changes the records but not the grid, so for a while the two belong to
// different devices. The Set body has to follow the records last parsed.
void tst_KtSetupScheduleWidget::bodyFollowsTheLastParsedDevice()
{
    // Shown: device A with "fd" armed everywhere. Parsed without showing, as
    // a copy to other devices reads its source: device B with three kinds.
    QList<QPair<int, int>> all;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot)
            all.append({day, slot});
    }
    load(scRange({"fd"}, {"CH1"}), scGet({{"CH1", QJsonObject{{"category", scCategory({"fd"}, {scWeek(all)})}}}}));
    const QStringList kinds{"fd", "pvd", "cc"};
    const QJsonObject get = scGet({{"CH1", QJsonObject{{"category", scCategory(kinds, {scWeek(), scWeek({{3, 9}})})}}},
                                   {"CH4", QJsonObject{{"category", scCategory(kinds)}}}});
    // Calls the two parse functions directly, since load would also fill the form and bring the
    // grid up to date.
    m_page->parseRangeReply(scRange(kinds, {"CH1", "CH4"}));
    m_page->parseGetReply(get);
    QCOMPARE(m_page->buildSetBody(), scAsSent(get));

    // The grid still holds A's one row: an edit there is not taken over.
    m_page->kindButton(0)->click();
    // The grid holds one kind, 336 cells, while B's buffer for CH1 has 3 x 336 = 1008. Writing the
    // first over the second would put cells under the wrong day and kind, so the edit must not
    // reach B's records.
    dragSlots(0, 0, 5);
    QCOMPARE(m_page->buildSetBody(), scAsSent(get));
}

// Widgets need the QApplication that this main creates. The moc output has to be included here
// because the test class is declared in this source file.
QTEST_MAIN(tst_KtSetupScheduleWidget)
#include "tst_ktsetupschedulewidget.moc"
