#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/visitors/repeatvisitorrecord.h"
#include "core/languagetable.h"
#include "widgets/dialogs/ktpopmenuwidget.h"

#include <QAction>
#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Every picture key of a record carries its own bytes, so a tile's picture
// tells which key the grid read.
QJsonObject fullRecord(int n)
{
    return QJsonObject{
        {QStringLiteral("UUId"), QStringLiteral("u%1").arg(n)},
        {QStringLiteral("Id"), 100 + n},
        {QStringLiteral("Name"), QStringLiteral("aXYz%1").arg(n)},
        {QStringLiteral("Chn"), 0},
        {QStringLiteral("StartTime"), 0},
        {QStringLiteral("Similarity"), 85},
        {QStringLiteral("FaceImage"), QString::fromLatin1(QByteArray("face").toBase64())},
        {QStringLiteral("ObjectImage"), QString::fromLatin1(QByteArray("object").toBase64())},
        {QStringLiteral("Image1"), QString::fromLatin1(QByteArray("added").toBase64())},
    };
}

QList<QJsonObject> records(int count)
{
    QList<QJsonObject> list;
    for (int n = 0; n < count; ++n)
        list.append(fullRecord(n));
    return list;
}


QString epochLine()
{
    return QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

using Fill = std::function<void(KTSearchPicWidget &, const QList<QJsonObject> &)>;

// The fills under their names; the repeat-visitor ones over visitors kept
// alive by the caller.
QMap<QString, Fill> fills(std::vector<std::unique_ptr<KTRepeatVisitorsObj>> *visitors)
{
    auto toVisitors = [visitors](const QList<QJsonObject> &list) {
        QList<KTRepeatVisitorsObj *> out;
        for (const QJsonObject &record : list) {
            auto visitor = std::make_unique<KTRepeatVisitorsObj>();
            visitor->isStranger = false;
            visitor->faceId = record.value(QStringLiteral("Id")).toInt();
            visitor->snapUuid = record.value(QStringLiteral("Id")).toInt();
            visitor->snapInfo = record;
            visitor->faceInfo = QJsonObject{{QStringLiteral("Name"), record.value(QStringLiteral("Name"))}};
            visitor->sightings = QJsonArray{1, 2, 3};
            out.append(visitor.get());
            visitors->push_back(std::move(visitor));
        }
        return out;
    };
    return {
        {QStringLiteral("snapshots"), [](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showSnapedFacePics(l); }},
        {QStringLiteral("snapshots by time"),
         [](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showSnapedFacePicsByTime(l); }},
        {QStringLiteral("objects"), [](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showObjectPics(l); }},
        {QStringLiteral("group faces"),
         [](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showGroupFacePics(l, {}); }},
        {QStringLiteral("added faces"),
         [](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showAddedFacePics(l, {}, false); }},
        {QStringLiteral("added faces with add tile"),
         [](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showAddedFacePics(l, {}, true); }},
        {QStringLiteral("repeat visitors"),
         [toVisitors](KTSearchPicWidget &g, const QList<QJsonObject> &l) { g.showRepeatVisitorPics(toVisitors(l), 0); }},
        {QStringLiteral("repeat visitor persons"),
         [toVisitors](KTSearchPicWidget &g, const QList<QJsonObject> &l) {
             g.showRepeatVisitorPersons(toVisitors(l), true);
         }},
    };
}

} // namespace

// The paged picture grid of the face pages: what each fill makes of a
// record, the signals around a fill, the page replaced by the next,
// selection, check marks and their records, and the quick compare menu.
class tst_KTSearchPicWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fillMakesTiles_data();
    void fillMakesTiles();
    void fillSignals_data();
    void fillSignals();
    void similarityFormat_data();
    void similarityFormat();
    void nextPageReplacesTiles();
    void recordsAreNotWrittenTo_data();
    void recordsAreNotWrittenTo();
    void checkedRecordsInDisplayOrder();
    void preCheckedTiles();
    void checkSignalsCarryRecord();
    void selectionAndKindSixSignals();
    void filterByName();
    void repeatVisitors();
    void quickCompareMenu_data();
    void quickCompareMenu();

private:
    std::vector<std::unique_ptr<KTRepeatVisitorsObj>> m_visitors;
};

void tst_KTSearchPicWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(633).isEmpty());
    QVERIFY(!LanguageTable::text(1009).isEmpty());
}

void tst_KTSearchPicWidget::cleanup()
{
    g_faceSnapEngine = 0;
    m_visitors.clear();
}

