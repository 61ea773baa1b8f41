/*
 * Feeds the two tile classes generated JPEG bytes and checks what they report through getters,
 * properties and signals against what they paint, read back as single pixels from a grab. Most
 * checks are table driven: a function ending in _data fills the rows and its partner fetches one
 * row at a time and builds fresh tiles for it. The language table and the application style sheet
 * are loaded once before the first test, and the menu texts and colour checks rely on them. Mouse,
 * enter and tooltip events are synthesised, so the real pointer plays no part. The last tests load
 * many tiles, or tiles with huge declared pictures, and measure event loop gaps and peak memory.
 */
#include "ai/faces/facetilelook.h"
#include "ai/faces/ktattendancefaceimagewidget.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "core/languagetable.h"
#include "widgets/dialogs/ktpopmenuwidget.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QToolTip>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include "support/hostilepicture.h"

#include <memory>
#include <vector>

namespace {

// Returns an encoded file rather than an image because the tiles take raw bytes and decode them
// themselves. The plain colour lets a test recognise the picture from one pixel.
QByteArray jpeg(const QColor &colour)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Which bars and boxes of a tile a kind leaves on screen.
struct Shown {
    // The order matters: shownItems fills this aggregate by position, so a field moved here
    // without moving its getter there would swap two results silently, all four being bool.
    bool checkBox, bottomBar, channel, similarity;
};

Shown shownItems(const FaceTile &tile)
{
    return {tile.isCheckBoxShown(), tile.isBottomBarShown(), tile.isChannelShown(), tile.isSimilarityShown()};
}

// The tile's pixels where one of its parts is drawn.
QColor colourAt(FaceTile &tile, const QPoint &point)
{
    // grab renders the widget even when it was never shown. The point is in tile coordinates,
    // which match the image's pixels at a device pixel ratio of 1.
    return tile.grab().toImage().pixelColor(point);
}

// Whether a text drawn in the tile's font fits a part's rectangle.
bool fits(const FaceTile &tile, const QString &text, const QRect &area)
{
    // The metrics come from the tile's own font, so a style sheet that changes the font changes
    // the result too. Only the size is compared; the position of the rectangle plays no part.
    const QFontMetrics metrics(tile.textFont());
    return metrics.horizontalAdvance(text) <= area.width() && metrics.height() <= area.height();
}

// JPEG keeps a plain colour within a few steps.
bool near(const QColor &a, const QColor &b)
{
    // The limit of 8 applies to each channel separately and is inclusive. It still separates the
    // missing-picture colour from white: 255 - 245 in red is 10, so the two are not near.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

QColor pictureColour(FaceTile &tile)
{
    // Callers take a single grab and do not poll, so the first paint must already hold the final
    // picture or the missing-picture form.
    return tile.grab().toImage().pixelColor(tile.pictureRect().center());
}

QColor borderColour(QWidget &tile)
{
    // Samples the middle of the topmost pixel row, x = 77 on a tile 155 wide, which keeps clear of
    // the corners.
    return tile.grab().toImage().pixelColor(tile.width() / 2, 0);
}

} // namespace

// The picture tiles of the face pages: what each kind shows, the
// style-sheet look driven by their properties, clicks, the title that is
// elided with its full text kept, and the kind-6 menu of the face library.
class tst_KTFaceImageWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in the order declared here, initTestCase before all others,
    // and pairs each test with the slot of the same name plus _data.
    void initTestCase();
    void kindsShowTheirBars_data();
    void kindsShowTheirBars();
    void startsUploadedAndIdle();
    void lookFollowsProperties_data();
    void lookFollowsProperties();
    void pressEmitsClickUnlessIdIsZero_data();
    void pressEmitsClickUnlessIdIsZero();
    void clickNeedsPressAndRelease();
    void checkBoxReportsState();
    void infoButtonOpensInfo();
    void titleElision_data();
    void titleElision();
    void kindSixMenu_data();
    void kindSixMenu();
    void attendanceTile_data();
    void attendanceTile();
    void attendanceUploadOnlyForKindZero_data();
    void attendanceUploadOnlyForKindZero();
    void pictureFollowsLatestBytes_data();
    void pictureFollowsLatestBytes();
    void pageBeyondQueuedDecodingsShowsEveryPicture();
    void hugeDeclaredPicturesNeverHoldThePage();
};

