// Device pictures of the remote playback page without a device: the pager's
// counts, the request bodies of both roads, the month marks, the picture
// requester against a device object that keeps what is written into its
// face parameter session, the thumbnails and their selection, the saved
// file's name and the picture export.
#include "ai/library/ktexportfacepicdlg.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/ktdev.h"
#include "comm/qdevdataevent.h"
#include "playback/ktpicoperateobj.h"
#include "playback/ktpicplaybackwidget.h"
#include "playback/ktplaybackimagewidget.h"
#include "playback/playbackpicturerules.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace tstpictures {

// A device object whose face parameter session keeps every text written to it.
class FaceSessionDevice : public ktDev
{
public:
    FaceSessionDevice() : ktDev(99) {}
    // One entry for each send, in order. A text that is not a JSON object is kept as an empty
    // object, so the size still counts it.
    QList<QJsonObject> written;
    int sendInstanceData(void *, const char *data, int length) override
    {
        written << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
};

// A device session whose face parameter session is open on the fake.
struct Session
{
    // info keeps a raw pointer to the device member of this same struct, so a Session has to stay
    // where it was built for as long as info is used.
    Session()
    {
        info = std::make_unique<DeviceIteminfo>(false);
        info->m_IsHttps = 2;
        info->m_conn = &device;
        // The fake ignores the handle it is called with, so the value only has to be non-null.
        // Setting it to null is how a test closes the session.
        info->m_FaceParamSession = reinterpret_cast<void *>(quintptr(0xface));
    }
    // Both pointers are cleared in the destructor body, before any member is destroyed. info is
    // declared after device and so goes first, at which point it refers neither to the fake nor to
    // the made-up handle.
    ~Session() { info->m_conn = nullptr, info->m_FaceParamSession = nullptr; }
    FaceSessionDevice device;
    std::unique_ptr<DeviceIteminfo> info;
};

// A small picture of one colour. JPEG is lossy, so tests check that a written file decodes, not
// that its pixels match.
QByteArray jpeg(const QColor &colour)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// One entry of a reply's "Picture" array. The channel is a number from 0, which a tile shows as
// "[CH1]". The time is an array starting with a two-digit year, and it may stop after the day, in
// which case the missing parts count as 0.
QJsonObject sdkPicture(int channel, const QJsonArray &time, const QColor &colour = Qt::red)
{
    return QJsonObject{{"Image", QString::fromLatin1(jpeg(colour).toBase64())}, {"Channel", channel}, {"Time", time}};
}

// The HTTP road's record nests everything under "picture" and carries channel and time as ready
// text, where the SDK record has a number and an array.
QJsonObject httpPicture(const QString &channel, const QString &time)
{
    return QJsonObject{{"picture", QJsonObject{{"image", QString::fromLatin1(jpeg(Qt::blue).toBase64())},
                                               {"channel", channel},
                                               {"time", time}}}};
}

// A page reply of the face parameter session, as the session posts it.
void deliver(KTPicOperateObj &requester, void *sessionUser, const QByteArray &text)
{
    // sendEvent runs the handler before it returns, so the event on the stack and the text it
    // points to outlive their use, and a test can check the outcome on the next line. sessionUser
    // is the device session the answer claims to come from.
    QDevDataEvent event(DevOpCode::FaceParamSession, text.constData(), text.size(), sessionUser);
    QCoreApplication::sendEvent(&requester, &event);
}

// Count is the total of the whole search, not the length of pictures: a reply may say 90 and carry
// one picture. Result 0 is an accepted request; the tests use 3 for a refusal.
QByteArray pageReply(int result, int count, const QJsonArray &pictures, const QString &type = "PIC_getPicture")
{
    const QJsonObject data{{"MsgId", "PicPlayBack"}, {"Result", result}, {"Count", count}, {"Picture", pictures}};
    return QJsonDocument(QJsonObject{{"msgType", type}, {"data", data}}).toJson(QJsonDocument::Compact);
}

} // namespace tstpictures

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The class has no data members, so each
// test builds the objects it needs and none relies on an earlier one.
class tst_PlaybackPictures : public QObject
{
    Q_OBJECT

private slots:
    void pagerCounts_data();
    void pagerCounts();
    void searchRecordType_data();
    void searchRecordType();
    void httpBodies();
    void monthMarks_data();
    void monthMarks();
    void sdkPageRequest_data();
    void sdkPageRequest();
    void downloadFileName_data();
    void downloadFileName();
    void requesterTakesTheCurrentSearchOnly();
    void requesterSendsNothingWithoutASession();
    void tilesShowTimeAndChannel();
    void rebuildKeepsOneSelectedTileOfItsOwn();
    void checksAndSelectedPictures();
    void tileDownloadWritesTheCaptureFolder();
    void exportNamesNumberedFiles_data();
    void exportNamesNumberedFiles();
    void exportWritesTheSelectedPictures();
};

