/*
 * Drives a Base64 decoder, a switch, a search box, a check-box item delegate, a video surface and
 * an override-cursor guard through Qt Test, mostly by sending real input events and reading back
 * signals, model data or pixels. Where a slot has a partner ending in _data, the partner fills a
 * table and the slot runs once per row, fetching the columns by name. Widgets, models and spies
 * are locals, so each run starts with fresh ones. Two things outlive a test: the brand held by the
 * LocalConfig instance and the application's override cursor stack. The cursor tests therefore
 * empty that stack before they count on it.
 */
#include "accounts/ktchannelrightdelega.h"
#include "playback/widget_searchbox.h"
#include "remote/base64decodetostring.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/overridecursorguard.h"
#include "widgets/video/videowidgetrender.h"
#include "widgets/video/widget_video.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

class tst_SmallControls : public QObject
{
    Q_OBJECT

private slots:
    void base64_data();
    void base64();
    void switchControl();
    void searchBoxSearchesOnlyTypedText();
    void rightsDelegate_data();
    void rightsDelegate();
    void rightsDelegateShowsNoBoxForUnShowCheckBox();
    // Qt Test runs the slots in the order declared here. This one expects the background shown
    // before a brand is applied, so it must stay ahead of videoSurfaceUnderBrand206, which changes
    // the shared LocalConfig.
    void videoSurface();
    void videoSurfaceUnderBrand206();
    void overrideCursorGuard_data();
    void overrideCursorGuard();
    void overrideCursorGuardLeavesForeignEntries();
};

void tst_SmallControls::base64_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("decoded");

    QTest::newRow("RFC 4648: empty") << QByteArray("") << 0 << QByteArray("");
    QTest::newRow("RFC 4648: f") << QByteArray("Zg==") << 4 << QByteArray("f");
    QTest::newRow("RFC 4648: fo") << QByteArray("Zm8=") << 4 << QByteArray("fo");
    QTest::newRow("RFC 4648: foo") << QByteArray("Zm9v") << 4 << QByteArray("foo");
    QTest::newRow("RFC 4648: foob") << QByteArray("Zm9vYg==") << 8 << QByteArray("foob");
    QTest::newRow("RFC 4648: fooba") << QByteArray("Zm9vYmE=") << 8 << QByteArray("fooba");
    QTest::newRow("RFC 4648: foobar") << QByteArray("Zm9vYmFy") << 8 << QByteArray("foobar");
    // The length counts skipped characters too: the four of the group plus the space make 5, and
    // still three bytes come out.
    QTest::newRow("a space inside a group") << QByteArray("Zm 9v") << 5 << QByteArray("foo");
    // Four characters, then \r, \n and \t, then four more give the length of 11.
    QTest::newRow("line breaks and tabs skipped") << QByteArray("Zm9v\r\n\tYmFy") << 11 << QByteArray("foobar");
    // Two characters carry 12 bits, enough for one whole byte, so "Yg" yields "b" even without its
    // padding.
    QTest::newRow("padded group of two characters: one byte") << QByteArray("Zm9vYg") << 6 << QByteArray("foob");
    // A malformed group voids the whole result: the first group would decode to "foo", yet that is
    // not returned either.
    QTest::newRow("one character, =, then another: empty") << QByteArray("Zm9vY=g=") << 8 << QByteArray("");
    QTest::newRow("length stops early") << QByteArray("Zm9vYmFy") << 4 << QByteArray("foo");
    // The explicit 9 is needed because QByteArray would otherwise measure the literal up to its
    // NUL and hold 4 characters. With it, the decoder sees a NUL inside the given length and has
    // to stop there by itself.
    QTest::newRow("NUL stops early") << QByteArray("Zm9v\0YmFy", 9) << 9 << QByteArray("foo");
    // Zero bytes in the output are data, unlike a NUL in the input. The expected value needs its
    // explicit size of 2 for the same reason.
    QTest::newRow("NUL bytes kept") << QByteArray("AAA=") << 4 << QByteArray("\0\0", 2);
}

void tst_SmallControls::base64()
{
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QFETCH(QByteArray, decoded);
    const std::string result = base64DecodeToString(text.constData(), length);
    // Built from pointer and size, so that zero bytes in the result take part in the comparison
    // instead of ending it.
    QCOMPARE(QByteArray(result.data(), int(result.size())), decoded);
}

void tst_SmallControls::switchControl()
{
    KTSwitchControl control;
    QCOMPARE(control.size(), QSize(50, 25));
    QSignalSpy changed(&control, &KTSwitchControl::checkedChanged);
    // The second argument decides whether a change is signalled: with false the state changes
    // silently.
    control.setChecked(true, false);
    QVERIFY(control.isChecked());
    QCOMPARE(changed.count(), 0);
    // Asking for the state the switch already has emits nothing, even with signalling on.
    control.setChecked(true, true);
    QCOMPARE(changed.count(), 0);
    control.setChecked(false, true);
    QCOMPARE(changed.count(), 1);
    control.show();
    // The press alone toggles, without a release, and the right button works as well. The switch
    // was turned off just above, so this press turns it on and the signal carries true.
    QTest::mousePress(&control, Qt::RightButton);
    QVERIFY(control.isChecked());
    QCOMPARE(changed.last().at(0).toBool(), true);
}