void tst_KTFaceImageWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Guards the menu test, which compares action texts with this same table: with nothing loaded,
    // an empty text could match an empty text and prove nothing.
    QVERIFY(!LanguageTable::text(1551).isEmpty());
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    // Must happen before the colour checks, as the expected borders and title bars are those of
    // this sheet. If an assertion in this function fails, Qt Test runs none of the tests.
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
}

void tst_KTFaceImageWidget::kindsShowTheirBars_data()
{
    // The channel text has no column of its own because it is expected exactly where the bottom
    // bar is. Similarity is narrower: kind 2 has the bar but no similarity.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<bool>("bottomBar");
    QTest::addColumn<bool>("similarity");
    QTest::newRow("0 compare strip: no bottom bar") << 0 << true << false << false;
    QTest::newRow("1 snapshot: everything") << 1 << true << true << true;
    QTest::newRow("2 picker open: no similarity") << 2 << true << true << false;
    QTest::newRow("3 group faces: no bottom bar") << 3 << true << false << false;
    QTest::newRow("4 human and vehicle: everything") << 4 << true << true << true;
    QTest::newRow("5 extra pictures: no check box") << 5 << false << true << true;
    QTest::newRow("6 added faces: no bottom bar") << 6 << true << false << false;
}

void tst_KTFaceImageWidget::kindsShowTheirBars()
{
    QFETCH(int, kind);
    QFETCH(bool, checkBox);
    QFETCH(bool, bottomBar);
    QFETCH(bool, similarity);

    KTFaceImageWidget tile(jpeg(Qt::gray), kind);
    const Shown shown = shownItems(tile);
    QCOMPARE(shown.checkBox, checkBox);
    QCOMPARE(shown.bottomBar, bottomBar);
    QCOMPARE(shown.channel, bottomBar);
    QCOMPARE(shown.similarity, similarity);
    // The outer size and the picture size are the same for every kind, so a kind without a bottom
    // bar does not shrink this tile. The attendance tile differs: its size hint gets shorter.
    QCOMPARE(tile.size(), QSize(155, 200));
    QCOMPARE(tile.pictureRect().size(), QSize(150, 140));
    QVERIFY(tile.rect().contains(tile.pictureRect()));
    // The information button shows only when asked for, whatever the kind.
    QVERIFY(!tile.isInfoButtonShown());
    KTFaceImageWidget withInfo(jpeg(Qt::gray), kind, nullptr, true);
    QVERIFY(withInfo.isInfoButtonShown());
    QVERIFY(withInfo.titleBarRect().contains(withInfo.infoButtonRect()));
    // Button, title and check box share the title bar and clicks are told apart by position, so an
    // overlap would make one of them take the other's clicks or paint over it.
    QVERIFY(!withInfo.infoButtonRect().intersects(withInfo.titleTextRect()));
    if (checkBox) {
        QVERIFY(withInfo.titleBarRect().contains(withInfo.checkBoxRect()));
        QVERIFY(!withInfo.infoButtonRect().intersects(withInfo.checkBoxRect()));
    }

    if (kind != 1)
        return;
    // A full snapshot tile as the grid fills it, for a look at /tmp.
    tile.setTitleText(QStringLiteral("2026-12-18 09:41:07"));
    tile.setChannelText(QStringLiteral("Ch1"));
    tile.setSimilarityText(QStringLiteral("85%"));
    tile.setChecked(true);
    const QString shots = qEnvironmentVariable("ZELVO_TILE_SHOTS");
    if (!shots.isEmpty())
        tile.grab().save(shots + QStringLiteral("/face-tile-kind1.png"));
    // Measures the text as shown, after any elision, since that is what gets painted; the full
    // title may be wider than its line.
    QVERIFY(fits(tile, tile.shownTitleText(), tile.titleTextRect()));
    QVERIFY(fits(tile, tile.channelText(), tile.channelRect()));
    QVERIFY(fits(tile, tile.similarityText(), tile.similarityRect()));
    QVERIFY(!tile.channelRect().intersects(tile.similarityRect()));
    QVERIFY(tile.bottomBarRect().contains(tile.channelRect()));
    QVERIFY(!tile.bottomBarRect().intersects(tile.pictureRect()));
}