// A page holds 30 pictures, and the page count rounds up but never falls below 1, so an empty
// search still reads "/1". For 61 pictures that gives 3 pages of 30, 30 and 1. Exactly 30 must not
// open a second page.
void tst_PlaybackPictures::pagerCounts_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("perPage");
    QTest::newRow("none") << 0 << "/1" << 1 << QList<int>{0};
    QTest::newRow("one page full") << 30 << "/1" << 1 << QList<int>{30, 0};
    QTest::newRow("31: page 2 holds only picture 31") << 31 << "/2" << 2 << QList<int>{30, 1, 0};
    QTest::newRow("61") << 61 << "/3" << 3 << QList<int>{30, 30, 1};
}

void tst_PlaybackPictures::pagerCounts()
{
    QFETCH(int, pictures);
    QFETCH(QString, text);
    QFETCH(int, pages);
    QFETCH(QList<int>, perPage);
    QCOMPARE(PlaybackPictures::pageCountText(pictures), text);
    QCOMPARE(PlaybackPictures::pageCount(pictures), pages);
    // perPage is indexed by the page number from 0. Several rows go one entry past the last page,
    // where the count has to be 0 and not negative.
    for (int page = 0; page < perPage.size(); ++page)
        QCOMPARE(PlaybackPictures::pictureCountOfPage(page, pictures), perPage.at(page));
    QCOMPARE(PlaybackPictures::pictureCountOfPage(-1, pictures), 0);
}

// The mask is cut down to the five known bits and bit 1 is always added. Thus 4 | 0x40000 | 0x20
// loses 0x20 and gains 1, while 0 and 0x2 both end as 1. The mask -1 has every bit set and gives
// all five, 0x5000D.
void tst_PlaybackPictures::searchRecordType_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("recordType");
    QTest::newRow("all types") << -1 << (1 | 4 | 8 | 0x10000 | 0x40000);
    QTest::newRow("0x2 alone sends 1") << 0x2 << 1;
    QTest::newRow("none sends 1") << 0 << 1;
    QTest::newRow("4 and 0x40000") << (4 | 0x40000 | 0x20) << (1 | 4 | 0x40000);
}

void tst_PlaybackPictures::searchRecordType()
{
    QFETCH(int, mask);
    QFETCH(int, recordType);
    const QJsonObject body =
        PlaybackPictures::httpSearchBody(QDate(2024, 5, 6), "08:00:00", "09:00:00", {"CH1", "IP_CH3"}, mask);
    QCOMPARE(body.value("data").toObject().value("record_type").toInt(), recordType);
}

