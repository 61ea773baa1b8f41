/*
 * Checks the record type filter from its bit tables up to the widgets that edit a mask. A mask has
 * one bit per record type, and the same bit can mean different types for a recorder and an IPC, so
 * the ipc flag has to go with it. As a search mask, -1 stands for everything and 0 for nothing.
 * The combo offers whole groups, the detailed filter single types; each takes a mask through
 * setRecordTypeMask and announces its own through chkChange when it closes. The last test connects
 * the two in both directions.
 */
#include "core/languagetable.h"
#include "playback/checkcombobox.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/recordtypetable.h"
#include "widgets/inputs/widget_playback_checkbox.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QtTest>

// Lets test tables store the enum in a QVariant. The macro has to stand at global scope, ahead of
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(RecordTypeTable::Group)

class tst_RecordTypeFilters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void groupBits_data();
    void groupBits();
    void comboMask_data();
    void comboMask();
    void countInGroup_data();
    void countInGroup();
    void comboSummary_data();
    void comboSummary();

    void allBoxClickCycle();
    void partialStateOfOrdinaryAndAllBoxes();
    void freshComboSearchesEverything();
    void uncheckingEveryComboRowSearchesNothing();
    void comboShowsMotionOnlyAsPartialAlarm();
    void comboStaysOpenAndShowsTheChoice_data();
    void comboStaysOpenAndShowsTheChoice();
    void detailedFilterShowsAMask_data();
    void detailedFilterShowsAMask();
    void fullRecorderMaskLeavesTheAllBox();
    void pageWiringKeepsBothInStep();
};

void tst_RecordTypeFilters::initTestCase()
{
    // The rows' labels, for the pictures of the open list.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

// In every row the number of set bits equals the group size, so types within a group do not share
// a bit. For example, 0x41000C has the bits 0x400000, 0x10000, 0x8 and 0x4, which makes 4.
void tst_RecordTypeFilters::groupBits_data()
{
    QTest::addColumn<RecordTypeTable::Group>("group");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<uint>("bits");
    QTest::addColumn<int>("size");

    QTest::newRow("recorder normal") << RecordTypeTable::Normal << false << 0x40001u << 2;
    QTest::newRow("recorder alarm") << RecordTypeTable::Alarm << false << 0x41000Cu << 4;
    QTest::newRow("recorder smart") << RecordTypeTable::Smart << false << 0x7927230u << 12;
    QTest::newRow("IPC normal") << RecordTypeTable::Normal << true << 0x2001u << 2;
    QTest::newRow("IPC alarm") << RecordTypeTable::Alarm << true << 0x4406u << 4;
    QTest::newRow("IPC smart") << RecordTypeTable::Smart << true << 0x1793D8u << 12;
}

void tst_RecordTypeFilters::groupBits()
{
    QFETCH(RecordTypeTable::Group, group);
    QFETCH(bool, ipc);
    QFETCH(uint, bits);
    QFETCH(int, size);
    QCOMPARE(RecordTypeTable::groupBits(group, ipc), bits);
    QCOMPARE(RecordTypeTable::groupSize(group), size);
}

void tst_RecordTypeFilters::comboMask_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<int>("mask");

    // Everything is -1, with all 32 bits set, and not the three group masks joined together.
    QTest::newRow("all checked") << true << true << true << true << false << -1;
    QTest::newRow("none checked: nothing, not everything") << false << false << false << false << false << 0;
    QTest::newRow("recorder alarm") << false << false << true << false << false << 0x41000C;
    // The combo's intelligent mask 0x7927270 has bit 0x40 in addition to the Smart group's
    // 0x7927230, so the two are not interchangeable.
    QTest::newRow("recorder normal and intelligent") << false << true << false << true << false << (0x40001 | 0x7927270);
    // 0x4406 for alarm joined with 0x2001 for normal gives 0x6407.
    QTest::newRow("IPC alarm and normal: no recorder bits") << false << true << true << false << true << 0x6407;
    // This also differs from the IPC Smart group, 0x1793D8: it lacks 0x100000 and 0x1000 and has
    // 0x8000 and 0x20 instead.
    QTest::newRow("IPC intelligent") << false << false << false << true << true << 0x783F8;
}

void tst_RecordTypeFilters::comboMask()
{
    QFETCH(bool, all);
    QFETCH(bool, normal);
    QFETCH(bool, alarm);
    QFETCH(bool, intelligent);
    QFETCH(bool, ipc);
    QFETCH(int, mask);
    QCOMPARE(RecordTypeTable::comboMask(all, normal, alarm, intelligent, ipc), mask);
}