void tst_KTFaceImageWidget::startsUploadedAndIdle()
{
    // Null picture bytes are accepted by the constructor, and the defaults below must not depend
    // on having a picture.
    KTFaceImageWidget tile(QByteArray(), 1);
    QCOMPARE(tile.objectName(), QStringLiteral("KTFaceImageWidget"));
    QCOMPARE(tile.property("upload").toBool(), true);
    for (const char *name : {"hover", "selected", "pressed"})
        QCOMPARE(tile.property(name).toBool(), false);
    QCOMPARE(tile.personId(), qint64(-1));
    QCOMPARE(tile.tileNumber(), 0);
    // An unset id is an invalid QVariant, not 0. The difference matters for clicks: a tile with an
    // invalid id still emits picIsClick, one with id 0 does not.
    QVERIFY(!tile.id().isValid());
    QVERIFY(!tile.isChecked());
}

void tst_KTFaceImageWidget::lookFollowsProperties_data()
{
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("border");
    // The same idle colour is expected while a tile is pressed, see clickNeedsPressAndRelease: of
    // the states tried, only selected changes the border.
    const QColor idle(0x9f, 0xc3, 0xd6);
    const QColor blue(0x33, 0x6e, 0xd3);
    QTest::newRow("idle") << false << false << idle;
    QTest::newRow("hovered but not selected keeps the idle border") << true << false << idle;
    QTest::newRow("selected") << false << true << blue;
    QTest::newRow("selected and hovered") << true << true << blue;
}

void tst_KTFaceImageWidget::lookFollowsProperties()
{
    QFETCH(bool, hover);
    QFETCH(bool, selected);
    QFETCH(QColor, border);

    KTFaceImageWidget tile(jpeg(Qt::gray), 1);
    if (hover) {
        // sendEvent delivers the event before it returns, so the hover property can be read
        // straight afterwards without running the event loop.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&tile, &enter);
    }
    tile.setSelected(selected);
    QCOMPARE(tile.property("hover").toBool(), hover);
    QCOMPARE(tile.property("selected").toBool(), selected);
    QCOMPARE(tile.isSelected(), selected);
    QCOMPARE(borderColour(tile), border);

    // Title bar: light while the picture is on the device, red when not.
    const QPoint inTitle = tile.titleBarRect().center() - QPoint(40, 0);
    // No title text has been set, so the sampled point shows the bar's background and not a glyph.
    QCOMPARE(tile.grab().toImage().pixelColor(inTitle), QColor(0xd5, 0xe6, 0xef));
    QVERIFY(setTileLook(&tile, "upload", false));
    // The return value tells whether the property changed. A tile starts with upload true, so the
    // first call above changes it and this repeat does not.
    QVERIFY(!setTileLook(&tile, "upload", false));
    QCOMPARE(tile.grab().toImage().pixelColor(inTitle), QColor(0xe4, 0x33, 0x33));
}

void tst_KTFaceImageWidget::pressEmitsClickUnlessIdIsZero_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("snapshot id") << QVariant(QStringLiteral("a1b2")) << true;
    QTest::newRow("number id") << QVariant(17) << true;
    // Zero has to be recognised by type as well as by value. A bare toInt() would give 0 for the
    // text "a1b2" and for an invalid QVariant too, and both of those must still emit. JSON numbers
    // arrive as doubles, hence the row for 0.0.
    QTest::newRow("integer 0") << QVariant(0) << false;
    QTest::newRow("0 from a JSON number") << QVariant(0.0) << false;
    QTest::newRow("invalid id") << QVariant() << true;
}

