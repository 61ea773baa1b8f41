// The face-group alarm policy table: the group JSON read and sent back (keys
// the page does not edit go back exactly as read), the model's columns, roles
// and edits, and the table at work with its delegate and real editors: the
// policy combo and icon of the first three rows, similarity and alarm
// switches, the linkage editor on channel 2, the schedule editor's day copy
// and the channel picker's bits.
#include "ai/alarms/ktalarmfddelegate.h"
#include "ai/alarms/ktalarmfdmodel.h"
#include "ai/alarms/ktalarmoutwidget.h"
#include "ai/alarms/ktfacealarmenable.h"
#include "ai/alarms/ktfacealarmsimilarity.h"
#include "ai/alarms/ktfdalarmschedulewidget.h"
#include "ai/alarms/ktfdalarmwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/schedules/ktscheduleframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

namespace {

// Malformed text gives an empty object and no error, so a broken literal shows up in the
// comparison that uses it.
QJsonObject fdObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A device's read reply: three fixed groups and two deletable ones, with
// keys the page does not know and values it never edits.
QJsonObject fdReadReply()
{
    // The tests rely on details of these rows. Row 0 has four channels, a second policy entry and
    // channel bits 18 (binary 10010, channels 2 and 5). Row 1 has a fractional similarity, row 3
    // an empty "PolicyConfigs", and row 4 is deletable with policy 2.
    return fdObject(R"({"result": "success", "data": {"Group": [
      {"Id": 1, "Name": "Allow", "Policy": 0, "CanDel": 0, "Enabled": true, "Similarity": 80,
       "EnableAlarm": 1, "DetectType": 2, "Vendor": {"x": [1, 2]},
       "EnableChnAlarm": [18],
       "AlarmOut": {"Local": ["Local->1", "Local->2"], "Ipc": [{"Channel": 2, "AlarmOutCnt": 1}]},
       "PolicyConfigs": [{"ChnAlarmOut": [[[0],[0]],[[0],[0]],[[0],[0]],[[0],[0]]],
                          "ChnBuzzerOpt": [0,0,0,0], "LatchTimeOpt": [0,0,0,0], "SaveImg": [2,2,2,2],
                          "SendEmail": [0], "Record": [0], "Push": [0], "ShowHide": 0,
                          "AlarmSchedule": [[[0],[0],[0],[0],[0],[0],[0]], [], [], []]},
                         {"second": true}]},
      {"Id": 2, "Name": "Deny", "Policy": 1, "CanDel": 0, "Similarity": 50.5, "EnableAlarm": 0},
      {"Id": 3, "Name": "Stranger", "Policy": 2, "CanDel": 0, "Similarity": 60, "EnableAlarm": 0},
      {"Id": 5, "Name": "Staff", "Policy": 0, "CanDel": 1, "Similarity": 70, "EnableAlarm": 0,
       "PolicyConfigs": [], "EnableChnAlarm": []},
      {"Id": 6, "Name": "Guests", "Policy": 2, "CanDel": 1, "Similarity": 70, "EnableAlarm": 1}]}})");
}

// Taken from a fresh copy of the reply, so it gives the expected value whatever a test has done to
// its model.
QJsonObject fdFirstAlarmOut()
{
    return fdReadReply().value(QStringLiteral("data")).toObject().value(QStringLiteral("Group")).toArray()
        .at(0).toObject().value(QStringLiteral("AlarmOut")).toObject();
}

// One title for each column, and the model takes its column count from a list of eight. The first
// is blank because that column shows just the policy icon.
QStringList fdTitles()
{
    return {QStringLiteral("  "), QStringLiteral("Name"), QStringLiteral("Alarm"), QStringLiteral("Policy"),
            QStringLiteral("Similarity"), QStringLiteral("Linkage"), QStringLiteral("Schedule"),
            QStringLiteral("Channels")};
}

// Goes through modifyBody, so the tests check what the device would receive and not the model's
// own storage. A row past the end yields an empty object.
QJsonObject sentGroup(const ktalarmFDmodel &model, int row)
{
    return FaceGroupJson::modifyBody(model.groups())
        .value(QStringLiteral("data")).toObject().value(QStringLiteral("Group")).toArray().at(row).toObject();
}

// A page-like table: the model, its delegate wired as the page wires it, and
// the persistent editors.
struct FdTable
{
    // The order of the members matters. The delegate's initializer needs the view to exist, and on
    // destruction the view goes before the model it displays. The view is the delegate's parent
    // and deletes it.
    ktalarmFDmodel model{fdTitles()};
    QTableView view;
    ktalarmFDdelegate *delegate = new ktalarmFDdelegate(&view);

