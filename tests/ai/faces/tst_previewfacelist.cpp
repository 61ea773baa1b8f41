/*
 * Feeds hand-built JSON records to the face alarm list, or straight to a single card, and reads
 * the result back through child widgets found by object name. The devices and the language table
 * are set up once; the logged-in user, the device list and the recorded dialogs and notices are
 * renewed before each data row. Dialogs, notices, the channel lookup and the recording search go
 * through replaceable functions on the list, so a row can answer them itself and no modal window
 * blocks the run. Tests of the pause read the timer of the hub, which init() does not reset, so
 * each of them expects to find it running and leaves it running.
 */
#include "ai/faces/addfacetogrpwidget.h"
#include "ai/faces/faceiteminfo.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/previewfacelist.h"
#include "ai/faces/previewfacelistitem.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "playback/widget_playback_fisheye.h"
#include "storage/devtime.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "../../support/facepicturecode.h"
#include "../../support/testtimescale.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The live face alarm list and its cards: what a pushed record looks like as
// a card, which records get one, the 200-card column, the scroll position,
// the card menu with its dialogs, the recording player it opens, and the
// pause of the hub's hand-over while the operator works with the list.
class tst_PreViewFaceList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the first and last of these once, and init() and cleanup() around every data
    // row, so a row never sees the list of the row before it.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void cardLook_data();
    void cardLook();
    void cardMarksTheChannelAlarm_data();
    void cardMarksTheChannelAlarm();
    void attributes_data();
    void attributes();
    void pictures_data();
    void pictures();
    void whichRecordsGetCards_data();
    void whichRecordsGetCards();
    void newestOnTopAndAtMost200();
    void scrollPositionKept_data();
    void scrollPositionKept();
    void deviceRemovalTakesItsCards_data();
    void deviceRemovalTakesItsCards();
    void currentCardGoneBeforeTheAction_data();
    void currentCardGoneBeforeTheAction();
    void menuShowsActionsByKind_data();
    void menuShowsActionsByKind();
    void actionsOpenTheirDialogs_data();
    void actionsOpenTheirDialogs();
    void playbackWindowIsOwned_data();
    void playbackWindowIsOwned();
    void playbackNeedsTheRight();
    void hoverPausesTheHandOver();

private:
    PreViewFaceList *makeList();
    PreViewFaceListItem *pressCard(int row, Qt::MouseButton button);

    // Has face groups and a parameter wrapper, so group names, colours and channel alarms are
    // tested on this device. The camera below has only an ID and serves as a second known device.
    std::unique_ptr<DeviceIteminfo> m_nvr;
    std::unique_ptr<DeviceIteminfo> m_camera;
    // What the cards' device source offers. Guarded pointers let a test delete a device while it
    // is still listed; the entry turns null and the source skips it.
    QList<QPointer<DeviceIteminfo>> m_devices;
    // Owns the list that makeList() hands out as a raw pointer; that pointer is valid until
    // cleanup() or the next makeList().
    std::unique_ptr<PreViewFaceList> m_list;
    // One entry per dialog run, as class name, a space and the title. An empty title leaves the
    // trailing space in place.
    QStringList m_dialogs;
    QList<int> m_notices;
};

