// The buttons the two device-table delegates draw inside rows: where they
// sit, which status icon and tool tip a login state gets, which buttons a row
// has, and which clicks are reported.
#include "core/languagetable.h"
#include "devices/ktequipmentdelegate.h"
#include "devices/ktonlinedevicesdelegate.h"
#include "devices/ktonlinedevicesmodel.h"
#include "services/ktequipmentmodel.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// Lets the nested enum travel through QVariant, which QTest uses to hold the icon column filled in
// statusIcons_data() and read back by QFETCH as the same type.
Q_DECLARE_METATYPE(KTEquipmentDelegate::StatusIcon)

namespace DelegateTest {

// The cell the simulated clicks land in. Its origin is not zero, so a delegate that ignored the
// cell's left or top edge would miss its buttons: a single button starts at x = 100 + (200 - 25) /
// 2 = 187 and y = 40 + (28 - 25) / 2 = 41.
const QRect cell(100, 40, 200, 28);

// Sends one mouse event of the type at the point of the cell.
bool send(QAbstractItemDelegate *delegate, QAbstractItemModel *model, const QModelIndex &index, QEvent::Type type,
          const QPoint &pos)
{
    // The event goes straight to editorEvent(), so no view has to exist. One point serves as
    // local, window and screen position; it must be in the coordinates of option.rect, the
    // rectangle the delegate is given to place its buttons in.
    QMouseEvent event(type, pos, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QStyleOptionViewItem option;
    option.rect = cell;
    return delegate->editorEvent(&event, model, option, index);
}

// Builds one row whose items carry the roles the equipment delegate works from, without a
// KTEquipmentModel or a stored device. The caller owns the returned model, hence the
// QScopedPointer in the tests; the model in turn owns its items.
QStandardItemModel *configuredRow(bool online, bool firstLogin, int status, int vendor, int upgrade, bool recovery)
{
    auto *model = new QStandardItemModel(1, 11);
    // The 11 columns get the same role values, so a test can address the status, operation or P2P
    // column and find the full state of the row there.
    for (int c = 0; c < 11; ++c) {
        auto *item = new QStandardItem;
        item->setData(online, KTEquipmentModel::OnlineRole);
        item->setData(firstLogin, KTEquipmentModel::FirstLoginRole);
        item->setData(status, KTEquipmentModel::LoginStatusRole);
        item->setData(vendor, KTEquipmentModel::VendorTypeRole);
        item->setData(upgrade, KTEquipmentModel::UpgradeStateRole);
        item->setData(recovery, KTEquipmentModel::RecoveryInUseRole);
        // Not a parameter, since the P2P click in pressReturnsFalseReleaseEmits() wants a row that
        // has an ID and the other tests leave that column alone.
        item->setData(true, KTEquipmentModel::HasP2pIdRole);
        model->setItem(0, c, item);
    }
    return model;
}

} // namespace DelegateTest

class tst_KTEquipmentDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonOffsets_data();
    void buttonOffsets();
    void statusIcons_data();
    void statusIcons();
    void statusToolTips_data();
    void statusToolTips();
    void lockOutToolTipCarriesLimitAndTime();
    void operationButtons_data();
    void operationButtons();
    void statusClick_data();
    void statusClick();
    void remoteButtonOfflineDoesNothing();
    void pressReturnsFalseReleaseEmits();
    void foundDeviceButtons_data();
    void foundDeviceButtons();
};

void tst_KTEquipmentDelegate::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Catches a wrong or unset source directory early: when initTestCase() fails, QtTest runs none
    // of the test functions, so no tool tip is compared against missing texts.
    QVERIFY(!LanguageTable::text(2008).isEmpty());
}

// A button is 25 px square and starts 30 px after the one before it, so a group of n buttons is
// 30n - 5 px wide. The group is centred in the cell's width and the button in its height, with
// halves rounded down.
void tst_KTEquipmentDelegate::buttonOffsets_data()
{
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("one button centred") << QRect(0, 0, 100, 28) << 1 << 0 << QRect(37, 1, 25, 25);
    // Group width 85: (200 - 85) / 2 rounds down to 57, and two steps of 30 lead to x = 117.
    QTest::newRow("third of three, 30 px steps") << QRect(0, 0, 200, 28) << 3 << 2 << QRect(117, 1, 25, 25);
    // Group width 145: x = 10 + (160 - 145) / 2 = 17 and y = 20 + (30 - 25) / 2 = 22, so the
    // cell's origin counts on both axes.
    QTest::newRow("first of five in a shifted cell") << QRect(10, 20, 160, 30) << 5 << 0
                                                      << QRect(17, 22, 25, 25);
    // Group width 55: (101 - 55) / 2 = 23, and one step of 30 leads to x = 53.
    QTest::newRow("odd remainder rounds down") << QRect(0, 0, 101, 28) << 2 << 1 << QRect(53, 1, 25, 25);
}