    FdTable()
    {
        view.setModel(&model);
        view.setItemDelegate(delegate);
        // Presses must not open editors by themselves. The editors in use are the persistent ones
        // opened below, and the other columns react to a press through the delegate.
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Similarity and switch changes reach the model through these two signals. The model
        // refuses setData on the switch column, so without the second connection a switch would
        // change nothing.
        QObject::connect(delegate, &ktalarmFDdelegate::ChangeSimilarityData, &model,
                         &ktalarmFDmodel::Setsimilaritydata);
        QObject::connect(delegate, &ktalarmFDdelegate::ChangeEnableData, &model, &ktalarmFDmodel::SetEnabledata);
        // The groups must be in the model before the persistent editors are opened, because an
        // editor belongs to the index of an existing row.
        model.setGroups(FaceGroupJson::parseReply(fdReadReply()));
        ktalarmFDmodel::openPersistentEditors(&view);
        view.resize(900, 400);
        view.show();
    }

    // Runs a dialog opened by the press to its end before returning, so a test can check the
    // results on the next line. The callback given to setDialogExec must be in place beforehand.
    void press(int row, int column)
    {
        // visualRect is in viewport coordinates, so the press has to go to the viewport and not to
        // the view around it.
        const QRect cell = view.visualRect(model.index(row, column));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, cell.center());
    }
};

} // namespace

// The first tests use the model alone; those after them use FdTable with real editors. Dialogs
// never wait for a user: setDialogExec hands the delegate a callback that operates the dialog's
// content and returns its result. The outcome is mostly read through sentGroup, as the group that
// would be sent.
class tst_ktalarmFDmodel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void untouchedGroupsGoBackAsRead();
    void editedKeysAreWrittenAsIntegers();
    void readBodyAndWriteResult_data();
    void readBodyAndWriteResult();
    void columnsRolesAndFlags();
    void editsByColumn_data();
    void editsByColumn();

    void policyComboAndIconFromRowThree();
    void strangerPolicyShowsAndStaysInItsCombo();
    void namesShowNoSelectionAfterEveryRead();
    void similarityAndAlarmSwitchChangeTheModel();
    void linkageEditorOnChannelTwo();
    void scheduleEditorCopiesMondayToAllDays();
    void channelPickerSetsTheBits_data();
    void channelPickerSetsTheBits();
    void escapeKeepsEditorEditsAndCancelsThePicker_data();
    void escapeKeepsEditorEditsAndCancelsThePicker();
};

void tst_ktalarmFDmodel::initTestCase()
{
    // The tests need the shipped English language file, found through an environment variable that
    // has to point to the source directory.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // These are the three policy names and the channel word. If they were missing, several
    // comparisons below would compare one empty text with another and pass without proving
    // anything.
    for (int id : {1021, 1022, 1023, 1573})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
}

void tst_ktalarmFDmodel::untouchedGroupsGoBackAsRead()
{
    const QJsonArray read = fdReadReply().value(QStringLiteral("data")).toObject().value(QStringLiteral("Group")).toArray();
    ktalarmFDmodel model(fdTitles());
    model.setGroups(FaceGroupJson::parseReply(fdReadReply()));
    const QJsonObject body = FaceGroupJson::modifyBody(model.groups());
    QCOMPARE(body.value(QStringLiteral("version")).toString(), QStringLiteral("1.0"));
    // Compares the complete array, nested objects included, so a key that is dropped, added or
    // changes its type in any of the five groups fails here.
    QCOMPARE(body.value(QStringLiteral("data")).toObject().value(QStringLiteral("Group")).toArray(), read);
    // "Enabled": true stays a boolean true, the unknown key stays.
    QCOMPARE(sentGroup(model, 0).value(QStringLiteral("Enabled")), QJsonValue(true));
    QVERIFY(sentGroup(model, 0).contains(QStringLiteral("Vendor")));

    // Without groups the body still carries an empty "Group" array; the key is not left out.
    QCOMPARE(FaceGroupJson::modifyBody({}).value(QStringLiteral("data")).toObject(),
             QJsonObject({{QStringLiteral("Group"), QJsonArray()}}));
    // A reply without groups gives no rows, and the model keeps its rows.
    QVERIFY(FaceGroupJson::parseReply(fdObject(R"({"data": {}})")).isEmpty());
    model.setGroups({});
    QCOMPARE(model.rowCount(), 5);
}

