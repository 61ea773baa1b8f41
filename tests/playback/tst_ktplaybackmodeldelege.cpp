// The check boxes of the playback channel trees: which press toggles which
// role, which events the delegate takes, and that rows show no focus frame.

#include "model/kttreemodel.h"
#include "widgets/tables/ktplaybackmodeldelege.h"

#include "support/checkdelegateprobe.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

using Probe = CheckDelegateProbe<KTPlayBackModelDelege>;

// Qt Test runs each private slot as a test and feeds a slot such as events() from the rows of its
// _data twin, one run per row. events() hands single events straight to the delegate, while
// clickOnTheViewTogglesOnce() sends real clicks through a shown view.
class tst_KTPlayBackModelDelege : public QObject
{
    Q_OBJECT

private slots:
    void roles_data();
    void roles();
    void events_data();
    void events();
    void clickOnTheViewTogglesOnce();
    void noFocusFrame();
};

void tst_KTPlayBackModelDelege::roles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("role");
    QTest::newRow("picture playback") << 0 << int(ktTreeModel::PicturePlaybackCheckRole);
    QTest::newRow("remote playback") << 1 << int(ktTreeModel::RemotePlaybackCheckRole);
    QTest::newRow("tag playback") << 2 << int(ktTreeModel::TagPlaybackCheckRole);
    // Modes outside 0 to 2, on either side, have to give role 0 instead of a neighbouring role.
    QTest::newRow("no role") << 3 << 0;
    QTest::newRow("negative mode") << -1 << 0;
}

void tst_KTPlayBackModelDelege::roles()
{
    QFETCH(int, mode);
    QFETCH(int, role);
    QCOMPARE(KTPlayBackModelDelege::checkRole(mode), role);
}

// "consumed" is what editorEvent() returns and "after" is the value read back. A row with consumed
// true and an unchanged value means that the delegate swallows the event without toggling.
void tst_KTPlayBackModelDelege::events_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QVariant>("after");
    const QVariant unshown = ktTreeModel::unShowCheckBox();
    QTest::newRow("press in the box of an unchecked row") << 1 << QVariant(0) << "press" << true << true << QVariant(2);
    QTest::newRow("press in the box of a checked row") << 1 << QVariant(2) << "press" << true << true << QVariant(0);
    // The partly checked value 1 goes to 0, not on to 2. Of the three states, just the unchecked
    // one becomes checked.
    QTest::newRow("press in the box of a partly checked row") << 1 << QVariant(1) << "press" << true << true
                                                              << QVariant(0);
    // Qt delivers the second press of a quick pair as a double click, so it has to toggle like a
    // press or fast clicking would lose a step.
    QTest::newRow("double click in the box") << 1 << QVariant(0) << "double" << true << true << QVariant(2);
    QTest::newRow("button-up in the box") << 1 << QVariant(0) << "release" << true << true << QVariant(0);
    QTest::newRow("press beside the box") << 1 << QVariant(0) << "press beside" << true << true << QVariant(0);
    QTest::newRow("right press in the box") << 1 << QVariant(0) << "press right" << true << true << QVariant(0);
    QTest::newRow("a key") << 1 << QVariant(0) << "key" << true << true << QVariant(0);
    QTest::newRow("a row without box") << 1 << unshown << "press" << true << true << unshown;
    // A missing value differs from the explicit no-box value above: here the event is not consumed
    // and is left to others.
    QTest::newRow("a row without value") << 1 << QVariant() << "press" << true << false << QVariant();
    QTest::newRow("a row that is not checkable") << 1 << QVariant(0) << "press" << false << false << QVariant(0);
    QTest::newRow("picture playback") << 0 << QVariant(0) << "press" << true << true << QVariant(2);
    QTest::newRow("tag playback") << 2 << QVariant(2) << "press" << true << true << QVariant(0);
    // Mode 3 has no role to toggle, so the press is passed on, and the roles that do hold a value
    // keep their 0.
    QTest::newRow("mode without role") << 3 << QVariant(0) << "press" << true << false << QVariant(0);
}