void tst_KTEquipmentDelegate::buttonOffsets()
{
    QFETCH(QRect, cell);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QRect, expected);
    QCOMPARE(KTEquipmentDelegate::buttonRect(cell, count, index), expected);
}

// The inputs have a fixed precedence: online beats firstLogin, and firstLogin beats the status
// code. The first three rows all carry status 16, which gives the blocked icon only when neither
// flag is set.
void tst_KTEquipmentDelegate::statusIcons_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("firstLogin");
    QTest::addColumn<int>("status");
    QTest::addColumn<KTEquipmentDelegate::StatusIcon>("icon");
    QTest::newRow("online wins") << true << true << 16 << KTEquipmentDelegate::OnlineIcon;
    QTest::newRow("waiting for its first password") << false << true << 16 << KTEquipmentDelegate::FirstLoginIcon;
    QTest::newRow("blocked") << false << false << 16 << KTEquipmentDelegate::BlockedIcon;
    // Codes 12 and 16 share an icon; the tool tip tells them apart, with text 1302 for the one and
    // 1850 for the other.
    QTest::newRow("locked out after failed logins") << false << false << 12 << KTEquipmentDelegate::BlockedIcon;
    QTest::newRow("offline") << false << false << 2 << KTEquipmentDelegate::OfflineIcon;
}

void tst_KTEquipmentDelegate::statusIcons()
{
    QFETCH(bool, online);
    QFETCH(bool, firstLogin);
    QFETCH(int, status);
    QFETCH(KTEquipmentDelegate::StatusIcon, icon);
    QCOMPARE(KTEquipmentDelegate::statusIcon(online, firstLogin, status), icon);
}

void tst_KTEquipmentDelegate::statusToolTips_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("textId");
    // Pairs of login status and language text ID. Text 66 is the fallback: 17, 18 and -1 lie
    // outside the codes with a text of their own, and 0 maps to it as well.
    const int table[][2] = {{0, 66},   {1, 68},   {2, 600},  {3, 63},   {4, 301},  {5, 305},
                            {6, 316},  {7, 64},   {8, 290},  {9, 304},  {10, 95},  {11, 126},
                            {12, 1302}, {13, 172}, {14, 174}, {15, 1845}, {16, 1850}, {17, 66},
                            {18, 66},  {-1, 66}};
    // The code becomes part of the row name, so a failure shows which status broke.
    for (const auto &row : table)
        QTest::addRow("status %d", row[0]) << row[0] << row[1];
}

void tst_KTEquipmentDelegate::statusToolTips()
{
    QFETCH(int, status);
    QFETCH(int, textId);
    QCOMPARE(KTEquipmentDelegate::statusToolTipId(status), textId);
}

void tst_KTEquipmentDelegate::lockOutToolTipCarriesLimitAndTime()
{
    // The limit and the time arrive as JSON strings while the status is a number. Chained arg()
    // calls fill the lowest numbered marker first, so the limit has to go in before the time.
    const QJsonObject state{{"m_nConnStatus", 12}, {"loginlimitcount", "5"}, {"times", "27"}};
    QCOMPARE(KTEquipmentDelegate::statusToolTip(state), LanguageTable::text(1302).arg(5).arg(27));
}

// Optional buttons are appended after the fixed three: upgrade for states 1 and 2, then recovery.
// Size and last entry together pin that order; state 2 with recovery gives 3 + 1 + 1 = 5 buttons
// with recovery at the end.
void tst_KTEquipmentDelegate::operationButtons_data()
{
    QTest::addColumn<int>("upgrade");
    QTest::addColumn<bool>("recovery");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("last");
    QTest::newRow("three fixed buttons") << 0 << false << 3 << int(KTEquipmentDelegate::DeleteButton);
    QTest::newRow("upgrade waiting adds a fourth") << 1 << false << 4 << int(KTEquipmentDelegate::UpgradeButton);
    QTest::newRow("recovery in use adds a fifth") << 2 << true << 5 << int(KTEquipmentDelegate::RecoveryButton);
    QTest::newRow("recovery without upgrade") << 0 << true << 4 << int(KTEquipmentDelegate::RecoveryButton);
}