void tst_SmallControls::searchBoxSearchesOnlyTypedText()
{
    Widget_SearchBox box;
    QSignalSpy search(&box, &Widget_SearchBox::searchRequest);
    QVERIFY(box.edit()->text().isEmpty());
    // With an empty edit the action must not send a request.
    box.searchAction()->trigger();
    QCOMPARE(search.count(), 0);
    QTest::keyClicks(box.edit(), QStringLiteral("Front door"));
    box.searchAction()->trigger();
    QCOMPARE(search.count(), 1);
    // The request carries the text of the edit as its first argument.
    QCOMPARE(search.at(0).at(0).toString(), QStringLiteral("Front door"));
}

void tst_SmallControls::rightsDelegate_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("reports");

    // The states are numbered 0 unchecked, 1 partial and 2 checked. A press never leads to
    // partial: 0 and 1 both go to 2, and 2 goes to 0. The last column is the number of
    // UpdataRightTree signals for that one press.
    QTest::newRow("partial becomes checked") << 1 << 2 << 1;
    QTest::newRow("unchecked becomes checked") << 0 << 2 << 1;
    QTest::newRow("checked becomes unchecked") << 2 << 0 << 1;
    // Numbers outside 0 to 2 are left as they are and not reported. The press is still consumed,
    // since the test expects true from editorEvent in every row.
    QTest::newRow("negative stays") << -1 << -1 << 0;
    QTest::newRow("above 2 stays") << 3 << 3 << 0;
}

void tst_SmallControls::rightsDelegate()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, reports);

    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("CH1"));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setData(before, KTChannelRightDelega::RightCheckRole);
    model.appendRow(item);
    QTreeView view;
    KTChannelRightDelega delegate;
    // The view does not take ownership of the delegate, so the delegate stays a local of the test,
    // like the model.
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(200, 100);
    view.show();
    // The row's rectangle is read further down, which needs a view that has been laid out and
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy updated(&delegate, &KTChannelRightDelega::UpdataRightTree);

    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    option.widget = &view;
    option.state |= QStyle::State_Enabled;
    // The style places the indicator only for an option that announces one. This copy gets by hand
    // the index, the feature flag and the text that a delegate normally fills in, while the plain
    // option is what editorEvent receives. Without HasCheckIndicator the rectangle would come back
    // empty, and there would be no point to click on.
    QStyleOptionViewItem prepared(option);
    prepared.index = index;
    prepared.features |= QStyleOptionViewItem::HasCheckIndicator;
    prepared.text = item->text();
    const QRect indicator = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &prepared, &view);
    QVERIFY(!indicator.isEmpty());

    // A release over the box is consumed but changes nothing. The press does the toggling, so a
    // full click toggles once and not twice.
    QMouseEvent release(QEvent::MouseButtonRelease, indicator.center(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(delegate.editorEvent(&release, &model, option, index));
    QCOMPARE(updated.count(), 0);
    // Two pixels from the right edge of the row lies beyond the box. The delegate must return
    // false there, which leaves the press to the view.
    QMouseEvent outside(QEvent::MouseButtonPress, QPoint(option.rect.right() - 2, option.rect.center().y()),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&outside, &model, option, index));
    QMouseEvent press(QEvent::MouseButtonPress, indicator.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(delegate.editorEvent(&press, &model, option, index));
    QCOMPARE(index.data(KTChannelRightDelega::RightCheckRole).toInt(), after);
    QCOMPARE(updated.count(), reports);
}

void tst_SmallControls::rightsDelegateShowsNoBoxForUnShowCheckBox()
{
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("Device"));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // The role holds a text here instead of a state number, which marks a row without a box.
    item->setData(QStringLiteral("UnShowCheckBox"), KTChannelRightDelega::RightCheckRole);
    model.appendRow(item);
    QTreeView view;
    KTChannelRightDelega delegate;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(200, 100);
    view.show();
    QSignalSpy updated(&delegate, &KTChannelRightDelega::UpdataRightTree);
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    option.widget = &view;
    option.state |= QStyle::State_Enabled;
    // There is no box to aim at, so presses are sent along the middle of the row at every second
    // pixel. Wherever a box might react, one of them would hit it and change the role or emit the
    // signal.
    for (int x = option.rect.left(); x < option.rect.right(); x += 2) {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(x, option.rect.center().y()), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        delegate.editorEvent(&press, &model, option, index);
    }
    QCOMPARE(index.data(KTChannelRightDelega::RightCheckRole).toString(), QStringLiteral("UnShowCheckBox"));
    QCOMPARE(updated.count(), 0);
}