void tst_ktalarmFDmodel::editedKeysAreWrittenAsIntegers()
{
    ktalarmFDmodel model(fdTitles());
    model.setGroups(FaceGroupJson::parseReply(fdReadReply()));
    // A fraction reads as 0; unedited it goes back as it came.
    QCOMPARE(model.index(1, ktalarmFDmodel::SimilarityColumn).data(Qt::EditRole).toInt(), 0);
    QCOMPARE(sentGroup(model, 1).value(QStringLiteral("Similarity")).toDouble(), 50.5);
    // From here on the row is edited. 65 replaces the fraction, while "Id", which nobody touched,
    // must still be 2.
    model.Setsimilaritydata(1, 65);
    model.SetEnabledata(1, 1);
    QVERIFY(model.setData(model.index(1, ktalarmFDmodel::NameColumn), QStringLiteral("Renamed")));
    const QJsonObject sent = sentGroup(model, 1);
    QCOMPARE(sent.value(QStringLiteral("Similarity")), QJsonValue(65));
    QCOMPARE(sent.value(QStringLiteral("EnableAlarm")), QJsonValue(1));
    QCOMPARE(sent.value(QStringLiteral("Name")).toString(), QStringLiteral("Renamed"));
    QCOMPARE(sent.value(QStringLiteral("Id")), QJsonValue(2));
    // Slots for rows that do not exist change nothing.
    model.Setsimilaritydata(9, 1);
    QCOMPARE(model.rowCount(), 5);
}

void tst_ktalarmFDmodel::readBodyAndWriteResult_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("success");
    // Success means that each entry of the array is the number 0.
    QTest::newRow("all zero") << R"({"data": {"Result": [0, 0, 0]}})" << true;
    QTest::newRow("one refused") << R"({"data": {"Result": [0, 5]}})" << false;
    // With nothing to report there is no failure, so an empty array and a missing "Result" both
    // count as success.
    QTest::newRow("empty array") << R"({"data": {"Result": []}})" << true;
    QTest::newRow("missing") << R"({"data": {}})" << true;
    QTest::newRow("plain zero") << R"({"data": {"Result": 0}})" << true;
    QTest::newRow("plain failure") << R"({"data": {"Result": 3}})" << false;
    // The text "0" is not converted to a number and therefore counts as a failure.
    QTest::newRow("text in the array") << R"({"data": {"Result": ["0"]}})" << false;
}

void tst_ktalarmFDmodel::readBodyAndWriteResult()
{
    QFETCH(QString, reply);
    QFETCH(bool, success);
    QCOMPARE(FaceGroupJson::writeSucceeded(QJsonDocument::fromJson(reply.toUtf8()).object()), success);
    QCOMPARE(FaceGroupJson::readBody(),
             fdObject(R"({"version": "1.0", "data": {"TypeFlags": 1, "DefaultVal": 0, "WithInternal": 0,
                          "SimpleInfo": 0}})"));
}

void tst_ktalarmFDmodel::columnsRolesAndFlags()
{
    ktalarmFDmodel model(fdTitles());
    model.setGroups(FaceGroupJson::parseReply(fdReadReply()));
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Similarity"));
    QVERIFY(!model.headerData(4, Qt::Vertical).isValid());
    // Column 3 shows the policy name for fixed groups and edits it for the others.
    QCOMPARE(model.index(1, 3).data().toString(), LanguageTable::text(1022));
    QCOMPARE(model.index(2, 3).data().toString(), LanguageTable::text(1023));
    // The two roles exclude each other. A fixed group has display text and no edit value, and a
    // deletable one has an edit value and no display text, because its combo already shows the
    // name.
    QVERIFY(!model.index(1, 3).data(Qt::EditRole).isValid());
    QVERIFY(!model.index(3, 3).data().isValid());
    QCOMPARE(model.index(3, 3).data(Qt::EditRole).toInt(), 0);
    // The linkage column hands out the available outputs under a role of its own, separate from
    // the policy entries.
    QCOMPARE(model.index(0, 5).data(ktalarmFDmodel::AlarmOutRole).toJsonObject(),
             fdFirstAlarmOut());
    // The schedule column delivers the whole "PolicyConfigs" array, both entries of it, so an
    // editor can write back the second one unchanged.
    QCOMPARE(model.index(0, 6).data(Qt::EditRole).toJsonArray().size(), 2);
    QCOMPARE(model.index(0, 7).data(Qt::EditRole).toJsonArray(), QJsonArray{18});
    QCOMPARE(model.index(2, 6).data(Qt::TextAlignmentRole).toInt(), 132);

    const Qt::ItemFlags editable = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The last three columns open dialogs on a press and are not flagged as editable, yet setData
    // accepts schedules and channel bits, as editsByColumn checks. The flags are thus no list of
    // what can be written.
    const QList<Qt::ItemFlags> expected{plain, editable, editable, editable, editable, plain, plain, plain};
    for (int column = 0; column < 8; ++column)
        QCOMPARE(model.flags(model.index(0, column)), expected.at(column));
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
}