// Counts the types of one group whose bits are in the mask; bits of other groups are ignored. 0x4
// therefore counts 1 for IPC alarm but 0 for IPC normal, whose bits are 0x2001.
void tst_RecordTypeFilters::countInGroup_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<RecordTypeTable::Group>("group");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<int>("count");

    QTest::newRow("recorder motion") << 0x4u << RecordTypeTable::Alarm << false << 1;
    QTest::newRow("IPC I/O") << 0x4u << RecordTypeTable::Alarm << true << 1;
    QTest::newRow("0x4 has no IPC normal type") << 0x4u << RecordTypeTable::Normal << true << 0;
    QTest::newRow("recorder manual only") << 0x40000u << RecordTypeTable::Normal << false << 1;
    QTest::newRow("every recorder smart type") << 0x7927230u << RecordTypeTable::Smart << false << 12;
    QTest::newRow("video tampering shares bit 20") << 0x100000u << RecordTypeTable::Smart << true << 1;
}

void tst_RecordTypeFilters::countInGroup()
{
    QFETCH(uint, mask);
    QFETCH(RecordTypeTable::Group, group);
    QFETCH(bool, ipc);
    QFETCH(int, count);
    QCOMPARE(RecordTypeTable::countInGroup(mask, group, ipc), count);
}

// "All" replaces the list of groups. Otherwise the order is alarm, normal, intelligent, and the
// first two bring a trailing "; " that stays even when nothing follows.
void tst_RecordTypeFilters::comboSummary_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<bool>("intelligent");
    QTest::addColumn<QString>("text");

    QTest::newRow("all") << true << true << true << true << "All";
    QTest::newRow("alarm first, then normal") << false << true << true << false << "Alarm; Normal; ";
    QTest::newRow("intelligent last") << false << true << false << true << "Normal; IntelligentAll";
    QTest::newRow("none") << false << false << false << false << "";
}

void tst_RecordTypeFilters::comboSummary()
{
    QFETCH(bool, all);
    QFETCH(bool, normal);
    QFETCH(bool, alarm);
    QFETCH(bool, intelligent);
    QFETCH(QString, text);
    QCOMPARE(RecordTypeTable::comboSummary(all, normal, alarm, intelligent), text);
}

// A box set up as the all box reports clicks through checkAll and leaves checked silent. Clicks
// alternate between checked and unchecked; the partial state can be set by code but is not where a
// click ends.
void tst_RecordTypeFilters::allBoxClickCycle()
{
    Widget_Playback_CheckBox box;
    box.setup(QStringLiteral("All"), Qt::green, true);
    box.show();
    QSignalSpy all(&box, &Widget_Playback_CheckBox::checkAll);
    QSignalSpy one(&box, &Widget_Playback_CheckBox::checked);
    // Setting the state by code emits nothing, which lets an owner refresh the box without setting
    // off its own handler.
    box.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(all.count(), 0);

    QTest::mouseClick(box.checkBox(), Qt::LeftButton);
    QCOMPARE(box.checkState(), Qt::Checked);
    QCOMPARE(all.count(), 1);
    QCOMPARE(all.at(0).at(0).toBool(), true);
    QTest::mouseClick(box.checkBox(), Qt::LeftButton);
    QCOMPARE(box.checkState(), Qt::Unchecked);
    QCOMPARE(all.at(1).at(0).toBool(), false);
    // From unchecked a click passes the partial state and ends fully checked.
    QTest::mouseClick(box.checkBox(), Qt::LeftButton);
    QCOMPARE(box.checkState(), Qt::Checked);
    QCOMPARE(all.at(2).at(0).toBool(), true);
    QCOMPARE(one.count(), 0);
}

// Partial means different things. On an ordinary box some of its types are chosen, so it counts as
// checked; on the all box it means that not everything is chosen, so it must not count.
void tst_RecordTypeFilters::partialStateOfOrdinaryAndAllBoxes()
{
    Widget_Playback_CheckBox ordinary;
    ordinary.setup(QStringLiteral("Alarm"), Qt::red, false);
    ordinary.setCheckState(Qt::PartiallyChecked);
    QVERIFY(ordinary.isChecked());
    Widget_Playback_CheckBox all;
    all.setup(QStringLiteral("All"), Qt::green, true);
    all.setCheckState(Qt::PartiallyChecked);
    QVERIFY(!all.isChecked());

    QSignalSpy checked(&ordinary, &Widget_Playback_CheckBox::checked);
    // The box really changes here, from partial to unchecked, so the silence is not due to a call
    // without effect.
    ordinary.setChecked(false);
    QCOMPARE(checked.count(), 0);
}

