#include "ai/faces/ktattendancefaceimagewidget.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/ktpopmenuwidget.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace ComparePicTest {
Model_MsgHelper *g_notices = nullptr;
} // namespace ComparePicTest

// The notice service as the locator hands it out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return ComparePicTest::g_notices;
}

namespace ComparePicTest {

QString base64Picture(const QColor &colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QJsonObject record(int n, bool selected = false)
{
    QJsonObject picture;
    picture.insert(QStringLiteral("FaceImage"), base64Picture(QColor(n % 256, 80, 160)));
    picture.insert(QStringLiteral("UIid"), n);
    picture.insert(QStringLiteral("bSelOnUi"), selected);
    return picture;
}

QList<QJsonObject> records(int from, int count)
{
    QList<QJsonObject> list;
    for (int n = from; n < from + count; ++n)
        list.append(record(n));
    return list;
}

QList<int> uiIds(const QList<QJsonObject> &list)
{
    QList<int> ids;
    for (const QJsonObject &picture : list)
        ids.append(picture.value(QStringLiteral("UIid")).toInt());
    return ids;
}

QStringList titles(const KTComparePicWidget &strip)
{
    QStringList texts;
    for (ktAttendanceFaceImageWidget *tile : strip.tiles())
        texts.append(tile->timeText());
    return texts;
}

QString noticeText()
{
    if (g_notices->popupWindow() == nullptr)
        return QString();
    return g_notices->popupWindow()->textLabel()->text();
}

} // namespace ComparePicTest

using namespace ComparePicTest;

// The compare strip of the face search page and the extra pictures of the
// face detail dialog: its 200-picture limit, which key a record's picture
// comes from, the records it hands out (in display order, never with keys it
// added), checking, taking and renumbering, selection and the upload menu.
class tst_KTComparePicWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void keepsAtMostTwoHundred_data();
    void keepsAtMostTwoHundred();
    void pictureKey_data();
    void pictureKey();
    void handsOutRecordsAsGiven();
    void checkingReportsCopies();
    void takeCheckedKeepsDisplayOrder();
    void clearFirstReplacesTiles();
    void tileKindAndUploadLook_data();
    void tileKindAndUploadLook();
    void clickSelectsOneTile();
    void uploadMenu();
};

void tst_KTComparePicWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1419).isEmpty());
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    g_notices = new Model_MsgHelper;
    // Notices stay up while a row looks at them.
    g_notices->setShowTimes(600000, 600000);
}

void tst_KTComparePicWidget::cleanupTestCase()
{
    delete g_notices;
    g_notices = nullptr;
}

void tst_KTComparePicWidget::init()
{
    if (g_notices->popupWindow() != nullptr)
        g_notices->popupWindow()->textLabel()->clear();
}

void tst_KTComparePicWidget::keepsAtMostTwoHundred_data()
{
    QTest::addColumn<int>("already");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("limitReached");
    QTest::newRow("205 into an empty strip") << 0 << 205 << 200 << true;
    QTest::newRow("exactly 200") << 0 << 200 << 200 << false;
    QTest::newRow("one more into a full strip") << 200 << 1 << 200 << true;
    QTest::newRow("3 onto 198") << 198 << 3 << 200 << true;
    QTest::newRow("well below") << 10 << 5 << 15 << false;
}

void tst_KTComparePicWidget::keepsAtMostTwoHundred()
{
    QFETCH(int, already);
    QFETCH(int, added);
    QFETCH(int, kept);
    QFETCH(bool, limitReached);

    KTComparePicWidget strip;
    strip.addPics(records(0, already), false);
    QSignalSpy finished(&strip, &KTComparePicWidget::addPicFinish);
    QSignalSpy selected(&strip, &KTComparePicWidget::picSelReq);
    strip.addPics(records(already, added), false);

    QCOMPARE(strip.tiles().size(), kept);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(selected.count(), limitReached ? 0 : 1);
    QCOMPARE(noticeText(), limitReached ? LanguageTable::text(1419) : QString());
    QStringList numbers;
    for (int n = 1; n <= kept; ++n)
        numbers.append(QString::number(n));
    QCOMPARE(titles(strip), numbers);
    QList<QJsonObject> out;
    strip.getPicObjs(out, false);
    QCOMPARE(out.size(), kept);
    QCOMPARE(out.last().value(QStringLiteral("UIid")).toInt(), kept - 1);
}

void tst_KTComparePicWidget::pictureKey_data()
{
    QTest::addColumn<QJsonObject>("picture");
    QTest::addColumn<QString>("key");
    const QString data = base64Picture(Qt::red);
    const QJsonValue null(QJsonValue::Null);
    QTest::newRow("FaceImage") << QJsonObject{{"FaceImage", data}} << "FaceImage";
    QTest::newRow("FaceImage over Image1") << QJsonObject{{"FaceImage", data}, {"Image1", data}} << "FaceImage";
    QTest::newRow("only Image1") << QJsonObject{{"Image1", data}} << "Image1";
    QTest::newRow("only Image") << QJsonObject{{"Image", data}} << "Image";
    QTest::newRow("null FaceImage, Image1") << QJsonObject{{"FaceImage", null}, {"Image1", data}} << "Image1";
    QTest::newRow("Image1 null, Image") << QJsonObject{{"Image1", null}, {"Image", data}} << "Image";
    QTest::newRow("Image and Image1 both") << QJsonObject{{"Image", data}, {"Image1", data}} << "FaceImage";
    QTest::newRow("no picture") << QJsonObject{{"Name", "x"}} << "Image";
}