void tst_ktalarmFDmodel::editsByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("key");
    // The expected number of dataChanged signals.
    QTest::addColumn<int>("changes");
    // Both this column and the combo column write "Policy". A change through the icon has to be
    // announced so that the combo follows; a change through the combo is already on display and is
    // not announced.
    QTest::newRow("icon sets the policy and repaints") << 0 << QVariant(1) << int(Qt::EditRole) << true << "Policy" << 1;
    QTest::newRow("combo sets the policy") << 3 << QVariant(1) << int(Qt::EditRole) << true << "Policy" << 0;
    QTest::newRow("schedule array") << 6 << QVariant(QJsonArray{QJsonObject()}) << int(Qt::EditRole) << true
                                    << "PolicyConfigs" << 0;
    QTest::newRow("channel bits") << 7 << QVariant(QJsonArray{3}) << int(Qt::EditRole) << true << "EnableChnAlarm"
                                  << 0;
    // The switch is written through SetEnabledata, so setData has to refuse this column and leave
    // "EnableAlarm" as it was.
    QTest::newRow("switch column refused") << 2 << QVariant(1) << int(Qt::EditRole) << false << "EnableAlarm" << 0;
    QTest::newRow("display role refused") << 1 << QVariant(QStringLiteral("x")) << int(Qt::DisplayRole) << false
                                          << "Name" << 0;
    QTest::newRow("invalid value refused") << 1 << QVariant() << int(Qt::EditRole) << false << "Name" << 0;
}

void tst_ktalarmFDmodel::editsByColumn()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(int, role);
    QFETCH(bool, accepted);
    QFETCH(QString, key);
    QFETCH(int, changes);
    ktalarmFDmodel model(fdTitles());
    model.setGroups(FaceGroupJson::parseReply(fdReadReply()));
    // Row 3 is used because it is a deletable group, whose policy may be changed.
    const QJsonValue before = sentGroup(model, 3).value(key);
    // Created after setGroups, so that signals from filling the model are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.setData(model.index(3, column), value, role), accepted);
    QCOMPARE(changed.count(), changes);
    // Argument 1 of dataChanged is the bottom right index. The repaint has to reach column 3,
    // where the combo sits.
    if (changes > 0)
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(3, 3));
    const QJsonValue after = sentGroup(model, 3).value(key);
    // QJsonValue::toVariant turns an array into a QVariantList, so an expected QJsonArray is
    // converted the same way before the two are compared.
    if (accepted)
        QCOMPARE(after.toVariant(), value.userType() == QMetaType::QJsonArray ? QVariant(value.toJsonArray().toVariantList()) : value);
    else
        QCOMPARE(after, before);
    // Row 9 does not exist, so its index is invalid and setData must refuse it in each column.
    QVERIFY(!model.setData(model.index(9, column), value, role));
}