void tst_PlaybackPictures::httpBodies()
{
    // A search covers one day: the single date fills both start_date and end_date, written month
    // first, so 6 May 2024 becomes 05/06/2024.
    const QJsonObject search =
        PlaybackPictures::httpSearchBody(QDate(2024, 5, 6), "08:00:00", "09:30:00", {"CH1", "IP_CH3"}, -1);
    const QJsonObject expected{{"channel", QJsonArray{"CH1", "IP_CH3"}}, {"start_date", "05/06/2024"},
                               {"end_date", "05/06/2024"}, {"start_time", "08:00:00"}, {"end_time", "09:30:00"},
                               {"pic_sort", 0}, {"record_type", 0x5000D}, {"msg_type", "PicPlayBack"}};
    // Whole objects are compared, so an extra or missing field fails as well as a wrong value. The
    // outer parentheses are needed because the macro would otherwise split its arguments at the
    // commas inside the braces.
    QCOMPARE(search, (QJsonObject{{"version", "1.0"}, {"data", expected}}));
    QCOMPARE(PlaybackPictures::httpPictureBody("CH1_x"),
             (QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"pic_info", "CH1_x"}}}}));
    // Passing false selects "Substream". The body names only the first day of the month and has no
    // end date.
    const QJsonObject month = PlaybackPictures::httpMonthBody(QDate(2024, 2, 1), false, {"CH2"});
    QCOMPARE(month.value("data").toObject(),
             (QJsonObject{{"stream_type", "Substream"}, {"start_date", "02/01/2024"}, {"search_type", "Picture"},
                          {"channel", QJsonArray{"CH2"}}}));
    // Entries without a text name no picture.
    const QJsonObject list{{"all_pic_num", 5},
                           {"all_pic_info", QJsonArray{QJsonObject{{"pic_info", "a"}}, QJsonObject{{"pic_info", 7}},
                                                       QJsonObject{{"pic_info", "b"}}}}};
    // The announced all_pic_num of 5 plays no part. Of the three entries the one holding the
    // number 7 is dropped, and the other two keep their order.
    QCOMPARE(PlaybackPictures::picInfosOf(list), (QStringList{"a", "b"}));
}

// Element i of the array stands for day i + 1, so ones at indexes 1 and 3 mark days 2 and 4.
void tst_PlaybackPictures::monthMarks_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<QJsonArray>("isHasRec");
    QTest::addColumn<QList<int>>("days");
    QTest::newRow("[0, 1, 0, 1] marks 2 and 4") << QDate(2024, 5, 1) << QJsonArray{0, 1, 0, 1} << QList<int>{2, 4};
    QTest::newRow("nothing") << QDate(2024, 5, 1) << QJsonArray{} << QList<int>{};
    // 31 ones for February 2024, a leap year: indexes 0 to 28 give days 1 to 29, and the last two
    // elements have no day to mark.
    QJsonArray pastTheMonth;
    for (int i = 0; i < 31; ++i)
        pastTheMonth.append(1);
    QList<int> february;
    for (int day = 1; day <= 29; ++day)
        february << day;
    QTest::newRow("days past February's end are ignored") << QDate(2024, 2, 1) << pastTheMonth << february;
}

void tst_PlaybackPictures::monthMarks()
{
    QFETCH(QDate, month);
    QFETCH(QJsonArray, isHasRec);
    QFETCH(QList<int>, days);
    QCOMPARE(PlaybackPictures::markedDays(isHasRec, month), days);
}

// Pages count from 0 here although the row names count from 1. The first index is page * 30 and
// the end is 30 more, so page 2 asks 60 to 90 and the end of one page equals the start of the
// next.
void tst_PlaybackPictures::sdkPageRequest_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<quint64>("typeBits");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    QTest::newRow("page 1") << 0 << quint64(1) << 0 << 30;
    QTest::newRow("page 3 asks 60 to 90, all types") << 2 << quint64(4294967295u) << 60 << 90;
}

void tst_PlaybackPictures::sdkPageRequest()
{
    QFETCH(int, page);
    QFETCH(quint64, typeBits);
    QFETCH(int, first);
    QFETCH(int, end);
    const QJsonObject request = PlaybackPictures::sdkPageRequest("2024-05-06 08:00:00", "2024-05-06 09:00:00",
                                                                 QJsonArray{0, 2}, typeBits, page);
    QCOMPARE(request.value("msgType").toString(), QStringLiteral("PIC_getPicture"));
    const QJsonObject data = request.value("data").toObject();
    QCOMPARE(data.value("MsgId").toString(), QStringLiteral("PicPlayBack"));
    QCOMPARE(data.value("StartTime").toString(), QStringLiteral("2024-05-06 08:00:00"));
    QCOMPARE(data.value("EndTime").toString(), QStringLiteral("2024-05-06 09:00:00"));
    QCOMPARE(data.value("Channel").toArray(), (QJsonArray{0, 2}));
    // 4294967295 does not fit an int, for which toInt() would return its default 0. A double holds
    // it exactly.
    QCOMPARE(quint64(data.value("TypeBits").toDouble()), typeBits);
    QCOMPARE(data.value("PicStartIndex").toInt(), first);
    QCOMPARE(data.value("PicEndIndex").toInt(), end);
}

