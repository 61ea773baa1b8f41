#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/kttreemodel.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/livetreefixture.h"
#include "preview/panels/previewtree.h"
#include "settings/settingstestenv.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QVariantAnimation>
#include <QtTest>

#include <memory>

// The search box above the live page's device tree: typing filters the tree
// once the operator pauses, Return filters at once (and turns no page of the
// grid), and emptying the box, by its clear button or by erasing, shows the
// whole tree again at once.
class tst_PreviewTreeSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typingFiltersAfterAPause();
    void returnFiltersAtOnceAndTurnsNoPage();
    void emptiedBoxShowsTheWholeTree_data();
    void emptiedBoxShowsTheWholeTree();

private:
    QStringList shownNames() const;
    QLineEdit *box() const { return m_page->ui()->m_FilterEdit; }

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
    std::unique_ptr<KTPreview> m_page;
};

void tst_PreviewTreeSearch::initTestCase()
{
    SettingsTestEnv::setNames();
    m_locator = new Model_ServiceLocator(this);
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
    Model_ServiceLocator::createObjects(m_locator);
    LiveTreeFixture::load(*Model_ServiceLocator::getTreeModel());
    deviceLoginMode = 0;
}

void tst_PreviewTreeSearch::init()
{
    m_page = std::make_unique<KTPreview>();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QVERIFY(shownNames().contains(QStringLiteral("Gate")));
    QVERIFY(shownNames().contains(QStringLiteral("Hall")));
}

void tst_PreviewTreeSearch::cleanup()
{
    m_page.reset();
    // The box fades its clear button in and out with the text, and a fade
    // whose button is gone frees itself only at the animation timer's next
    // tick: wait for a tick, seen as the end of an animation of our own.
    QVariantAnimation tick;
    tick.setDuration(1);
    tick.setStartValue(0);
    tick.setEndValue(1);
    tick.start();
    QTRY_COMPARE(tick.state(), QAbstractAnimation::Stopped);
}

QStringList tst_PreviewTreeSearch::shownNames() const
{
    const QAbstractItemModel *shown = m_page->ui()->m_pGroupTree->model();
    QStringList names;
    QList<QModelIndex> open{QModelIndex()};
    while (!open.isEmpty()) {
        const QModelIndex parent = open.takeFirst();
        for (int row = 0; row < shown->rowCount(parent); ++row) {
            const QModelIndex index = shown->index(row, 0, parent);
            names << index.data().toString();
            open << index;
        }
    }
    return names;
}

void tst_PreviewTreeSearch::typingFiltersAfterAPause()
{
    QTest::keyClicks(box(), QStringLiteral("gA"));
    QTRY_VERIFY(!shownNames().contains(QStringLiteral("Hall")));
    QVERIFY(shownNames().contains(QStringLiteral("Gate")));
}

void tst_PreviewTreeSearch::returnFiltersAtOnceAndTurnsNoPage()
{
    SettingsTestEnv::markNotice();
    QTest::keyClicks(box(), QStringLiteral("hal"));
    QTest::keyClick(box(), Qt::Key_Return);
    // No waiting: Return does not wait for the pause.
    QVERIFY(shownNames().contains(QStringLiteral("Hall")));
    QVERIFY(!shownNames().contains(QStringLiteral("Gate")));
    // The key stays with the box: the page does not read its page number.
    QCOMPARE(SettingsTestEnv::noticeText(), QStringLiteral("-- marker --"));
    QTest::keyClick(box(), Qt::Key_Enter);
    QCOMPARE(SettingsTestEnv::noticeText(), QStringLiteral("-- marker --"));
}

void tst_PreviewTreeSearch::emptiedBoxShowsTheWholeTree_data()
{
    QTest::addColumn<bool>("byClearButton");
    QTest::newRow("clear button") << true;
    QTest::newRow("erased key by key") << false;
}

void tst_PreviewTreeSearch::emptiedBoxShowsTheWholeTree()
{
    QFETCH(bool, byClearButton);
    QTest::keyClicks(box(), QStringLiteral("gat"));
    QTest::keyClick(box(), Qt::Key_Return);
    QVERIFY(!shownNames().contains(QStringLiteral("Hall")));
    if (byClearButton) {
        // The box's own clear button, pressed as the operator does.
        auto *clear = box()->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
        QVERIFY(clear != nullptr);
        QToolButton *button = nullptr;
        for (QToolButton *candidate : box()->findChildren<QToolButton *>()) {
            if (candidate->defaultAction() == clear)
                button = candidate;
        }
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box(), Qt::Key_Backspace);
    }
    QVERIFY(box()->text().isEmpty());
    // At once, without a pause or another key.
    QVERIFY(shownNames().contains(QStringLiteral("Hall")));
    QVERIFY(shownNames().contains(QStringLiteral("Gate")));
}

QTEST_MAIN(tst_PreviewTreeSearch)
#include "tst_previewtreesearch.moc"
