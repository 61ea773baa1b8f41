/*
 * Drives one KTConfigEmapWidget by clicks on its buttons and by signals emitted from its canvas,
 * then reads back button visibility, mode and forwarded signals. init resets the fixture and adds
 * a map called Floor, so each case and each data row works on a newly added m_map. The button test
 * is table driven: a row holds the steps to replay, the buttons expected afterwards and the mode
 * expected of the canvas. The other two cases record signals, one for the order of the back
 * request and the save, one for what the canvas sends up to the page.
 */
#include "emap/ktconfigemapwidget.h"
#include "emap/kteditemapwidget.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "emappagefixture.h"

// One map view: which of its buttons show for the canvas's mode and
// selection, the switch between edit and preview, and back, which hands the
// page the widget to return to before the map's state is saved.
class tst_KTConfigEmapWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void buttonsByModeAndSelection_data();
    void buttonsByModeAndSelection();
    void backAsksFirstThenSaves();
    void requestsReachThePage();

private:
    static QStringList shownButtons(KTConfigEmapWidget &view);

    EmapPageFixture m_fixture;
    KTEmap *m_map = nullptr;
};

void tst_KTConfigEmapWidget::initTestCase()
{
    // Lets QSignalSpy keep KTEmap pointers as QVariant values, which requestsReachThePage reads
    // back with value<KTEmap *>().
    qRegisterMetaType<KTEmap *>();
    QVERIFY(m_fixture.setUp());
}

void tst_KTConfigEmapWidget::init()
{
    QVERIFY(m_fixture.reset());
    m_map = m_fixture.addMap(QStringLiteral("Floor"));
    QVERIFY(m_map != nullptr);
}

// Asks isVisibleTo(&view), which tells whether a button would show once the view itself is shown,
// so the answer does not hang on the view being on screen. The names come out in the order of the
// list below, and the comparison with the expected list includes that order.
QStringList tst_KTConfigEmapWidget::shownButtons(KTConfigEmapWidget &view)
{
    QStringList shown;
    const QList<QAbstractButton *> buttons{view.m_pBtnBack,  view.m_pBtnAddMap, view.m_pBtnEditMap,
                                           view.m_pBtnDelMap, view.m_pBtnEditCh, view.m_pBtnDelCh,
                                           view.m_pBtnClearAlarm, view.m_pBtnPreview};
    for (QAbstractButton *button : buttons) {
        // The object name is cut after its prefix: m_pBtnEditCh gives EditCh, the spelling used in
        // the data rows.
        if (button->isVisibleTo(&view))
            shown << button->objectName().mid(int(qstrlen("m_pBtn")));
    }
    return shown;
}

void tst_KTConfigEmapWidget::buttonsByModeAndSelection_data()
{
    // Steps: "preview" and "edit" press the mode button; "select E K" is the
    // canvas's selection report with edit mode E (1 or 0) and object kind K.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("editMode");

    QTest::newRow("freshly opened") << QStringList{} << QStringList{"Back", "AddMap", "Preview"} << true;
    QTest::newRow("channel selected") << QStringList{"select 1 0"}
                                      << QStringList{"Back", "AddMap", "EditCh", "DelCh", "Preview"} << true;
    QTest::newRow("hot region selected") << QStringList{"select 1 1"}
                                         << QStringList{"Back", "AddMap", "EditMap", "DelMap", "Preview"} << true;
    QTest::newRow("channel, then hot region") << QStringList{"select 1 0", "select 1 1"}
                                              << QStringList{"Back", "AddMap", "EditMap", "DelMap", "Preview"}
                                              << true;
    QTest::newRow("hot region, then channel") << QStringList{"select 1 1", "select 1 0"}
                                              << QStringList{"Back", "AddMap", "EditCh", "DelCh", "Preview"} << true;
    QTest::newRow("channel, then empty space") << QStringList{"select 1 0", "select 1 -1"}
                                               << QStringList{"Back", "AddMap", "Preview"} << true;
    QTest::newRow("preview mode") << QStringList{"preview"} << QStringList{"ClearAlarm", "Preview"} << false;
    QTest::newRow("channel selected, then preview")
        << QStringList{"select 1 0", "preview"} << QStringList{"ClearAlarm", "Preview"} << false;
    QTest::newRow("selection in preview mode")
        << QStringList{"preview", "select 0 0"} << QStringList{"ClearAlarm", "Preview"} << false;
    QTest::newRow("back to edit mode") << QStringList{"preview", "edit"} << QStringList{"Back", "AddMap", "Preview"}
                                       << true;
    QTest::newRow("back to edit mode, selection not shown again")
        << QStringList{"select 1 1", "preview", "edit"} << QStringList{"Back", "AddMap", "Preview"} << true;
    QTest::newRow("preview report hides add-hot-region while in edit")
        << QStringList{"select 0 -1"} << QStringList{"Back", "Preview"} << true;
}