// A given text is used for the name, otherwise the SDK time array is. The year 24 becomes 2024 and
// missing hours, minutes and seconds become 00. In the text, slashes, backslashes, colons, spaces
// and the characters | < > * and the double quote each turn into one underscore, while dots stay.
// The last row ends in four underscores: three replaced characters and the separator before the
// number.
void tst_PlaybackPictures::downloadFileName_data()
{
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QJsonArray>("time");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");
    QTest::newRow("SDK time [24, 5, 6, 7, 8, 9]") << QString() << QJsonArray{24, 5, 6, 7, 8, 9} << ".png"
                                                << "2024_05_06_07_08_09_1700000000123.png";
    QTest::newRow("SDK time with missing elements") << QString() << QJsonArray{24, 5, 6} << ".jpg"
                                                  << "2024_05_06_00_00_00_1700000000123.jpg";
    QTest::newRow("HTTP text: slashes, colons, spaces") << "2024/05/06 07:08:09" << QJsonArray{} << ".jpg"
                                                      << "2024_05_06_07_08_09_1700000000123.jpg";
    QTest::newRow("HTTP text cannot leave the folder") << "..\\..\\x|y<z>*\"" << QJsonArray{} << ".bmp"
                                                     << ".._.._x_y_z____1700000000123.bmp";
}

void tst_PlaybackPictures::downloadFileName()
{
    QFETCH(QString, timeText);
    QFETCH(QJsonArray, time);
    QFETCH(QString, extension);
    QFETCH(QString, name);
    // The number is passed in rather than read from a clock, which lets the rows spell out the
    // complete name.
    QCOMPARE(PlaybackPictures::downloadFileName(timeText, PlaybackPictures::sdkPictureTime(time), 1700000000123,
                                                extension),
             name);
}