namespace {

// These numbers lead the UniquelyId of a record, which is how a card is tied to its device:
// "7-1-201" belongs to the NVR, "9-2-200" to the camera.
constexpr qulonglong kNvrId = 7;
constexpr qulonglong kCameraId = 9;
constexpr qint64 kEventEnd = 1700000000; // 2023-11-14 22:13:20 UTC

// Puts kind and id into the image itself, so pictures() can grab a drawn widget and tell exactly
// which picture it shows. Base64 because the record carries pictures as JSON text.
QString picture(int kind, qint64 id)
{
    return QString::fromLatin1(FacePicture::jpeg(FacePictureCode{kind, id}).toBase64());
}

// Base of the face records. The serial goes into both the unique id and the snapshot, so face(7,
// {}, 21) is "7-1-21" with picture id 21. It has neither GrpId nor Id by itself, and such a record
// gets no card.
QJsonObject face(qulonglong device, const QJsonObject &extra, int serial = 1)
{
    QJsonObject record{{"alarmType", "FaceInfo"},
                       {"UniquelyId", QStringLiteral("%1-1-%2").arg(device).arg(serial)},
                       {"Chn", 1},
                       {"StartTime", kEventEnd - 4},
                       {"EndTime", kEventEnd},
                       {"Image2", picture(FacePictureCode::SnapshotFace, serial)}};
    // Runs last because insert() replaces an existing key, which lets a caller override a default
    // as well as add a field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The library id is 500 plus the serial and is also the id inside the library picture, so serial
// 31 must show picture 531. The similarity has three decimals to prove rounding: 87.456 becomes
// "87.46%".
QJsonObject matched(qulonglong device, qint64 group, int serial = 1)
{
    return face(device,
                {{"GrpId", group},
                 {"Id", 500 + serial},
                 {"Name", "Ann"},
                 {"Similarity", 87.456},
                 {"Image1", picture(FacePictureCode::EnrolledFace, 500 + serial)}},
                serial);
}

// Both keys are present with -1. That differs from leaving them out, which whichRecordsGetCards()
// expects to give no card.
QJsonObject unmatched(qulonglong device, int serial = 1)
{
    return face(device, {{"GrpId", -1}, {"Id", -1}}, serial);
}

// The 2 in the middle of the unique id keeps an object apart from a face with the same serial.
// Both pictures carry the same id and differ only in kind, so the kind tells which of them was
// drawn.
QJsonObject object(qulonglong device, int type, int serial = 1)
{
    return QJsonObject{{"alarmType", "SnapedObjInfo"},
                       {"UniquelyId", QStringLiteral("%1-2-%2").arg(device).arg(serial)},
                       {"Chn", 0},
                       {"StartTime", kEventEnd - 4},
                       {"EndTime", kEventEnd},
                       {"Type", type},
                       {"ObjectImage", picture(FacePictureCode::Object, serial)},
                       {"Background", picture(FacePictureCode::ObjectScene, serial)}};
}

// Returns null after a warning when the name or the type does not match. labelText() and shown()
// cope with null; the places that use the result directly need the child to exist.
template<typename T>
T *cardChild(QWidget *card, const char *name)
{
    T *found = card->findChild<T *>(QLatin1String(name));
    if (found == nullptr)
        qWarning("no %s on the card", name);
    return found;
}

// A missing label gives a text of its own instead of an empty one, so a row that expects "" still
// fails when the label is not there.
QString labelText(QWidget *card, const char *name)
{
    QLabel *label = cardChild<QLabel>(card, name);
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Asks for isHidden() and not isVisible(), because most cards here are never put on screen.
// isVisible() would be false for every child of such a card, while isHidden() is true only for a
// child hidden by itself.
bool shown(QWidget *card, const char *name)
{
    QWidget *widget = cardChild<QWidget>(card, name);
    return widget != nullptr && !widget->isHidden();
}

// A null card gives an empty string, so a missing row shows up as a failed comparison and not as a
// crash.
QString uniqueOf(PreViewFaceListItem *card)
{
    return card != nullptr ? card->record().value("UniquelyId").toString() : QString();
}

} // namespace

// Needs ZELVO_SOURCE_DIR in the environment, as the language file is read from the source tree.
void tst_PreViewFaceList::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Many expected texts come from the same table as the shown ones. If an id were missing, both
    // sides could be empty and the comparison would pass without testing anything.
    for (int id : {1135, 1136, 1015, 1016, 1463, 1469, 1470, 1478, 158, 1006, 1413, 1416})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_nvr = std::make_unique<DeviceIteminfo>(false);
    m_nvr->ID = kNvrId;
    // cardLook() relies on these entries: groups 2 and 3 have colours of their own, 5 stands for
    // any other group, and 8 must stay absent for the row with an unknown group.
    m_nvr->faceGroups.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
    m_nvr->faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "Family"}});
    m_nvr->faceGroups.insert(3, QJsonObject{{"Id", 3}, {"Name", "Blocked"}});
    m_nvr->faceGroups.insert(5, QJsonObject{{"Id", 5}, {"Name", "Visitors"}});
    // Cards announce their channel alarm through this object, and cardMarksTheChannelAlarm()
    // listens to it.
    m_nvr->m_ParamWrap = new KTDevParamWrap(m_nvr.get());
    m_camera = std::make_unique<DeviceIteminfo>(false);
    m_camera->ID = kCameraId;
    // QSignalSpy stores arguments as QVariant and can only keep a DevTime whose type is
    // registered, so this has to come before the first spy on updateChAlaram.
    qRegisterMetaType<DevTime>();
    // Builds the answer from m_devices on every call. Devices that init() refills or a test
    // appends are therefore seen without installing the source again.
    PreViewFaceListItem::setDeviceSource([this] {
        QList<DeviceIteminfo *> devices;
        for (const QPointer<DeviceIteminfo> &device : qAsConst(m_devices)) {
            if (device)
                devices.append(device.data());
        }
        return devices;
    });
}

void tst_PreViewFaceList::cleanupTestCase()
{
    // The source is set for the whole class and captures this test object, so it is dropped before
    // the object goes away.
    PreViewFaceListItem::setDeviceSource({});
}

// Starts each row as an administrator outside device-login mode; rows that need something else
// change it after this point.
void tst_PreViewFaceList::init()
{
    deviceLoginMode = 0;
    KTUser admin;
    admin.Name = QStringLiteral("admin");
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(new KTUser(admin));
    m_devices = {m_nvr.get(), m_camera.get()};
    m_dialogs.clear();
    m_notices.clear();
}

// Also runs after a failed row, so a changed login mode or user does not reach the next one. The
// list goes first, while the user is still set.
void tst_PreViewFaceList::cleanup()
{
    m_list.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    deviceLoginMode = 0;
}

// Gives the list recorders in place of real notices and dialogs. Tests that need another answer
// from a dialog install their own runner afterwards, which replaces this one.
PreViewFaceList *tst_PreViewFaceList::makeList()
{
    m_list = std::make_unique<PreViewFaceList>();
    m_list->setNoticeSink([this](int id) { m_notices.append(id); });
    // Returns at once instead of opening a modal loop. The 0 is neither the 1 nor the -1 that
    // actionsOpenTheirDialogs() uses for accepted and cancelled.
    m_list->setDialogRunner([this](QWidget *content, const QString &title) {
        m_dialogs.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(content->metaObject()->className()), title));
        return 0;
    });
    // Wide enough for the 240-pixel cards but low: 700 pixels hold two and a half unmatched cards
    // of 280, so twenty of them have to scroll.
    m_list->resize(262, 700);
    return m_list.get();
}

// Presses a button on a card the way the operator does; the list must be shown.
PreViewFaceListItem *tst_PreViewFaceList::pressCard(int row, Qt::MouseButton button)
{
    // The row must be in view first, as the press is aimed at the centre of its rectangle in
    // viewport coordinates.
    m_list->scrollToItem(m_list->item(row));
    const QPoint at = m_list->visualItemRect(m_list->item(row)).center();
    // Sent to the viewport because item views receive their mouse events there. The press also
    // makes the card the current one, which the actions depend on.
    QTest::mousePress(m_list->viewport(), button, {}, at);
    QTest::mouseRelease(m_list->viewport(), button, {}, at);
    return m_list->cardAt(row);
}