void tst_KTEquipmentDelegate::operationButtons()
{
    QFETCH(int, upgrade);
    QFETCH(bool, recovery);
    QFETCH(int, count);
    QFETCH(int, last);
    const auto buttons = KTEquipmentDelegate::operations(upgrade, recovery);
    // Has to come before last(), which needs a non-empty list: a mismatch here leaves the test
    // function at once.
    QCOMPARE(buttons.size(), count);
    QCOMPARE(int(buttons.last()), last);
}

// The device is offline in all three rows. firstLogin again wins over status 16, so a click leads
// to one of the two signals or, for status 2, to neither.
void tst_KTEquipmentDelegate::statusClick_data()
{
    QTest::addColumn<bool>("firstLogin");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("reconnects");
    QTest::addColumn<int>("passwordRules");
    QTest::newRow("blocked device asks to reconnect") << false << 16 << 1 << 0;
    QTest::newRow("first login asks for a password") << true << 16 << 0 << 1;
    QTest::newRow("plain offline device does nothing") << false << 2 << 0 << 0;
}

void tst_KTEquipmentDelegate::statusClick()
{
    QFETCH(bool, firstLogin);
    QFETCH(int, status);
    QFETCH(int, reconnects);
    QFETCH(int, passwordRules);
    QScopedPointer<QStandardItemModel> model(DelegateTest::configuredRow(false, firstLogin, status, 0, 0, false));
    KTEquipmentDelegate delegate;
    // Spies record only what is emitted after they are attached, so both exist before the click is
    // sent.
    QSignalSpy reconnect(&delegate, &KTEquipmentDelegate::reconnectSig);
    QSignalSpy rules(&delegate, &KTEquipmentDelegate::GetPasswordRuleSig);
    const QModelIndex index = model->index(0, KTEquipmentModel::StatusColumn);
    const QPoint centre = KTEquipmentDelegate::buttonRect(DelegateTest::cell, 1, 0).center();
    // The status cell answers false even for a release that emits a signal, unlike the operation
    // and P2P cells, whose release returns true.
    QVERIFY(!DelegateTest::send(&delegate, model.data(), index, QEvent::MouseButtonRelease, centre));
    QCOMPARE(reconnect.count(), reconnects);
    QCOMPARE(rules.count(), passwordRules);
}

void tst_KTEquipmentDelegate::remoteButtonOfflineDoesNothing()
{
    // The same click is repeated on an online row, so the zero count for the offline row cannot
    // come from a point that missed the button.
    for (bool online : {false, true}) {
        QScopedPointer<QStandardItemModel> model(DelegateTest::configuredRow(online, false, 2, 0, 0, false));
        KTEquipmentDelegate delegate;
        QSignalSpy remote(&delegate, &KTEquipmentDelegate::RemoteInfo);
        const QModelIndex index = model->index(0, KTEquipmentModel::OperationColumn);
        // The count given to buttonRect() must equal the number of buttons the row has. With
        // three, the second is centred at x = 199; in a row of four that point falls in the gap
        // between the second button, ending at 196, and the third, starting at 202.
        const QPoint second = KTEquipmentDelegate::buttonRect(DelegateTest::cell, 3, 1).center();
        DelegateTest::send(&delegate, model.data(), index, QEvent::MouseButtonRelease, second);
        QCOMPARE(remote.count(), online ? 1 : 0);
    }
    // Hikvision and Dahua devices have no remote setting here.
    QScopedPointer<QStandardItemModel> model(DelegateTest::configuredRow(true, false, 1, 1, 0, false));
    KTEquipmentDelegate delegate;
    QSignalSpy remote(&delegate, &KTEquipmentDelegate::RemoteInfo);
    DelegateTest::send(&delegate, model.data(), model->index(0, KTEquipmentModel::OperationColumn),
                       QEvent::MouseButtonRelease, KTEquipmentDelegate::buttonRect(DelegateTest::cell, 3, 1).center());
    QCOMPARE(remote.count(), 0);
}