// A reply says nothing about which search it answers, so two searches on one device can be told
// apart only by the order of their replies. The steps below build on each other: each check
// depends on how many requests are still waiting for an answer.
void tst_PlaybackPictures::requesterTakesTheCurrentSearchOnly()
{
    using namespace tstpictures;
    Session first;
    Session second;
    KTPicOperateObj requester;
    QSignalSpy counts(&requester, &KTPicOperateObj::updatePicPageCountReq);
    QSignalSpy pages(&requester, &KTPicOperateObj::updatePlayBackPicForPageReq);

    // A search on the first device asks page 3; the text goes into its session.
    requester.setSearch("2024-05-06 00:00:00", "2024-05-06 23:59:59", QJsonArray{0}, 4294967295u, first.info.get());
    QVERIFY(requester.requestPage(2));
    QCOMPARE(first.device.written.size(), 1);
    QCOMPARE(first.device.written.first().value("data").toObject().value("PicStartIndex").toInt(), 60);
    QCOMPARE(quint64(first.device.written.first().value("data").toObject().value("TypeBits").toDouble()),
             quint64(4294967295u));

    // Before its answer the operator searches again on the same device.
    requester.setSearch("2024-05-06 08:00:00", "2024-05-06 09:00:00", QJsonArray{1}, 1, first.info.get());
    // Two requests are now open on the first device. Its next reply belongs to the older one and
    // has to be used up without a signal, and only the one after it is this search's.
    QVERIFY(requester.requestPage(0));
    const QJsonArray one{sdkPicture(1, {24, 5, 6, 8, 0, 0})};
    // The earlier search's page comes first and is not taken.
    deliver(requester, first.info.get(), pageReply(0, 90, QJsonArray{sdkPicture(0, {24, 5, 6, 1, 0, 0})}));
    QCOMPARE(counts.size(), 0);
    QCOMPARE(pages.size(), 0);
    // Another device's answer is not this search's either.
    deliver(requester, second.info.get(), pageReply(0, 1, one));
    // The other device's reply must not use up the awaited one either. If it did, the next
    // delivery would be ignored and the checks after it would fail.
    QCOMPARE(pages.size(), 0);
    // This search's page: count, then the pictures.
    deliver(requester, first.info.get(), pageReply(0, 1, one));
    QCOMPARE(counts.size(), 1);
    QCOMPARE(counts.first().first().toInt(), 1);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(requester.totalCount(), 1);
    QCOMPARE(requester.pictures(), (QList<QJsonObject>{one.first().toObject()}));
    // Nothing more is owed: a further answer changes nothing.
    deliver(requester, first.info.get(), pageReply(0, 5, QJsonArray()));
    // Had this reply been taken, its empty list would have cleared the picture shown and its count
    // of 5 would have replaced the total.
    QCOMPARE(pages.size(), 1);
    QCOMPARE(requester.pictures().size(), 1);

    // A text that is not JSON changes nothing; a refusal empties the page and
    // tells nothing.
    QVERIFY(requester.requestPage(1));
    deliver(requester, first.info.get(), QByteArray("not json"));
    // The request stays open after unreadable text. This is why the refusal delivered next is
    // still taken and empties the list.
    QCOMPARE(requester.pictures().size(), 1);
    deliver(requester, first.info.get(), pageReply(3, 1, one));
    // The refusal carries a count and a picture, yet neither is used, because Result decides
    // first.
    QCOMPARE(requester.pictures().size(), 0);
    QCOMPARE(pages.size(), 1);
    // An empty page of a search that found nothing still comes through.
    QVERIFY(requester.requestPage(0));
    deliver(requester, first.info.get(), pageReply(0, 0, QJsonArray()));
    QCOMPARE(pages.size(), 2);
    QCOMPARE(counts.last().first().toInt(), 0);
    QCOMPARE(requester.totalCount(), 0);
}

// Three ways to have no session: no search set at all, a device whose session handle is null, and
// a device session destroyed after it was set. Each time requestPage() has to return false.
void tst_PlaybackPictures::requesterSendsNothingWithoutASession()
{
    using namespace tstpictures;
    KTPicOperateObj requester;
    QVERIFY(!requester.requestPage(0));
    Session session;
    session.info->m_FaceParamSession = nullptr;
    requester.setSearch("a", "b", QJsonArray{0}, 1, session.info.get());
    QVERIFY(!requester.requestPage(0));
    QVERIFY(session.device.written.isEmpty());
    {
        // A device session that is gone leaves nothing to send to.
        Session gone;
        // The requester gets a plain pointer, and the object behind it is destroyed at the end of
        // this block. It has to notice that by itself, since nobody calls setSearch() again.
        requester.setSearch("a", "b", QJsonArray{0}, 1, gone.info.get());
    }
    QVERIFY(!requester.requestPage(0));
}

void tst_PlaybackPictures::tilesShowTimeAndChannel()
{
    using namespace tstpictures;
    // The argument types choose the road. A number and an array are formatted by the tile: channel
    // 0 becomes "[CH1]" and the clock part is joined with hyphens. Text arguments are shown
    // unchanged, apart from the brackets round the channel.
    KTPlayBackImageWidget sdk(jpeg(Qt::red), 0, QJsonArray{24, 5, 6, 7, 8, 9});
    QCOMPARE(sdk.shownTime(), QStringLiteral("2024-05-06 07-08-09"));
    QCOMPARE(sdk.findChild<QLabel *>("m_pLabTime")->text(), QStringLiteral("2024-05-06 07-08-09"));
    QCOMPARE(sdk.findChild<QLabel *>("channelLabel")->text(), QStringLiteral("[CH1]"));
    QCOMPARE(sdk.size(), QSize(154, 196));
    KTPlayBackImageWidget http(jpeg(Qt::red), "CH3", "2024/05/06 07:08:09");
    QCOMPARE(http.findChild<QLabel *>("channelLabel")->text(), QStringLiteral("[CH3]"));
    QCOMPARE(http.findChild<QLabel *>("m_pLabTime")->text(), QStringLiteral("2024/05/06 07:08:09"));
}