// Kind is 0 for an unmatched face, 1 for a matched one and 2 for an object. A null similarity
// tells cardLook() that the whole matching part must be hidden.
void tst_PreViewFaceList::cardLook_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("similarity");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("valueStyle");
    QTest::addColumn<QString>("headerStyle");
    QTest::addColumn<QString>("border");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("alarmCode");

    const QString dark = "color:white;background:rgb(22,25,30);";
    // Null, not just empty. cardLook() decides with isNull(), so replacing this by "" in the
    // similarity column would make it expect visible match fields.
    const QString none;
    QTest::newRow("matched in group 2: green") << matched(kNvrId, 2) << 1 << LanguageTable::text(1136) << "Ann"
                                                << "87.46%" << "Family" << "color:#1d7d1d;"
                                                << "color:#16191e;background:rgb(51,228,51);" << "#33e433" << 350 << 249;
    QTest::newRow("matched in group 3: red") << matched(kNvrId, 3) << 1 << LanguageTable::text(1136) << "Ann"
                                              << "87.46%" << "Blocked" << "color:#e43333;"
                                              << "color:white;background:rgb(228,51,51);" << "#e43333" << 350 << 249;
    QTest::newRow("matched in another group: dark") << matched(kNvrId, 5) << 1 << LanguageTable::text(1136) << "Ann"
                                                     << "87.46%" << "Visitors" << "color:#000000;" << dark << "#16191e"
                                                     << 350 << 249;
    // Group 8 is not among the device's groups: the card still counts as matched, but the group
    // name is empty and the colours are the dark ones.
    QTest::newRow("group the device does not know") << matched(kNvrId, 8) << 1 << LanguageTable::text(1136) << "Ann"
                                                     << "87.46%" << "" << "color:#000000;" << dark << "#16191e" << 350
                                                     << 249;
    // A group alone makes a match, even without Id and Name. The name stays empty, and the whole
    // number 90 is shown with two decimals as "90.00%".
    QTest::newRow("group without library id counts as matched")
        << face(kNvrId, {{"GrpId", 2}, {"Similarity", 90}}) << 1 << LanguageTable::text(1136) << "" << "90.00%"
        << "Family" << "color:#1d7d1d;" << "color:#16191e;background:rgb(51,228,51);" << "#33e433" << 350 << 249;
    QTest::newRow("unmatched face: dark, stranger title") << unmatched(kNvrId) << 0 << LanguageTable::text(1135) << ""
                                                           << none << none << none << dark << "#16191e" << 280 << 249;
    QTest::newRow("human") << object(kNvrId, 1) << 2 << "" << LanguageTable::text(1006) << none << none << none << dark
                           << "#16191e" << 190 << 251;
    QTest::newRow("vehicle") << object(kNvrId, 2) << 2 << "" << LanguageTable::text(1007) << none << none << none
                             << dark << "#16191e" << 190 << 251;
    QTest::newRow("type 3") << object(kNvrId, 3) << 2 << "" << LanguageTable::text(1414) << none << none << none << dark
                            << "#16191e" << 190 << 218;
    QTest::newRow("type 4") << object(kNvrId, 4) << 2 << "" << LanguageTable::text(1413) << none << none << none << dark
                            << "#16191e" << 190 << 218;
    QTest::newRow("type 5") << object(kNvrId, 5) << 2 << "" << LanguageTable::text(1415) << none << none << none << dark
                            << "#16191e" << 190 << 215;
    QTest::newRow("type 6") << object(kNvrId, 6) << 2 << "" << LanguageTable::text(1416) << none << none << none << dark
                            << "#16191e" << 190 << 215;
    // Still an object card of full height, only without a name and with -1 as its alarm code.
    QTest::newRow("unknown object type: no text, no alarm")
        << object(kNvrId, 9) << 2 << "" << "" << none << none << none << dark << "#16191e" << 190 << -1;
}

void tst_PreViewFaceList::cardLook()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, similarity);
    QFETCH(QString, group);
    QFETCH(QString, valueStyle);
    QFETCH(QString, headerStyle);
    QFETCH(QString, border);
    QFETCH(int, height);
    QFETCH(int, alarmCode);

    // Built without a list: the look, the device and the alarm code all come from the record and
    // the device source.
    PreViewFaceListItem card(record);
    QCOMPARE(card.objectName(), QStringLiteral("faceListItem"));
    QCOMPARE(card.kind(), kind);
    // The record holds only "7-..." as text, so getting this pointer shows that the number was
    // resolved through the device source.
    QCOMPARE(card.device(), m_nvr.get());
    QCOMPARE(card.size(), QSize(240, height));
    QCOMPARE(card.alarmCode(), alarmCode);
    QCOMPARE(labelText(&card, "m_pLabItemTitle"), title);
    QCOMPARE(labelText(&card, "m_pLabFaceName"), name);
    // Records count channels from 0 and the label counts from 1, so Chn 1 reads "CH2".
    QCOMPARE(labelText(&card, "m_pLabCh"), QStringLiteral("CH%1").arg(record.value("Chn").toInt() + 1));
    // This is the end time; the start time lies four seconds earlier and would read 22:13:16. It
    // is shown in UTC, whatever the time zone of the machine.
    QCOMPARE(labelText(&card, "m_pLabTime"), QStringLiteral("2023-11-14 22:13:20"));
    QCOMPARE(cardChild<QWidget>(&card, "m_pTitleFrame")->styleSheet(), headerStyle);
    // A single arg() fills all four places, since it replaces every occurrence of the marker.
    const QString borderRule = QStringLiteral("QFrame#faceListItem{border-left:2px solid %1;border-top: 2px solid %1;"
                                              "border-right:2px solid %1;border-bottom:2px solid %1;}")
                                   .arg(border);
    QCOMPARE(card.styleSheet(), borderRule);

    // Similarity and group stand or fall together with the library picture; a card that showed
    // only some of these five fields would fail.
    const bool matchShown = !similarity.isNull();
    for (const char *field : {"m_pFaceMatch", "m_pLabSimilar", "m_pLabSimilarValue", "m_pLabGroup", "m_pLabGroupValue"})
        QVERIFY2(shown(&card, field) == matchShown, field);
    if (matchShown) {
        QCOMPARE(labelText(&card, "m_pLabSimilarValue"), similarity);
        QCOMPARE(labelText(&card, "m_pLabGroupValue"), group);
        QCOMPARE(cardChild<QLabel>(&card, "m_pLabSimilarValue")->styleSheet(), valueStyle);
        QCOMPARE(cardChild<QLabel>(&card, "m_pLabGroupValue")->styleSheet(), valueStyle);
        QCOMPARE(labelText(&card, "m_pLabSimilar"), LanguageTable::text(1015));
        QCOMPARE(labelText(&card, "m_pLabGroup"), LanguageTable::text(1016));
    }
}

