// The check boxes of the alarm configuration, custom group and recording
// schedule trees: which press toggles which role, which events the delegate
// takes, and which signal follows a toggle.

#include "model/kttreemodel.h"
#include "widgets/tables/ktalarmconfigdelege.h"

#include "support/checkdelegateprobe.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using Probe = CheckDelegateProbe<KTAlarmConfigDelege>;

// Covers the delegate at three depths: checkRole alone, editorEvent and initStyleOption called
// directly on one row, and real clicks sent through a view. The kind given to the delegate decides
// both the role it reads and writes and the signal it emits.
class tst_KTAlarmConfigDelege : public QObject
{
    Q_OBJECT

private slots:
    void roles_data();
    void roles();
    void events_data();
    void events();
    void clickOnTheViewTogglesOnce();
    void indicator_data();
    void indicator();
};

// Kinds 1 and 2 have roles of their own; any other number falls back to the recording schedule's
// role, for which 7 stands as an arbitrary example beside the regular 0.
void tst_KTAlarmConfigDelege::roles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("role");
    QTest::newRow("alarm configuration copy") << 1 << int(ktTreeModel::AlarmConfigCheckRole);
    QTest::newRow("custom channel group") << 2 << int(ktTreeModel::CustomGroupAlarmCheckRole);
    QTest::newRow("recording schedule") << 0 << int(ktTreeModel::RecordStrategyCheckRole);
    QTest::newRow("any other kind") << 7 << int(ktTreeModel::RecordStrategyCheckRole);
}

void tst_KTAlarmConfigDelege::roles()
{
    QFETCH(int, kind);
    QFETCH(int, role);
    QCOMPARE(KTAlarmConfigDelege::checkRole(kind), role);
}

// The values are those of Qt::CheckState: 0 unchecked, 1 partly checked, 2 checked. "consumed" is
// what editorEvent returns and "after" is the role's value once it has returned, so a row can
// expect an event to be taken without changing anything.
void tst_KTAlarmConfigDelege::events_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QVariant>("after");
    // This marker in the role means the row has no check box. Such a row behaves like one with no
    // value at all: the press is not taken and the value stays.
    const QVariant unshown = ktTreeModel::unShowCheckBox();
    QTest::newRow("press in the box of an unchecked row") << 2 << QVariant(0) << "press" << true << true << QVariant(2);
    // A toggle checks the row unless it is already fully checked: 0 and 1 both become 2, and only
    // 2 becomes 0.
    QTest::newRow("press in the box of a partly checked row") << 2 << QVariant(1) << "press" << true << true
                                                              << QVariant(2);
    QTest::newRow("press in the box of a checked row") << 2 << QVariant(2) << "press" << true << true << QVariant(0);
    // The second press of two quick clicks arrives as a double click, so it has to toggle as well
    // or fast clicking would lose a change.
    QTest::newRow("double click in the box") << 2 << QVariant(2) << "double" << true << true << QVariant(0);
    // The release is taken but changes nothing, because the press before it has already toggled
    // the row.
    QTest::newRow("button-up in the box") << 2 << QVariant(0) << "release" << true << true << QVariant(0);
    QTest::newRow("press beside the box") << 2 << QVariant(0) << "press beside" << true << false << QVariant(0);
    QTest::newRow("right press in the box") << 2 << QVariant(0) << "press right" << true << false << QVariant(0);
    QTest::newRow("a key") << 2 << QVariant(0) << "key" << true << true << QVariant(0);
    // A value that is no check state is left as it is, although the press in the box is still
    // taken.
    QTest::newRow("a value out of range") << 2 << QVariant(3) << "press" << true << true << QVariant(3);
    QTest::newRow("a row without box") << 2 << unshown << "press" << true << false << unshown;
    QTest::newRow("a row without value") << 2 << QVariant() << "press" << true << false << QVariant();
    QTest::newRow("a disabled row") << 2 << QVariant(0) << "press" << false << false << QVariant(0);
    QTest::newRow("alarm configuration copy") << 1 << QVariant(0) << "press" << true << true << QVariant(2);
    QTest::newRow("recording schedule") << 0 << QVariant(2) << "press" << true << true << QVariant(0);
}

