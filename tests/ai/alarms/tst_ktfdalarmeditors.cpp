// The face-group alarm editors: the per-channel linkage editor (picture bits,
// e-mail mask, buzzer and latch positions, output bits, channel copies), the
// week schedule editor (schedule bits, day and channel copies), the copy
// dialog (counts, source switching) and the output picker (placement,
// select-all).
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmoutwidget.h"
#include "ai/alarms/ktfdalarmschedulewidget.h"
#include "ai/alarms/ktfdalarmwidget.h"
#include "core/languagetable.h"
#include "support/colourcontrast.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/schedules/ktscheduleframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Malformed text, or text that holds an object, gives an empty array and no error. A slip in a
// test's JSON therefore appears only later, as a comparison that does not match.
QJsonArray editorsJson(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

// The same rule for a top-level object: if the text does not parse, the editor under test is
// simply handed an object without keys.
QJsonObject editorsObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Four channels, each "ChnAlarmOut" entry with a local mask and one IP mask.
QJsonObject fourChannelLinkage()
{
    // Two layouts are mixed here. ChnAlarmOut, ChnBuzzerOpt, LatchTimeOpt, SaveImg and
    // AlarmSchedule hold one element per channel, while SendEmail, Record, Push and the like hold
    // one bit per channel, so Record 2 is bit 1, channel 2 alone. Each schedule starts with its
    // own channel number, which makes the source of a copied schedule visible. Vendor has to come
    // back unchanged.
    return editorsObject(R"({"ChnAlarmOut": [[[0],[0]],[[0],[0]],[[0],[0]],[[0],[0]]],
        "ChnBuzzerOpt": [0, 0, 0, 0], "LatchTimeOpt": [0, 0, 0, 0], "SaveImg": [2, 2, 2, 2],
        "SendEmail": [0], "ShowThumbnail": [0], "UploadToFtp": [0], "UploadToCloud": [0],
        "Record": [2], "Push": [0], "ShowHide": 1, "Vendor": "kept",
        "AlarmSchedule": [[[1,0,0,0,0,0]],[[2,0,0,0,0,0]],[[3,0,0,0,0,0]],[[4,0,0,0,0,0]]]})");
}

// Ticks the named boxes of an output picker and presses OK.
DialogRunner pickOutputs(const QStringList &names, QStringList *offeredChecked = nullptr)
{
    // The names are captured by value, but offeredChecked is a bare pointer, so the caller's list
    // must live as long as the runner can be called. The return value stands for the dialog's
    // result: 0 for OK, and -1 if the content is not an output picker.
    return [names, offeredChecked](QWidget *content, const QString &) {
        auto *picker = qobject_cast<ktAlarmOutWidget *>(content);
        if (picker == nullptr)
            return -1;
        // Each box is read before it is set; the other way round the list would report this
        // function's own ticks instead of what the editor offered.
        for (QCheckBox *box : picker->outputBoxes()) {
            if (offeredChecked != nullptr && box->isChecked())
                *offeredChecked << box->text();
            // Boxes that are not named are unticked as well, so the result is exactly the given
            // names and not an addition to what was ticked before.
            box->setChecked(names.contains(box->text()));
        }
        picker->okButton()->click();
        return 0;
    };
}

// Chooses a copy source and targets in the copy dialog and presses Save.
DialogRunner copyChannels(const QString &from, const QStringList &to)
{
    // The source has to be chosen before the targets, because the dialog unticks and disables the
    // box of a new source. Ticks made earlier could be lost by the switch.
    return [from, to](QWidget *content, const QString &) {
        auto *copy = qobject_cast<ktAlarmCopyWidget *>(content);
        if (copy == nullptr)
            return -1;
        copy->sourceCombo()->setCurrentText(from);
        for (QCheckBox *box : copy->itemBoxes())
            box->setChecked(to.contains(box->text()));
        copy->saveButton()->click();
        return 0;
    };
}

// Builds a channel's name from its one-based number, so ch(2) names the channel the editors hold
// at index 1.
QString ch(int n)
{
    return LanguageTable::text(1573) + QString::number(n);
}

} // namespace