void tst_KTSearchPicWidget::fillMakesTiles_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("similarity");
    QTest::addColumn<QVariant>("id");
    const QString time = epochLine();
    const QString visits = LanguageTable::text(1859) + QStringLiteral(":3");
    QTest::newRow("snapshot") << "snapshots" << 0 << 1 << QByteArray("face") << time << "Ch1" << "85%"
                              << QVariant(QStringLiteral("u0"));
    QTest::newRow("snapshot, picker open") << "snapshots" << 1 << 2 << QByteArray("face") << time << "Ch1" << "85%"
                                           << QVariant(QStringLiteral("u0"));
    QTest::newRow("snapshot by time") << "snapshots by time" << 0 << 1 << QByteArray("face") << time << "Ch1" << ""
                                      << QVariant(QStringLiteral("u0"));
    QTest::newRow("object") << "objects" << 0 << 4 << QByteArray("object") << time << "CH1" << ""
                            << QVariant(QStringLiteral("u0"));
    QTest::newRow("group face") << "group faces" << 0 << 3 << QByteArray("added") << "aXYz0" << "" << ""
                                << QVariant();
    QTest::newRow("added face") << "added faces" << 0 << 1 << QByteArray("added") << "aXYz0" << "Ch1" << ""
                                << QVariant();
    QTest::newRow("added face, picker open") << "added faces" << 1 << 2 << QByteArray("added") << "aXYz0" << "Ch1"
                                             << "" << QVariant();
    QTest::newRow("repeat visitor: matched name") << "repeat visitors" << 0 << 1 << QByteArray("added") << "aXYz0"
                                                  << visits << "" << QVariant(QStringLiteral("u0"));
    QTest::newRow("repeat visitor person: tile id") << "repeat visitor persons" << 0 << 1 << QByteArray("added")
                                                    << "aXYz0" << visits << "" << QVariant(100);
}

void tst_KTSearchPicWidget::fillMakesTiles()
{
    QFETCH(QString, fill);
    QFETCH(int, engine);
    QFETCH(int, kind);
    QFETCH(QByteArray, picture);
    QFETCH(QString, title);
    QFETCH(QString, channel);
    QFETCH(QString, similarity);
    QFETCH(QVariant, id);

    g_faceSnapEngine = engine;
    KTSearchPicWidget grid;
    // Pages of every fill before, with their tiles checked, selected and
    // numbered: nothing of them may show through in the page under test.
    const QMap<QString, Fill> all = fills(&m_visitors);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        it.value()(grid, records(2));
        for (KTFaceImageWidget *earlier : grid.tiles()) {
            earlier->setChecked(true);
            earlier->setTileNumber(5);
        }
        QTest::mouseClick(grid.tiles().last(), Qt::LeftButton);
    }
    fills(&m_visitors).value(fill)(grid, {fullRecord(0)});
    QCOMPARE(grid.tiles().size(), 1);
    KTFaceImageWidget *tile = grid.tiles().first();
    QCOMPARE(tile->kind(), kind);
    QCOMPARE(tile->picture(), picture);
    QCOMPARE(tile->titleText(), title);
    QCOMPARE(tile->channelText(), channel);
    QCOMPARE(tile->similarityText(), similarity);
    QCOMPARE(tile->id(), id);
    QCOMPARE(tile->isChecked(), false);
    QCOMPARE(tile->isSelected(), false);
    QCOMPARE(tile->tileNumber(), 0);
    QCOMPARE(tile->property("hover").toBool(), false);
    QCOMPARE(tile->parentWidget(), &grid);
    QList<QJsonObject> checked;
    grid.getCheckedPicObjs(checked);
    QVERIFY(checked.isEmpty());
}

void tst_KTSearchPicWidget::fillSignals_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QStringList>("expected");
    const QStringList both{QStringLiteral("picSelReq(0)"), QStringLiteral("addPicFinish")};
    const QStringList finishOnly{QStringLiteral("addPicFinish")};
    QTest::newRow("snapshots") << "snapshots" << both;
    QTest::newRow("snapshots by time") << "snapshots by time" << both;
    QTest::newRow("objects") << "objects" << both;
    QTest::newRow("group faces") << "group faces" << finishOnly;
    QTest::newRow("added faces") << "added faces" << both;
    QTest::newRow("added faces with add tile") << "added faces with add tile" << finishOnly;
    QTest::newRow("repeat visitors") << "repeat visitors" << both;
    QTest::newRow("repeat visitor persons") << "repeat visitor persons" << both;
}