void tst_KTConfigEmapWidget::buttonsByModeAndSelection()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(bool, editMode);

    KTConfigEmapWidget view;
    view.resize(966, 705);
    view.show();
    view.openEmap(m_map, 966, 705);
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(' '));
        if (parts.first() == QLatin1String("select")) {
            // Emitted in the canvas's place, so no icon has to exist: "select 1 -1" is sent as
            // (true, -1).
            emit view.canvas()->showEditEmapObjectButton(parts.at(1) == QLatin1String("1"), parts.at(2).toInt());
        } else {
            // The button is checked while previewing. Testing its state before the click makes
            // sure that the click goes the way the step is called: unchecked before "preview",
            // checked before "edit".
            QCOMPARE(view.m_pBtnPreview->isChecked(), parts.first() != QLatin1String("preview"));
            QTest::mouseClick(view.m_pBtnPreview, Qt::LeftButton);
        }
    }
    QCOMPARE(shownButtons(view), shown);
    QCOMPARE(view.canvas()->m_bEditMode, editMode);
    QCOMPARE(view.m_pBtnPreview->isChecked(), !editMode);
    QCOMPARE(view.m_pBtnPreview->text(), LanguageTable::text(editMode ? 1202 : 1201));
}

void tst_KTConfigEmapWidget::backAsksFirstThenSaves()
{
    // Declared before the view, so it is still alive when the view that points to it is destroyed.
    QWidget previous;
    KTConfigEmapWidget view;
    view.m_pPrevWidget = &previous;
    view.openEmap(m_map, 966, 705);
    QCOMPARE(view.mapId(), m_map->ID);
    QStringList order;
    QWidget *askedFor = nullptr;
    connect(&view, &KTConfigEmapWidget::onBackReq, this, [&](QWidget *widget) {
        order << QStringLiteral("back");
        askedFor = widget;
    });
    // Both connections append to the same list, which is what makes the order of the two signals
    // testable.
    connect(&view, &KTConfigEmapWidget::saveData, this, [&]() { order << QStringLiteral("save"); });
    view.m_pBtnBack->click();
    QCOMPARE(order, (QStringList{"back", "save"}));
    QCOMPARE(askedFor, &previous);
}

void tst_KTConfigEmapWidget::requestsReachThePage()
{
    KTEmap *yard = m_fixture.addMap(QStringLiteral("Yard"));
    QVERIFY(yard != nullptr);
    KTConfigEmapWidget view;
    view.openEmap(m_map, 966, 705);
    QSignalSpy regions(&view, &KTConfigEmapWidget::openRegionReq);
    QSignalSpy presses(&view, &KTConfigEmapWidget::pressEmapObjSig);
    emit view.canvas()->onDbClickRegion(yard);
    // 0x100000065 is 2^32 + 101: an id cut to 32 bits on its way would arrive as 101 and fail the
    // comparison below.
    emit view.canvas()->pressEmaoObjectReq(0x100000065ull);
    QCOMPARE(regions.count(), 1);
    QCOMPARE(regions.first().at(0).value<KTEmap *>(), yard);
    QCOMPARE(regions.first().at(1).value<QWidget *>(), static_cast<QWidget *>(&view));
    QCOMPARE(presses.count(), 1);
    QCOMPARE(presses.first().first().toULongLong(), 0x100000065ull);
}

QTEST_MAIN(tst_KTConfigEmapWidget)
#include "tst_ktconfigemapwidget.moc"