// Each test builds its own editors, so tests depend on each other only through the language table,
// which is loaded once, and the application's style sheet, which the last test sets and takes
// back.
class tst_ktFDAlarmEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pictureBits_data();
    void pictureBits();
    void maskSwitchFollowsItsChannel();
    void buzzerAndLatchPositions();
    void onlyGivenKeysShowAndComeBack();
    void outputNamesCheckedByTheirBits_data();
    void outputNamesCheckedByTheirBits();
    void channelTwoEditGivesExactlyThoseBits();
    void copyCarriesEveryKeyAndTheShownEdits();

    void scheduleBitsReadAndWrite();
    void dayCopies_data();
    void dayCopies();
    void channelCopies_data();
    void channelCopies();
    void boardEditsStayWithTheirChannel();

    void copyDialogCountsAndSourceSwitching();
    void copyDialogSaveAndCancel();

    void pickerPlacement_data();
    void pickerPlacement();
    void pickerSelectAll();

    void textsReadOnTheSkin();
};

// Qt Test runs this before any data function, which matters because several of those already look
// up language texts for their rows.
void tst_ktFDAlarmEditors::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant values, and for that a custom type must be
    // known to the meta-type system under the name the signal uses.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Many expected strings below are lookups in this same table. If it had not loaded, an empty
    // text could be compared with another empty text and pass, so a few ids are checked first.
    for (int id : {14, 70, 1573, 1587})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
}

// Bit 0 (value 1) is the picture switch and bit 2 (value 4) the background switch; the other bits
// must survive an edit. Stored 6 is 4 + 2, and turning the picture on gives 7. Stored 3 is 2 + 1,
// and turning the picture off leaves 2. In 0x81 the picture bit is already set, so nothing
// changes.
void tst_ktFDAlarmEditors::pictureBits_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("expected");
    QTest::newRow("picture on keeps bits 1 and 2") << 6 << true << true << 7;
    QTest::newRow("picture off keeps bit 1") << 3 << false << false << 2;
    QTest::newRow("background on over bit 1") << 2 << false << true << 6;
    QTest::newRow("high bits pass through") << 0x81 << true << false << 0x81;
}

void tst_ktFDAlarmEditors::pictureBits()
{
    QFETCH(int, stored);
    QFETCH(bool, picture);
    QFETCH(bool, background);
    QFETCH(int, expected);
    ktFDAlarmwidget editor;
    // The number of ChnAlarmOut entries sets the number of channels, so one empty entry is enough
    // for a one-channel editor.
    editor.setPolicyConfigs(QJsonObject{{QStringLiteral("ChnAlarmOut"), QJsonArray{QJsonArray()}},
                                        {QStringLiteral("SaveImg"), QJsonArray{stored}}},
                            0);
    QCOMPARE(editor.m_BtnSavePicture->getStatus(), bool(stored & 1));
    QCOMPARE(editor.m_BtnSavethebackg->getStatus(), bool(stored & 4));
    editor.m_BtnSavePicture->setStatus(picture);
    editor.m_BtnSavethebackg->setStatus(background);
    // The save button is not pressed: getPolicyConfigs itself has to take in the switches of the
    // channel on display.
    QCOMPARE(editor.getPolicyConfigs().value(QStringLiteral("SaveImg")).toArray(), QJsonArray{expected});
}

void tst_ktFDAlarmEditors::maskSwitchFollowsItsChannel()
{
    // Nine channels are the smallest number that needs a second mask element. Channel index 8 is
    // bit 0 of element 1 (8 / 8 = 1, 8 % 8 = 0), so the stored masks 0 and 1 mean that only the
    // ninth channel sends mail.
    QJsonArray nine;
    for (int i = 0; i < 9; ++i)
        nine.append(QJsonArray());
    ktFDAlarmwidget editor;
    editor.setPolicyConfigs(QJsonObject{{QStringLiteral("ChnAlarmOut"), nine},
                                        {QStringLiteral("SendEmail"), QJsonArray{0, 1}}},
                            8);
    QCOMPARE(editor.currentChannel(), 8);
    QVERIFY(editor.m_BtnSendEmall->getStatus());
    // One bit-mask key shows all four switches; those without a key are
    // never stored, and the buzzer stays hidden.
    QVERIFY(!editor.m_BtnFtp->isHidden());
    // isHidden is asked because the editor itself is never shown here; isVisible would be false
    // for every control, hidden or not.
    QVERIFY(editor.m_comBuzzer->isHidden());
    editor.m_BtnFtp->setStatus(true);
    editor.m_BtnSendEmall->setStatus(false);
    // Changing the channel must first keep the edits made on channel 8 and then load channel 0.
    // The comparison of the masks below fails if the edit is dropped on the way.
    editor.currentChannelChange(0);
    QVERIFY(!editor.m_BtnSendEmall->getStatus());
    const QJsonObject out = editor.getPolicyConfigs();
    // The inner parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in the list would otherwise split the macro's argument.
    QCOMPARE(out.value(QStringLiteral("SendEmail")).toArray(), (QJsonArray{0, 0}));
    QVERIFY(!out.contains(QStringLiteral("UploadToFtp")));

    // A channel past the channel count shows channel 0.
    ktFDAlarmwidget wide;
    // Index 5 does not exist with one channel. Bit 5 of the mask is 0 and bit 0 is 1, so a switch
    // that is on proves that the fallback channel's bit was read.
    wide.setPolicyConfigs(QJsonObject{{QStringLiteral("ChnAlarmOut"), QJsonArray{QJsonArray()}},
                                      {QStringLiteral("SendEmail"), QJsonArray{1}}},
                          5);
    QCOMPARE(wide.currentChannel(), 0);
    QVERIFY(wide.m_BtnSendEmall->getStatus());
}