void tst_KTSearchPicWidget::fillSignals()
{
    QFETCH(QString, fill);
    QFETCH(QStringList, expected);

    for (int count : {0, 3}) {
        KTSearchPicWidget grid;
        QStringList seen;
        connect(&grid, &KTSearchPicWidget::picSelReq, [&](int state) { seen << QStringLiteral("picSelReq(%1)").arg(state); });
        connect(&grid, &KTSearchPicWidget::addPicFinish, [&] { seen << QStringLiteral("addPicFinish"); });
        fills(&m_visitors).value(fill)(grid, records(count));
        QCOMPARE(seen, expected);
        const int addTile = fill.endsWith(QLatin1String("add tile")) ? 1 : 0;
        QCOMPARE(grid.tiles().size(), count + addTile);
    }
}

void tst_KTSearchPicWidget::similarityFormat_data()
{
    QTest::addColumn<QJsonValue>("similarity");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << QJsonValue(85) << "85%";
    QTest::newRow("one decimal") << QJsonValue(85.5) << "85.5%";
    QTest::newRow("six significant digits") << QJsonValue(12.3456789) << "12.3457%";
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
}

void tst_KTSearchPicWidget::similarityFormat()
{
    QFETCH(QJsonValue, similarity);
    QFETCH(QString, shown);

    QJsonObject record{{QStringLiteral("UUId"), 1}};
    if (!similarity.isUndefined())
        record.insert(QStringLiteral("Similarity"), similarity);
    KTSearchPicWidget grid;
    grid.showSnapedFacePics({record});
    QCOMPARE(grid.tiles().first()->similarityText(), shown);
}

void tst_KTSearchPicWidget::nextPageReplacesTiles()
{
    KTSearchPicWidget grid;
    grid.resize(800, 600);
    grid.show();
    grid.showSnapedFacePics(records(30));
    QList<QPointer<KTFaceImageWidget>> firstPage;
    for (KTFaceImageWidget *tile : grid.tiles())
        firstPage.append(tile);
    firstPage.first()->setChecked(true);
    QTest::mouseClick(firstPage.at(1), Qt::LeftButton);
    grid.filterByName(QStringLiteral("no such time"));

    QList<QJsonObject> next;
    for (int n = 30; n < 42; ++n)
        next.append(fullRecord(n));
    QSignalSpy states(&grid, &KTSearchPicWidget::picSelReq);
    QSignalSpy clicks(&grid, &KTSearchPicWidget::picClickReq);
    grid.showSnapedFacePics(next);
    QCOMPARE(states.size(), 1);

    QCOMPARE(grid.tiles().size(), 12);
    for (int n = 0; n < 12; ++n) {
        KTFaceImageWidget *tile = grid.tiles().at(n);
        QCOMPARE(tile->id(), QVariant(QStringLiteral("u%1").arg(30 + n)));
        QVERIFY(!tile->isChecked());
        QVERIFY(!tile->isSelected());
        QVERIFY(tile->isVisible());
    }
    QVERIFY(grid.selectedTile() == nullptr);
    QList<QJsonObject> checked;
    grid.getCheckedPicObjs(checked);
    QVERIFY(checked.isEmpty());
    // The first page's tiles are gone, but for those the new page shows.
    QTRY_VERIFY(std::all_of(firstPage.cbegin(), firstPage.cend(), [&grid](const auto &tile) {
        return tile.isNull() || grid.tiles().contains(tile.data());
    }));

    // Each tile of the new page reports once, with its own id.
    states.clear();
    grid.tiles().at(0)->setChecked(true);
    QCOMPARE(states.size(), 1);
    QTest::mouseClick(grid.tiles().at(3), Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0), QVariant(QStringLiteral("u33")));

    // The tiles flow left to right and wrap into rows, in record order.
    QVERIFY(grid.tiles().at(0)->x() < grid.tiles().at(1)->x());
    QVERIFY(grid.tiles().at(11)->y() > grid.tiles().at(0)->y());
}

void tst_KTSearchPicWidget::recordsAreNotWrittenTo_data()
{
    QTest::addColumn<QString>("fill");
    for (const char *fill : {"snapshots", "snapshots by time", "objects", "group faces", "added faces",
                             "added faces with add tile", "repeat visitors", "repeat visitor persons"})
        QTest::newRow(fill) << QString::fromLatin1(fill);
}

