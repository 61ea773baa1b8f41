/*
 * Builds an unshown home page in each test and asks it for tiles by number. What the page depends
 * on is shared state set beforehand: the language table and deviceLoginMode once for the class,
 * the current user before every test, and the brand in the one test that needs it. As no window is
 * shown, isVisible would be false for every tile, so the checks use isHidden. Hovering is played
 * by emitting a tile's signals or sending it an event.
 */
#include "app/kthomepage.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/hometoolbutton.h"

#include <QtTest>

// The home page: one tile per page the user may open, the description of the
// tile under the mouse, locking and the tile size rule.
class tst_KTHomepage : public QObject
{
    Q_OBJECT

private:
    // The tests pass on a copy of this user, so a change made here has no effect until
    // setCurrentUser is called again.
    KTUser m_user;

private slots:
    void initTestCase()
    {
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR")
                            + QStringLiteral("/resources/Language/ENU.xml"));
        deviceLoginMode = 0;
    }

    // Only Type is put back before each test; LogOP and DeviceOP keep the values an earlier test
    // gave them.
    void init()
    {
        m_user.Type = 0;
        Model_ServiceLocator::setCurrentUser(new KTUser(m_user));
    }

    void tilesFollowTheRights()
    {
        m_user.Type = 1;
        m_user.LogOP = false;
        m_user.DeviceOP = true;
        Model_ServiceLocator::setCurrentUser(new KTUser(m_user));
        KTHomepage page;
        QVERIFY(page.tile(3)->isHidden());
        QVERIFY(!page.tile(6)->isHidden());
        // Switching to the administrator shows the tile without a new page.
        m_user.Type = 0;
        // LogOP is still false, so Type 0 alone brings tile 3 back.
        Model_ServiceLocator::setCurrentUser(new KTUser(m_user));
        page.OnUserChangeResponse();
        QVERIFY(!page.tile(3)->isHidden());
    }

    void someTilesNeverShow()
    {
        KTHomepage page;
        QVERIFY(page.tile(5)->isHidden());
        QVERIFY(page.tile(12)->isHidden());
        // 14 and 17 give null, unlike 5 and 12, whose tiles exist but stay hidden even for Type 0;
        // code that walks the numbers has to check for null.
        QCOMPARE(page.tile(14), nullptr);
        QCOMPARE(page.tile(17), nullptr);
        QCOMPARE(page.tiles().size(), 20);
    }

    void hoverShowsTheDescription()
    {
        KTHomepage page;
        // Before any hover the bar shows neither the icon nor an empty text.
        QVERIFY(!page.isInfoShown());
        QCOMPARE(page.infoText(), QString());
        emit page.tile(1)->mouseEnter(1);
        QVERIFY(page.isInfoShown());
        QCOMPARE(page.infoText(), LanguageTable::text(658));
        // No leave comes from tile 1 first: entering another tile must replace the text by itself.
        emit page.tile(2)->mouseEnter(2);
        QCOMPARE(page.infoText(), LanguageTable::text(659));
        emit page.tile(2)->mouseLeave(2);
        QVERIFY(!page.isInfoShown());
    }

    void lockedTilesSendNothing()
    {
        KTHomepage page;
        QSignalSpy open(&page, &KTHomepage::openPageRequest);
        HomeToolButton *tile = page.tile(0);
        // The press alone sends the request, without a release, and carries the tile's number.
        QTest::mousePress(tile, Qt::LeftButton);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.first().first().toInt(), 0);
        page.setButtonsLocked(true);
        QTest::mousePress(tile, Qt::LeftButton);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(tile, &enter);
        QCOMPARE(open.count(), 1);
        QVERIFY(!tile->isHovered());
    }

    void tileSize_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("side");
        QTest::newRow("768 high") << 768 << 140;
        // Both rows fit height * 140 / 768 cut to a whole number: 1080 gives 196.875, so 196.
        QTest::newRow("1080 high") << 1080 << 196;
    }
    void tileSize()
    {
        QFETCH(int, height);
        QFETCH(int, side);
        KTHomepage page;
        page.resizeBtnsRsp(height);
        QCOMPARE(page.tile(0)->size(), QSize(side, side));
        // Tile 16 is outside the size rule and keeps 112 x 136 at both heights.
        QCOMPARE(page.tile(16)->size(), QSize(112, 136));
    }

    void tileImagesAreOurs()
    {
        KTHomepage page;
        // The tile takes the size of its picture.
        QCOMPARE(page.tile(0)->size(), QSize(112, 136));
        QCOMPARE(page.tile(0)->text(), LanguageTable::text(647));
    }

    void brandWithoutMap()
    {
        // The brand stays set in the shared LocalConfig afterwards. Qt Test runs slots in the
        // order they are declared, so a test added below this one would see this brand too.
        LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_166"), QString(), false, false);
        KTHomepage page;
        QVERIFY(page.tile(13)->isHidden());
    }
};

QTEST_MAIN(tst_KTHomepage)
#include "tst_kthomepage.moc"