void tst_KTFaceImageWidget::pressEmitsClickUnlessIdIsZero()
{
    QFETCH(QVariant, id);
    QFETCH(bool, emitted);

    KTFaceImageWidget tile(jpeg(Qt::gray), 1);
    tile.setId(id);
    QSignalSpy clicks(&tile, &KTFaceImageWidget::picIsClick);
    QSignalSpy doubles(&tile, &KTFaceImageWidget::DoubleClicked);
    // The right button goes first, while the count is still 0, so that an emission for the wrong
    // button cannot hide behind the one expected from the left press.
    QTest::mousePress(&tile, Qt::RightButton, {}, QPoint(70, 100));
    QCOMPARE(clicks.count(), 0);
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    // Checked before the release: picIsClick belongs to the press, whereas LeftbtnClicked waits
    // for the release.
    QCOMPARE(clicks.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(clicks.first().first(), id);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    // The double click has no filter on the id, so the rows with id 0 expect one signal as well,
    // carrying that 0.
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(doubles.first().first(), id);
}

void tst_KTFaceImageWidget::clickNeedsPressAndRelease()
{
    KTFaceImageWidget tile(jpeg(Qt::gray), 1);
    QSignalSpy clicked(&tile, &KTFaceImageWidget::LeftbtnClicked);

    // A release can reach a tile whose press happened elsewhere, and it must not count as a click.
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    QCOMPARE(clicked.count(), 0);

    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    QCOMPARE(tile.property("pressed").toBool(), true);
    QCOMPARE(borderColour(tile), QColor(0x9f, 0xc3, 0xd6)); // the selected rule decides
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    QCOMPARE(tile.property("pressed").toBool(), false);
    QCOMPARE(clicked.count(), 1);

    // The first release used up the press, so a second one adds nothing and the count stays at 1.
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(70, 100));
    QCOMPARE(clicked.count(), 1);
}

void tst_KTFaceImageWidget::checkBoxReportsState()
{
    KTFaceImageWidget tile(jpeg(Qt::gray), 2);
    QSignalSpy states(&tile, &KTFaceImageWidget::sendChkStatus);
    QSignalSpy current(&tile, &KTFaceImageWidget::SendCurPicStatus);
    tile.setChecked(true);
    // Repeating the current state emits nothing, so three calls give two signals: 2 for checked,
    // then 0 for unchecked, the values of Qt::CheckState.
    tile.setChecked(true);
    tile.setChecked(false);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).first().toInt(), 2);
    QCOMPARE(states.at(1).first().toInt(), 0);
    QCOMPARE(current.count(), 2);
    // The second signal carries the tile itself ahead of the state, so one receiver can serve many
    // tiles.
    QCOMPARE(current.at(0).at(0).value<KTFaceImageWidget *>(), &tile);
    QCOMPARE(current.at(0).at(1).toInt(), 2);
    // A click on the box toggles it and is no click on the tile; a press
    // that leaves the box before its release toggles nothing.
    QSignalSpy clicks(&tile, &KTFaceImageWidget::picIsClick);
    QSignalSpy tileClicks(&tile, &KTFaceImageWidget::LeftbtnClicked);
    const QPoint box = tile.checkBoxRect().center();
    const QColor uncheckedBox = colourAt(tile, box);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, box);
    QVERIFY(tile.isChecked());
    QCOMPARE(states.last().first().toInt(), 2);
    QVERIFY(colourAt(tile, tile.checkBoxRect().topLeft() + QPoint(3, 3)) != uncheckedBox);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, box);
    QVERIFY(!tile.isChecked());
    QCOMPARE(colourAt(tile, box), uncheckedBox);
    // The press on the box claims the whole gesture. Released over the picture, it neither toggles
    // the box nor turns into a click on the tile.
    QTest::mousePress(&tile, Qt::LeftButton, {}, box);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, tile.pictureRect().center());
    QVERIFY(!tile.isChecked());
    // Two signals from the setChecked calls and two from the clicks on the box; the press that
    // slid off adds none.
    QCOMPARE(states.count(), 4);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(tileClicks.count(), 0);
}

void tst_KTFaceImageWidget::infoButtonOpensInfo()
{
    KTFaceImageWidget tile(jpeg(Qt::gray), 1, nullptr, true);
    tile.setId(QStringLiteral("uuid-7"));
    QSignalSpy info(&tile, &KTFaceImageWidget::OpenInfo);
    QSignalSpy clicks(&tile, &KTFaceImageWidget::picIsClick);
    // The button takes the press for itself, so OpenInfo carries the tile's id and picIsClick
    // stays silent.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.infoButtonRect().center());
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().first().toString(), QStringLiteral("uuid-7"));
    QCOMPARE(clicks.count(), 0);
    // Without the button the same place is the title bar: a click on the tile.
    KTFaceImageWidget plain(jpeg(Qt::gray), 1);
    QSignalSpy plainInfo(&plain, &KTFaceImageWidget::OpenInfo);
    QSignalSpy plainClicks(&plain, &KTFaceImageWidget::picIsClick);
    QTest::mouseClick(&plain, Qt::LeftButton, {}, tile.infoButtonRect().center());
    QCOMPARE(plainInfo.count(), 0);
    QCOMPARE(plainClicks.count(), 1);
}