void tst_KTSearchPicWidget::recordsAreNotWrittenTo()
{
    QFETCH(QString, fill);

    // A record with none of the keys the grid reads: nothing may be added to
    // it, since such records go back to devices.
    const QJsonObject bare{{QStringLiteral("Extra"), 1}};
    KTSearchPicWidget grid;
    QList<QJsonObject> emitted;
    connect(&grid, &KTSearchPicWidget::selPicObj, [&](int, const QJsonObject &obj) { emitted << obj; });
    fills(&m_visitors).value(fill)(grid, {bare, bare});
    KTFaceImageWidget *tile = grid.tiles().last();
    QCOMPARE(grid.recordOf(tile), bare);
    tile->setChecked(true);
    QList<QJsonObject> checked;
    grid.getCheckedPicObjs(checked);
    QCOMPARE(checked, QList<QJsonObject>{bare});

    QJsonObject withFlag = bare;
    withFlag.insert(QStringLiteral("bFaceImage"), false);
    QCOMPARE(emitted, QList<QJsonObject>{withFlag});
}

void tst_KTSearchPicWidget::checkedRecordsInDisplayOrder()
{
    KTSearchPicWidget grid;
    // Pages filled one after another leave the tiles' addresses in no
    // particular order.
    for (int page = 0; page < 4; ++page) {
        grid.showSnapedFacePics(records(30));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QList<KTFaceImageWidget *> tiles = grid.tiles();
    for (int n = tiles.size() - 1; n >= 0; n -= 3)
        tiles.at(n)->setChecked(true);
    QList<QJsonObject> expected;
    for (int n = 0; n < tiles.size(); ++n) {
        if ((tiles.size() - 1 - n) % 3 == 0)
            expected.append(fullRecord(n));
    }
    QList<QJsonObject> checked{QJsonObject{{QStringLiteral("kept"), true}}};
    grid.getCheckedPicObjs(checked);
    QCOMPARE(checked.takeFirst(), QJsonObject({{QStringLiteral("kept"), true}}));
    QCOMPARE(checked, expected);
}

void tst_KTSearchPicWidget::preCheckedTiles()
{
    KTSearchPicWidget grid;
    QSignalSpy checks(&grid, &KTSearchPicWidget::picSelReq);
    grid.showGroupFacePics(records(4), {QJsonObject{{QStringLiteral("Id"), 101}}, fullRecord(3)});
    QList<bool> states;
    for (KTFaceImageWidget *tile : grid.tiles())
        states << tile->isChecked();
    QCOMPARE(states, (QList<bool>{false, true, false, true}));

    grid.showAddedFacePics(records(4), {100, 102}, false);
    states.clear();
    for (KTFaceImageWidget *tile : grid.tiles())
        states << tile->isChecked();
    QCOMPARE(states, (QList<bool>{true, false, true, false}));

    // With the add tile the ids are not used.
    grid.showAddedFacePics(records(2), {100, 101}, true);
    QList<QJsonObject> checked;
    grid.getCheckedPicObjs(checked);
    QVERIFY(checked.isEmpty());
    QCOMPARE(grid.tiles().first()->isCheckBoxShown(), false);
}

void tst_KTSearchPicWidget::checkSignalsCarryRecord()
{
    KTSearchPicWidget grid;
    QList<QJsonObject> list = records(3);
    list[1].remove(QStringLiteral("FaceImage"));
    grid.showSnapedFacePics(list);
    grid.tiles().at(2)->setChecked(true);

    QSignalSpy states(&grid, &KTSearchPicWidget::picSelReq);
    QSignalSpy objects(&grid, &KTSearchPicWidget::selPicObj);
    grid.setAllChecked(true);
    QCOMPARE(states.size(), 2);
    QCOMPARE(states.at(0).at(0).toInt(), 2);
    QCOMPARE(objects.size(), 2);
    QJsonObject first = list.at(0);
    first.insert(QStringLiteral("bFaceImage"), true);
    QJsonObject second = list.at(1);
    second.insert(QStringLiteral("bFaceImage"), false);
    QCOMPARE(objects.at(0).at(1).value<QJsonObject>(), first);
    QCOMPARE(objects.at(1).at(1).value<QJsonObject>(), second);

    grid.toggleCheckById(QStringLiteral("u1"));
    QCOMPARE(grid.tiles().at(1)->isChecked(), false);
    QCOMPARE(states.last().at(0).toInt(), 0);

    grid.setAllChecked(false);
    grid.checkByRecord(list.at(2));
    QList<QJsonObject> checked;
    grid.getCheckedPicObjs(checked);
    QCOMPARE(checked, QList<QJsonObject>{list.at(2)});

    // Called directly, not through a tile's signal: nothing.
    objects.clear();
    grid.selPicStatus(2);
    QCOMPARE(objects.size(), 0);
}

void tst_KTSearchPicWidget::selectionAndKindSixSignals()
{
    KTSearchPicWidget grid;
    grid.showSnapedFacePics(records(3));
    auto selected = [&grid] {
        QList<int> rows;
        for (int n = 0; n < grid.tiles().size(); ++n) {
            if (grid.tiles().at(n)->isSelected())
                rows << n;
        }
        return rows;
    };
    QSignalSpy infos(&grid, &KTSearchPicWidget::showinfo);
    QTest::mouseClick(grid.tiles().at(0), Qt::LeftButton);
    QCOMPARE(selected(), QList<int>{0});
    QTest::mouseClick(grid.tiles().at(2), Qt::LeftButton);
    QCOMPARE(selected(), QList<int>{2});
    QTest::mouseClick(grid.tiles().at(2), Qt::LeftButton);
    QCOMPARE(selected(), QList<int>{2});
    QCOMPARE(grid.tiles().at(2)->isChecked(), false);
    QCOMPARE(infos.size(), 0);

    grid.showAddedFacePics(records(2), {}, true);
    QCOMPARE(selected(), QList<int>{});
    QTest::mouseClick(grid.tiles().at(0), Qt::LeftButton);
    QCOMPARE(infos.size(), 1);
    QCOMPARE(infos.at(0).at(0).value<QJsonObject>(), QJsonObject());
    QTest::mouseClick(grid.tiles().at(1), Qt::LeftButton);
    QTest::mouseClick(grid.tiles().at(1), Qt::LeftButton);
    QCOMPARE(selected(), QList<int>{1});
    QCOMPARE(infos.size(), 3);
    QCOMPARE(infos.at(2).at(0).value<QJsonObject>(), fullRecord(0));

    QSignalSpy deletes(&grid, &KTSearchPicWidget::DeleteFaceInfoSig);
    QSignalSpy moves(&grid, &KTSearchPicWidget::MoveToFaceInfoSig);
    QSignalSpy edits(&grid, &KTSearchPicWidget::ChangeFaceInfoSig);
    // The menu's entries by their data: 0 edit, 1 move, 2 delete.
    QMap<int, QAction *> entries;
    for (QAction *entry : grid.tiles().at(2)->menu()->actions())
        entries.insert(entry->data().toInt(), entry);
    QCOMPARE(entries.keys(), (QList<int>{0, 1, 2}));
    entries.value(2)->trigger();
    QCOMPARE(selected(), QList<int>{2});
    entries.value(1)->trigger();
    entries.value(0)->trigger();
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(deletes.at(0).at(0).value<QJsonObject>(), fullRecord(1));
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves.at(0).at(0).value<QJsonObject>(), fullRecord(1));
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits.at(0).at(0).value<QJsonObject>(), fullRecord(1));
}