void tst_ktalarmFDmodel::policyComboAndIconFromRowThree()
{
    FdTable table;
    // Rows 0 to 2 are the fixed groups and have no combo; rows 3 and 4 are deletable and do.
    for (int row = 0; row < 5; ++row)
        QCOMPARE(table.view.indexWidget(table.model.index(row, 3)) != nullptr, row >= 3);
    for (int row : {0, 1, 2, 3})
        QVERIFY(qobject_cast<KTFaceAlarmSimilarity *>(table.view.indexWidget(table.model.index(row, 4))));
    // Row 2 has policy 2, for which the limit is an upper one and the prefix is "<=". Row 3 has
    // policy 0 and shows ">=".
    auto *similarity = qobject_cast<KTFaceAlarmSimilarity *>(table.view.indexWidget(table.model.index(2, 4)));
    QCOMPARE(similarity->prefixLabel()->text(), QStringLiteral("<="));
    QCOMPARE(qobject_cast<KTFaceAlarmSimilarity *>(table.view.indexWidget(table.model.index(3, 4)))
                 ->prefixLabel()->text(),
             QStringLiteral(">="));

    struct Press { int row; int before; int after; };
    // Each entry is the row with its policy before and after the press. The fixed rows 0 and 1
    // keep theirs, row 3 switches from 0 to 1, and row 4 stays at 2 although it is deletable.
    for (const Press &p : {Press{0, 0, 0}, Press{1, 1, 1}, Press{3, 0, 1}, Press{4, 2, 2}}) {
        QCOMPARE(table.model.groups()[p.row].intValue(QStringLiteral("Policy")), p.before);
        table.press(p.row, 0);
        QCOMPARE(table.model.groups()[p.row].intValue(QStringLiteral("Policy")), p.after);
    }
    // The combo of row 3 follows the icon, and its choice goes back.
    auto *combo = qobject_cast<QComboBox *>(table.view.indexWidget(table.model.index(3, 3)));
    // Waits with the event loop running, since the view may refill the editor later than the press
    // itself.
    QTRY_COMPARE(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    // Commits the combo directly, so the test does not depend on focus changes to make the view do
    // it. The policy goes from 1 back to 0.
    table.delegate->setModelData(combo, &table.model, table.model.index(3, 3));
    QCOMPARE(table.model.groups()[3].intValue(QStringLiteral("Policy")), 0);
}

// A switchable group that the device holds as a stranger list: its combo
// names that policy rather than the first entry, and committing the combo
// keeps it.
void tst_ktalarmFDmodel::strangerPolicyShowsAndStaysInItsCombo()
{
    FdTable table;
    QCOMPARE(table.model.groups()[4].intValue(QStringLiteral("Policy")), 2);
    auto *combo = qobject_cast<QComboBox *>(table.view.indexWidget(table.model.index(4, 3)));
    // Row 4 must have a combo at all; the check also guards the calls through the pointer below.
    QVERIFY(combo != nullptr);
    QCOMPARE(combo->currentText(), LanguageTable::text(1023));
    // Commits without changing the selection. A combo that had fallen back to its first entry
    // would write 0 here and turn the stranger list into an allow list.
    table.delegate->setModelData(combo, &table.model, table.model.index(4, 3));
    QCOMPARE(sentGroup(table.model, 4).value(QStringLiteral("Policy")), QJsonValue(2));
    // Allow and watch stay offered.
    QCOMPARE(combo->itemText(0), LanguageTable::text(1021));
    QCOMPARE(combo->itemText(1), LanguageTable::text(1022));
}

// The view selects the whole text of every line editor it creates: the
// names of a table just read (and read again after a save or a refresh)
// would all show as selected.
void tst_ktalarmFDmodel::namesShowNoSelectionAfterEveryRead()
{
    FdTable table;
    for (int read = 0; read < 2; ++read) {
        // The second pass repeats what follows a save or a refresh: new groups in the model, then
        // the editors opened again.
        if (read > 0) {
            table.model.setGroups(FaceGroupJson::parseReply(fdReadReply()));
            ktalarmFDmodel::openPersistentEditors(&table.view);
        }
        for (int row = 0; row < table.model.rowCount(); ++row) {
            auto *name = qobject_cast<QLineEdit *>(table.view.indexWidget(table.model.index(row, 1)));
            QVERIFY(name != nullptr);
            // Checked before the selection, because an editor that was still empty could not have
            // any selected text and the next check would prove nothing.
            QCOMPARE(name->text(), table.model.groups()[row].name());
            QVERIFY2(!name->hasSelectedText(), qPrintable(QStringLiteral("read %1, row %2").arg(read).arg(row)));
        }
    }
}

void tst_ktalarmFDmodel::similarityAndAlarmSwitchChangeTheModel()
{
    FdTable table;
    auto *similarity = qobject_cast<KTFaceAlarmSimilarity *>(table.view.indexWidget(table.model.index(3, 4)));
    auto *enable = qobject_cast<ktFaceAlarmEnable *>(table.view.indexWidget(table.model.index(3, 2)));
    QVERIFY(similarity && enable);
    // The editors start with the values of row 3, 70 and off, so both edits below are real
    // changes.
    QCOMPARE(similarity->spinBox()->value(), 70);
    QVERIFY(!enable->switchButton()->getStatus());
    similarity->spinBox()->setValue(88);
    enable->switchButton()->setStatus(true);
    // A refill of the editors (the icon repaints the row) connects nothing twice.
    table.press(3, 0);
    // The spy starts after the refill and so counts just the next change.
    QSignalSpy similaritySent(table.delegate, &ktalarmFDdelegate::ChangeSimilarityData);
    // 89 and not 88 again, because QSpinBox::setValue emits nothing when the value stays the same.
    // A second connection made during the refill would raise the count to 2.
    similarity->spinBox()->setValue(89);
    QCOMPARE(similaritySent.count(), 1);
    const QJsonObject sent = sentGroup(table.model, 3);
    QCOMPARE(sent.value(QStringLiteral("Similarity")), QJsonValue(89));
    QCOMPARE(sent.value(QStringLiteral("EnableAlarm")), QJsonValue(1));
}

void tst_ktalarmFDmodel::linkageEditorOnChannelTwo()
{
    FdTable table;
    // The reply lists "Channel": 2 with one output. Channels count from 0 there and from 1 in
    // names, hence 3, and "->1" is its first output.
    const QString ip3 = QStringLiteral("IP") + LanguageTable::text(1573) + QStringLiteral("3->1");
    QStringList offeredNames;
    // Runs inside press(), so capturing the test's locals by reference is fine; they outlive the
    // call.
    table.delegate->setDialogExec([&](Dialog_Base *dialog) {
        auto *editor = qobject_cast<ktFDAlarmwidget *>(dialog->content());
        if (editor == nullptr)
            return -2;
        offeredNames = editor->alarmOutNames();
        // Index 1 is channel 2. The explicit call after the combo makes sure the editor has
        // switched, since the choices that follow must be stored for that channel.
        editor->m_comChannel->setCurrentIndex(1);
        editor->currentChannelChange(1);
        editor->m_comBuzzer->setCurrentIndex(2);
        editor->m_comLatchTime->setCurrentIndex(4);
        editor->m_BtnSavePicture->setStatus(true);
        // Stands in for the nested dialog of the output picker and has to be set before the
        // trigger button is clicked. ip3 is captured by value, so the runner does not depend on
        // the outer lambda's references.
        editor->setDialogRunner([ip3](QWidget *content, const QString &) {
            auto *picker = qobject_cast<ktAlarmOutWidget *>(content);
            // Sets each box explicitly, checked or unchecked, so the result does not depend on
            // what was checked before.
            for (QCheckBox *box : picker->outputBoxes())
                box->setChecked(box->text() == QStringLiteral("Local->2") || box->text() == ip3);
            picker->okButton()->click();
            return 0;
        });
        editor->m_BtnTriggerAlarm->click();
        // Saves from within the editor. Closing the dialog afterwards must not save again, which
        // the count of 1 below confirms.
        editor->m_BtnSave->click();
        dialog->closeDialog();
        return dialog->result();
    });
    QSignalSpy saves(table.delegate, &ktalarmFDdelegate::SaveAlarm);
    table.press(0, 5);
    QCOMPARE(saves.count(), 1);
    // Local outputs come first, followed by those of the IP channels.
    QCOMPARE(offeredNames, (QStringList{QStringLiteral("Local->1"), QStringLiteral("Local->2"), ip3}));
    QCOMPARE(table.delegate->rememberedLinkageChannel(), 1);

    const QJsonArray configs = sentGroup(table.model, 0).value(QStringLiteral("PolicyConfigs")).toArray();
    // The editor works on the first entry of "PolicyConfigs"; the second must come back untouched.
    QCOMPARE(configs.at(1).toObject(), fdObject(R"({"second": true})"));
    const QJsonObject linkage = configs.at(0).toObject();
    // Slot 1 belongs to channel 2. The other three slots keep the 0 they were read with.
    QCOMPARE(linkage.value(QStringLiteral("ChnBuzzerOpt")).toArray(), (QJsonArray{0, 2, 0, 0}));
    QCOMPARE(linkage.value(QStringLiteral("LatchTimeOpt")).toArray(), (QJsonArray{0, 4, 0, 0}));
    // The picture switch sets the lowest bit and keeps the rest: 2 | 1 is 3 for channel 2.
    QCOMPARE(linkage.value(QStringLiteral("SaveImg")).toArray(), (QJsonArray{2, 3, 2, 2}));
    // Each channel has a pair, local outputs first. Local output 2 gives 1 << 1 = 2, and IP
    // channel 3, whose index is 2, gives 1 << 2 = 4.
    QCOMPARE(linkage.value(QStringLiteral("ChnAlarmOut")).toArray(),
             QJsonDocument::fromJson("[[[0],[0]],[[2],[4]],[[0],[0]],[[0],[0]]]").array());
    // "AlarmOut" tells which outputs exist. Choosing some of them must not alter it.
    QCOMPARE(sentGroup(table.model, 0).value(QStringLiteral("AlarmOut")),
             QJsonValue(fdFirstAlarmOut()));

    // The next linkage editor opens on channel 2; an empty
    // "PolicyConfigs" stays empty.
    int shown = -1;
    table.delegate->setDialogExec([&](Dialog_Base *dialog) {
        shown = qobject_cast<ktFDAlarmwidget *>(dialog->content())->currentChannel();
        dialog->closeDialog();
        return dialog->result();
    });
    table.press(0, 5);
    QCOMPARE(shown, 1);
    // The group without policy entries opens on channel 1 although channel 2 is remembered, and
    // closing its editor must not create an entry.
    table.press(3, 5);
    QCOMPARE(shown, 0);
    QCOMPARE(sentGroup(table.model, 3).value(QStringLiteral("PolicyConfigs")).toArray(), QJsonArray());
}

void tst_ktalarmFDmodel::scheduleEditorCopiesMondayToAllDays()
{
    FdTable table;
    QString firstShown;
    table.delegate->setDialogExec([&](Dialog_Base *dialog) {
        auto *editor = qobject_cast<ktFDAlarmSchedulewidget *>(dialog->content());
        firstShown = editor->currentChannel();
        // One byte per slot, 7 days of 48 slots. 48 + 2 is therefore slot 2 of day 1, which the
        // day combo lists as Monday.
        QByteArray week(336, '\0');
        week[48 + 2] = 1;
        // Emits the board's own signal, as if the slot had been painted. The pointer refers to the
        // local array, which lives until the callback ends.
        emit editor->m_Schedulefram->ChangeScheduleReq(reinterpret_cast<quint8 *>(week.data()));
        editor->m_pComFromDay->setCurrentIndex(1);
        // Entries 0 to 6 are the single days, so entry 7 is the one for all days.
        editor->m_pComToDay->setCurrentIndex(7);
        editor->m_pBtnCopyDay->click();
        // Switches the channel after the copy. The edit has to stay with channel 1, while channel
        // 2 becomes the remembered one.
        editor->selectChannel(LanguageTable::text(1573) + QStringLiteral("2"));
        dialog->closeDialog();
        return dialog->result();
    });
    QSignalSpy saves(table.delegate, &ktalarmFDdelegate::SaveAlarmSchedule);
    table.press(0, 6);
    // Closing puts the edits into the model without asking for a save, so there is no signal
    // although the schedule below has changed.
    QCOMPARE(saves.count(), 0);
    QCOMPARE(firstShown, LanguageTable::text(1573) + QStringLiteral("1"));
    // The schedule editor's channel is remembered by its name, unlike the linkage editor's, which
    // is remembered by index.
    QCOMPARE(table.delegate->rememberedScheduleChannel(), LanguageTable::text(1573) + QStringLiteral("2"));
    const QJsonArray schedule = sentGroup(table.model, 0)
                                    .value(QStringLiteral("PolicyConfigs")).toArray().at(0).toObject()
                                    .value(QStringLiteral("AlarmSchedule")).toArray();
    QCOMPARE(schedule.size(), 4);
    // A day is sent as 6 bytes of 8 slots each, lowest bit first: slot 2 gives 1 << 2 = 4 in the
    // first byte. All seven days hold it after the copy.
    for (int d = 0; d < 7; ++d)
        QCOMPARE(schedule.at(0).toArray().at(d).toArray(), (QJsonArray{4, 0, 0, 0, 0, 0}));

    // Saving in the editor writes and saves at once; a result other than -1
    // afterwards writes nothing more.
    QString reopenedOn;
    table.delegate->setDialogExec([&](Dialog_Base *dialog) {
        auto *editor = qobject_cast<ktFDAlarmSchedulewidget *>(dialog->content());
        reopenedOn = editor->currentChannel();
        // Copies channel 1, which holds the Monday edit on all days, to all channels before
        // saving.
        editor->m_pComFromChannel->setCurrentIndex(0);
        editor->m_pComToChannel->setCurrentText(LanguageTable::text(14));
        editor->m_pBtnCopyChannel->click();
        editor->m_pBtnSave->click();
        editor->m_pComFromChannel->setCurrentIndex(3);
        editor->m_pBtnCopyChannel->click();
        // Ends the dialog with 0, which is not the -1 that closing with Escape gives.
        dialog->done(0);
        return dialog->result();
    });
    table.press(0, 6);
    QCOMPARE(reopenedOn, LanguageTable::text(1573) + QStringLiteral("2"));
    // The single signal comes from the editor's save button; ending the dialog adds none.
    QCOMPARE(saves.count(), 1);
    const QJsonArray saved = sentGroup(table.model, 0)
                                 .value(QStringLiteral("PolicyConfigs")).toArray().at(0).toObject()
                                 .value(QStringLiteral("AlarmSchedule")).toArray();
    // Looks at one day, index 3, in each channel. The last three channels were empty in the reply,
    // so a 4 there can only have come from the channel copy.
    for (const QJsonValue &entry : saved)
        QCOMPARE(entry.toArray().at(3).toArray(), (QJsonArray{4, 0, 0, 0, 0, 0}));
}

void tst_ktalarmFDmodel::channelPickerSetsTheBits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QJsonArray>("bits");
    // Available here because initTestCase, which loads the language, runs before the data slots.
    const QString ch = LanguageTable::text(1573);
    // The group starts with 18, that is channel 2 (2) and channel 5 (16). Channels 1 and 3 give 1
    // + 4 = 5, and the kept bit of channel 5, which has no box in the list, makes 21.
    QTest::newRow("channels 1 and 3, channel 5 kept") << 0 << QStringList{ch + "1", ch + "3"} << true << QJsonArray{21};
    // Unchecking everything removes the 2 of channel 2 and leaves 16.
    QTest::newRow("none checked keeps the bits past the list") << 0 << QStringList() << true << QJsonArray{16};
    QTest::newRow("cancel leaves the bits") << 0 << QStringList{ch + "1"} << false << QJsonArray{18};
}