void tst_KTFaceImageWidget::titleElision_data()
{
    QTest::addColumn<bool>("infoButton");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("elided");
    // This row and the next use the same 19 characters. Only the button differs, which shows that
    // its width is taken from the title line.
    QTest::newRow("snapshot time fits") << false << "2026-12-18 09:41:07" << false;
    QTest::newRow("the same beside the info button is elided") << true << "2026-12-18 09:41:07" << true;
    QTest::newRow("short name fits") << true << "Anna" << false;
    QTest::newRow("long name is elided")
        << true << "Maximiliane Alexandra von Hohenberg-Wittelsbach" << true;
    QTest::newRow("empty") << false << "" << false;
}

void tst_KTFaceImageWidget::titleElision()
{
    QFETCH(bool, infoButton);
    QFETCH(QString, title);
    QFETCH(bool, elided);

    KTFaceImageWidget tile(jpeg(Qt::gray), 1, nullptr, infoButton);
    // Set beforehand to show both outcomes: a title that fits leaves this tooltip alone, an elided
    // one replaces it with the full title.
    tile.setTitleToolTip(QStringLiteral("earlier tooltip"));
    tile.setTitleText(title);
    // Read before the tile is shown, so elision has to be worked out when the text is set and not
    // at the first paint.
    QCOMPARE(tile.isTitleElided(), elided);
    QCOMPARE(tile.titleText(), title);
    QCOMPARE(tile.titleToolTip(), elided ? title : QStringLiteral("earlier tooltip"));
    if (elided) {
        QVERIFY(tile.shownTitleText() != title);
        // Elided text ends in the single ellipsis character U+2026, not in three full stops.
        QVERIFY(tile.shownTitleText().endsWith(QChar(0x2026)));
    } else {
        QCOMPARE(tile.shownTitleText(), title);
    }
    // What shows fits the title line of a shown tile.
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    QVERIFY2(fits(tile, tile.shownTitleText(), tile.titleTextRect()),
             qPrintable(QStringLiteral("%1 in %2").arg(tile.shownTitleText()).arg(tile.titleTextRect().width())));
    QCOMPARE(tile.size(), QSize(155, 200));
    const QString shots = qEnvironmentVariable("ZELVO_TILE_SHOTS");
    if (elided && !shots.isEmpty())
        tile.grab().save(shots + QStringLiteral("/face-tile-elided.png"));
    // Hovering the title line shows its tooltip.
    const QPoint overTitle = tile.titleTextRect().center();
    // A tooltip event needs the position twice: in tile coordinates, to find the part under it,
    // and in screen coordinates, to place the tooltip window.
    QHelpEvent help(QEvent::ToolTip, overTitle, tile.mapToGlobal(overTitle));
    QApplication::sendEvent(&tile, &help);
    QTRY_COMPARE(QToolTip::text(), tile.titleToolTip());
    // The tooltip is shared by the whole application; left open, its text could satisfy the
    // comparison of a later row.
    QToolTip::hideText();

    // A later short title clears the elided state.
    tile.setTitleText(QStringLiteral("Ben"));
    QVERIFY(!tile.isTitleElided());
    QCOMPARE(tile.titleText(), QStringLiteral("Ben"));
}

void tst_KTFaceImageWidget::kindSixMenu_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("addTile");
    QTest::addColumn<bool>("menuShown");
    QTest::newRow("face of the face library") << 6 << false << true;
    QTest::newRow("add tile of the face library") << 6 << true << false;
    QTest::newRow("snapshot tile") << 1 << false << false;
    QTest::newRow("extra picture") << 5 << false << false;
}

