/*
 * Puts the skin's sheet on the whole QApplication once, after which each test builds real widgets
 * under it and judges either their state or the pixels of a grabbed image. Qt's warnings go
 * through a message handler into one static list that is emptied before each test, and only the
 * parse test reads it. The pixel tests share small colour predicates, which are applied either to
 * a count over a whole image or to a bounding box inside one area. The language table, the current
 * user and the sheet have to be in place before the first widget is built, so the set-up for the
 * whole run provides them.
 */
#include "app/kthomepage.h"
#include "app/ktpushbutton.h"
#include "app/kttab.h"
#include "app/mainwindow.h"
#include "app/openpages.h"
#include "app/titlebar.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/files/widget_menu_openvideo.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "support/colourcontrast.h"
#include "widgets/buttons/hometoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/ktstylesheet.h"
#include "widgets/video/widget_video.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// The main window and its dialogs as the darkgreen skin draws them, checked
// on grabbed pixels: the skin's sheet parses, the tab's picture buttons keep
// their square pictures inside the strip, dialog title bars and notices carry
// no blue, the view menu ticks the preset the window has, the home page's
// information bar waits for a hover, and the player button opens nothing.
class tst_SkinLook : public QObject
{
    Q_OBJECT

private:
    // Static because Qt takes a plain function as message handler, which has no test object to
    // write to.
    static QStringList s_warnings;

    // Nothing is passed on to another handler, so debug and info messages vanish while this one is
    // installed.
    static void collectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_warnings << message;
    }

    static QString skinSheet()
    {
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
        if (!qss.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(qss.readAll());
    }

    // Keeps unrelated warnings from failing the sheet check: "Could not parse application
    // stylesheet" is kept, a warning without "parse" is ignored.
    static QStringList parseWarnings()
    {
        QStringList found;
        for (const QString &warning : s_warnings) {
            if (warning.contains(QLatin1String("parse"), Qt::CaseInsensitive))
                found << warning;
        }
        return found;
    }

    // Grey picture strokes (the buttons' rings and marks), not the green
    // selection line or the dark fills.
    static bool isStroke(QRgb pixel)
    {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        // (150, 155, 160) is a stroke: its maximum is above 100 and neighbouring channels differ
        // by 5. (40, 44, 48) is too dark, and (60, 180, 60) fails on the difference of 120 between
        // red and green.
        return qMax(r, qMax(g, b)) > 100 && qAbs(r - g) < 30 && qAbs(g - b) < 30;
    }

    // Smallest rectangle around all stroke pixels in the area, or a null rectangle when there are
    // none. The area must lie inside the image, so callers intersect it first.
    static QRect strokeBox(const QImage &image, const QRect &area)
    {
        QRect box;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (isStroke(image.pixel(x, y)))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    static bool isBlue(QRgb pixel)
    {
        // Blue must clearly lead both other channels, so light greys do not count: (40, 90, 200)
        // is blue, while the notice text colour (230, 236, 239) is not, as 239 is below 230 + 60.
        return qBlue(pixel) > 120 && qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 40;
    }

    // Takes a plain function pointer, so the static predicates of this class fit directly. An
    // empty image gives 0.
    static int countPixels(const QImage &image, bool (*test)(QRgb))
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (test(image.pixel(x, y)))
                    ++count;
            }
        }
        return count;
    }

    static bool isGreen(QRgb pixel)
    {
        // Blue is not looked at: (60, 180, 75) counts, and so would (0, 200, 200).
        return qGreen(pixel) > 120 && qGreen(pixel) > qRed(pixel) + 50;
    }