void tst_SmallControls::videoSurface()
{
    Widget_Video video;
    video.resize(64, 48);
    // Before rendering is switched on, the widget paints its own dark background.
    QCOMPARE(video.grab().toImage().pixelColor(10, 10), QColor(18, 27, 35));
    setVideoWidgetRender(&video, true);
    QVERIFY(video.isRendering());
    QVERIFY(video.testAttribute(Qt::WA_NoSystemBackground));
    QImage canvas(64, 48, QImage::Format_ARGB32);
    // Magenta serves as a marker that the widget does not paint itself. If it is still there after
    // render(), the widget has left its surface alone, so a picture drawn there by others is not
    // painted over.
    canvas.fill(Qt::magenta);
    // Empty flags leave out the window background and the children, so nothing but the widget's
    // own painting could reach the canvas.
    video.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(canvas.pixelColor(10, 10), QColor(Qt::magenta));
    setVideoWidgetRender(&video, false);
    QVERIFY(!video.isRendering());
}

void tst_SmallControls::videoSurfaceUnderBrand206()
{
    // The brand stays set on the shared instance when this test ends, so tests that run later see
    // it too.
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_206"), QStringLiteral("1.0"), false, true);
    if (!LocalConfig::instance()->isBrand(QStringLiteral("BRAND_206")))
        QSKIP("the settings store does not take this brand token here");
    Widget_Video video;
    video.resize(64, 48);
    QCOMPARE(video.grab().toImage().pixelColor(10, 10), QColor(Qt::black));
}

// Pops every override entry and tells how many there were.
static int popOverrideCursors()
{
    int depth = 0;
    // The limit of 100 ends the loop even if the stack does not drain.
    while (QGuiApplication::overrideCursor() != nullptr && depth < 100) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}

void tst_SmallControls::overrideCursorGuard_data()
{
    QTest::addColumn<QList<int>>("shapes");
    QTest::addColumn<bool>("released");
    QTest::addColumn<int>("expectedDepth");

    QTest::newRow("nothing set") << QList<int>{} << false << 0;
    QTest::newRow("one set") << QList<int>{Qt::ArrowCursor} << false << 1;
    // A later set() changes the guard's own entry instead of pushing another. Four calls thus
    // leave a depth of 1, and a single release undoes them all.
    QTest::newRow("hover, refresh, hide: still one entry")
        << QList<int>{Qt::ArrowCursor, Qt::CrossCursor, Qt::ArrowCursor, Qt::ArrowCursor} << false << 1;
    QTest::newRow("released after several sets") << QList<int>{Qt::CrossCursor, Qt::SizeAllCursor} << true << 0;
    // A release without an earlier set() must not pop anything.
    QTest::newRow("release without set") << QList<int>{} << true << 0;
}

void tst_SmallControls::overrideCursorGuard()
{
    QFETCH(QList<int>, shapes);
    QFETCH(bool, released);
    QFETCH(int, expectedDepth);

    // The depth is counted over the whole stack, so entries left from earlier must go first.
    popOverrideCursors();
    OverrideCursorGuard guard;
    for (int shape : shapes) {
        guard.set(QCursor(Qt::CursorShape(shape)));
        // The cursor shown is always the last one asked for.
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(int(QGuiApplication::overrideCursor()->shape()), shape);
    }
    if (released) {
        guard.release();
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }
    // The guard is still alive here, so its entry is counted unless it was released. Its
    // destructor then runs with the stack already empty and has to cope with that.
    QCOMPARE(popOverrideCursors(), expectedDepth);
}

void tst_SmallControls::overrideCursorGuardLeavesForeignEntries()
{
    popOverrideCursors();
    // This entry belongs to someone else and lies below the guard's. It must survive everything
    // the guard does.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        OverrideCursorGuard guard;
        guard.set(QCursor(Qt::CrossCursor));
        guard.set(QCursor(Qt::ArrowCursor));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    // The guard's destructor took back only its own entry.
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A depth of 1 shows that two set() calls and the destructor left nothing behind. The call
    // also empties the stack for the second half.
    QCOMPARE(popOverrideCursors(), 1);

    // An entry popped by someone else is pushed anew, not changed over a
    // stranger's, and the guard's release then leaves the stack empty.
    OverrideCursorGuard guard;
    guard.set(QCursor(Qt::CrossCursor));
    // Takes the guard's entry away behind its back, so the next set() finds no entry of its own to
    // change.
    QGuiApplication::restoreOverrideCursor();
    guard.set(QCursor(Qt::ArrowCursor));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    guard.release();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// QTEST_MAIN supplies main(). The moc output is included after it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(tst_SmallControls)
#include "tst_smallcontrols.moc"