// The stored numbers are positions in the combo boxes, not seconds: buzzer 2 is the 20 second
// item, latch 4 the 5 second item, and buzzer 0 the item with text 70.
void tst_ktFDAlarmEditors::buzzerAndLatchPositions()
{
    ktFDAlarmwidget editor;
    editor.setPolicyConfigs(editorsObject(R"({"ChnAlarmOut": [[], []], "ChnBuzzerOpt": [2, 0],
                                             "LatchTimeOpt": [4, 11]})"),
                            0);
    const QString seconds = LanguageTable::text(1587);
    QCOMPARE(editor.m_comBuzzer->currentText(), QStringLiteral("20") + seconds);
    QCOMPARE(editor.m_comLatchTime->currentText(), QStringLiteral("5") + seconds);
    editor.currentChannelChange(1);
    QCOMPARE(editor.m_comBuzzer->currentText(), LanguageTable::text(70));
    // A value outside the items shows the first one.
    QCOMPARE(editor.m_comLatchTime->currentIndex(), 0);
    const QJsonObject out = editor.getPolicyConfigs();
    QCOMPARE(out.value(QStringLiteral("ChnBuzzerOpt")).toArray(), (QJsonArray{2, 0}));
    // The 11 of channel 1 has become 0, since that channel was shown with its first latch item and
    // the display was then stored. An out-of-range value therefore does not survive being shown.
    QCOMPARE(out.value(QStringLiteral("LatchTimeOpt")).toArray(), (QJsonArray{4, 0}));
}

void tst_ktFDAlarmEditors::onlyGivenKeysShowAndComeBack()
{
    const QJsonObject given = editorsObject(R"({"ChnAlarmOut": [[[1]], [[0]], [[0]], [[0]]], "ShowHide": 3,
                                               "Other": {"x": 1}})");
    ktFDAlarmwidget editor;
    editor.setPolicyConfigs(given, 0);
    QCOMPARE(editor.m_comChannel->count(), 4);
    QCOMPARE(editor.m_comChannel->itemText(3), ch(4));
    // The list type is spelled out because the controls have different classes; a bare braced list
    // of different pointer types does not compile in a range-based for.
    for (QWidget *control : std::initializer_list<QWidget *>{editor.m_comBuzzer, editor.m_comLatchTime,
                                                             editor.m_BtnSavePicture, editor.m_BtnSendEmall})
        QVERIFY(control->isHidden());
    // Comparing the whole object covers several rules at once: keys for hidden controls are not
    // added, unknown keys keep their nested values, and a one-element output entry is not padded.
    QCOMPARE(editor.getPolicyConfigs(), given);

    ktFDAlarmwidget empty;
    empty.setPolicyConfigs(QJsonObject(), 0);
    QVERIFY(empty.getPolicyConfigs().isEmpty());
}

// Element 0 of an entry is the mask of the local outputs, where output n is bit n - 1. Element k
// after it is the mask for output k of the IP channels, with channel c at bit c - 1. So "3->1" is
// value 4 in element 1, while the same 4 in element 2 belongs to output 2 of channel 3, a name
// that is not offered.
void tst_ktFDAlarmEditors::outputNamesCheckedByTheirBits_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("checked");
    const QString ip3 = QStringLiteral("IP") + LanguageTable::text(1573) + QStringLiteral("3->1");
    QTest::newRow("nothing set") << "[[0],[0]]" << QStringList();
    QTest::newRow("local 2 is bit 1") << "[[2],[0]]" << QStringList{QStringLiteral("Local->2")};
    QTest::newRow("IP channel 3 output 1 is bit 2 of element 1") << "[[0],[4]]" << QStringList{ip3};
    QTest::newRow("IP bit in element 2 is another output") << "[[0],[0],[4]]" << QStringList();
    QTest::newRow("missing elements read as off") << "[]" << QStringList();
}