void tst_KTFaceImageWidget::kindSixMenu()
{
    QFETCH(int, kind);
    QFETCH(bool, addTile);
    QFETCH(bool, menuShown);

    QVERIFY(!KTFaceImageWidget::addTilePicture().isEmpty());
    // Both kind 6 rows use the same constructor arguments apart from the picture, so the bytes of
    // the add picture are what marks a tile as the add tile.
    KTFaceImageWidget tile(addTile ? KTFaceImageWidget::addTilePicture() : jpeg(Qt::gray), kind);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    // Fetched for every row and dereferenced below, so menu() must return an object for kinds that
    // never open it too.
    ktPopMenuWidget *menu = tile.menu();
    QTest::mouseClick(&tile, Qt::RightButton, {}, QPoint(70, 100));
    // The menu has to open without blocking: a nested menu loop inside the click would keep
    // control from reaching this check.
    QCOMPARE(menu->isVisible(), menuShown);
    if (!menuShown)
        return;

    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), LanguageTable::text(1010));
    // The data numbers the entries 0, 1 and 2 for edit, move and delete, independent of the
    // translated texts.
    QCOMPARE(actions.at(0)->data().toInt(), 0);
    QCOMPARE(actions.at(1)->text(), LanguageTable::text(1551));
    QCOMPARE(actions.at(1)->data().toInt(), 1);
    QCOMPARE(actions.at(2)->text(), LanguageTable::text(54));
    QCOMPARE(actions.at(2)->data().toInt(), 2);
    QSignalSpy edit(&tile, &KTFaceImageWidget::setFaceInfoEdit);
    QSignalSpy moveTo(&tile, &KTFaceImageWidget::setFaceInfoMoveTo);
    QSignalSpy remove(&tile, &KTFaceImageWidget::setFaceInfoDelete);
    actions.at(0)->trigger();
    actions.at(1)->trigger();
    actions.at(2)->trigger();
    // Triggered twice on purpose: each trigger must emit once, so a handler connected again on
    // every opening or one that works only once would show in the counts.
    actions.at(2)->trigger();
    QCOMPARE(edit.count(), 1);
    QCOMPARE(moveTo.count(), 1);
    QCOMPARE(remove.count(), 2);
    // A popup left open would take the mouse input of whatever runs next.
    menu->hide();
}

void tst_KTFaceImageWidget::attendanceTile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<bool>("bottomBar");
    QTest::addColumn<bool>("similarity");
    QTest::addColumn<bool>("pressToggles");
    QTest::addColumn<QSize>("size");
    const QSize withBar(78, 112);
    // The 16 pixels between 112 and 96 are what a tile gains in height with its bottom bar; the
    // width does not change.
    const QSize noBar(78, 96);
    QTest::newRow("0 compare picture") << 0 << true << false << false << true << noBar;
    QTest::newRow("1 snapshot") << 1 << true << true << true << false << withBar;
    QTest::newRow("2 picker open") << 2 << true << true << false << true << withBar;
    QTest::newRow("3 group face") << 3 << true << false << false << true << noBar;
    QTest::newRow("4 human and vehicle") << 4 << true << true << true << false << withBar;
    // Pressing toggles the state for kinds 0, 2, 3 and 5 but not for 1 and 4. Kind 5 does so
    // without showing a box, so the state cannot be tied to the box being visible.
    QTest::newRow("5 extra picture: hidden box still toggles") << 5 << false << true << true << true << withBar;
}

void tst_KTFaceImageWidget::attendanceTile()
{
    QFETCH(int, kind);
    QFETCH(bool, checkBox);
    QFETCH(bool, bottomBar);
    QFETCH(bool, similarity);
    QFETCH(bool, pressToggles);
    QFETCH(QSize, size);

    ktAttendanceFaceImageWidget tile(jpeg(Qt::gray), kind);
    QCOMPARE(tile.objectName(), QStringLiteral("ktAttendanceFaceImageWidget"));
    // The strip places its tiles at their size hint: frame, bars and the
    // 74 x 70 picture.
    QCOMPARE(tile.sizeHint(), size);
    QCOMPARE(tile.pictureRect().size(), QSize(74, 70));
    QVERIFY(QRect(QPoint(0, 0), size).contains(tile.pictureRect()));
    const Shown shown = shownItems(tile);
    QCOMPARE(shown.checkBox, checkBox);
    QCOMPARE(shown.bottomBar, bottomBar);
    QCOMPARE(shown.similarity, similarity);

    QSignalSpy states(&tile, &ktAttendanceFaceImageWidget::sendChkStatus);
    QSignalSpy clicked(&tile, &ktAttendanceFaceImageWidget::LeftbtnClicked);
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(30, 50));
    // The state turns on the press, while LeftbtnClicked still waits for the release, so here one
    // count may be 1 and the other must be 0.
    QCOMPARE(tile.isChecked(), pressToggles);
    QCOMPARE(states.count(), pressToggles ? 1 : 0);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(30, 50));
    QCOMPARE(clicked.count(), 1);
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(30, 50));
    QCOMPARE(clicked.count(), 1);
    // Kind 5 ends here, as it has no box on screen to click.
    if (!checkBox)
        return;
    // A click on the box itself turns it once, whatever the kind, and is
    // no click on the tile.
    const bool before = tile.isChecked();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.checkBoxRect().center());
    QCOMPARE(tile.isChecked(), !before);
    // Catches a click on the box that is also handled as a press on the tile. Kind 0 expects 1 + 1
    // = 2 signals; handled twice it would reach 3 and the state would be back where it began.
    QCOMPARE(states.count(), (pressToggles ? 1 : 0) + 1);
    QCOMPARE(clicked.count(), 1);
}