void tst_KTSearchPicWidget::filterByName()
{
    KTSearchPicWidget grid;
    grid.resize(400, 600);
    QList<QJsonObject> list;
    for (const char *name : {"aXYz", "abc", "a very long name that the title line cannot hold, ending xy"})
        list.append(QJsonObject{{QStringLiteral("Name"), QLatin1String(name)}});
    grid.showGroupFacePics(list, {});
    grid.show();
    QVERIFY(grid.tiles().at(2)->isTitleElided());
    auto shown = [&grid] {
        QList<bool> visible;
        for (KTFaceImageWidget *tile : grid.tiles())
            visible << tile->isVisible();
        return visible;
    };
    grid.filterByName(QStringLiteral("xy"));
    QCOMPARE(shown(), (QList<bool>{true, false, true}));
    grid.filterByName(QString());
    QCOMPARE(shown(), (QList<bool>{true, true, true}));
}

void tst_KTSearchPicWidget::repeatVisitors()
{
    auto visitor = [this](qint64 personId, bool notEnrolled, int sightings, const QJsonObject &snapshot,
                          const QString &name) {
        auto record = std::make_unique<KTRepeatVisitorsObj>();
        record->faceId = personId;
        record->isStranger = notEnrolled;
        record->snapUuid = QStringLiteral("t%1").arg(m_visitors.size());
        record->snapInfo = snapshot;
        if (!name.isEmpty())
            record->faceInfo = QJsonObject{{QStringLiteral("Name"), name}};
        for (int n = 0; n < sightings; ++n)
            record->sightings.append(n);
        m_visitors.push_back(std::move(record));
        return m_visitors.back().get();
    };
    const QJsonObject faceOnly{{QStringLiteral("UUId"), QStringLiteral("s")},
                               {QStringLiteral("FaceImage"), QString::fromLatin1(QByteArray("face").toBase64())}};
    const QList<KTRepeatVisitorsObj *> list{
        visitor(-1, true, 2, fullRecord(0), QString()), visitor(-1, true, 3, faceOnly, QString()),
        visitor(7, false, 4, fullRecord(2), QStringLiteral("Ann")), visitor(8, false, 5, fullRecord(3), QString())};

    KTSearchPicWidget grid;
    grid.showRepeatVisitorPics(list, 3);
    QCOMPARE(grid.tiles().size(), 3);
    QCOMPARE(grid.tiles().at(0)->titleText(), LanguageTable::text(1009));
    QCOMPARE(grid.tiles().at(0)->picture(), QByteArray("face"));
    QCOMPARE(grid.tiles().at(1)->titleText(), QStringLiteral("Ann"));
    QCOMPARE(grid.tiles().at(2)->titleText(), QString());
    QCOMPARE(grid.isKnownPerson(QStringLiteral("s")), false);
    QCOMPARE(grid.isKnownPerson(QStringLiteral("u2")), true);

    QSignalSpy infoPages(&grid, &KTSearchPicWidget::OpenInfoPage);
    QSignalSpy doubleClicks(&grid, &KTSearchPicWidget::picDoubleClickReq);
    grid.tiles().at(1)->OnInfoClick();
    QTest::mouseDClick(grid.tiles().at(1), Qt::LeftButton);
    QCOMPARE(infoPages.value(0).value(0), QVariant(QStringLiteral("u2")));
    QCOMPARE(doubleClicks.value(0).value(0), QVariant(QStringLiteral("u2")));

    grid.showRepeatVisitorPersons(list, false);
    QCOMPARE(grid.tiles().size(), 4);
    QCOMPARE(grid.tiles().at(2)->titleText(), QString());
    QCOMPARE(grid.tiles().at(3)->id(), QVariant(QStringLiteral("t3")));
    grid.showRepeatVisitorPersons(list, true);
    QCOMPARE(grid.tiles().at(0)->titleText(), LanguageTable::text(1009));
    QCOMPARE(grid.tiles().at(2)->titleText(), QStringLiteral("Ann"));
    QCOMPARE(grid.isKnownPerson(QStringLiteral("t0")), false);
    QCOMPARE(grid.isKnownPerson(QStringLiteral("t2")), true);

    grid.showSnapedFacePics({});
    QCOMPARE(grid.isKnownPerson(QStringLiteral("t0")), true);
}