// A new combo starts with everything chosen, for recorder and IPC alike. Its four rows are the all
// row and three groups, and the field is read-only because it displays a summary.
void tst_RecordTypeFilters::freshComboSearchesEverything()
{
    CheckComboBox combo;
    QCOMPARE(combo.recordTypeMask(false), -1);
    QCOMPARE(combo.recordTypeMask(true), -1);
    QCOMPARE(combo.lineEdit()->text(), QStringLiteral("All"));
    QVERIFY(combo.lineEdit()->isReadOnly());
    QCOMPARE(combo.count(), 4);
}

void tst_RecordTypeFilters::uncheckingEveryComboRowSearchesNothing()
{
    CheckComboBox combo;
    combo.show();
    for (Widget_Playback_CheckBox *row : {combo.normalBox(), combo.alarmBox(), combo.intelligentBox()}) {
        // The list is never opened in this test, so each row is shown on its own before it is
        // clicked.
        row->show();
        QTest::mouseClick(row->checkBox(), Qt::LeftButton);
    }
    // The all box follows the groups: once the last one is off it is unchecked, not partial.
    QCOMPARE(combo.allBox()->checkState(), Qt::Unchecked);
    QCOMPARE(combo.recordTypeMask(false), 0);
    QCOMPARE(combo.recordTypeMask(true), 0);
    // The stored mask started with all bits, and each click removed only its own group. 0xF8288D82
    // remains, bits that belong to no recorder group, while recordTypeMask gives 0 because it goes
    // by the rows.
    QCOMPARE(combo.storedMask(), 0xFFFFFFFFu & ~(0x40001u | 0x41000Cu | 0x7927270u));

    QTest::mouseClick(combo.alarmBox()->checkBox(), Qt::LeftButton);
    QCOMPARE(combo.allBox()->checkState(), Qt::PartiallyChecked);
    // The result comes from the rows and the ipc flag: one alarm row gives the IPC alarm bits,
    // although the stored mask was edited with recorder bits.
    QCOMPARE(combo.recordTypeMask(true), 0x4406);
}

// One of the four alarm types makes the alarm row partial, and the summary names it like a full
// one. The stored mask keeps the exact 0x4, so showing a whole group does not widen it. A mask set
// by code is not announced.
void tst_RecordTypeFilters::comboShowsMotionOnlyAsPartialAlarm()
{
    CheckComboBox combo;
    QSignalSpy changed(&combo, &CheckComboBox::chkChange);
    combo.setRecordTypeMask(0x4, false);
    QCOMPARE(combo.alarmBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(combo.normalBox()->checkState(), Qt::Unchecked);
    QCOMPARE(combo.intelligentBox()->checkState(), Qt::Unchecked);
    // Unchecked here, whereas clicking a single group on makes the all box partial, as the test
    // before this one shows.
    QCOMPARE(combo.allBox()->checkState(), Qt::Unchecked);
    QCOMPARE(combo.lineEdit()->text(), QStringLiteral("Alarm; "));
    QCOMPARE(combo.storedMask(), 0x4u);
    QCOMPARE(changed.count(), 0);

    combo.setRecordTypeMask(0, false);
    // A mask of 0 set by code leaves one space in the field; switching every row off by clicks
    // leaves it empty.
    QCOMPARE(combo.lineEdit()->text(), QStringLiteral(" "));
    QCOMPARE(combo.recordTypeMask(false), 0);
    combo.setRecordTypeMask(0xFFFFFFFFu, true);
    QCOMPARE(combo.lineEdit()->text(), QStringLiteral("All"));
    QCOMPARE(combo.recordTypeMask(true), -1);
    QCOMPARE(combo.alarmBox()->checkState(), Qt::Checked);
}

// Each row starts from a new combo with everything on, so a first click switches off. "all",
// "alarm", "intelligent" clears the list and then turns two groups on.
void tst_RecordTypeFilters::comboStaysOpenAndShowsTheChoice_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("recorderMask");

    // A click lands on a row's label ("normal") or on its check box ("normal box").
    QTest::newRow("one type off") << QStringList{"normal"} << int(Qt::Key_Escape) << "Alarm; IntelligentAll"
                                  << int(0x41000Cu | 0x7927270u);
    QTest::newRow("all off, then all again") << QStringList{"all", "all"} << int(Qt::Key_Escape) << "All" << -1;
    QTest::newRow("two types in one opening") << QStringList{"all", "alarm", "intelligent"} << int(Qt::Key_Escape)
                                              << "Alarm; IntelligentAll" << int(0x41000Cu | 0x7927270u);
    QTest::newRow("by label and by box") << QStringList{"all", "normal box", "alarm"} << int(Qt::Key_Escape)
                                         << "Alarm; Normal; " << int(0x40001u | 0x41000Cu);
    QTest::newRow("every type off") << QStringList{"normal", "alarm", "intelligent"} << int(Qt::Key_Escape) << ""
                                    << 0;
    // Choosing a row by the keys closes the list; the field keeps the summary.
    QTest::newRow("closed with Enter") << QStringList{"all", "all"} << int(Qt::Key_Return) << "All" << -1;
    QTest::newRow("closed with Enter, one type") << QStringList{"all", "normal"} << int(Qt::Key_Return) << "Normal; "
                                                 << int(0x40001u);
}