void tst_ktFDAlarmEditors::outputNamesCheckedByTheirBits()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, checked);
    ktFDAlarmwidget editor;
    // The QJsonValue wrapper makes the parsed entry the single channel of the outer array rather
    // than the list of channels itself.
    editor.setPolicyConfigs(QJsonObject{{QStringLiteral("ChnAlarmOut"),
                                         QJsonArray{QJsonValue(editorsJson(entry.toUtf8().constData()))}}},
                            0);
    // "Siren" follows neither naming pattern and so has no bit; it must never be reported as
    // checked.
    editor.setAlarmOutNames({QStringLiteral("Local->1"), QStringLiteral("Local->2"),
                             QStringLiteral("IP") + LanguageTable::text(1573) + QStringLiteral("3->1"),
                             QStringLiteral("Siren")});
    QCOMPARE(editor.checkedAlarmOuts(0), checked);
}

// Edits one channel through its controls and the picker, then compares the complete object, so a
// bit written to a neighbouring channel or a lost key is noticed too.
void tst_ktFDAlarmEditors::channelTwoEditGivesExactlyThoseBits()
{
    const QString ip3 = QStringLiteral("IP") + LanguageTable::text(1573) + QStringLiteral("3->1");
    const QJsonObject given = fourChannelLinkage();
    ktFDAlarmwidget editor;
    editor.setPolicyConfigs(given, 0);
    editor.setAlarmOutNames({QStringLiteral("Local->1"), QStringLiteral("Local->2"), ip3});
    editor.m_comChannel->setCurrentIndex(1);
    editor.currentChannelChange(1);
    editor.m_comBuzzer->setCurrentIndex(2);
    editor.m_comLatchTime->setCurrentIndex(4);
    editor.m_BtnSavePicture->setStatus(true);
    QStringList offered;
    // The runner takes the place of the dialog's own event loop: the click below comes back as
    // soon as the lambda has pressed OK.
    editor.setDialogRunner(pickOutputs({QStringLiteral("Local->2"), ip3}, &offered));
    editor.m_BtnTriggerAlarm->click();
    // Channel 2 still has zero masks, so no box was ticked when the picker opened. That the runner
    // was really called is shown by the output bits in the comparison further down.
    QVERIFY(offered.isEmpty());

    QSignalSpy saved(&editor, &ktFDAlarmwidget::SendAlarmInfo);
    editor.m_BtnSave->click();
    QCOMPARE(saved.count(), 1);
    // Starting from the given object means that keys which are not replaced below, such as Record
    // and Vendor, are expected back as they were.
    QJsonObject expected = given;
    expected.insert(QStringLiteral("ChnBuzzerOpt"), QJsonArray{0, 2, 0, 0});
    expected.insert(QStringLiteral("LatchTimeOpt"), QJsonArray{0, 4, 0, 0});
    expected.insert(QStringLiteral("SaveImg"), QJsonArray{2, 3, 2, 2});
    // "Local->2" is bit 1 of the local mask, value 2. IP channel 3, output 1 is bit 2 of the next
    // element, value 4. Both belong to the second channel only.
    expected.insert(QStringLiteral("ChnAlarmOut"), editorsJson("[[[0],[0]],[[2],[4]],[[0],[0]],[[0],[0]]]"));
    QCOMPARE(editor.getPolicyConfigs(), expected);

    // The picker offers the stored bits next time; Cancel changes nothing.
    offered.clear();
    editor.setDialogRunner([&offered](QWidget *content, const QString &) {
        auto *picker = qobject_cast<ktAlarmOutWidget *>(content);
        offered = picker->getCheckedAlarmOuts();
        // This tick is a bait: if the cancelled choice were taken over, the local mask would
        // change from 2 to 3 and the last comparison would fail.
        picker->outputBoxes().first()->setChecked(true);
        picker->cancelButton()->click();
        return -1;
    });
    editor.m_BtnTriggerAlarm->click();
    QCOMPARE(offered, (QStringList{QStringLiteral("Local->2"), ip3}));
    QCOMPARE(editor.getPolicyConfigs(), expected);
}