void tst_KTFaceImageWidget::attendanceUploadOnlyForKindZero_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("redTitle");
    QTest::newRow("compare picture not on the device") << 0 << true;
    QTest::newRow("extra picture keeps its look") << 5 << false;
}

void tst_KTFaceImageWidget::attendanceUploadOnlyForKindZero()
{
    QFETCH(int, kind);
    QFETCH(bool, redTitle);

    ktAttendanceFaceImageWidget tile(jpeg(Qt::gray), kind);
    tile.setTimeText(QStringLiteral("12"));
    tile.setUploaded(false);
    // For kind 5 the call to setUploaded(false) is ignored altogether: the property stays true, so
    // the title keeps its light colour.
    QCOMPARE(tile.property("upload").toBool(), !redTitle);
    const QRect title = tile.titleBarRect();
    tile.resize(tile.sizeHint());
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    const QImage shot = tile.grab().toImage();
    const QString shots = qEnvironmentVariable("ZELVO_TILE_SHOTS");
    if (!shots.isEmpty())
        shot.save(shots + QStringLiteral("/compare-tile-kind%1.png").arg(kind));
    QCOMPARE(shot.pixelColor(title.topLeft() + QPoint(4, 3)),
             redTitle ? QColor(0xe4, 0x33, 0x33) : QColor(0xd5, 0xe6, 0xef));
    // Checks room for a label of three digits, though the tile itself holds only "12".
    QVERIFY(fits(tile, QStringLiteral("200"), tile.titleTextRect()));
    QVERIFY(tile.rect().contains(tile.pictureRect()));
}

void tst_KTFaceImageWidget::pictureFollowsLatestBytes_data()
{
    QTest::addColumn<bool>("paintFirst");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QColor>("shown");
    // One form stands for every missing picture: no bytes, bytes that do not decode and a declared
    // size that is too large all end in this colour.
    const QColor empty(0xf5, 0xf7, 0xf8);
    QTest::newRow("reused before its first paint") << false << jpeg(Qt::blue) << QColor(Qt::blue);
    QTest::newRow("reused after a paint") << true << jpeg(Qt::blue) << QColor(Qt::blue);
    QTest::newRow("bytes that do not decode") << true << QByteArray("not a picture") << empty;
    QTest::newRow("no picture") << false << QByteArray() << empty;
    QTest::newRow("declaring 30000 x 30000, before its first paint") << false << HostilePicture::hugePng() << empty;
    QTest::newRow("declaring 30000 x 30000, after a paint") << true << HostilePicture::hugePng() << empty;
}

// A tile reused for another record shows the new picture, never the one
// still decoding for the old record, on both tile classes.
void tst_KTFaceImageWidget::pictureFollowsLatestBytes()
{
    QFETCH(bool, paintFirst);
    QFETCH(QByteArray, next);
    QFETCH(QColor, shown);

    KTFaceImageWidget tile(jpeg(Qt::red), 1);
    // Without this paint the red picture may still be decoding when the bytes are replaced, so a
    // late result must be dropped; with it, an already finished picture must be replaced.
    if (paintFirst)
        QVERIFY(near(pictureColour(tile), Qt::red));
    tile.resetFor(next);
    // The bytes are kept exactly as given even when they cannot be decoded, so picture() says
    // nothing about whether there is something to show.
    QCOMPARE(tile.picture(), next);
    QVERIFY2(near(pictureColour(tile), shown), qPrintable(pictureColour(tile).name()));
    // Painted again from what was kept.
    QVERIFY(near(pictureColour(tile), shown));

    ktAttendanceFaceImageWidget compare(next, 0);
    QVERIFY(near(pictureColour(compare), shown));
}

