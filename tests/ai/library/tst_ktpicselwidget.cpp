#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/library/ktpicselwidget.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

QByteArray jpeg(int n)
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(n * 20 % 256, 90, 140));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QString base64(int n)
{
    return QString::fromLatin1(jpeg(n).toBase64());
}

// A face record as the face pages hand it over: enrolled faces with "Id",
// snapshots with "SnapId" and their picture in "Image1" or "FaceImage".
QJsonObject face(int id, const QString &name = QString())
{
    QJsonObject record{{"Id", id}, {"Image1", base64(id)}};
    if (!name.isEmpty())
        record.insert("Name", name);
    return record;
}

QJsonObject snapshot(int snapId, bool faceImage = false)
{
    QJsonObject record{{"SnapId", snapId}, {"bFaceImage", faceImage}};
    record.insert(faceImage ? "FaceImage" : "Image1", base64(snapId));
    return record;
}

QStringList tileTitles(const ktPicSelwidget &strip)
{
    QStringList texts;
    for (KTFaceImageWidget *tile : strip.faceTiles())
        texts.append(tile->titleText());
    return texts;
}

QVector<bool> checks(const ktPicSelwidget &strip)
{
    QVector<bool> states;
    for (KTFaceImageWidget *tile : strip.faceTiles())
        states.append(tile->isChecked());
    return states;
}

QList<int> selectedRows(const ktPicSelwidget &strip)
{
    QList<int> rows;
    const QList<KTFaceImageWidget *> tiles = strip.faceTiles();
    for (int row = 0; row < tiles.size(); ++row) {
        if (tiles.at(row)->isSelected())
            rows.append(row);
    }
    return rows;
}

QList<QJsonObject> checkedRecords(const ktPicSelwidget &strip)
{
    QList<QJsonObject> out{QJsonObject{{"stale", true}}};
    strip.getCheckedPicObjs(out);
    return out;
}

} // namespace

// The face picture strip: head pictures, selectable and added pictures,
// removal, the checked records handed back, and paging with highlighting.
class tst_KtPicSelwidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { g_faceSnapEngine = 0; }

    void headPictures_data();
    void headPictures();
    void selectableHeadPictures();
    void addedPicturesAndRemoval();
    void checkedRecordsInDisplayOrder();
    void toggleById();
    void paging_data();
    void paging();
    void pagingDisabled();
};

void tst_KtPicSelwidget::headPictures_data()
{
    QTest::addColumn<QList<QJsonObject>>("records");
    QTest::addColumn<int>("pickerOpen");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("kind");

    QTest::newRow("without names") << QList<QJsonObject>{face(3), face(8), face(5)} << 0
                                   << QStringList{"1", "2", "3"} << 1;
    QTest::newRow("names joined to numbers") << QList<QJsonObject>{face(3, "Anna"), face(8, "Ben")} << 0
                                             << QStringList{"1Anna", "2Ben"} << 1;
    QTest::newRow("null name reads as none")
        << QList<QJsonObject>{QJsonObject{{"Id", 2}, {"Name", QJsonValue()}, {"Image1", base64(2)}}} << 0
        << QStringList{"1"} << 1;
    QTest::newRow("picker open: picker tiles") << QList<QJsonObject>{face(3), face(4)} << 1
                                               << QStringList{"1", "2"} << 2;
}

void tst_KtPicSelwidget::headPictures()
{
    QFETCH(QList<QJsonObject>, records);
    QFETCH(int, pickerOpen);
    QFETCH(QStringList, titles);
    QFETCH(int, kind);
    g_faceSnapEngine = pickerOpen;
    ktPicSelwidget strip;
    strip.setHeadPics({face(90), face(91), face(92), face(93)});
    strip.setHeadPics(records);

    QCOMPARE(tileTitles(strip), titles);
    QCOMPARE(checks(strip), QVector<bool>(records.size(), true));
    const QList<KTFaceImageWidget *> tiles = strip.faceTiles();
    for (int i = 0; i < tiles.size(); ++i) {
        QCOMPARE(tiles.at(i)->kind(), kind);
        QCOMPARE(tiles.at(i)->tileNumber(), i + 1);
        QCOMPARE(tiles.at(i)->id().toInt(), records.at(i).value("Id").toInt());
        QCOMPARE(tiles.at(i)->picture(), jpeg(records.at(i).value("Id").toInt()));
    }
    QCOMPARE(strip.list()->count(), records.size());

    // A left press on a head tile names its record.
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QSignalSpy clicked(&strip, &ktPicSelwidget::HeadPicClickReq);
    QTest::mouseClick(tiles.last(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), records.last().value("Id").toInt());
}