// A copy has to move per-channel elements and mask bits alike, including keys without a control on
// display, and must work on the values currently in the controls.
void tst_ktFDAlarmEditors::copyCarriesEveryKeyAndTheShownEdits()
{
    ktFDAlarmwidget editor;
    editor.setPolicyConfigs(fourChannelLinkage(), 1);
    // Edits on the shown channel, not stored yet, go with the copy.
    editor.m_comBuzzer->setCurrentIndex(3);
    editor.setDialogRunner(copyChannels(ch(2), {ch(3), ch(4)}));
    editor.m_BtnCopy->click();
    QJsonObject out = editor.getPolicyConfigs();
    QCOMPARE(out.value(QStringLiteral("ChnBuzzerOpt")).toArray(), (QJsonArray{0, 3, 3, 3}));
    // The source bit is bit 1. Copying it to channels 3 and 4 sets bits 2 and 3, so 2 + 4 + 8 =
    // 14.
    QCOMPARE(out.value(QStringLiteral("Record")).toArray(), QJsonArray{14});
    QCOMPARE(out.value(QStringLiteral("Push")).toArray(), QJsonArray{0});
    // The schedule travels with the linkage copy: entries 3 and 4 now start with 2, the mark of
    // the source channel.
    QCOMPARE(out.value(QStringLiteral("AlarmSchedule")).toArray(),
             editorsJson("[[[1,0,0,0,0,0]],[[2,0,0,0,0,0]],[[2,0,0,0,0,0]],[[2,0,0,0,0,0]]]"));
    QCOMPARE(out.value(QStringLiteral("Vendor")).toString(), QStringLiteral("kept"));

    // A copy onto the shown channel shows the copied values, and the next
    // store keeps them.
    editor.currentChannelChange(0);
    editor.m_comBuzzer->setCurrentIndex(1);
    editor.setDialogRunner(copyChannels(ch(2), {ch(1)}));
    editor.m_BtnCopy->click();
    // If the control still showed the pending 1 here, the next getPolicyConfigs would write that 1
    // back over the copied 3.
    QCOMPARE(editor.m_comBuzzer->currentIndex(), 3);
    out = editor.getPolicyConfigs();
    QCOMPARE(out.value(QStringLiteral("ChnBuzzerOpt")).toArray(), (QJsonArray{3, 3, 3, 3}));
}

// A week is 7 days of 48 slots, one byte per slot, so 336 bytes. In JSON a day is six integers of
// eight slots each, lowest bit first.
void tst_ktFDAlarmEditors::scheduleBitsReadAndWrite()
{
    // The input is deliberately uneven: channel 1 has an eighth day, channel 2 a seventh integer
    // in its first day, and the rest are empty. The surplus has to be ignored and the gaps read as
    // off.
    const QJsonObject given = editorsObject(R"({"ShowHide": 1, "AlarmSchedule": [
        [[255,0,0,0,0,1],[],[],[],[],[],[],[1,1,1,1,1,1]],
        [[0,0,0,0,0,0,9]], [], [], [], [], [], [], [], [], [], []]})");
    ktFDAlarmSchedulewidget editor;
    editor.setAlarmSchedule(given);
    QCOMPARE(editor.channelNames().size(), 12);
    QCOMPARE(editor.channelNames().at(11), ch(12));
    QCOMPARE(editor.currentChannel(), ch(1));
    const QByteArray week = editor.weekMap(ch(1));
    QCOMPARE(week.size(), ktFDAlarmSchedulewidget::WeekBytes);
    QList<int> on;
    for (int i = 0; i < week.size(); ++i) {
        if (week.at(i) != 0)
            on << i;
    }
    // 255 in integer 0 gives slots 0 to 7, and 1 in integer 5 gives slot 5 * 8 + 0 = 40. Nothing
    // from the eighth day appears.
    QCOMPARE(on, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 40}));
    QCOMPARE(editor.weekMap(ch(2)), QByteArray(336, '\0'));

    const QJsonObject out = editor.getAlarmSchedule();
    QCOMPARE(out.value(QStringLiteral("ShowHide")).toInt(), 1);
    const QJsonArray entries = out.value(QStringLiteral("AlarmSchedule")).toArray();
    QCOMPARE(entries.size(), 12);
    // Seven days are written although eight were read, so the output has the regular shape
    // whatever the input looked like.
    QCOMPARE(entries.at(0).toArray().size(), 7);
    QCOMPARE(entries.at(0).toArray().at(0).toArray(), (QJsonArray{255, 0, 0, 0, 0, 1}));
    QCOMPARE(entries.at(1).toArray().at(0).toArray(), (QJsonArray{0, 0, 0, 0, 0, 0}));

    const QJsonObject without{{QStringLiteral("SendEmail"), QJsonArray{1}}};
    ktFDAlarmSchedulewidget bare;
    bare.setAlarmSchedule(without);
    // Without a schedule there are no channels to list, and one item remains in the target box.
    // The object must also come back without an added AlarmSchedule key.
    QCOMPARE(bare.m_pComToChannel->count(), 1);
    QCOMPARE(bare.getAlarmSchedule(), without);
}