// A fill far larger than the decodings queued ahead: the tiles past the
// queue decode when painted, and every one shows its own picture.
void tst_KTFaceImageWidget::pageBeyondQueuedDecodingsShowsEveryPicture()
{
    // Widgets can be neither copied nor moved, so the vector holds pointers; growing it then
    // leaves every tile at its address.
    std::vector<std::unique_ptr<KTFaceImageWidget>> tiles;
    QList<QColor> colours;
    for (int n = 0; n < 150; ++n) {
        // 47 and 360 share no factor, so the 150 hues are all different, and neighbours lie far
        // apart: 0, 47, 94 and so on, with n = 8 wrapping from 376 to 16. A tile that showed its
        // neighbour's picture would fail the colour check.
        colours.append(QColor::fromHsv((n * 47) % 360, 255, 200).toRgb());
        tiles.push_back(std::make_unique<KTFaceImageWidget>(jpeg(colours.last()), 1));
    }
    // Painting backwards starts with the tiles created last, those most likely to have found the
    // queue full.
    for (int n = 150 - 1; n >= 0; --n)
        QVERIFY2(near(pictureColour(*tiles.at(n)), colours.at(n)), qPrintable(QString::number(n)));
}

// A page of tiles whose device pictures declare 30,000 x 30,000 pixels:
// each shows the missing-picture form, the GUI thread's timer never waits
// more than 100 ms between two ticks while they are made and painted, and
// the process's peak resident memory grows by less than 32 MiB (each would
// take 112 MiB decoded, and seconds of a worker the paint waits on).
void tst_KTFaceImageWidget::hugeDeclaredPicturesNeverHoldThePage()
{
    const QColor empty(0xf5, 0xf7, 0xf8);
    const QByteArray huge = HostilePicture::hugePng();
    int ticks = 0;
    int longGaps = 0;
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // restart returns the time since the previous tick and starts the next measurement in one
        // step. Ticks are due every 10 ms, so a paint that held the thread for 300 ms would appear
        // as one gap of at least 300.
        const qint64 gap = sinceTick.restart();
        longest = qMax(longest, gap);
        if (gap > 100)
            ++longGaps;
        ++ticks;
    });
    // A peak only ever rises, so one left by an earlier test could hide the growth measured here.
    // It has to be reset before the starting value is read.
    QVERIFY(HostilePicture::resetPeakResident());
    const qint64 peakBefore = HostilePicture::peakResidentKiB();
    sinceTick.start();
    timer.start();
    std::vector<std::unique_ptr<KTFaceImageWidget>> tiles;
    for (int n = 0; n < 12; ++n) {
        tiles.push_back(std::make_unique<KTFaceImageWidget>(huge, 1));
        QVERIFY(near(pictureColour(*tiles.back()), empty));
        // The timer fires only while the event loop runs, so the time spent making and painting
        // the tile is counted at the next tick. Waiting for two more, from 3 to 5 for instance,
        // makes sure that gap is recorded before the next tile begins.
        const int seen = ticks;
        QVERIFY(QTest::qWaitFor([&] { return ticks >= seen + 2; }));
    }
    timer.stop();
    const qint64 grown = HostilePicture::peakResidentKiB() - peakBefore;
    QVERIFY2(longGaps == 0, qPrintable(QStringLiteral("%1 gaps over 100 ms, longest %2 ms").arg(longGaps).arg(longest)));
    // Both sides are in KiB: 32 * 1024 is 32768. The limit covers all 12 tiles together, so even a
    // single full decoding would exceed it.
    QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
}

// The class with Q_OBJECT lives in this source file and not in a header, so its generated moc code
// has to be included here, after the class is complete.
QTEST_MAIN(tst_KTFaceImageWidget)
#include "tst_ktfaceimagewidget.moc"