void tst_KTAlarmConfigDelege::events()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, event);
    QFETCH(bool, enabled);
    QFETCH(bool, consumed);
    QFETCH(QVariant, after);
    const QList<int> roles{ktTreeModel::AlarmConfigCheckRole, ktTreeModel::CustomGroupAlarmCheckRole,
                           ktTreeModel::RecordStrategyCheckRole};
    QStandardItemModel model;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (enabled)
        flags |= Qt::ItemIsEnabled;
    appendCheckRow(&model, QStringLiteral("Lobby"), value, roles, flags);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate(kind);
    view.resize(300, 200);
    const QModelIndex index = model.index(0, 0);
    QSignalSpy config(&delegate, &KTAlarmConfigDelege::UpDateConfigView);
    QSignalSpy custom(&delegate, &KTAlarmConfigDelege::UpDateCustomGroupView);
    QSignalSpy schedule(&delegate, &KTAlarmConfigDelege::UpDatascheduleView);

    // The box is asked from the view for this index and delegate instead of using fixed
    // coordinates, so the pressed point follows the style in use.
    const QRect box = view.delegateBoxRect(index, delegate);
    QVERIFY(box.isValid());
    const QPoint at = probePoint(event, box);
    QStyleOptionViewItem option = view.optionFor(index);
    // editorEvent gets the option and the index separately, so the enabled state is cleared in the
    // option to agree with the flags of the item.
    if (!enabled)
        option.state &= ~QStyle::State_Enabled;
    // The event is held in a variable because editorEvent gets a bare pointer; the event must
    // outlive the call.
    const auto sent = probeEvent(event, at);
    QCOMPARE(delegate.editorEvent(sent.get(), &model, option, index), consumed);
    const int role = KTAlarmConfigDelege::checkRole(kind);
    QCOMPARE(index.data(role), after);
    // The kind's signal follows a toggle, and only a toggle.
    const int toggles = after != value ? 1 : 0;
    // For kind 2 going from 0 to 2, toggles is 1, so the custom signal is expected once and the
    // other two never. A right press leaves the value alone, so all three counts must be 0. Kinds
    // other than 1 and 2 report through the schedule signal.
    QCOMPARE(config.count(), kind == 1 ? toggles : 0);
    QCOMPARE(custom.count(), kind == 2 ? toggles : 0);
    QCOMPARE(schedule.count(), kind != 1 && kind != 2 ? toggles : 0);
}

// A click on a view delivers a press and a release, and both can reach the delegate. Starting from
// partly checked, the first click has to end at 2 and the second at 0; if the release toggled too,
// the first would already be back at 0.
void tst_KTAlarmConfigDelege::clickOnTheViewTogglesOnce()
{
    QStandardItemModel model;
    appendCheckRow(&model, QStringLiteral("Lobby"), 1, {ktTreeModel::CustomGroupAlarmCheckRole},
                   Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate(2);
    // The view does not take ownership of an item delegate, so a local one will do.
    view.setItemDelegate(&delegate);
    view.resize(300, 200);
    view.show();
    // The box position is taken only after the window is up, so the clicks land on a row that has
    // been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = model.index(0, 0);
    QSignalSpy custom(&delegate, &KTAlarmConfigDelege::UpDateCustomGroupView);
    const QRect box = view.delegateBoxRect(index, delegate);
    QStyleOptionViewItem option = view.optionFor(index);
    delegate.initStyleOption(&option, index);
    QCOMPARE(option.checkState, Qt::PartiallyChecked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(index.data(ktTreeModel::CustomGroupAlarmCheckRole), QVariant(2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(index.data(ktTreeModel::CustomGroupAlarmCheckRole), QVariant(0));
    // Two clicks give two signals, which shows that neither release counted as a toggle.
    QCOMPARE(custom.count(), 2);
}

// The state column is compared only where a box is shown; the 0 in the last two rows is a filler.
void tst_KTAlarmConfigDelege::indicator_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("state");
    QTest::newRow("unchecked") << QVariant(0) << true << int(Qt::Unchecked);
    QTest::newRow("partly checked") << QVariant(1) << true << int(Qt::PartiallyChecked);
    QTest::newRow("checked") << QVariant(2) << true << int(Qt::Checked);
    QTest::newRow("a row without box") << QVariant(ktTreeModel::unShowCheckBox()) << false << 0;
    QTest::newRow("no value") << QVariant() << false << 0;
}

// The copy dialog's kind reads the copy check only: the other roles of the
// row hold the opposite state.
void tst_KTAlarmConfigDelege::indicator()
{
    QFETCH(QVariant, value);
    QFETCH(bool, shown);
    QFETCH(int, state);
    QStandardItemModel model;
    QStandardItem *item = appendCheckRow(&model, QStringLiteral("Lobby"), value, {ktTreeModel::AlarmConfigCheckRole},
                                         Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // With 1 in the two other roles, a delegate that read the wrong one would show a partly
    // checked box even in the cases that expect no box.
    item->setData(1, ktTreeModel::RecordStrategyCheckRole);
    item->setData(1, ktTreeModel::CustomGroupAlarmCheckRole);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate(1);
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option = view.optionFor(index);
    delegate.initStyleOption(&option, index);
    QCOMPARE(bool(option.features & QStyleOptionViewItem::HasCheckIndicator), shown);
    if (shown)
        QCOMPARE(int(option.checkState), state);
    QCOMPARE(option.index, index);
}

QTEST_MAIN(tst_KTAlarmConfigDelege)
#include "tst_ktalarmconfigdelege.moc"