void tst_KTComparePicWidget::pictureKey()
{
    QFETCH(QJsonObject, picture);
    QFETCH(QString, key);

    QCOMPARE(KTComparePicWidget::pictureKey(picture), key);
    KTComparePicWidget strip;
    strip.addPics({picture}, false);
    QCOMPARE(strip.tiles().size(), 1);
    const QByteArray expected = QByteArray::fromBase64(picture.value(key).toString().toLatin1());
    QCOMPARE(strip.tiles().first()->picture(), expected);
}

void tst_KTComparePicWidget::handsOutRecordsAsGiven()
{
    // Records without "bUpload", "bSelOnUi", "Image" or "Image1": none of
    // those keys may appear in what the strip hands back to the pages (and so
    // to the devices).
    const QList<QJsonObject> given{QJsonObject{{"Image1", base64Picture(Qt::blue)}, {"UIid", 1}},
                                   QJsonObject{{"Image", base64Picture(Qt::green)}, {"UIid", 2}},
                                   QJsonObject{{"UIid", 3}}};
    KTComparePicWidget strip;
    QSignalSpy changed(&strip, &KTComparePicWidget::updataCurPicStatus);
    strip.addPics(given, false);
    QList<QJsonObject> all;
    strip.getPicObjs(all, false);
    QCOMPARE(all, given);

    strip.tiles().at(1)->setChecked(true);
    QCOMPARE(changed.count(), 1);
    QJsonObject expected = given.at(1);
    expected.insert(QStringLiteral("bSelOnUi"), true);
    QCOMPARE(changed.first().first().value<QJsonObject>(), expected);

    QList<QJsonObject> taken;
    strip.takeCheckedPics(taken);
    QCOMPARE(taken, QList<QJsonObject>{given.at(1)});
    QList<QJsonObject> rest;
    strip.getPicObjs(rest, false);
    QCOMPARE(rest, (QList<QJsonObject>{given.at(0), given.at(2)}));
}

void tst_KTComparePicWidget::checkingReportsCopies()
{
    KTComparePicWidget strip;
    strip.addPics({record(1), record(2, true), record(3)}, false);
    QVERIFY(!strip.tiles().at(0)->isChecked());
    QVERIFY(strip.tiles().at(1)->isChecked());

    QSignalSpy selected(&strip, &KTComparePicWidget::picSelReq);
    QSignalSpy changed(&strip, &KTComparePicWidget::updataCurPicStatus);
    QTest::mouseClick(strip.tiles().at(0), Qt::LeftButton, {}, QPoint(30, 50));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), 2);
    QCOMPARE(changed.count(), 1);
    const QJsonObject copy = changed.first().first().value<QJsonObject>();
    QCOMPARE(copy.value(QStringLiteral("UIid")).toInt(), 1);
    QCOMPARE(copy.value(QStringLiteral("bSelOnUi")).toBool(), true);

    // The strip's own record keeps its old "bSelOnUi"; the owner updates its list.
    QList<QJsonObject> checked;
    strip.getPicObjs(checked, true);
    QCOMPARE(uiIds(checked), (QList<int>{1, 2}));
    QCOMPARE(checked.first().value(QStringLiteral("bSelOnUi")).toBool(), false);

    strip.setAllChecked(false);
    checked.clear();
    strip.getPicObjs(checked, true);
    QVERIFY(checked.isEmpty());
    QCOMPARE(changed.last().first().value<QJsonObject>().value(QStringLiteral("bSelOnUi")).toBool(), false);
    strip.setAllChecked(true);
    strip.getPicObjs(checked, true);
    QCOMPARE(uiIds(checked), (QList<int>{1, 2, 3}));
}

void tst_KTComparePicWidget::takeCheckedKeepsDisplayOrder()
{
    KTComparePicWidget strip;
    strip.addPics(records(10, 6), false);
    // Checked out of order: taken in the order they show.
    for (int index : {4, 0, 2})
        strip.tiles().at(index)->setChecked(true);
    QList<QJsonObject> taken{record(99)};
    strip.takeCheckedPics(taken);
    QCOMPARE(uiIds(taken), (QList<int>{99, 10, 12, 14}));
    QCOMPARE(strip.tiles().size(), 3);
    QCOMPARE(titles(strip), (QStringList{"2", "4", "6"}));
    strip.renumberPics();
    QCOMPARE(titles(strip), (QStringList{"1", "2", "3"}));
    QList<QJsonObject> rest;
    strip.getPicObjs(rest, false);
    QCOMPARE(uiIds(rest), (QList<int>{11, 13, 15}));

    // New pictures continue from the number of tiles.
    strip.addPics({record(20)}, false);
    QCOMPARE(titles(strip), (QStringList{"1", "2", "3", "4"}));
}

