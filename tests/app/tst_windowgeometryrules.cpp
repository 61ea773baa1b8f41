/*
 * Checks the rectangle arithmetic that places windows on a screen, without opening a window. Each
 * test slot takes its rows from the slot of the same name ending in _data, passes them to one
 * static function of WindowGeometryRules and compares the result exactly. The slots share no
 * state, so they can run alone or in any order.
 */
#include "app/windowgeometryrules.h"

#include <QtTest>

class tst_WindowGeometryRules : public QObject
{
    Q_OBJECT
private slots:
    void preset_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("preset");
        QTest::addColumn<QRect>("geometry");
        // Half of the spare room goes on each side: (1920 - 1280) / 2 = 320 and (1040 - 800) / 2 =
        // 120.
        QTest::newRow("1280 x 800 centred on a 1920 x 1040 screen")
            << QRect(0, 0, 1920, 1040) << QSize(1280, 800) << QRect(320, 120, 1280, 800);
        QTest::newRow("1920 x 1080 on a screen of just that area sits at the top-left")
            << QRect(0, 0, 1920, 1080) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
        // Plain centring would give (1366 - 1920) / 2 = -277; the corner is held at 0 so the title
        // bar stays reachable, while the size is not reduced.
        QTest::newRow("a preset larger than the screen sits at the top-left")
            << QRect(0, 0, 1366, 728) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080);
        // The centred offset is added to the screen's own left edge: 1920 + (1920 - 1024) / 2 =
        // 2368.
        QTest::newRow("second screen keeps its origin")
            << QRect(1920, 0, 1920, 1040) << QSize(1024, 768) << QRect(2368, 136, 1024, 768);
    }
    void preset()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, preset);
        QFETCH(QRect, geometry);
        QCOMPARE(WindowGeometryRules::presetGeometry(available, preset), geometry);
    }

    void maximise_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("restore");
        QTest::newRow("full-HD screen restores to 1280 x 800")
            << QRect(0, 0, 1920, 1040) << QRect(320, 120, 1280, 800);
        // Here the smaller 1280 x 800 is not used: 1920 x 1080 fits within 2560 x 1400, leaving
        // (2560 - 1920) / 2 = 320 and (1400 - 1080) / 2 = 160.
        QTest::newRow("larger screen restores to 1920 x 1080")
            << QRect(0, 0, 2560, 1400) << QRect(320, 160, 1920, 1080);
    }
    void maximise()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, restore);
        QCOMPARE(WindowGeometryRules::maximiseRestoreRect(available), restore);
    }

    void restore_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("restoreRect");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("restore rectangle on the screen is used as it is")
            << QRect(0, 0, 1920, 1040) << QRect(100, 50, 1280, 800) << QRect(100, 50, 1280, 800);
        QTest::newRow("off screen: centred")
            << QRect(0, 0, 1920, 1040) << QRect(3000, 50, 1280, 800) << QRect(320, 120, 1280, 800);
        // The two axes are handled apart: the width does not fit, so x is 0, while the height
        // still centres at (768 - 600) / 2 = 84.
        QTest::newRow("off screen and wider than it: left edge")
            << QRect(0, 0, 1024, 768) << QRect(3000, 50, 1280, 600) << QRect(0, 84, 1280, 600);
    }
    void restore()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, restoreRect);
        QFETCH(QRect, geometry);
        QCOMPARE(WindowGeometryRules::restoreGeometry(available, restoreRect), geometry);
    }

    void floatingOrigin_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("inside the screen: at the cursor") << QPoint(500, 400) << QPoint(500, 400);
        // QRect's right and bottom are the last pixels inside, 1919 and 1039, so the limits are
        // 1916 and 1036.
        QTest::newRow("past the right and bottom: 3 px inside the corner")
            << QPoint(2500, 1500) << QPoint(1916, 1036);
        // y = 1039 is still on the screen, yet it is pulled up to 1036: the limit also holds for a
        // cursor within the last 3 px.
        QTest::newRow("past the bottom only") << QPoint(500, 1039) << QPoint(500, 1036);
    }
    void floatingOrigin()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, origin);
        QCOMPARE(WindowGeometryRules::floatingWindowOrigin(QRect(0, 0, 1920, 1040), cursor), origin);
    }

    void initial_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("large screen: 1024 x 768 centred") << QRect(0, 0, 1920, 1040)
                                                          << QRect(448, 136, 1024, 768);
        QTest::newRow("small screen: the whole screen") << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    }
    void initial()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, geometry);
        QCOMPARE(WindowGeometryRules::initialGeometry(available), geometry);
    }
};

// The functions under test need nothing but QRect, QSize and QPoint, so no application object is
// created.
QTEST_APPLESS_MAIN(tst_WindowGeometryRules)
#include "tst_windowgeometryrules.moc"
