// The move-to-group dialog: which groups it offers, which Id a choice gives
// (64 bits, the first of a name in Id order), and what it does without
// groups; the picture source menu of the group face editor: which buttons
// open it, which entry signals what, and how it paints its picture.
#include "ai/library/ktfaceconfigwidget.h"
#include "ai/library/ktselectfacegroupdialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/ktpopmenuwidget.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace GroupMoveTest {
// The notice service of this test. It exists from initTestCase to cleanupTestCase and is null
// outside that time.
Model_MsgHelper *g_notices = nullptr;
} // namespace GroupMoveTest

// The notice service as the locator hands it out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    // The test defines this member of the locator itself, so notices raised by the dialogs end up
    // where noticeShown can read them. Linking a second definition into the program would clash
    // with it.
    return GroupMoveTest::g_notices;
}

namespace GroupMoveTest {

// Groups as (Id, name) pairs; an Id given as text goes to the record as text.
using GroupList = QVariantList;
// The pair is wrapped as one QVariant, so it stays a single entry of the outer list. The Id is a
// QVariant so that a row can give a number or text.
QVariant groupOf(const QVariant &id, const QString &name)
{
    return QVariant(QVariantList{id, name});
}

// A device session holding the groups as a group read leaves them.
std::unique_ptr<DeviceIteminfo> deviceWithGroups(const GroupList &groups)
{
    auto device = std::make_unique<DeviceIteminfo>(false, nullptr);
    device->Name = QStringLiteral("A");
    for (const QVariant &entry : groups) {
        const QVariantList group = entry.toList();
        // Keeps the kind of the value: a number becomes a JSON number and text a JSON string, so
        // the dialog meets both forms of Id.
        const QJsonValue id = QJsonValue::fromVariant(group.at(0));
        // The map key is a 64-bit number in either case. JSON numbers are doubles, which hold
        // whole numbers exactly up to 2^53, so 5000000001 survives.
        const qint64 key = id.isString() ? id.toString().toLongLong() : qint64(id.toDouble());
        device->faceGroups.insert(key, QJsonObject{{"Id", id}, {"Name", group.at(1).toString()}});
    }
    // An empty list leaves the flag false, like a device whose groups have not been read.
    device->faceGroupsLoaded = !groups.isEmpty();
    return device;
}

QStringList comboTexts(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
        // Returning a sentence instead of the texts makes the caller's comparison fail with the
        // reason in its output.
        if (combo->itemData(i).toInt() != i)
            return {QStringLiteral("item data is not the running index")};
    }
    return texts;
}