// A click is acted on at release. The press must emit nothing, or one click on delete would be
// reported twice.
void tst_KTEquipmentDelegate::pressReturnsFalseReleaseEmits()
{
    QScopedPointer<QStandardItemModel> model(DelegateTest::configuredRow(true, false, 1, 0, 1, false));
    KTEquipmentDelegate delegate;
    QSignalSpy removeRow(&delegate, &KTEquipmentDelegate::deleteInfo);
    QSignalSpy upgrade(&delegate, &KTEquipmentDelegate::upgradeDev);
    QSignalSpy p2p(&delegate, &KTEquipmentDelegate::getP2PID);
    const QModelIndex operations = model->index(0, KTEquipmentModel::OperationColumn);
    // Upgrade state 1 makes four buttons, so the group is 115 px wide and starts at 100 + 42 =
    // 142. The delete button at index 2 then covers x = 202 to 226.
    const QPoint third = KTEquipmentDelegate::buttonRect(DelegateTest::cell, 4, 2).center();
    QVERIFY(!DelegateTest::send(&delegate, model.data(), operations, QEvent::MouseButtonPress, third));
    QCOMPARE(removeRow.count(), 0);
    QVERIFY(DelegateTest::send(&delegate, model.data(), operations, QEvent::MouseButtonRelease, third));
    QCOMPARE(removeRow.count(), 1);
    const QPoint fourth = KTEquipmentDelegate::buttonRect(DelegateTest::cell, 4, 3).center();
    DelegateTest::send(&delegate, model.data(), operations, QEvent::MouseButtonRelease, fourth);
    QCOMPARE(upgrade.count(), 1);
    const QModelIndex p2pCell = model->index(0, KTEquipmentModel::P2pIdColumn);
    const QPoint centre = KTEquipmentDelegate::buttonRect(DelegateTest::cell, 1, 0).center();
    QVERIFY(!DelegateTest::send(&delegate, model.data(), p2pCell, QEvent::MouseButtonPress, centre));
    QVERIFY(DelegateTest::send(&delegate, model.data(), p2pCell, QEvent::MouseButtonRelease, centre));
    // A single emission after a press and a release shows that just one of the two events reports
    // the click.
    QCOMPARE(p2p.count(), 1);
    delegate.restoreCursor();
}

// clickCount is the number of buttons the row has and clickIndex the one that is hit. An added row
// and a row not yet activated have a single button that raises the edit signal; an activated new
// row has add at index 0 and edit at index 1.
void tst_KTEquipmentDelegate::foundDeviceButtons_data()
{
    QTest::addColumn<bool>("added");
    QTest::addColumn<bool>("activated");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("clickCount");
    QTest::addColumn<int>("clickIndex");
    QTest::addColumn<int>("adds");
    QTest::addColumn<int>("edits");
    QTest::newRow("added row: one edit button") << true << true << 0 << 1 << 0 << 0 << 1;
    QTest::newRow("not activated: one activate button") << false << false << 0 << 1 << 0 << 0 << 1;
    QTest::newRow("new row: add button") << false << true << 0 << 2 << 0 << 1 << 0;
    QTest::newRow("new row: edit button") << false << true << 0 << 2 << 1 << 0 << 1;
    // Protocol 3 silences the edit button without removing it: the next row still finds add at its
    // place in a group of two.
    QTest::newRow("other protocol: edit does not react") << false << true << 3 << 2 << 1 << 0 << 0;
    QTest::newRow("other protocol: add still reacts") << false << true << 3 << 2 << 0 << 1 << 0;
}

void tst_KTEquipmentDelegate::foundDeviceButtons()
{
    QFETCH(bool, added);
    QFETCH(bool, activated);
    QFETCH(int, protocol);
    QFETCH(int, clickCount);
    QFETCH(int, clickIndex);
    QFETCH(int, adds);
    QFETCH(int, edits);
    QStandardItemModel model(1, 11);
    auto *item = new QStandardItem;
    item->setData(added, KTOnlineDevicesModel::AddedRole);
    item->setData(activated, KTOnlineDevicesModel::ActivatedRole);
    item->setData(protocol, KTOnlineDevicesModel::ProtocolRole);
    // The clicked cell alone needs an item, as the roles are set on that index. setItem() hands
    // the item over to the model, which deletes it.
    model.setItem(0, KTOnlineDevicesModel::OperationColumn, item);
    KTOnlineDevicesDelegate delegate;
    QSignalSpy add(&delegate, &KTOnlineDevicesDelegate::AddDeviceRequest);
    QSignalSpy edit(&delegate, &KTOnlineDevicesDelegate::EidtedDevInfoRequest);
    // Both delegates lay out their buttons alike, so the rectangle comes from KTEquipmentDelegate
    // although the other delegate gets the click.
    const QPoint at = KTEquipmentDelegate::buttonRect(DelegateTest::cell, clickCount, clickIndex).center();
    DelegateTest::send(&delegate, &model, model.index(0, KTOnlineDevicesModel::OperationColumn),
                       QEvent::MouseButtonRelease, at);
    QCOMPARE(add.count(), adds);
    QCOMPARE(edit.count(), edits);
    // The arguments are fixed, so this tip is the same for each data row, whatever the click did.
    QCOMPARE(delegate.buttonToolTip(1, false), QStringLiteral("Activate the device"));
}

QTEST_MAIN(tst_KTEquipmentDelegate)
#include "tst_ktequipmentdelegate.moc"