void tst_PreViewFaceList::cardMarksTheChannelAlarm_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("code");

    // Channel 3 is neither of the builders' defaults, 1 for faces and 0 for objects, so a fixed
    // channel number could not pass this row.
    QJsonObject onChannel3 = matched(kNvrId, 2);
    onChannel3.insert("Chn", 3);
    QTest::newRow("face on channel 3") << onChannel3 << 249;
    QTest::newRow("unmatched face") << unmatched(kNvrId) << 249;
    QTest::newRow("vehicle") << object(kNvrId, 2) << 251;
    QTest::newRow("type 4") << object(kNvrId, 4) << 218;
    QTest::newRow("type 5") << object(kNvrId, 5) << 215;
    QTest::newRow("unknown object type") << object(kNvrId, 7) << -1;
    // Type 1 would give code 251 in an object record. With another alarmType the same type must
    // mark nothing.
    QJsonObject other = object(kNvrId, 1);
    other.insert("alarmType", "PlateInfo");
    QTest::newRow("another report kind") << other << -1;
    QTest::newRow("device not configured") << matched(42, 2) << -1;
}

void tst_PreViewFaceList::cardMarksTheChannelAlarm()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, code);

    // Must exist before the card, because the mark is sent while the card is being constructed.
    QSignalSpy marks(m_nvr->m_ParamWrap, &KTDevParamWrap::updateChAlaram);
    PreViewFaceListItem card(record);
    // Ends here because there is no first signal to read when nothing was marked.
    if (code < 0) {
        QCOMPARE(marks.count(), 0);
        return;
    }
    QCOMPARE(marks.count(), 1);
    const QList<QVariant> mark = marks.first();
    // The mark carries the channel as the record has it, counted from 0, and not the number shown
    // on the card.
    QCOMPARE(mark.at(0).toULongLong(), qulonglong(record.value("Chn").toInt()));
    QCOMPARE(mark.at(1).toInt(), code);
    QCOMPARE(mark.at(2).toInt(), 1);
    // The time arrives as a DevTime, so it is converted back and compared as text with the end
    // time of the record.
    const DevTime time = mark.at(3).value<DevTime>();
    QCOMPARE(devTimeToDateTime(time).toString("yyyy-MM-dd hh:mm:ss"), QStringLiteral("2023-11-14 22:13:20"));
}

void tst_PreViewFaceList::attributes_data()
{
    QTest::addColumn<QJsonObject>("attributes");
    // Expected value texts of gender, age, mask, glasses; "-": both labels hidden.
    QTest::addColumn<QStringList>("texts");

    const QString unknown = LanguageTable::text(1096);
    const QString yes = QStringLiteral("Worn");
    const QString no = QStringLiteral("None");
    QTest::newRow("none given: all hidden") << QJsonObject() << QStringList{"-", "-", "-", "-"};
    // For gender, 0 is a real value and means male; only the other three use -1 for unknown.
    QTest::newRow("undetermined") << QJsonObject{{"Gender", 0}, {"fAttrAge", -1}, {"MouthMask", -1}, {"GlassesType", -1}}
                                  << QStringList{"Male", unknown, unknown, unknown};
    QTest::newRow("determined") << QJsonObject{{"Gender", 1}, {"fAttrAge", 34}, {"MouthMask", 1}, {"GlassesType", 0}}
                                << QStringList{"Female", "34", yes, no};
    // Any non-zero gender other than 1 is female too, and any positive mask or glasses value
    // counts as worn. Age 0 is a real age and must not turn into the unknown text.
    QTest::newRow("other non-zero values")
        << QJsonObject{{"Gender", 2}, {"fAttrAge", 0}, {"MouthMask", 3}, {"GlassesType", 2}}
        << QStringList{"Female", "0", yes, yes};
    // A JSON null is treated like an absent key: caption and value are both hidden, while the
    // other attributes stay.
    QTest::newRow("null values hide their labels")
        << QJsonObject{{"Gender", QJsonValue::Null}, {"fAttrAge", 20}, {"MouthMask", QJsonValue::Null}, {"GlassesType", 0}}
        << QStringList{"-", "20", "-", no};
}