// Opens the real list, clicks its rows and closes it by key. However many rows are clicked,
// chkChange comes once, at closing, with the field and mask already showing the choice.
void tst_RecordTypeFilters::comboStaysOpenAndShowsTheChoice()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, closeKey);
    QFETCH(QString, text);
    QFETCH(int, recorderMask);

    CheckComboBox combo;
    combo.resize(200, 30);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy changed(&combo, &CheckComboBox::chkChange);
    combo.showPopup();
    QTRY_VERIFY(combo.view()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(combo.view()->window()));

    const QMap<QString, Widget_Playback_CheckBox *> rows = {{"all", combo.allBox()},
                                                            {"normal", combo.normalBox()},
                                                            {"alarm", combo.alarmBox()},
                                                            {"intelligent", combo.intelligentBox()}};
    for (const QString &click : clicks) {
        const bool onBox = click.endsWith(QLatin1String(" box"));
        // The first word names the row: "normal box" gives "normal", and the ending only decides
        // where the click lands.
        Widget_Playback_CheckBox *row = rows.value(click.section(QLatin1Char(' '), 0, 0));
        QVERIFY2(row != nullptr, qPrintable(click));
        // Kept so that a click without effect is noticed, and also one that toggles twice, as when
        // label and box both react.
        const Qt::CheckState before = row->checkState();
        if (onBox)
            QTest::mouseClick(row->checkBox(), Qt::LeftButton);
        else
            QTest::mouseClick(row->label(), Qt::LeftButton);
        QVERIFY2(row->checkState() != before, qPrintable(click));
        // Ticking a row leaves the list open for the next one.
        QTest::qWait(0);
        QVERIFY2(combo.view()->isVisible(), qPrintable(click));
        // The choice is still open to change, so nothing is announced before the list closes.
        QCOMPARE(changed.count(), 0);
    }

    // Every row's words fit on one line inside the open list: none is
    // wrapped into a row too low for two lines, nor cut at the list's edge.
    for (Widget_Playback_CheckBox *row : rows) {
        QLabel *label = row->label();
        // The label's rectangle is converted to coordinates of the list's window, since it can
        // only be compared with that window's rectangle in the same system.
        const QRect shown(label->mapTo(combo.view()->window(), QPoint(0, 0)), label->size());
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));
        QVERIFY2(combo.view()->window()->rect().contains(shown), qPrintable(label->text()));
    }

    // Pictures are saved only when this variable names a directory, and no check depends on them.
    // The row's tag becomes part of the name: "one type off" gives
    // record-type-box-one-type-off.png.
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        combo.view()->window()->grab().save(
                shots + QStringLiteral("/record-type-box-")
                + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                + QStringLiteral(".png"));
    }

    QTest::keyClick(combo.view(), Qt::Key(closeKey));
    // Closing may take a few turns of the event loop, so the test waits for it before reading the
    // field and the count.
    QTRY_VERIFY(!combo.view()->isVisible());
    QCOMPARE(combo.lineEdit()->text(), text);
    QCOMPARE(combo.recordTypeMask(false), recorderMask);
    QCOMPARE(changed.count(), 1);
}

// The same mask, 0x4, must tick the motion box for a recorder and the I/O box for an IPC.
void tst_RecordTypeFilters::detailedFilterShowsAMask_data()
{
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<QString>("onlyChecked");

    QTest::newRow("recorder: motion") << false << "m_pChkMotionWidget";
    QTest::newRow("IPC: I/O") << true << "m_pChkIOWidget";
}