void tst_ktalarmFDmodel::channelPickerSetsTheBits()
{
    QFETCH(int, row);
    QFETCH(QStringList, picked);
    QFETCH(bool, confirm);
    QFETCH(QJsonArray, bits);
    FdTable table;
    QStringList prechecked;
    table.delegate->setDialogExec([&](Dialog_Base *dialog) {
        auto *picker = qobject_cast<ktAlarmOutWidget *>(dialog->content());
        // Read before the boxes are changed, to see what the picker was opened with. The bits 18
        // must show as channel 2 alone, because channel 5 is not in the list.
        prechecked = picker->getCheckedAlarmOuts();
        for (QCheckBox *box : picker->outputBoxes())
            box->setChecked(picked.contains(box->text()));
        (confirm ? picker->okButton() : picker->cancelButton())->click();
        return dialog->result();
    });
    // Column 7 opens the channel picker, a dialog with the same widget class as the output picker
    // of the linkage editor.
    table.press(row, 7);
    QCOMPARE(prechecked, QStringList{LanguageTable::text(1573) + QStringLiteral("2")});
    QCOMPARE(sentGroup(table.model, row).value(QStringLiteral("EnableChnAlarm")).toArray(), bits);
}

void tst_ktalarmFDmodel::escapeKeepsEditorEditsAndCancelsThePicker_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("key");
    // For columns 5 and 6 the expected value is wrapped in an array of one element, the same form
    // the test gives to the part it extracts.
    QTest::addColumn<QJsonValue>("after");
    // The inner array is put into a QJsonValue first, since an array in the braces of another
    // could be taken as a copy instead of as its element. The 3 is channel 1's 2 with the lowest
    // bit set by the switch.
    QTest::newRow("linkage editor keeps the picture switch")
        << 5 << "PolicyConfigs"
        << QJsonValue(QJsonArray{QJsonValue(QJsonArray{3, 2, 2, 2})});
    // The first slot of the first day is bit 0 of the first byte, hence 1.
    QTest::newRow("schedule editor keeps the board edit")
        << 6 << "PolicyConfigs" << QJsonValue(QJsonArray{QJsonValue(QJsonArray{1, 0, 0, 0, 0, 0})});
    // Select all is checked before Escape, so an unchanged 18 shows that the choice was really
    // discarded.
    QTest::newRow("channel picker cancels") << 7 << "EnableChnAlarm" << QJsonValue(QJsonArray{18});
}