void tst_PreViewFaceList::attributes()
{
    QFETCH(QJsonObject, attributes);
    QFETCH(QStringList, texts);

    const char *captions[] = {"labGender", "labAge", "labMask", "labGlasses"};
    const char *values[] = {"genderattr", "ageattr", "maskattr", "glassattr"};
    const int captionIds[] = {1463, 1464, 1465, 1466};
    // The same attributes are laid over a face and an object, as both kinds of card must show them
    // alike.
    for (const QJsonObject &record : {face(kNvrId, attributes), object(kNvrId, 1)}) {
        QJsonObject withAttributes = record;
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            withAttributes.insert(it.key(), it.value());
        PreViewFaceListItem card(withAttributes);
        for (int i = 0; i < 4; ++i) {
            const bool present = texts.at(i) != QLatin1String("-");
            QVERIFY2(shown(&card, captions[i]) == present, captions[i]);
            QVERIFY2(shown(&card, values[i]) == present, values[i]);
            // The caption has to be right even while it is hidden.
            QCOMPARE(labelText(&card, captions[i]), LanguageTable::text(captionIds[i]));
            if (present)
                QCOMPARE(labelText(&card, values[i]), texts.at(i));
        }
    }
}

// A library kind of 0 means that no library picture is checked. Serial 31 gives a snapshot id of
// 31 and a library id of 531.
void tst_PreViewFaceList::pictures_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("snapshotKind");
    QTest::addColumn<int>("libraryKind");

    QTest::newRow("matched face: snapshot and library picture")
        << matched(kNvrId, 2, 31) << int(FacePictureCode::SnapshotFace) << int(FacePictureCode::EnrolledFace);
    QTest::newRow("unmatched face: snapshot only") << unmatched(kNvrId, 31) << int(FacePictureCode::SnapshotFace) << 0;
    QTest::newRow("object") << object(kNvrId, 1, 31) << int(FacePictureCode::Object) << 0;
    QJsonObject noObjectPicture = object(kNvrId, 2, 31);
    noObjectPicture.insert("ObjectImage", "");
    QTest::newRow("object without its picture: the scene") << noObjectPicture << int(FacePictureCode::ObjectScene) << 0;
    // None of these characters belongs to the base64 alphabet, so no picture data comes out and
    // the card has to fall back to the scene, as it does for an empty text.
    noObjectPicture.insert("ObjectImage", "!!!");
    QTest::newRow("object picture not base64: the scene") << noObjectPicture << int(FacePictureCode::ObjectScene) << 0;
}

void tst_PreViewFaceList::pictures()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, snapshotKind);
    QFETCH(int, libraryKind);

    PreViewFaceListItem card(record);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto *capture = cardChild<KTFacePicWidget>(&card, "m_pFaceCapture");
    FacePictureCode code;
    // Reads the code from the drawn pixels, so this covers decoding, choosing and painting the
    // picture, not just the data the card holds.
    QVERIFY(FacePictureCodeReader::read(capture->grab().toImage(), &code));
    QCOMPARE(code.kind, snapshotKind);
    QCOMPARE(code.id, qint64(31));
    if (libraryKind != 0) {
        auto *library = cardChild<KTFacePicWidget>(&card, "m_pFaceMatch");
        QVERIFY(FacePictureCodeReader::read(library->grab().toImage(), &code));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(code, (FacePictureCode{libraryKind, 531}));
    }
}

void tst_PreViewFaceList::whichRecordsGetCards_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<bool>("card");

    // A key counts by being present: with neither GrpId nor Id there is no card, while the next
    // row shows that Id alone is enough, even as -1.
    QJsonObject plain = face(kNvrId, {});
    QTest::newRow("face of a binary report (no group, no id)") << plain << 0 << false;
    QTest::newRow("face with an id only") << face(kNvrId, {{"Id", -1}}) << 0 << true;
    QTest::newRow("object of a known device") << object(kCameraId, 1) << 0 << true;
    QTest::newRow("device not configured") << matched(42, 2) << 0 << false;
    QTest::newRow("device-login mode") << matched(kNvrId, 2) << 1 << false;
    QJsonObject bare = matched(kNvrId, 2);
    // Only the part before the first dash names the device, so a plain "7" still finds the NVR,
    // while "x7" below is no number and finds none.
    bare.insert("UniquelyId", QString::number(kNvrId));
    QTest::newRow("unique id without parts") << bare << 0 << true;
    bare.insert("UniquelyId", QStringLiteral("x7-1-1"));
    QTest::newRow("unique id not a number") << bare << 0 << false;
}

// Emits the hub's signal instead of calling receiveFaceAlarm(), so the connection that the list
// makes to the hub is tested as well.
void tst_PreViewFaceList::whichRecordsGetCards()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, loginMode);
    QFETCH(bool, card);

    PreViewFaceList *list = makeList();
    deviceLoginMode = loginMode;
    // Through the hub, as records arrive.
    emit Model_ServiceLocator::getFaceOperateObj(nullptr)->previewFaceAlarm(record);
    QCOMPARE(list->count(), card ? 1 : 0);
}

void tst_PreViewFaceList::newestOnTopAndAtMost200()
{
    PreViewFaceList *list = makeList();
    // Odd serials are faces of the NVR and even ones are objects of the camera. With 201 records,
    // "7-1-201" is on top, "7-1-1" is pushed out and "9-2-2" becomes the last row.
    for (int serial = 1; serial <= 201; ++serial)
        list->receiveFaceAlarm(serial % 2 ? unmatched(kNvrId, serial) : object(kCameraId, 1, serial));
    QCOMPARE(list->count(), 200);
    QCOMPARE(uniqueOf(list->cardAt(0)), QStringLiteral("7-1-201"));
    QCOMPARE(uniqueOf(list->cardAt(1)), QStringLiteral("9-2-200"));
    QCOMPARE(uniqueOf(list->cardAt(199)), QStringLiteral("9-2-2"));
    // The oldest card went with its row, not just out of sight.
    QCOMPARE(list->viewport()->findChildren<PreViewFaceListItem *>().size(), 200);
    // The row takes its height from its card: the top one is an unmatched face, so 280.
    QCOMPARE(list->item(0)->sizeHint(), QSize(240, 280));
}