// Positions 0 to 6 of the boxes are the day indexes of the schedule, with Monday at 1 and Friday
// at 5. The target box has one more, 7, which stands for all days.
void tst_ktFDAlarmEditors::dayCopies_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("daysOn");
    QTest::newRow("Monday to all days") << 1 << 7 << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("Monday to Friday") << 1 << 5 << QList<int>{1, 5};
    QTest::newRow("same day does nothing") << 1 << 1 << QList<int>{1};
}

void tst_ktFDAlarmEditors::dayCopies()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, daysOn);
    ktFDAlarmSchedulewidget editor;
    // Only day 1 has slots on: 3 in its third integer, slots 16 and 17. The shorter day arrays are
    // read as off past their end and are expected back with six integers.
    editor.setAlarmSchedule(editorsObject(R"({"AlarmSchedule": [[[0],[0,0,3],[0],[0],[0],[0],[0]]]})"));
    editor.m_pComFromDay->setCurrentIndex(from);
    editor.m_pComToDay->setCurrentIndex(to);
    editor.m_pBtnCopyDay->click();
    const QJsonArray days = editor.getAlarmSchedule().value(QStringLiteral("AlarmSchedule")).toArray().at(0).toArray();
    for (int d = 0; d < 7; ++d) {
        const QJsonArray expected = daysOn.contains(d) ? QJsonArray{0, 0, 3, 0, 0, 0} : QJsonArray{0, 0, 0, 0, 0, 0};
        QCOMPARE(days.at(d).toArray(), expected);
    }
    // The board shows the copied week.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(editor.m_Schedulefram->scheduleData()), 336),
             editor.weekMap(ch(1)));
}

// The three channels are told apart by their first integer, 1, 2 and 3. The expected lists
// therefore show directly where each channel's schedule came from.
void tst_ktFDAlarmEditors::channelCopies_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<int>>("firstInts");
    QTest::newRow("channel 2 to all") << ch(2) << LanguageTable::text(14) << QList<int>{2, 2, 2};
    QTest::newRow("channel 2 to channel 3") << ch(2) << ch(3) << QList<int>{1, 2, 2};
    QTest::newRow("same channel does nothing") << ch(2) << ch(2) << QList<int>{1, 2, 3};
}

void tst_ktFDAlarmEditors::channelCopies()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<int>, firstInts);
    ktFDAlarmSchedulewidget editor;
    editor.setAlarmSchedule(editorsObject(R"({"AlarmSchedule": [[[1]], [[2]], [[3]]]})"));
    // The target box starts on the "all" entry, so pressing copy without choosing a target goes to
    // all channels.
    QCOMPARE(editor.m_pComToChannel->currentText(), LanguageTable::text(14));
    editor.m_pComFromChannel->setCurrentText(from);
    editor.m_pComToChannel->setCurrentText(to);
    editor.m_pBtnCopyChannel->click();
    const QJsonArray entries = editor.getAlarmSchedule().value(QStringLiteral("AlarmSchedule")).toArray();
    QList<int> got;
    for (const QJsonValue &entry : entries)
        got << entry.toArray().at(0).toArray().at(0).toInt();
    QCOMPARE(got, firstInts);
}

void tst_ktFDAlarmEditors::boardEditsStayWithTheirChannel()
{
    ktFDAlarmSchedulewidget editor;
    editor.setAlarmSchedule(editorsObject(R"({"AlarmSchedule": [[[0]], [[0]]]})"));
    QByteArray edited(336, '\0');
    edited[47] = 1;
    // Emitting the board's own signal stands in for drawing on it. The signal carries a bare
    // pointer, so the array behind it must hold a complete week.
    emit editor.m_Schedulefram->ChangeScheduleReq(reinterpret_cast<quint8 *>(edited.data()));
    editor.selectChannel(ch(2));
    QCOMPARE(editor.currentChannel(), ch(2));
    // An unknown name must leave the selection alone; otherwise later edits would have no channel
    // to go to.
    editor.selectChannel(QStringLiteral("nowhere"));
    QCOMPARE(editor.currentChannel(), ch(2));
    const QJsonArray entries = editor.getAlarmSchedule().value(QStringLiteral("AlarmSchedule")).toArray();
    // Slot 47 is the last of day 0: 47 = 5 * 8 + 7, so bit 7 of the sixth integer, value 128.
    QCOMPARE(entries.at(0).toArray().at(0).toArray(), (QJsonArray{0, 0, 0, 0, 0, 128}));
    QCOMPARE(entries.at(1).toArray().at(0).toArray(), (QJsonArray{0, 0, 0, 0, 0, 0}));
}