void tst_ktalarmFDmodel::escapeKeepsEditorEditsAndCancelsThePicker()
{
    QFETCH(int, column);
    QFETCH(QString, key);
    QFETCH(QJsonValue, after);
    FdTable table;
    // Starts with a value other than the expected -1, so the check fails if no dialog was opened.
    int result = 1;
    table.delegate->setDialogExec([&](Dialog_Base *dialog) {
        // The content's type tells which dialog the column opened. The casts to the other types
        // give null, so one edit is made per row of data.
        if (auto *linkage = qobject_cast<ktFDAlarmwidget *>(dialog->content()))
            linkage->m_BtnSavePicture->setStatus(true);
        if (auto *schedule = qobject_cast<ktFDAlarmSchedulewidget *>(dialog->content())) {
            QByteArray week(336, '\0');
            week[0] = 1;
            emit schedule->m_Schedulefram->ChangeScheduleReq(reinterpret_cast<quint8 *>(week.data()));
        }
        if (auto *picker = qobject_cast<ktAlarmOutWidget *>(dialog->content()))
            picker->selectAllBox()->setChecked(true);
        // Sent to the dialog itself, so that Escape is handled as a key press by a user would be,
        // after the edit and before the result is read.
        QTest::keyClick(dialog, Qt::Key_Escape);
        result = dialog->result();
        return result;
    });
    table.press(0, column);
    // All three dialogs end with the same -1. Whether the edits are kept is decided by the kind of
    // dialog, not by its result.
    QCOMPARE(result, -1);
    // For the channel picker this is already the array to compare. For the two editors it is the
    // whole "PolicyConfigs", too large to write out as an expected value.
    QJsonValue got = sentGroup(table.model, 0).value(key);
    // Of the linkage object, the edited key alone: "SaveImg" or the first
    // day of channel 1.
    if (column == 5)
        got = QJsonArray{got.toArray().at(0).toObject().value(QStringLiteral("SaveImg"))};
    else if (column == 6)
        got = QJsonArray{got.toArray().at(0).toObject().value(QStringLiteral("AlarmSchedule")).toArray().at(0)
                             .toArray().at(0)};
    QCOMPARE(got, after);
}

// Starts a full QApplication, which the table, its editors and the dialogs need.
QTEST_MAIN(tst_ktalarmFDmodel)
#include "tst_ktalarmfdmodel.moc"