void tst_PreViewFaceList::scrollPositionKept_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("at the top: the new card shows") << "top";
    QTest::newRow("scrolled down: the visible cards stay") << "middle";
}

void tst_PreViewFaceList::scrollPositionKept()
{
    QFETCH(QString, where);

    PreViewFaceList *list = makeList();
    for (int serial = 1; serial <= 20; ++serial)
        list->receiveFaceAlarm(unmatched(kNvrId, serial));
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QScrollBar *bar = list->verticalScrollBar();
    // The range is known only after the layout has run. It has to exceed 4 so that the bar can
    // stand at 4 and still move on to 5.
    QTRY_VERIFY(bar->maximum() > 4);
    if (where == QLatin1String("middle"))
        bar->setValue(4);
    // Looks up the card by a point near the top left corner of the viewport, so it reports what
    // the operator sees first, whatever its row number is.
    auto topCard = [list] { return list->cardAt(list->indexAt(QPoint(20, 20)).row()); };
    const QString before = uniqueOf(topCard());
    QVERIFY(!before.isEmpty());

    list->receiveFaceAlarm(unmatched(kNvrId, 21));
    QCoreApplication::processEvents();
    if (where == QLatin1String("top")) {
        QCOMPARE(bar->value(), 0);
        QCOMPARE(uniqueOf(topCard()), QStringLiteral("7-1-21"));
    } else {
        // The bar counts rows, not pixels. One row was inserted above, so going from 4 to 5 keeps
        // the same card in view.
        QCOMPARE(bar->value(), 5);
        QCOMPARE(uniqueOf(topCard()), before);
    }
}

void tst_PreViewFaceList::deviceRemovalTakesItsCards_data()
{
    QTest::addColumn<bool>("deleteObject");
    QTest::newRow("removal announced by the tree") << false;
    QTest::newRow("device object deleted") << true;
}

void tst_PreViewFaceList::deviceRemovalTakesItsCards()
{
    QFETCH(bool, deleteObject);

    auto gone = std::make_unique<DeviceIteminfo>(false);
    // A device of its own, so that it can be deleted here without touching the shared ones.
    gone->ID = 11;
    m_devices.append(gone.get());
    PreViewFaceList *list = makeList();
    FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    // Serials 3 and 6 go to the NVR and the other four to device 11, so removing that device must
    // leave "7-1-6" above "7-1-3".
    for (int serial = 1; serial <= 6; ++serial)
        list->receiveFaceAlarm(serial % 3 ? unmatched(11, serial) : matched(kNvrId, 2, serial));
    QCOMPARE(list->count(), 6);

    // An announced removal must pause and resume the hand-over exactly once each; a pause without
    // its resume would stop new alarms from arriving.
    QSignalSpy paused(list, &PreViewFaceList::mouseMoveinList);
    QSignalSpy resumed(list, &PreViewFaceList::mouseMoveoutList);
    if (deleteObject) {
        // Nothing is called on the list here: the cards have to leave because their device object
        // is destroyed.
        gone.reset();
    } else {
        list->removeFaceListByDev(gone.get());
        QCOMPARE(paused.count(), 1);
        QCOMPARE(resumed.count(), 1);
    }
    QCOMPARE(list->count(), 2);
    QCOMPARE(uniqueOf(list->cardAt(0)), QStringLiteral("7-1-6"));
    QCOMPARE(uniqueOf(list->cardAt(1)), QStringLiteral("7-1-3"));
    QVERIFY(hub->isFaceTimerActive());
}

void tst_PreViewFaceList::currentCardGoneBeforeTheAction_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QJsonObject>("record");

    QTest::newRow("matched card pushed out by the limit") << "limit" << matched(kNvrId, 2);
    QTest::newRow("unmatched card pushed out by the limit") << "limit" << unmatched(kNvrId);
    QTest::newRow("matched card, device removed") << "removal" << matched(kNvrId, 2);
    QTest::newRow("unmatched card, device removed") << "removal" << unmatched(kNvrId);
}

void tst_PreViewFaceList::currentCardGoneBeforeTheAction()
{
    QFETCH(QString, how);
    QFETCH(QJsonObject, record);

    PreViewFaceList *list = makeList();
    int channelLookups = 0;
    // Counts calls, because a playback request that still held the old record would get as far as
    // asking for its channel.
    list->setChannelFinder([&channelLookups](DeviceIteminfo *, int) {
        ++channelLookups;
        return QList<ktChannelData *>();
    });
    list->receiveFaceAlarm(record);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The guarded pointer turns null when the card is destroyed, which is how the checks below
    // learn of it.
    QPointer<PreViewFaceListItem> card = pressCard(0, Qt::RightButton);
    QVERIFY(card);
    QCOMPARE(list->currentCard(), card.data());
    QVERIFY(!list->currentRecord().isEmpty());

    if (how == QLatin1String("limit")) {
        // With the first card these make 201, one over the limit, so exactly the pressed card at
        // the bottom is dropped.
        for (int serial = 2; serial <= 201; ++serial)
            list->receiveFaceAlarm(object(kCameraId, 1, serial));
    } else {
        list->removeFaceListByDev(m_nvr.get());
    }
    // This test does not run the event loop itself between the removal and this check, so a card
    // merely left to deleteLater() would still be alive here.
    QVERIFY(card.isNull());
    QCOMPARE(list->currentCard(), nullptr);
    QVERIFY(list->currentRecord().isEmpty());

    // Every action that was pending on the card finds nothing to act on.
    list->slotModifyInfo();
    list->slotShowInfo();
    list->slotAdd();
    list->playCardRecording();
    QCOMPARE(m_dialogs, QStringList());
    QCOMPARE(m_notices, QList<int>());
    QCOMPARE(channelLookups, 0);
    QCOMPARE(list->playbackWindow(), nullptr);
}