// Takes one mask through the detailed filter: it must tick exactly one box, mark the groups to
// match and come back as the same mask.
void tst_RecordTypeFilters::detailedFilterShowsAMask()
{
    QFETCH(bool, ipc);
    QFETCH(QString, onlyChecked);

    ktRecordTYpeWidget filter;
    QCOMPARE(filter.recordTypeMask(ipc), -1);
    QVERIFY(!filter.open);
    filter.setRecordTypeMask(0x4, ipc);
    // Runs over all types in the table, so a box ticked by mistake is found as well as a missing
    // tick. Boxes are looked up by the object name stored with each type.
    for (const RecordTypeTable::RecordType &type : RecordTypeTable::types()) {
        QCOMPARE(filter.typeBox(QLatin1String(type.objectName))->isChecked(),
                 onlyChecked == QLatin1String(type.objectName));
    }
    QCOMPARE(filter.alarmGroupBox()->checkState(), Qt::PartiallyChecked);
    QCOMPARE(filter.normalGroupBox()->checkState(), Qt::Unchecked);
    QCOMPARE(filter.allBox()->checkState(), Qt::Unchecked);
    QCOMPARE(filter.recordTypeMask(ipc), 0x4);
}

// Every known recorder type together makes 0x7D7723D, which is less than the 32 set bits of
// "everything". All three groups are checked, yet the all box is not, and the mask is returned as
// given instead of -1.
void tst_RecordTypeFilters::fullRecorderMaskLeavesTheAllBox()
{
    ktRecordTYpeWidget filter;
    // Moves the filter away from its initial state, in which everything is chosen, so the group
    // checks below prove the effect of the second call.
    filter.setRecordTypeMask(0x4, false);
    const uint every = RecordTypeTable::groupBits(RecordTypeTable::Normal, false)
            | RecordTypeTable::groupBits(RecordTypeTable::Alarm, false)
            | RecordTypeTable::groupBits(RecordTypeTable::Smart, false);
    filter.setRecordTypeMask(int(every), false);
    QCOMPARE(filter.normalGroupBox()->checkState(), Qt::Checked);
    QCOMPARE(filter.alarmGroupBox()->checkState(), Qt::Checked);
    QCOMPARE(filter.smartGroupBox()->checkState(), Qt::Checked);
    QCOMPARE(filter.allBox()->checkState(), Qt::Unchecked);
    QCOMPARE(filter.recordTypeMask(false), int(every));
}

// Connects the widgets as a page would and changes each in turn. The connections do not loop,
// because setRecordTypeMask on the combo emits no chkChange.
void tst_RecordTypeFilters::pageWiringKeepsBothInStep()
{
    CheckComboBox combo;
    ktRecordTYpeWidget filter;
    connect(&filter, &ktRecordTYpeWidget::chkChange, &combo, &CheckComboBox::setRecordTypeMask);
    // The combo's signal is handled with the mask alone, so the lambda adds the recorder flag that
    // the filter needs to read it.
    connect(&combo, &CheckComboBox::chkChange, &filter, [&filter](uint mask) { filter.setRecordTypeMask(int(mask), false); });
    QSignalSpy closed(&filter, &ktRecordTYpeWidget::pageClose);
    QSignalSpy published(&filter, &ktRecordTYpeWidget::chkChange);

    filter.show();
    QTest::mouseClick(filter.alarmGroupBox()->checkBox(), Qt::LeftButton);
    QCOMPARE(filter.allBox()->checkState(), Qt::PartiallyChecked);
    // Closing is what publishes: one pageClose and one chkChange with the mask and the ipc flag.
    // The click on the group alone has not reached the combo.
    filter.close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(published.count(), 1);
    const uint withoutAlarm = RecordTypeTable::groupBits(RecordTypeTable::Normal, false)
            | RecordTypeTable::groupBits(RecordTypeTable::Smart, false);
    // 0x40001 joined with 0x7927230 gives 0x7967231. The combo's extra bit 0x40 is missing from
    // it, and its summary still names the intelligent group.
    QCOMPARE(published.at(0).at(0).toUInt(), withoutAlarm);
    QCOMPARE(published.at(0).at(1).toBool(), false);
    QCOMPARE(combo.alarmBox()->checkState(), Qt::Unchecked);
    QCOMPARE(combo.lineEdit()->text(), QStringLiteral("Normal; IntelligentAll"));

    combo.setRecordTypeMask(0x4, false);
    // The way back: setting the mask was silent, and hiding the list announces it to the filter,
    // even though the list was never opened.
    combo.hidePopup();
    QCOMPARE(filter.recordTypeMask(false), 0x4);
    QCOMPARE(filter.typeBox(QStringLiteral("m_pChkMotionWidget"))->isChecked(), true);
}

QTEST_MAIN(tst_RecordTypeFilters)
#include "tst_recordtypefilters.moc"