// Two pages live side by side so that a selection shared between them would show up. Each page has
// to keep its own selected tile, and a rebuild with pictures selects the first one.
void tst_PlaybackPictures::rebuildKeepsOneSelectedTileOfItsOwn()
{
    using namespace tstpictures;
    KTPicPlayBackWidget page;
    KTPicPlayBackWidget otherPage;
    QSignalSpy finished(&page, &KTPicPlayBackWidget::addPicPlayBackFinish);
    page.showSdkPictures({sdkPicture(0, {24, 5, 6}), sdkPicture(1, {24, 5, 7}), sdkPicture(2, {24, 5, 8})});
    otherPage.showHttpPictures({httpPicture("CH1", "t")});
    QCOMPARE(finished.size(), 1);
    QCOMPARE(page.tileCount(), 3);
    QCOMPARE(page.selectedTile(), page.tile(0));
    QVERIFY(page.tile(0)->styleSheet().contains("#336ed3"));
    // A press on the third tile moves the selection on this page only.
    QTest::mousePress(page.tile(2), Qt::LeftButton);
    QCOMPARE(page.selectedTile(), page.tile(2));
    QVERIFY(!page.tile(0)->isSelected());
    QCOMPARE(page.tile(0)->styleSheet(), KTPlayBackImageWidget::normalStyle());
    QCOMPARE(otherPage.selectedTile(), otherPage.tile(0));
    QVERIFY(otherPage.tile(0)->isSelected());

    // The selected tile goes with its page's rebuild; nothing refers to it after.
    QPointer<KTPlayBackImageWidget> old = page.tile(2);
    page.showHttpPictures({httpPicture("CH2", "x")});
    // No event loop runs between the rebuild and this check, so the old tiles have to be deleted
    // at once; a deferred deletion would leave the pointer set.
    QVERIFY(old.isNull());
    QCOMPARE(page.selectedTile(), page.tile(0));
    page.showSdkPictures({});
    // The finish signal comes once per rebuild, including the one with no pictures, so a listener
    // waiting for it is not left hanging on an empty page.
    QCOMPARE(finished.size(), 3);
    QCOMPARE(page.tileCount(), 0);
    QCOMPARE(page.selectedTile(), nullptr);
}

void tst_PlaybackPictures::checksAndSelectedPictures()
{
    using namespace tstpictures;
    KTPicPlayBackWidget page;
    QList<QJsonObject> pictures;
    // The seconds differ from picture to picture, which keeps the records distinguishable when the
    // selection is compared.
    for (int i = 0; i < 5; ++i)
        pictures << sdkPicture(i, {24, 5, 6, 7, 8, i});
    page.showSdkPictures(pictures);
    // The spy starts after the tiles are built, so it counts only the two clicks that follow.
    QSignalSpy states(&page, &KTPicPlayBackWidget::picSelImageReq);
    page.tile(3)->checkBox()->click();
    page.tile(1)->checkBox()->click();
    QCOMPARE(states.size(), 2);
    QList<QJsonObject> selected;
    page.selectedPictures(selected);
    // In page order, whatever order they were checked in.
    QCOMPARE(selected, (QList<QJsonObject>{pictures.at(1), pictures.at(3)}));
    page.setAllChecked(true);
    QCOMPARE(page.selectedCount(), 5);
    page.setAllChecked(false);
    QCOMPARE(page.selectedCount(), 0);
}