void tst_KTSearchPicWidget::quickCompareMenu_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("opens");
    QTest::newRow("snapshot, kind 1") << "snapshots" << 0 << true;
    QTest::newRow("snapshot, kind 2") << "snapshots" << 1 << true;
    QTest::newRow("object, kind 4") << "objects" << 0 << false;
    QTest::newRow("group face, kind 3") << "group faces" << 0 << false;
    QTest::newRow("added face, kind 6") << "added faces with add tile" << 0 << false;
}

void tst_KTSearchPicWidget::quickCompareMenu()
{
    QFETCH(QString, fill);
    QFETCH(int, engine);
    QFETCH(bool, opens);

    g_faceSnapEngine = engine;
    KTSearchPicWidget grid;
    grid.resize(800, 600);
    fills(&m_visitors).value(fill)(grid, records(3));
    grid.show();
    ktPopMenuWidget *menu = grid.quickCompareMenu();
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), LanguageTable::text(633));

    KTFaceImageWidget *tile = grid.tiles().last();
    // A left click and a right press alone open nothing.
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::mousePress(tile, Qt::RightButton);
    QVERIFY(!menu->isVisible());
    // Released over the picture inside the tile.
    QTest::mouseRelease(tile, Qt::RightButton, {}, tile->pictureRect().center());
    QCOMPARE(menu->isVisible(), opens);
    if (!opens)
        return;
    QSignalSpy compares(&grid, &KTSearchPicWidget::quickCompareReq);
    menu->actions().first()->trigger();
    menu->hide();
    QCOMPARE(compares.size(), 1);
    QCOMPARE(compares.at(0).at(0), QVariant(QStringLiteral("u2")));
}

QTEST_MAIN(tst_KTSearchPicWidget)
#include "tst_ktsearchpicwidget.moc"