private slots:
    void initTestCase()
    {
        // ZELVO_SOURCE_DIR has to be set in the environment; unset, it reads as empty and the path
        // starts at "/resources".
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
        deviceLoginMode = 0;
        KTUser admin;
        admin.Name = QStringLiteral("admin");
        admin.Type = 0;
        // A heap copy, because the local object ends with this function while the tests that
        // follow still build windows. Nothing in this class deletes it.
        Model_ServiceLocator::setCurrentUser(new KTUser(admin));
        qInstallMessageHandler(collectWarning);
        const QString sheet = skinSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(sheet);
    }

    void cleanupTestCase()
    {
        qApp->setStyleSheet(QString());
        // A null handler brings back Qt's default one.
        qInstallMessageHandler(nullptr);
    }

    // QtTest calls this before each test function and each data row, so a test sees only warnings
    // raised since its own start.
    void init()
    {
        s_warnings.clear();
    }

    void skinSheetAndPictureButtonsParse()
    {
        QWidget plain;
        // Qt parses the application sheet when a widget is first polished, not when the sheet is
        // set. Polishing here makes a parse warning appear inside this test, after the list was
        // emptied.
        plain.ensurePolished();
        KtPushButton picture(QStringLiteral(":/none.svg"), QSize(16, 16));
        KtPushButton empty;
        picture.show();
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));
        // This button gets its picture while already shown, the other one in its constructor; both
        // must end at exactly the size they were given.
        empty.setImage(QStringLiteral(":/none.svg"), QSize(24, 56));
        QCoreApplication::processEvents();
        QCOMPARE(parseWarnings(), QStringList());
        // The skin's push-button box does not grow a picture button.
        QCOMPARE(picture.size(), QSize(16, 16));
        QCOMPARE(empty.size(), QSize(24, 56));
    }

    void tabButtonsKeepTheirPicturesInsideTheStrip()
    {
        TitleBar bar;
        bar.resize(900, 56);
        bar.addTab(0, QString(), QString(), QStringLiteral("Home"),
                   QVariant::fromValue(static_cast<QWidget *>(nullptr)), false, QString());
        bar.addTab(1, QString(), QString(), QStringLiteral("Live"),
                   QVariant::fromValue(static_cast<QWidget *>(nullptr)), true, QStringLiteral("1"));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        KTTab *tab = bar.tabAt(1);
        QVERIFY(tab->isNumbered());
        tab->setClosable(true);
        auto *close = tab->findChild<KtPushButton *>(QStringLiteral("m_BtnTabClose"));
        auto *add = tab->findChild<KtPushButton *>(QStringLiteral("m_BtnTabAdd"));
        // The buttons are looked up by object name, so a renamed one gives null and has to stop
        // the test before it is dereferenced.
        QVERIFY(close && add);
        QVERIFY(close->isVisible() && add->isVisible());
        QCOMPARE(close->size(), QSize(16, 16));
        QCOMPARE(add->size(), QSize(20, 20));
        // geometry() is relative to the parent, so these checks and the translations below need
        // the buttons to be direct children of the tab, and the tab a direct child of the bar.
        QVERIFY(tab->rect().contains(close->geometry()));
        QVERIFY(tab->rect().contains(add->geometry()));
        QVERIFY(bar.rect().contains(tab->geometry()));

        // Widget coordinates are used as pixel positions from here on, which holds at a device
        // pixel ratio of 1.
        const QImage image = bar.grab().toImage();
        const QRect tabRect = tab->geometry();
        // The close ring: a circle, so its box is square.
        const QRect closeBox = strokeBox(image, close->geometry().translated(tabRect.topLeft())
                                                    .adjusted(-2, 0, 0, 12)
                                                    .intersected(tabRect));
        // A null box is 0 x 0 and would pass the square check below with no ring found at all.
        QVERIFY(closeBox.isValid());
        QVERIFY2(qAbs(closeBox.width() - closeBox.height()) <= 1,
                 qPrintable(QStringLiteral("close ring %1 x %2").arg(closeBox.width()).arg(closeBox.height())));
        // The add ring: whole, square and clear of the strip's lower edge.
        const QRect addArea = add->geometry().translated(tabRect.topLeft()).adjusted(-4, -4, 4, 4);
        const QRect addBox = strokeBox(image, addArea.intersected(image.rect()));
        QVERIFY(addBox.isValid());
        QVERIFY2(qAbs(addBox.width() - addBox.height()) <= 1,
                 qPrintable(QStringLiteral("add ring %1 x %2").arg(addBox.width()).arg(addBox.height())));
        // Squareness alone would accept a small fragment of the ring.
        QVERIFY(addBox.width() >= 14);
        // In a bar 56 high the last row is 55, so the ring may reach row 54 at most.
        QVERIFY(addBox.bottom() < bar.height() - 1);
        QVERIFY(addBox.right() < tabRect.right());
    }

    void viewMenuTicksThePresetOfTheWindowSize_data()
    {
        QTest::addColumn<QSize>("windowSize");
        // Position in the test's list of entries: 0 for 1024, 1 for 1280, 2 for 1920. -1 equals no
        // position, so every entry must be unticked.
        QTest::addColumn<int>("ticked");
        QTest::newRow("1920 x 1080 ticks 1920") << QSize(1920, 1080) << 2;
        QTest::newRow("1280 x 800 ticks 1280") << QSize(1280, 800) << 1;
        QTest::newRow("1024 x 768 ticks 1024") << QSize(1024, 768) << 0;
        QTest::newRow("one pixel off ticks nothing") << QSize(1919, 1080) << -1;
        QTest::newRow("a small screen ticks nothing") << QSize(800, 600) << -1;
    }

    void viewMenuTicksThePresetOfTheWindowSize()
    {
        QFETCH(QSize, windowSize);
        QFETCH(int, ticked);
        QWidget window;
        // The window is never shown, so the size holds whatever screen the test runs on.
        window.setFixedSize(windowSize);
        auto *bar = new TitleBar(&window);
        // What an earlier preset or maximise left ticked does not count.
        bar->view1280Action->setChecked(true);
        bar->view1920Action->setChecked(true);
        // Created after the ticks above, so it records only what opening the menu sets off.
        QSignalSpy presets(bar, &TitleBar::show1280800);
        auto *menu = bar->findChild<QMenu *>(QStringLiteral("TitleBarViewMenu"));
        QVERIFY(menu);
        // Emitting the signal runs the connected slots without popping up a real menu.
        emit menu->aboutToShow();
        const QList<QAction *> entries = {bar->view1024Action, bar->view1280Action, bar->view1920Action};
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(entries.at(i)->isChecked(), i == ticked);
        // Correcting the ticks must not ask for a window size as if the user had chosen the entry.
        QCOMPARE(presets.count(), 0);
    }

    void maximisedWindowTicksNoOtherSize()
    {
        MainWindow window;
        window.maxWindowRespone();
        QVERIFY(window.isMaximizedState());
        auto *menu = window.titleBar()->findChild<QMenu *>(QStringLiteral("TitleBarViewMenu"));
        QVERIFY(menu);
        emit menu->aboutToShow();
        // The maximised size depends on the screen, so the expected ticks are worked out from it:
        // on 1920 x 1080 the 1920 entry is ticked, on a size matching neither preset both stay
        // clear.
        QCOMPARE(window.titleBar()->view1280Action->isChecked(), window.size() == QSize(1280, 800));
        QCOMPARE(window.titleBar()->view1920Action->isChecked(), window.size() == QSize(1920, 1080));
    }

    void homeInformationBarWaitsForAHover()
    {
        KTHomepage page;
        page.resize(1400, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *bar = page.findChild<QWidget *>(QStringLiteral("HomepageBottomFrame"));
        QVERIFY(bar);
        QCOMPARE(countPixels(bar->grab().toImage(), isGreen), 0);
        // The tile's signal is emitted directly, so the test does not depend on where the real
        // pointer is.
        emit page.tile(0)->mouseEnter(0);
        QCoreApplication::processEvents();
        QVERIFY(countPixels(bar->grab().toImage(), isGreen) > 0);
        QVERIFY(!page.infoText().isEmpty());
        emit page.tile(0)->mouseLeave(0);
        // No events are processed after the leave signal: the bar must be empty as soon as emit
        // returns.
        QCOMPARE(countPixels(bar->grab().toImage(), isGreen), 0);
    }

    void dialogTitleBarCarriesNoBlue()
    {
        auto *content = new QWidget;
        content->resize(400, 200);
        Dialog_Base dialog(content, QStringLiteral("About"), nullptr, false, 0);
        KTStyleSheet styles;
        styles.setTitleBarStyle(QStringLiteral("SetStyle"), dialog.titleBar());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage titleBar = dialog.titleBar()->grab().toImage();
        // The bar is checked by itself first, so a failure here points to it rather than to the
        // rest of the dialog.
        QCOMPARE(countPixels(titleBar, isBlue), 0);
        QCOMPARE(countPixels(dialog.grab().toImage(), isBlue), 0);
    }

    void noticesCarryNoBlue_data()
    {
        QTest::addColumn<bool>("failureFirst");
        // The second row sends both messages through one helper, so a look left over from the
        // failure notice would show in the information notice.
        QTest::newRow("a notice") << false;
        QTest::newRow("a notice after a failure notice") << true;
    }

    void noticesCarryNoBlue()
    {
        QFETCH(bool, failureFirst);
        Model_MsgHelper toasts;
        if (failureFirst)
            toasts.showResultMessage(QStringLiteral("failed"), NoticeKind::Failure);
        toasts.showMessage(QStringLiteral("Searching for devices."), NoticeKind::Information);
        Widget_Popup *popup = toasts.popupWindow();
        QVERIFY(popup);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QImage image = popup->grab().toImage();
        QCOMPARE(countPixels(image, isBlue), 0);
        // The text is light on the skin's dark ground.
        QCOMPARE(popup->textLabel()->palette().color(QPalette::WindowText), QColor(0xe6, 0xec, 0xef));
    }

    // A read-only field shows no typing box: its frame is its fill, where an
    // editable field's frame stands out; the text still reads on it.
    void readOnlyFieldsLookReadOnly()
    {
        QWidget panel;
        panel.resize(240, 90);
        auto *editable = new QLineEdit(QStringLiteral("Editable"), &panel);
        editable->setGeometry(10, 10, 200, 28);
        auto *readOnly = new QLineEdit(QStringLiteral("192.0.2.10"), &panel);
        readOnly->setReadOnly(true);
        readOnly->setGeometry(10, 50, 200, 28);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage shot = panel.grab().toImage();
        // Samples the middle of the top edge as frame, and a point 3 pixels in from the right at
        // mid-height as fill, away from the short text on the left. For the editable field at (10,
        // 10, 200, 28) these are (109, 10) and (206, 23).
        const auto frameAndFill = [&](const QLineEdit *field) {
            const QRect r = field->geometry();
            return qMakePair(QColor(shot.pixel(r.center().x(), r.top())),
                             QColor(shot.pixel(r.right() - 3, r.center().y())));
        };
        const auto open = frameAndFill(editable);
        const auto fixed = frameAndFill(readOnly);
        QVERIFY2(open.first != open.second, "the editable field shows its frame");
        QCOMPARE(fixed.first, fixed.second);
        QVERIFY(fixed.second != open.second);
        // Uses the palette's text colour, since antialiased glyph pixels in the image would be
        // blended with the fill.
        QVERIFY(contrastRatio(readOnly->palette().color(QPalette::Text), fixed.second) >= 4.5);
    }

    void playerButtonOpensNoEmptyWindow()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.titleBar()->OpenPlayer();
        QCoreApplication::processEvents();
        // The "video player" window opens with the player's form in it.
        int players = 0;
        // Other top-level widgets may exist, so only visible ones with the player's title count.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top == &window || !top->isVisible() || top->windowTitle() != QLatin1String("video player"))
                continue;
            ++players;
            auto *player = top->findChild<Widget_Menu_OpenVideo *>();
            QVERIFY(player);
            QVERIFY(player->isVisible());
            QVERIFY(player->videoSurface()->isVisible());
            QVERIFY(player->videoSurface()->width() > 0);
        }
        // Exactly one: a missing window fails here, and so does a second one.
        QCOMPARE(players, 1);
    }
};

QStringList tst_SkinLook::s_warnings;

// Widgets and the application-wide sheet need the QApplication that this macro creates.
QTEST_MAIN(tst_SkinLook)
#include "tst_skinlook.moc"