// Empty both when no notice has been shown yet and when init has cleared the last one.
QString noticeShown()
{
    Widget_Popup *popup = g_notices->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// PNG is lossless, so the colour can be compared exactly after decoding.
QByteArray pngOf(const QColor &colour, const QSize &size = QSize(20, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace GroupMoveTest

// Covers two widgets that share the notice service and the language table: KTSelectFaceGroupDialog
// up to cancel, and ktFaceConfigWidget from menuButtons on. The dialog's result is read from
// doneRequest and m_SelGroupId.
class tst_FaceGroupMoveDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void choosingAGroup_data();
    void choosingAGroup();
    void withoutChoosableGroupsNothingIsChosen();
    void deviceWithoutGroups();
    void cancel();
    void menuButtons_data();
    void menuButtons();
    void menuEntriesSignalTheirSource();
    void painting_data();
    void painting();
};

void tst_FaceGroupMoveDialogs::initTestCase()
{
    using namespace GroupMoveTest;
    // QSignalSpy can record the ResultType argument of doneRequest only once the type is
    // registered, so this must come before the first spy.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Makes sure the texts exist. Otherwise a missing one would be compared as empty against empty
    // and pass unnoticed.
    for (int id : {28, 791, 792, 1314, 1551})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    g_notices = new Model_MsgHelper;
    g_notices->setShowTimes(600000, 600000);
}

void tst_FaceGroupMoveDialogs::cleanupTestCase()
{
    delete GroupMoveTest::g_notices;
    GroupMoveTest::g_notices = nullptr;
}

void tst_FaceGroupMoveDialogs::init()
{
    // The popup lives on between tests, so its old text has to go. Without this a test could read
    // the notice of the one before.
    if (GroupMoveTest::g_notices->popupWindow() != nullptr)
        GroupMoveTest::g_notices->popupWindow()->textLabel()->clear();
}

void tst_FaceGroupMoveDialogs::choosingAGroup_data()
{
    using GroupMoveTest::GroupList;
    using GroupMoveTest::groupOf;
    QTest::addColumn<GroupList>("groups");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<qint64>("id");

    // "A" is also the start of "AB", so the choice must match the whole name. Id 7 is inserted
    // first, but the list is offered in Id order, which puts AB (3) before A (7).
    const GroupList prefixes{groupOf(7, "A"), groupOf(3, "AB")};
    QTest::newRow("A of A (7) and AB (3)") << prefixes << QStringList{"AB", "A"} << "A" << qint64(7);
    QTest::newRow("AB of A (7) and AB (3)") << prefixes << QStringList{"AB", "A"} << "AB" << qint64(3);
    QTest::newRow("Stranger and group 4 are not offered")
        << GroupList{groupOf(1, "Staff"), groupOf(2, "Stranger"), groupOf(4, "Blocked"), groupOf(9, "Guests")} << QStringList{"Staff", "Guests"}
        << "Guests" << qint64(9);
    // In Id order the list is Same (5), Other (8), Same (12). The test selects the first "Same",
    // at index 0, and expects 5.
    QTest::newRow("two groups of one name: the lower Id")
        << GroupList{groupOf(12, "Same"), groupOf(5, "Same"), groupOf(8, "Other")} << QStringList{"Same", "Other", "Same"} << "Same"
        << qint64(5);
    // Group 4 has the lower Id but is hidden. Getting 6 shows that it is skipped when the name is
    // turned into an Id, not just left out of the list.
    QTest::newRow("hidden group 4 shares the chosen name")
        << GroupList{groupOf(4, "Staff"), groupOf(6, "Staff")} << QStringList{"Staff"} << "Staff" << qint64(6);
    // Cut to 32 bits, 5000000001 would become 705032705.
    QTest::newRow("Id beyond 32 bits") << GroupList{groupOf(1, "Staff"), groupOf(5000000001.0, "Night")}
                                       << QStringList{"Staff", "Night"} << "Night" << qint64(5000000001LL);
    // The same check with the Ids as JSON strings: 4294967301 is 2^32 + 5 and would shrink to 5.
    QTest::newRow("Id beyond 32 bits as text")
        << GroupList{groupOf(QStringLiteral("1"), "Staff"), groupOf(QStringLiteral("4294967301"), "Night")}
        << QStringList{"Staff", "Night"} << "Night" << qint64(4294967301LL);
}

void tst_FaceGroupMoveDialogs::choosingAGroup()
{
    using namespace GroupMoveTest;
    QFETCH(GroupList, groups);
    QFETCH(QStringList, offered);
    QFETCH(QString, chosen);
    QFETCH(qint64, id);
    auto device = deviceWithGroups(groups);
    KTSelectFaceGroupDialog dialog(nullptr, device.get());
    // The dialog keeps its own copy of the groups.
    device->faceGroups.clear();

    QCOMPARE(comboTexts(dialog.groupCombo()), offered);
    QCOMPARE(dialog.moveButton()->text(), LanguageTable::text(1551));
    QCOMPARE(dialog.cancelButton()->text(), LanguageTable::text(28));
    QCOMPARE(dialog.moveButton()->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(dialog.cancelButton()->objectName(), QStringLiteral("tablebtn"));
    // -1 stands for no choice, and filling the list must not change it.
    QCOMPARE(dialog.m_SelGroupId, qint64(-1));

    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // indexOf finds the first entry of that name, so duplicates resolve to the upper one.
    dialog.groupCombo()->setCurrentIndex(offered.indexOf(chosen));
    dialog.moveButton()->click();
    QCOMPARE(done.size(), 1);
    // 1 reports a move and -1 a cancel. The second argument is a null object.
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QVERIFY(done.at(0).at(1).value<QObject *>() == nullptr);
    QCOMPARE(dialog.m_SelGroupId, id);
    QVERIFY(noticeShown().isEmpty());
}

void tst_FaceGroupMoveDialogs::withoutChoosableGroupsNothingIsChosen()
{
    using namespace GroupMoveTest;
    // Both groups are filtered out, one by name and one by Id 4. The list is empty although the
    // device does have groups, which is a different case from deviceWithoutGroups.
    auto device = deviceWithGroups(GroupList{groupOf(2, "Stranger"), groupOf(4, "Blocked")});
    KTSelectFaceGroupDialog dialog(nullptr, device.get());
    QCOMPARE(dialog.groupCombo()->count(), 0);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.moveButton()->click();
    QVERIFY(done.isEmpty());
    QCOMPARE(dialog.m_SelGroupId, qint64(-1));
    // Cancel still works: the device has groups.
    dialog.cancelButton()->click();
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
}

void tst_FaceGroupMoveDialogs::deviceWithoutGroups()
{
    using namespace GroupMoveTest;
    for (const bool withDevice : {true, false}) {
        // Qt calls init once per test function, not per pass of this loop. Without the call, the
        // second pass could read the notice of the first.
        init();
        auto device = deviceWithGroups({});
        KTSelectFaceGroupDialog dialog(nullptr, withDevice ? device.get() : nullptr);
        // Read right after construction, so the constructor itself must have raised the notice. A
        // null device gets the same treatment as a device without groups.
        QCOMPARE(noticeShown(), LanguageTable::text(1314));
        QCOMPARE(dialog.groupCombo()->count(), 0);
        // Buttons without text that do nothing: the frame closes the dialog.
        QVERIFY(dialog.moveButton()->text().isEmpty());
        QVERIFY(dialog.cancelButton()->text().isEmpty());
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        dialog.moveButton()->click();
        dialog.cancelButton()->click();
        QVERIFY(done.isEmpty());
    }
}

void tst_FaceGroupMoveDialogs::cancel()
{
    using namespace GroupMoveTest;
    auto device = deviceWithGroups(GroupList{groupOf(1, "Staff")});
    KTSelectFaceGroupDialog dialog(nullptr, device.get());
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.cancelButton()->click();
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
    QCOMPARE(dialog.m_SelGroupId, qint64(-1));
    QCOMPARE(dialog.size(), QSize(300, 107));
    QCOMPARE(dialog.objectName(), QStringLiteral("KTSelectFaceGroupDialog"));
}

void tst_FaceGroupMoveDialogs::menuButtons_data()
{
    // The button travels as an int and is cast back for the click, so the enum needs no column
    // type of its own.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << true;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
}

void tst_FaceGroupMoveDialogs::menuButtons()
{
    QFETCH(int, button);
    QFETCH(bool, opens);
    ktFaceConfigWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(!widget.menu()->isVisible());
    const QPoint at(30, 40);
    QTest::mouseClick(&widget, Qt::MouseButton(button), Qt::NoModifier, at);
    // Checked right after the click returns, so the menu has to open without blocking. One that
    // ran its own event loop would hold mouseClick until it was closed.
    QCOMPARE(widget.menu()->isVisible(), opens);
    // Opened at the cursor (within the pop-up frame's margin).
    if (opens)
        QVERIFY((widget.menu()->pos() - widget.mapToGlobal(at)).manhattanLength() <= 8);
    // Closes the popup before the widget goes, so it cannot catch the clicks of the next row.
    widget.menu()->hide();
}

void tst_FaceGroupMoveDialogs::menuEntriesSignalTheirSource()
{
    ktFaceConfigWidget widget;
    // Fixes the order as well as the content: the local entry comes first.
    QCOMPARE(widget.menu()->actions(), (QList<QAction *>{widget.localAction(), widget.remoteAction()}));
    QCOMPARE(widget.localAction()->text(), LanguageTable::text(791));
    QCOMPARE(widget.remoteAction()->text(), LanguageTable::text(792));
    QCOMPARE(widget.localAction()->data().toInt(), 1);
    QCOMPARE(widget.remoteAction()->data().toInt(), 2);
    QSignalSpy local(&widget, &ktFaceConfigWidget::getLocalPicture);
    QSignalSpy remote(&widget, &ktFaceConfigWidget::getRemotePicture);
    // Triggers the second entry first and checks both spies, so swapped connections would show at
    // once.
    widget.remoteAction()->trigger();
    QCOMPARE(local.size(), 0);
    QCOMPARE(remote.size(), 1);
    widget.localAction()->trigger();
    QCOMPARE(local.size(), 1);
    QCOMPARE(remote.size(), 1);
}

void tst_FaceGroupMoveDialogs::painting_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QColor>("expected");
    // A 20 by 20 picture has to cover all of the 134 by 173 widget, so even the far corner must be
    // red.
    QTest::newRow("picture fills the widget") << GroupMoveTest::pngOf(Qt::red) << QColor(Qt::red);
    QTest::newRow("empty: flat background") << QByteArray() << ktFaceConfigWidget::backgroundColor();
    QTest::newRow("undecodable: background only") << QByteArray("not a picture")
                                                  << ktFaceConfigWidget::backgroundColor();
}

void tst_FaceGroupMoveDialogs::painting()
{
    QFETCH(QByteArray, picture);
    QFETCH(QColor, expected);
    ktFaceConfigWidget widget;
    // The points checked below depend on this size: (133, 172) is its last pixel and (67, 86) its
    // centre.
    QCOMPARE(widget.size(), QSize(134, 173));
    // The first picture is the skin's "add" sign, as PNG bytes.
    QVERIFY(widget.picture().startsWith("\x89PNG"));
    QVERIFY(!QImage::fromData(widget.picture()).isNull());

    widget.setPicture(picture);
    // The bytes are kept exactly as given, even when they cannot be decoded.
    QCOMPARE(widget.picture(), picture);
    // grab() renders the widget into a pixmap, so it need not be shown first.
    const QImage shown = widget.grab().toImage();
    for (const QPoint &point : {QPoint(0, 0), QPoint(67, 86), QPoint(133, 172)})
        QCOMPARE(QColor(shown.pixel(point)), expected);
}

QTEST_MAIN(tst_FaceGroupMoveDialogs)
#include "tst_facegroupmovedialogs.moc"