void tst_KTPlayBackModelDelege::events()
{
    QFETCH(int, mode);
    QFETCH(QVariant, value);
    QFETCH(QString, event);
    QFETCH(bool, checkable);
    QFETCH(bool, consumed);
    QFETCH(QVariant, after);
    // Every role holds the row's value, so only the mode picks which one counts.
    const QList<int> roles{ktTreeModel::PicturePlaybackCheckRole, ktTreeModel::RemotePlaybackCheckRole,
                           ktTreeModel::TagPlaybackCheckRole};
    QStandardItemModel model;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (checkable)
        flags |= Qt::ItemIsUserCheckable;
    appendCheckRow(&model, QStringLiteral("Gate"), value, roles, flags);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate(mode);
    view.setItemDelegate(&delegate);
    view.resize(300, 200);
    const QModelIndex index = model.index(0, 0);

    // The box comes from the delegate's own geometry, so the points derived from it follow the
    // style in use instead of fixed pixels.
    const QRect box = view.delegateBoxRect(index, delegate);
    QVERIFY(box.isValid());
    const QPoint at = probePoint(event, box);
    const auto sent = probeEvent(event, at);
    QCOMPARE(delegate.editorEvent(sent.get(), &model, view.optionFor(index), index), consumed);
    // checkRole(3) is 0, which is Qt::DisplayRole and no check state. For that mode the role of
    // mode 1 is read instead, to show that the press left it at 0.
    const int role = KTPlayBackModelDelege::checkRole(mode == 3 ? 1 : mode);
    QCOMPARE(index.data(role), after);
}

void tst_KTPlayBackModelDelege::clickOnTheViewTogglesOnce()
{
    QStandardItemModel model;
    QStandardItem *item = appendCheckRow(&model, QStringLiteral("Gate"), 0, {ktTreeModel::RemotePlaybackCheckRole},
                                         Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    CheckDelegateView view;
    view.setModel(&model);
    Probe delegate(1);
    view.setItemDelegate(&delegate);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex index = model.index(0, 0);
    const QRect box = view.delegateBoxRect(index, delegate);
    // The press toggles, the button going up does not toggle back.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // A click is a press and a button-up. If both toggled, the value would go 0, 2, 0 and this
    // would read 0.
    QCOMPARE(index.data(ktTreeModel::RemotePlaybackCheckRole), QVariant(2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(index.data(ktTreeModel::RemotePlaybackCheckRole), QVariant(0));

    // A drawn box shows the value; a row without one shows none.
    QStyleOptionViewItem option = view.optionFor(index);
    delegate.initStyleOption(&option, index);
    QVERIFY(option.features & QStyleOptionViewItem::HasCheckIndicator);
    QCOMPARE(option.checkState, Qt::Unchecked);
    item->setData(ktTreeModel::unShowCheckBox(), ktTreeModel::RemotePlaybackCheckRole);
    // The option is built afresh, because a check indicator flag left over from the first
    // initStyleOption() call could hide the change.
    option = view.optionFor(index);
    delegate.initStyleOption(&option, index);
    QVERIFY(!(option.features & QStyleOptionViewItem::HasCheckIndicator));
}

// The same row is painted with and without focus and the two images are compared pixel by pixel,
// so a focus frame in any style would show up as a difference.
void tst_KTPlayBackModelDelege::noFocusFrame()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Gate")));
    CheckDelegateView view;
    view.setModel(&model);
    KTPlayBackModelDelege delegate(1);
    const QModelIndex index = model.index(0, 0);
    auto paint = [&](bool focus) {
        // A new QImage has undefined pixels. Filling it first keeps the comparison about what
        // paint() draws.
        QImage image(200, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option = view.optionFor(index);
        option.rect = QRect(0, 0, 200, 24);
        // The state is assigned, not added to, which drops whatever the view had set.
        // State_HasFocus is then the one difference between the two calls.
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (focus)
            option.state |= QStyle::State_HasFocus;
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    QCOMPARE(paint(true), paint(false));
    // An invalid index paints nothing.
    QImage image(50, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QImage blank = image;
    {
        // The inner scope ends the painter before the image is compared. The copy in blank keeps
        // the white pixels, since QImage detaches when it is painted on.
        QPainter painter(&image);
        QStyleOptionViewItem option = view.optionFor(index);
        option.rect = image.rect();
        delegate.paint(&painter, option, QModelIndex());
    }
    QCOMPARE(image, blank);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(tst_KTPlayBackModelDelege)
#include "tst_ktplaybackmodeldelege.moc"