void tst_KtPicSelwidget::selectableHeadPictures()
{
    ktPicSelwidget strip;
    QJsonObject faceImageOnly{{"Id", 6}, {"FaceImage", base64(6)}};
    strip.setSelectableHeadPics({});
    QCOMPARE(strip.faceTiles().size(), 0);

    strip.setSelectableHeadPics({face(1), faceImageOnly, face(3)});
    strip.setSelectableHeadPics({faceImageOnly});
    strip.setSelectableHeadPics({face(4, "Dora")});
    QCOMPARE(tileTitles(strip), (QStringList{"1", "2Dora"}));
    QCOMPARE(strip.faceTiles().first()->picture(), jpeg(6));

    QSignalSpy selected(&strip, &ktPicSelwidget::HeadPicSelReq);
    strip.faceTiles().at(1)->setChecked(false);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().at(0).toInt(), int(Qt::Unchecked));
}

void tst_KtPicSelwidget::addedPicturesAndRemoval()
{
    ktPicSelwidget strip;
    QSignalSpy current(&strip, &ktPicSelwidget::CurPicSel);
    strip.addPicObjs({snapshot(1), snapshot(2, true), snapshot(3)}, false);
    strip.addPicObjs({snapshot(2, true)}, false);
    QCOMPARE(tileTitles(strip), (QStringList{"1", "2", "3"}));
    QCOMPARE(strip.faceTiles().at(1)->picture(), jpeg(2));
    QCOMPARE(strip.faceTiles().first()->kind(), 0);

    // Removed tile 2 of 3: the rest keep their titles and the next tile is
    // numbered from the row count again.
    strip.selPic(false);
    strip.faceTiles().at(1)->setChecked(true);
    strip.delSelPic();
    QCOMPARE(tileTitles(strip), (QStringList{"1", "3"}));
    strip.addPicObjs({snapshot(4)}, false);
    QCOMPARE(tileTitles(strip), (QStringList{"1", "3", "3"}));
    QCOMPARE(current.count(), 0);

    strip.removeSnapedPicObj(QJsonObject{{"SnapId", 3}});
    QCOMPARE(tileTitles(strip), (QStringList{"1", "3"}));
    strip.removeSnapedPicObj(QJsonObject{{"SnapId", 77}});
    strip.removeSnapedPicObj(QJsonObject{{"Id", 1}, {"SnapId", 1}});
    QCOMPARE(tileTitles(strip), (QStringList{"1", "3"}));

    strip.setHeadPics({face(5), face(6)});
    strip.removeSnapedPicObj(QJsonObject{{"Id", 6}});
    strip.removeSnapedPicObj(QJsonObject{{"Id", QJsonValue()}, {"SnapId", 5}});
    QCOMPARE(tileTitles(strip), QStringList{"1"});

    // Replacing: the new tiles' boxes report to the owner.
    strip.addPicObjs({snapshot(8), snapshot(9)}, true);
    QCOMPARE(tileTitles(strip), (QStringList{"1", "2"}));
    strip.faceTiles().at(1)->setChecked(false);
    QCOMPARE(current.count(), 1);
}