void tst_PreViewFaceList::menuShowsActionsByKind_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("actions");

    const QString play = LanguageTable::text(927);
    const QString modify = LanguageTable::text(1010);
    const QString add = LanguageTable::text(767);
    const QString show = LanguageTable::text(1011);
    // Playing and showing are offered for every kind. Adding needs a face without a match and
    // modifying needs one with a match, so objects get neither.
    QTest::newRow("unmatched face") << unmatched(kNvrId) << QStringList{play, add, show};
    QTest::newRow("matched face") << matched(kNvrId, 3) << QStringList{play, modify, show};
    QTest::newRow("object") << object(kNvrId, 2) << QStringList{play, show};
}

void tst_PreViewFaceList::menuShowsActionsByKind()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, actions);

    PreViewFaceList *list = makeList();
    FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    list->receiveFaceAlarm(record);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The hub is not renewed by init(), so this also fails if an earlier test left it paused.
    QVERIFY(hub->isFaceTimerActive());

    pressCard(0, Qt::RightButton);
    // The press alone pauses the hand-over, before the menu is open, so no new record can move the
    // card away in between.
    QVERIFY(!hub->isFaceTimerActive());

    // While the menu is open: read it, check the pause, close it without a choice.
    QStringList seen;
    bool pausedWhileOpen = false;
    // The menu blocks in its own event loop, so only a timer can look at it from inside and close
    // it again.
    QTimer poll;
    connect(&poll, &QTimer::timeout, list, [&] {
        // The popup may not be up at the first ticks; keep polling until the active one is the
        // list's own menu.
        if (QApplication::activePopupWidget() != list->cardMenu())
            return;
        poll.stop();
        for (QAction *entry : list->cardMenu()->actions()) {
            // Actions that do not fit the kind of card stay in the menu but are invisible, so the
            // invisible ones are left out.
            if (entry->isVisible())
                seen.append(entry->text());
        }
        pausedWhileOpen = !hub->isFaceTimerActive();
        list->cardMenu()->hide();
    });
    poll.start(5);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    // Returns only after the poll has closed the menu, so the texts and the pause flag are filled
    // in by the next line.
    QApplication::sendEvent(list->viewport(), &menu);
    QCOMPARE(seen, actions);
    QVERIFY(pausedWhileOpen);
    QVERIFY(hub->isFaceTimerActive());
    QCOMPARE(m_dialogs, QStringList());
}

// The answer is what the dialog runner returns: 1 for accepted, -1 for cancelled. A notice is
// expected only after an accepted change, never after merely showing a record.
void tst_PreViewFaceList::actionsOpenTheirDialogs_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QList<int>>("notices");

    const QString info = QStringLiteral("FaceItemInfo ");
    QTest::newRow("modify, saved") << matched(kNvrId, 2) << "modify" << 1
                                   << QStringList{info + LanguageTable::text(1972)} << QList<int>{1013};
    QTest::newRow("modify, cancelled") << matched(kNvrId, 2) << "modify" << -1
                                       << QStringList{info + LanguageTable::text(1972)} << QList<int>();
    // Two dialogs in a row: the group chooser and, once a group is chosen, the face form, which
    // opens with an empty title. When the chooser is cancelled, the second one must not appear.
    QTest::newRow("add to group 5, added")
        << unmatched(kNvrId) << "add" << 1
        << QStringList{QStringLiteral("AddFaceToGrpWidget ") + LanguageTable::text(767), info} << QList<int>{1014};
    QTest::newRow("add, no group chosen") << unmatched(kNvrId) << "add" << -1
                                          << QStringList{QStringLiteral("AddFaceToGrpWidget ") + LanguageTable::text(767)}
                                          << QList<int>();
    QTest::newRow("show a matched face") << matched(kNvrId, 3) << "show" << 1
                                         << QStringList{info + LanguageTable::text(1011)} << QList<int>();
    QTest::newRow("show an object") << object(kNvrId, 5) << "show" << 1
                                    << QStringList{info + LanguageTable::text(1011)} << QList<int>();
}

void tst_PreViewFaceList::actionsOpenTheirDialogs()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(QList<int>, notices);

    PreViewFaceList *list = makeList();
    FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    int chosenGroup = -1;
    list->setDialogRunner([&](QWidget *content, const QString &title) {
        m_dialogs.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(content->metaObject()->className()), title));
        // Paused all the while a dialog runs.
        if (hub->isFaceTimerActive())
            m_dialogs.append(QStringLiteral("hand-over running"));
        // Works the chooser as the operator would, by picking a group and pressing the button, but
        // only for an accepted answer. "Visitors" must come back as group id 5.
        if (auto *chooser = qobject_cast<AddFaceToGrpWidget *>(content)) {
            if (answer == 1) {
                chooser->groupCombo()->setCurrentIndex(chooser->groupCombo()->findText("Visitors"));
                chooser->addButton()->click();
                chosenGroup = chooser->get();
            }
        }
        return answer;
    });
    list->receiveFaceAlarm(record);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    pressCard(0, Qt::RightButton);
    QCOMPARE(list->currentRecord(), list->cardAt(0)->record());

    if (action == QLatin1String("modify"))
        list->slotModifyInfo();
    else if (action == QLatin1String("add"))
        list->slotAdd();
    else
        list->slotShowInfo();
    QCOMPARE(m_dialogs, dialogs);
    QCOMPARE(m_notices, notices);
    if (action == QLatin1String("add") && answer == 1)
        QCOMPARE(chosenGroup, 5);
    QVERIFY(hub->isFaceTimerActive());
}