void tst_KTComparePicWidget::clearFirstReplacesTiles()
{
    KTComparePicWidget strip;
    strip.addPics(records(0, 4), false);
    QPointer<ktAttendanceFaceImageWidget> old = strip.tiles().first();
    strip.addPics(records(50, 2), true);
    QVERIFY(old.isNull());
    QList<QJsonObject> all;
    strip.getPicObjs(all, false);
    QCOMPARE(uiIds(all), (QList<int>{50, 51}));
    QCOMPARE(titles(strip), (QStringList{"1", "2"}));
    strip.addPics({}, true);
    QVERIFY(strip.tiles().isEmpty());
}

void tst_KTComparePicWidget::tileKindAndUploadLook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonValue>("bUpload");
    QTest::addColumn<bool>("uploadLook");
    QTest::addColumn<bool>("checkBox");
    const QJsonValue absent(QJsonValue::Undefined);
    QTest::newRow("kind 0 not on the device") << 0 << QJsonValue(false) << false << true;
    QTest::newRow("kind 0 on the device") << 0 << QJsonValue(true) << true << true;
    QTest::newRow("kind 0 without bUpload") << 0 << absent << true << true;
    QTest::newRow("kind 5 not on the device keeps its look") << 5 << QJsonValue(false) << true << false;
}

void tst_KTComparePicWidget::tileKindAndUploadLook()
{
    QFETCH(int, kind);
    QFETCH(QJsonValue, bUpload);
    QFETCH(bool, uploadLook);
    QFETCH(bool, checkBox);

    KTComparePicWidget strip;
    strip.addPics({record(1)}, false);
    strip.setTileKind(kind);
    QCOMPARE(strip.tileKind(), kind);
    QJsonObject picture = record(2);
    if (!bUpload.isUndefined())
        picture.insert(QStringLiteral("bUpload"), bUpload);
    strip.addPics({picture}, false);
    QCOMPARE(strip.tiles().at(0)->kind(), 0);
    ktAttendanceFaceImageWidget *tile = strip.tiles().at(1);
    QCOMPARE(tile->kind(), kind);
    QCOMPARE(tile->property("upload").toBool(), uploadLook);
    QCOMPARE(tile->isCheckBoxShown(), checkBox);
}

void tst_KTComparePicWidget::clickSelectsOneTile()
{
    KTComparePicWidget strip;
    strip.addPics(records(0, 3), false);
    const QList<ktAttendanceFaceImageWidget *> tiles = strip.tiles();
    for (int index : {1, 2, 2, 0}) {
        QTest::mouseClick(tiles.at(index), Qt::LeftButton, {}, QPoint(30, 50));
        for (int i = 0; i < tiles.size(); ++i)
            QCOMPARE(tiles.at(i)->isSelected(), i == index);
    }
}

void tst_KTComparePicWidget::uploadMenu()
{
    KTComparePicWidget strip;
    strip.resize(400, 300);
    QJsonObject onDevice = record(1);
    onDevice.insert(QStringLiteral("bUpload"), true);
    QJsonObject local = record(2);
    local.insert(QStringLiteral("bUpload"), false);
    const QJsonObject unknown = record(3);
    strip.addPics({onDevice, local, unknown}, false);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    const QString shots = qEnvironmentVariable("ZELVO_TILE_SHOTS");
    if (!shots.isEmpty())
        strip.grab().save(shots + QStringLiteral("/compare-strip.png"));

    ktPopMenuWidget *menu = strip.uploadMenu();
    QCOMPARE(menu->actions().size(), 1);
    QAction *upload = menu->actions().first();
    QCOMPARE(upload->text(), LanguageTable::text(1235));
    QSignalSpy requests(&strip, &KTComparePicWidget::uploadPicReq);

    // Nothing remembered yet: the entry does nothing.
    upload->trigger();
    QCOMPARE(requests.count(), 0);

    // A picture already on the device has no menu.
    QTest::mousePress(strip.tiles().at(0), Qt::RightButton, {}, QPoint(20, 30));
    QVERIFY(!menu->isVisible());

    const QList<QJsonObject> expected{local, unknown};
    for (int index : {1, 2}) {
        QTest::mousePress(strip.tiles().at(index), Qt::RightButton, {}, QPoint(20, 30));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), strip.tiles().at(index)->mapToGlobal(QPoint(22, 32)));
        upload->trigger();
        menu->hide();
        QCOMPARE(requests.last().first().value<QJsonObject>(), expected.at(index - 1));
    }

    // The menu's tile is gone: the request carries an empty record.
    strip.tiles().at(2)->setChecked(true);
    QList<QJsonObject> taken;
    strip.takeCheckedPics(taken);
    upload->trigger();
    QCOMPARE(requests.count(), 3);
    QCOMPARE(requests.last().first().value<QJsonObject>(), QJsonObject());
}

QTEST_MAIN(tst_KTComparePicWidget)
#include "tst_ktcomparepicwidget.moc"