void tst_ktFDAlarmEditors::copyDialogCountsAndSourceSwitching()
{
    ktAlarmCopyWidget copy;
    copy.setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral("B"),
                  QStringLiteral("Devices"));
    QCOMPARE(copy.label()->text(), QStringLiteral("Devices"));
    const QList<QCheckBox *> boxes = copy.itemBoxes();
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(0)->text(), QStringLiteral("A"));
    QVERIFY(!boxes.at(1)->isEnabled());

    copy.selectAllBox()->setChecked(true);
    QVERIFY(boxes.at(0)->isChecked() && boxes.at(2)->isChecked() && !boxes.at(1)->isChecked());
    // The count includes the source: two ticked targets and B make 3. With no target ticked it is
    // still 1, as at the end of this test.
    QCOMPARE(copy.checkedCount(), 3);
    boxes.at(0)->setChecked(false);
    // Unticking one item clears select-all, but that change must not spread back to the other
    // items; only a direct click on select-all clears them.
    QVERIFY(!copy.selectAllBox()->isChecked());
    QVERIFY(boxes.at(2)->isChecked());
    boxes.at(0)->setChecked(true);
    QVERIFY(copy.selectAllBox()->isChecked());
    copy.selectAllBox()->setChecked(false);
    QVERIFY(!boxes.at(0)->isChecked() && !boxes.at(2)->isChecked());

    boxes.at(2)->setChecked(true);
    // C is ticked when it becomes the source. A source cannot be its own target, so its box loses
    // the tick and is disabled, while B, the former source, becomes available again.
    copy.sourceCombo()->setCurrentText(QStringLiteral("C"));
    QVERIFY(!boxes.at(2)->isChecked());
    QVERIFY(!boxes.at(2)->isEnabled());
    QVERIFY(boxes.at(1)->isEnabled());
    QCOMPARE(copy.checkedCount(), 1);
}

void tst_ktFDAlarmEditors::copyDialogSaveAndCancel()
{
    ktAlarmCopyWidget copy;
    copy.setItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, QString(), QString());
    QCOMPARE(copy.sourceCombo()->currentText(), QStringLiteral("A"));
    QCOMPARE(copy.label()->text(), LanguageTable::text(808));
    QSignalSpy requests(&copy, &ktAlarmCopyWidget::copyRequest);
    QSignalSpy done(&copy, &Widget_DialogBase::doneRequest);
    copy.itemBoxes().at(2)->setChecked(true);
    copy.cancelButton()->click();
    QCOMPARE(requests.count(), 0);
    // Taking the entry out leaves the spy empty, so the later takeFirst reads the result of Save
    // and not this one.
    QCOMPARE(done.takeFirst().at(0).toInt(), -1);
    copy.saveButton()->click();
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.first().at(0).toString(), QStringLiteral("A"));
    QCOMPARE(requests.first().at(1).toStringList(), QStringList{QStringLiteral("C")});
    QCOMPARE(done.takeFirst().at(0).toInt(), 0);

    ktAlarmCopyWidget empty;
    empty.setItems({}, QString(), QStringLiteral("x"));
    QVERIFY(empty.itemBoxes().isEmpty());
    QCOMPARE(empty.label()->text(), LanguageTable::text(808));
}

// Sixteen outputs form a square; 17 go in rows of eight, which takes three rows. The last of the
// 17 has index 16 and so sits in row 16 / 8 = 2, column 0.
void tst_ktFDAlarmEditors::pickerPlacement_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("16 in 4 x 4") << 16 << 4 << 4;
    QTest::newRow("17 in rows of 8") << 17 << 3 << 8;
    QTest::newRow("3 in one row") << 3 << 1 << 3;
}