void tst_PlaybackPictures::tileDownloadWritesTheCaptureFolder()
{
    using namespace tstpictures;
    const QString root = LocalConfig::instance()->picturePath();
    QVERIFY(!root.isEmpty());
    QDir folder(root + "/Download Capture");
    // Files left by an earlier run would upset the count of exactly one file below.
    folder.removeRecursively();
    KTPlayBackImageWidget tile(jpeg(Qt::green), 0, QJsonArray{24, 5, 6, 7, 8, 9});
    QSignalSpy picked(&tile, &KTPlayBackImageWidget::selectRequest);
    tile.downloadButton()->click();
    // Pressing download also asks for the tile to be selected, so the operator sees which picture
    // was saved.
    QCOMPARE(picked.size(), 1);
    const QStringList files = folder.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The number at the end and the picture format vary from run to run, so only the shape of the
    // name is checked. The time in front comes from the tile.
    QVERIFY2(QRegularExpression("^2024_05_06_07_08_09_\\d{13}\\.(jpg|png|bmp)$").match(files.first()).hasMatch(),
             qPrintable(files.first()));
    QVERIFY(!QImage(folder.filePath(files.first())).isNull());
    // A picture that does not decode writes nothing.
    KTPlayBackImageWidget broken(QByteArray("not a picture"), 0, QJsonArray{24, 5, 6});
    broken.downloadButton()->click();
    QCOMPARE(folder.entryList(QDir::Files).size(), 1);
}

// The base ends at the first dot and the suffix starts after the last, so "face.small.png" gives
// "face" and "png" and loses "small". The first file keeps the plain name and the following ones
// get _1, _2. Without a suffix the dot is written all the same.
void tst_PlaybackPictures::exportNamesNumberedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("three to /pics/a.png") << "/pics/a.png" << QStringList{"/pics/a.png", "/pics/a_1.png", "/pics/a_2.png"};
    QTest::newRow("two dots: base face, suffix png") << "/out/face.small.png"
                                                     << QStringList{"/out/face.png", "/out/face_1.png", "/out/face_2.png"};
    QTest::newRow("no suffix ends in a dot") << "/out/face" << QStringList{"/out/face.", "/out/face_1.", "/out/face_2."};
}

void tst_PlaybackPictures::exportNamesNumberedFiles()
{
    QFETCH(QString, path);
    QFETCH(QStringList, files);
    QCOMPARE(KTExportFacePicDlg::targetPaths(path, 3), files);
}

void tst_PlaybackPictures::exportWritesTheSelectedPictures()
{
    using namespace tstpictures;
    // The done signal carries a ResultType, and the spy can record an argument only if its type is
    // known to the meta-object system.
    qRegisterMetaType<ResultType>("ResultType");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both roads' records: "Image", and "picture"."image" without "Image".
    const QList<QJsonObject> records{sdkPicture(0, {24, 5, 6}), httpPicture("CH2", "t"),
                                     QJsonObject{{"Image", "not base64 of a picture"}}};
    KTExportFacePicDlg dialog(records);
    dialog.usePlaybackImage = true;
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QList<int> progress;
    // Connected before the export starts, so that the first step is not missed.
    connect(dialog.progressBar(), &QProgressBar::valueChanged, this, [&progress](int value) { progress << value; });
    // Start without a path starts nothing.
    dialog.startButton()->click();
    QVERIFY(dialog.startButton()->isEnabled());
    QCOMPARE(done.size(), 0);
    // Replacing this function keeps a file chooser from opening, which would block an unattended
    // run.
    dialog.choosePath = [&dir](QWidget *) { return dir.filePath("a.png"); };
    dialog.pathButton()->click();
    QCOMPARE(dialog.filePath(), dir.filePath("a.png"));
    dialog.startButton()->click();
    QVERIFY(!dialog.startButton()->isEnabled());
    // The export is still running when the click returns, so this wait has to keep the event loop
    // going until the dialog reports the end.
    QTRY_COMPARE(done.size(), 1);
    // Progress is (i + 1) * 100 / 3 in whole numbers: 33, 66, 100. The third record cannot be
    // decoded but still counts as a step, so the bar reaches 100 and the dialog finishes, although
    // no a_2.png is written.
    QCOMPARE(progress, (QList<int>{33, 66, 100}));
    QVERIFY(!QImage(dir.filePath("a.png")).isNull());
    QVERIFY(!QImage(dir.filePath("a_1.png")).isNull());
    QVERIFY(!QFile::exists(dir.filePath("a_2.png")));
}

// The tests create widgets, so the generated main() has to provide the application object. The moc
// file is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_PlaybackPictures)
#include "tst_playbackpictures.moc"