void tst_KtPicSelwidget::checkedRecordsInDisplayOrder()
{
    ktPicSelwidget strip;
    QCOMPARE(checkedRecords(strip), QList<QJsonObject>{});

    const QList<QJsonObject> first{snapshot(10), snapshot(11), snapshot(12), snapshot(13)};
    strip.addPicObjs(first, false);
    strip.faceTiles().at(1)->setChecked(true);
    strip.faceTiles().at(0)->setChecked(false);
    strip.faceTiles().at(2)->setChecked(false);
    strip.faceTiles().at(3)->setChecked(false);
    strip.delSelPic();
    strip.selPic(true);
    // Tiles now read 1, 3, 4 and the new ones 4 and 5: number 4 twice.
    strip.addPicObjs({snapshot(14), snapshot(15)}, false);
    QCOMPARE(tileTitles(strip), (QStringList{"1", "3", "4", "4", "5"}));

    QCOMPARE(checkedRecords(strip),
             (QList<QJsonObject>{snapshot(10), snapshot(12), snapshot(13), snapshot(14), snapshot(15)}));
    strip.faceTiles().at(2)->setChecked(false);
    QCOMPARE(checkedRecords(strip),
             (QList<QJsonObject>{snapshot(10), snapshot(12), snapshot(14), snapshot(15)}));
    strip.selPic(false);
    QCOMPARE(checkedRecords(strip), QList<QJsonObject>{});
}

void tst_KtPicSelwidget::toggleById()
{
    ktPicSelwidget strip;
    strip.setHeadPics({face(21), face(22)});
    QSignalSpy selected(&strip, &ktPicSelwidget::HeadPicSelReq);

    strip.addPicObjs({snapshot(23)}, false);
    strip.toggleCheckById(QVariant(99));
    strip.toggleCheckById(QVariant());
    QCOMPARE(checks(strip), (QVector<bool>{true, true, true}));
    QCOMPARE(selected.count(), 0);

    strip.toggleCheckById(QVariant(22));
    QCOMPARE(checks(strip), (QVector<bool>{true, false, true}));
    strip.toggleCheckById(QVariant(22));
    QCOMPARE(checks(strip), (QVector<bool>{true, true, true}));
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.last().at(0).toInt(), 0);
}

void tst_KtPicSelwidget::paging_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("row");

    // "<" is the left button, ">" the right one, on a strip of three tiles.
    QTest::newRow("left after filling does nothing") << "<" << -1;
    QTest::newRow("right after filling takes the first") << ">" << 0;
    QTest::newRow("right to the last") << ">>>" << 2;
    QTest::newRow("right stops at the last") << ">>>>>" << 2;
    QTest::newRow("left steps back") << ">>><" << 1;
    QTest::newRow("left stops at the first") << ">><<<" << 0;
}

void tst_KtPicSelwidget::paging()
{
    ktPicSelwidget strip;
    strip.setHeadPics({face(1), face(2), face(3)});
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    QFETCH(QString, clicks);
    for (QChar click : clicks)
        QTest::mouseClick(click == '<' ? strip.forwardButton() : strip.backwardButton(), Qt::LeftButton);

    QFETCH(int, row);
    QCOMPARE(strip.list()->currentRow(), row);
    QCOMPARE(selectedRows(strip), row < 0 ? QList<int>{} : QList<int>{row});
}

void tst_KtPicSelwidget::pagingDisabled()
{
    ktPicSelwidget strip;
    strip.setHeadPics({face(1), face(2)});
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));

    strip.setPagingDisabled(true);
    QVERIFY(!strip.forwardButton()->isEnabled());
    QVERIFY(!strip.backwardButton()->isEnabled());
    // Disabling the focused button hands the focus on, which may make a row
    // current: what counts is that the disabled buttons move nothing.
    const int before = strip.list()->currentRow();
    QTest::mouseClick(strip.backwardButton(), Qt::LeftButton);
    QCOMPARE(strip.list()->currentRow(), before);

    strip.setPagingDisabled(false);
    QTest::mouseClick(strip.backwardButton(), Qt::LeftButton);
    QCOMPARE(strip.list()->currentRow(), before + 1);
    QCOMPARE(selectedRows(strip), QList<int>{before + 1});
}

QTEST_MAIN(tst_KtPicSelwidget)
#include "tst_ktpicselwidget.moc"