void tst_ktFDAlarmEditors::pickerPlacement()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Out %1").arg(i);
    ktAlarmOutWidget picker(names, {}, false);
    QCOMPARE(picker.grid()->rowCount(), rows);
    QCOMPARE(picker.grid()->columnCount(), columns);
    int row = -1, column = -1, span = 0;
    picker.grid()->getItemPosition(picker.grid()->indexOf(picker.outputBoxes().last()), &row, &column, &span, &span);
    // The QPoint carries the row in x and the column in y, the order gridPlace uses.
    QCOMPARE(QPoint(row, column), ktAlarmOutWidget::gridPlace(count - 1, count));
    QCOMPARE(row, rows - 1);
}

void tst_ktFDAlarmEditors::pickerSelectAll()
{
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    ktAlarmOutWidget all(names, names + QStringList{QStringLiteral("z")}, true);
    QVERIFY(all.selectAllBox()->isChecked());
    all.outputBoxes().at(1)->setChecked(false);
    QVERIFY(!all.selectAllBox()->isChecked());
    // "z" was in the initial selection but is not an offered name, so it has no box and never
    // appears in the result.
    QCOMPARE(all.getCheckedAlarmOuts(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    all.outputBoxes().at(1)->setChecked(true);
    QVERIFY(all.selectAllBox()->isChecked());
    all.selectAllBox()->setChecked(false);
    QVERIFY(all.getCheckedAlarmOuts().isEmpty());

    ktAlarmOutWidget some(names, {QStringLiteral("b"), QStringLiteral("z")}, false);
    QVERIFY(!some.selectAllBox()->isChecked());
    QCOMPARE(some.getCheckedAlarmOuts(), QStringList{QStringLiteral("b")});
    some.selectAllBox()->setChecked(true);
    QCOMPARE(some.getCheckedAlarmOuts(), names);

    // With no outputs there is no unticked box, so select-all reads as ticked. OK still finishes
    // with 0 and an empty choice.
    ktAlarmOutWidget none({}, {}, false);
    QVERIFY(none.selectAllBox()->isChecked());
    QSignalSpy done(&none, &Widget_DialogBase::doneRequest);
    none.okButton()->click();
    QCOMPARE(done.first().at(0).toInt(), 0);
    QVERIFY(none.getCheckedAlarmOuts().isEmpty());
}

// The macro only needs the class declaration, so one test can be defined after it. The moc file is
// included at the very end because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_ktFDAlarmEditors)
// Under the program's skin the editors are dialogs on a dark ground: every
// label they show reads on it (4.5 to 1 at least). The weekly board draws its
// hour ruler and day names with a dark grey pen, so its own ground is light.
void tst_ktFDAlarmEditors::textsReadOnTheSkin()
{
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    // The guard also runs when a failed check returns early. It is declared before the editors, so
    // they are destroyed first and are not restyled on the way out.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    ktFDAlarmwidget linkage;
    linkage.setPolicyConfigs(fourChannelLinkage(), 0);
    ktFDAlarmSchedulewidget schedule;
    schedule.setAlarmSchedule(fourChannelLinkage());
    ktAlarmCopyWidget copy;
    copy.setItems({ch(1), ch(2)}, ch(1), QString());
    for (Widget_DialogBase *dialog : std::initializer_list<Widget_DialogBase *>{&linkage, &schedule, &copy}) {
        dialog->show();
        // Style sheet colours reach a widget's palette when it is polished, which showing it
        // brings about. Palettes read before that could still have the default colours.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QColor ground = dialog->palette().color(QPalette::Window);
        // Counts the labels really examined; without it a dialog with no visible text would pass
        // the loop unchecked.
        int shown = 0;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++shown;
            const QColor text = label->palette().color(QPalette::WindowText);
            QVERIFY2(contrastRatio(text, ground) >= 4.5,
                     qPrintable(QStringLiteral("%1 \"%2\": %3 on %4")
                                    .arg(dialog->objectName(), label->text(), text.name(), ground.name())));
        }
        QVERIFY2(shown > 0, qPrintable(dialog->objectName()));
    }
    // The board paints its texts with a pen and not with labels, so the loop above cannot see them
    // and its ground is measured separately.
    auto *board = schedule.findChild<ktScheduleFrame *>(QStringLiteral("m_Schedulefram"));
    QVERIFY(board != nullptr);
    const QColor boardGround = board->palette().color(QPalette::Window);
    QVERIFY2(contrastRatio(QColor(72, 72, 72), boardGround) >= 4.5, qPrintable(boardGround.name()));
}

#include "tst_ktfdalarmeditors.moc"