// Each answer is one way a recording search can end. Only the first may lead to a dialog, and in
// all four the player window has to disappear.
void tst_PreViewFaceList::playbackWindowIsOwned_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("shown");

    QTest::newRow("records found: shown in a dialog") << "found" << true;
    QTest::newRow("nothing found: window ended") << "none" << false;
    QTest::newRow("search never answers: window ended by the guard") << "silent" << false;
    QTest::newRow("channel without device: the window's own failure") << "real" << false;
}

void tst_PreViewFaceList::playbackWindowIsOwned()
{
    QFETCH(QString, answer);
    QFETCH(bool, shown);

    PreViewFaceList *list = makeList();
    ktChannelData channel;
    channel.m_deviceId = 4242; // no such device: the real search fails at once
    channel.m_channelNo = 1;
    // Device id and channel number are appended in turn, so one lookup for channel 1 of the NVR
    // gives {7, 1}.
    QList<int> askedChannels;
    list->setChannelFinder([&](DeviceIteminfo *device, int channelNo) {
        askedChannels << int(device->ID) << channelNo;
        return QList<ktChannelData *>{&channel};
    });
    QPointer<Widget_Playback_Fisheye> window;
    QDateTime searchedFrom;
    QDateTime searchedTo;
    // Stands in for the search. Two answers are given at once from inside the call, "silent" gives
    // none so that only the guard can end the window, and "real" runs the player's own search on
    // the channel without a device.
    list->setSearchStarter([&](Widget_Playback_Fisheye *player, ktChannelData *searched, QDateTime begin, QDateTime end) {
        window = player;
        searchedFrom = begin;
        searchedTo = end;
        QCOMPARE(searched, &channel);
        if (answer == QLatin1String("found"))
            emit player->getRecSuccess(true);
        else if (answer == QLatin1String("none"))
            emit player->getRecSuccess(false);
        else if (answer == QLatin1String("real"))
            player->searchRecFile(searched, 0, begin, end);
    });
    QSize shownSize;
    list->setDialogRunner([&](QWidget *content, const QString &title) {
        m_dialogs.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(content->metaObject()->className()), title));
        // Copied while the dialog runs, as the window no longer exists when the size is compared.
        shownSize = content->size();
        return 1;
    });
    // The silent row needs a short guard. The others get 60 seconds against the 10 seconds waited
    // below, on the same scale, so there the guard cannot be what ended the window.
    list->setPlaybackGuardMs(answer == QLatin1String("silent") ? 20 : TestTimeScale::ms(60000));

    list->receiveFaceAlarm(matched(kNvrId, 2));
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    pressCard(0, Qt::RightButton);
    list->playCardRecording();
    QCOMPARE(askedChannels, (QList<int>{int(kNvrId), 1}));
    // The window must still exist here even if the search has already answered from inside the
    // starter, so the outcome may be handled only after playCardRecording() has returned.
    QVERIFY(window);
    // Without a parent, nothing in Qt's object tree would free the window; the list or the dialog
    // has to end it.
    QVERIFY(window->parent() == nullptr);
    QCOMPARE(list->playbackWindow(), window.data());
    // The search covers exactly the event, from StartTime to EndTime, with both seconds counts
    // taken as UTC.
    QCOMPARE(searchedFrom, QDateTime::fromSecsSinceEpoch(kEventEnd - 4, Qt::UTC));
    QCOMPARE(searchedTo, QDateTime::fromSecsSinceEpoch(kEventEnd, Qt::UTC));

    // The window is gone in every case: freed by its dialog or ended.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), TestTimeScale::ms(10000));
    QCOMPARE(list->playbackWindow(), nullptr);
    if (shown) {
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("Widget_Playback_Fisheye ") + LanguageTable::text(427)});
        QCOMPARE(shownSize, QSize(1027, 768));
    } else {
        QCOMPARE(m_dialogs, QStringList());
    }
}

// The right is checked after the channel has been found and before the search starts: the operator
// gets one notice, and no player window is left behind.
void tst_PreViewFaceList::playbackNeedsTheRight()
{
    // An operator account without rights on the channel.
    KTUser operatorUser;
    operatorUser.Name = QStringLiteral("operator");
    operatorUser.Type = 1;
    Model_ServiceLocator::setCurrentUser(new KTUser(operatorUser));

    PreViewFaceList *list = makeList();
    ktChannelData channel;
    channel.setId(77);
    // A channel is found on purpose; without one the test could not tell a refused right from a
    // failed lookup.
    list->setChannelFinder([&](DeviceIteminfo *, int) { return QList<ktChannelData *>{&channel}; });
    bool searched = false;
    list->setSearchStarter([&](Widget_Playback_Fisheye *, ktChannelData *, QDateTime, QDateTime) { searched = true; });
    list->receiveFaceAlarm(object(kNvrId, 1));
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    pressCard(0, Qt::RightButton);
    list->playCardRecording();
    QCOMPARE(m_notices, QList<int>{255});
    QVERIFY(!searched);
    QCOMPARE(list->playbackWindow(), nullptr);
}

// The list is empty here, so the pause depends only on the pointer entering and not on there being
// a card.
void tst_PreViewFaceList::hoverPausesTheHandOver()
{
    PreViewFaceList *list = makeList();
    FaceOperateObj *hub = Model_ServiceLocator::getFaceOperateObj(nullptr);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(hub->isFaceTimerActive());
    // The events are sent directly, which keeps the test independent of where the real mouse
    // pointer happens to be.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(list, &enter);
    QVERIFY(!hub->isFaceTimerActive());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list, &leave);
    QVERIFY(hub->isFaceTimerActive());
}

// Creates the application object that the widgets need before it runs the slots.
QTEST_MAIN(tst_PreViewFaceList)
#include "tst_previewfacelist.moc"
