// The face search page's compare pictures and snapshot detail: the compare
// strip's pages and pager buttons, removal and check updates by face id, the
// page entry's range, the requests of the manual compare and of the compare
// search, the texts of the detail panels and the picture files an add takes.
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/groupwidget.h"
#include "ai/faces/ktattendancefaceimagewidget.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfaceid.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/faces/seldevfacepicdialog.h"
#include "ai/library/ktattributeswidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/treefixture.h"
#include "support/fakedevice.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktdatetimeedit.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <ctime>
#include <memory>

// A device object that keeps what the face parameter session was given.
class SendRecordingDevice : public FakeDevice
{
public:
    QList<QByteArray> sent;
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QByteArray(data, length);
        return 0;
    }
    QList<QJsonObject> envelopes() const
    {
        QList<QJsonObject> out;
        for (const QByteArray &text : sent)
            out << QJsonDocument::fromJson(text).object();
        return out;
    }
};

namespace {

void *const faceParamHandle = reinterpret_cast<void *>(quintptr(0x52));

struct Session
{
    DeviceIteminfo *info = nullptr;
    SendRecordingDevice *device = nullptr;
};

// A logged-in session on the SDK route whose sends are recorded.
Session makeSession(qulonglong id, const QString &name)
{
    Session s;
    s.info = new DeviceIteminfo(false, nullptr);
    s.info->ID = id;
    s.info->Name = name;
    s.info->m_IsHttps = 2;
    s.device = new SendRecordingDevice;
    s.info->m_conn = s.device;
    s.info->m_FaceParamSession = faceParamHandle;
    s.info->m_FaceOperate = new FaceOperateObj(s.info, s.info);
    return s;
}

// Compare faces with ids 1..count; face i carries "MD5" "m<i>" unless listed
// in withoutMd5.
QMap<qint64, QJsonObject> compareFaces(int count, const QList<qint64> &withoutMd5 = {})
{
    QMap<qint64, QJsonObject> faces;
    for (qint64 id = 1; id <= count; ++id) {
        QJsonObject face{{"Id", id}, {"Image1", QString()}};
        if (!withoutMd5.contains(id))
            face.insert("MD5", QStringLiteral("m%1").arg(id));
        faces.insert(id, face);
    }
    return faces;
}

QList<qint64> idsOf(const QList<QJsonObject> &records)
{
    QList<qint64> out;
    for (const QJsonObject &record : records)
        out << record.value("Id").toVariant().toLongLong();
    return out;
}

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> out;
    for (qint64 id = first; id <= last; ++id)
        out << id;
    return out;
}

// A tree whose devices each have one channel (number 0), checked for face
// search in the order given.
struct CheckedTree
{
    TreeFixture::Services services;
    std::unique_ptr<ktTreeModel> model;

    explicit CheckedTree(const QList<DeviceIteminfo *> &devices)
    {
        ktTreeModelServices::setServices(&services);
        ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
        QList<TreeFixture::GroupRow> groups{{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1}};
        QList<TreeFixture::ChannelRow> channels;
        for (DeviceIteminfo *device : devices) {
            device->GroupID = 10 + device->ID;
            TreeFixture::devices().insert(device->ID, device);
            const auto groupId = qulonglong(device->GroupID);
            groups.append({groupId, device->Name, 1, 1});
            channels.append({100 * device->ID, device->Name, groupId, device->ID, 0});
        }
        model = std::make_unique<ktTreeModel>();
        TreeFixture::load(*model, groups, channels);
        for (DeviceIteminfo *device : devices) {
            model->findGroup(device->GroupID)->m_state = 0;
            model->setData(model->indexForItem(model->findChannel(100 * device->ID)), 2,
                           ktTreeModel::FaceDeviceCheckRole);
        }
    }
    ~CheckedTree()
    {
        model.reset();
        TreeFixture::devices().clear();
        ktChannelData::setDeviceLookup(nullptr);
        ktTreeModelServices::setServices(nullptr);
    }
};

QJsonObject group(const QString &name)
{
    return QJsonObject{{"Name", name}};
}

} // namespace

class tst_KTFaceID : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void comparePagerButtons_data();
    void comparePagerButtons();
    void pageEntryTakesOneToPageCount_data();
    void pageEntryTakesOneToPageCount();
    void removalAndCheckUpdatesMatchFaceId_data();
    void removalAndCheckUpdatesMatchFaceId();
    void deleteButtonTakesCheckedTiles();
    void selectAllFollowsCompareChecks_data();
    void selectAllFollowsCompareChecks();
    void manualCompareSendsOneAddRequest();
    void compareSearchRequest_data();
    void compareSearchRequest();
    void similarityTheSliderCannotHoldIsRefused_data();
    void similarityTheSliderCannotHoldIsRefused();
    void groupChooser_data();
    void groupChooser();
    void addButton_data();
    void addButton();
    void uploadAndQuickCompare();
    void devicePictures_data();
    void devicePictures();
    void detailTexts_data();
    void detailTexts();
    void pictureFiles_data();
    void pictureFiles();

private:
    // A face page whose notices and wait are recorded, not shown.
    std::unique_ptr<KTFaceID> makePage();
    // The ids of the compare strip's tiles, in display order.
    static QList<qint64> stripIds(KTFaceID &page);

    QList<int> m_notices;
    // Notices shown without an English text: an empty toast.
    QList<int> m_blankNotices;
    int m_waits = 0;
    QList<DeviceIteminfo *> m_sessions;
};

void tst_KTFaceID::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(LanguageTable::count() > 0);
    // A zone far from UTC: snapshot times must still show in UTC.
    qputenv("TZ", "JST-9");
    tzset();
}

void tst_KTFaceID::cleanup()
{
    qDeleteAll(m_sessions);
    m_sessions.clear();
    m_notices.clear();
    m_waits = 0;
    QStringList blank;
    for (int id : qAsConst(m_blankNotices))
        blank << QString::number(id);
    m_blankNotices.clear();
    QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("notices without a text: ") + blank.join(QLatin1Char(','))));
}

std::unique_ptr<KTFaceID> tst_KTFaceID::makePage()
{
    auto page = std::make_unique<KTFaceID>(true, nullptr, nullptr);
    page->setNoticeSink([this](int id) {
        m_notices << id;
        if (LanguageTable::text(id).trimmed().isEmpty())
            m_blankNotices << id;
    });
    page->setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    return page;
}

QList<qint64> tst_KTFaceID::stripIds(KTFaceID &page)
{
    QList<QJsonObject> records;
    page.m_pComparePic->getPicObjs(records, false);
    return idsOf(records);
}

void tst_KTFaceID::comparePagerButtons_data()
{
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("shownPage");     // page loaded before the step
    QTest::addColumn<QString>("typed");     // entry text set before the step; empty for none
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("entryAfter");
    QTest::addColumn<QList<qint64>>("stripAfter");

    const QList<qint64> first12 = range(1, 12);
    const QList<qint64> last1{13};
    QTest::newRow("next from page 1") << 13 << 1 << "" << "next" << "2" << last1;
    QTest::newRow("next on the last page does nothing") << 13 << 2 << "" << "next" << "2" << last1;
    QTest::newRow("typed 5, next does nothing") << 13 << 1 << "5" << "next" << "5" << first12;
    QTest::newRow("typed 5, first loads page 1") << 13 << 2 << "5" << "first" << "1" << first12;
    QTest::newRow("last") << 13 << 1 << "" << "last" << "2" << last1;
    QTest::newRow("prev from page 2") << 13 << 2 << "" << "prev" << "1" << first12;
    // Page 0 is never loaded: the entry goes back to 1 and the strip stays.
    QTest::newRow("prev from page 1 of 3 loads nothing") << 30 << 3 << "1" << "prev" << "1" << range(25, 30);
    QTest::newRow("prev with one page does nothing") << 5 << 1 << "7" << "prev" << "7" << range(1, 5);
    QTest::newRow("entry 0, next loads page 1") << 13 << 2 << "0" << "next" << "1" << first12;
}

void tst_KTFaceID::comparePagerButtons()
{
    QFETCH(int, faces);
    QFETCH(int, shownPage);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, entryAfter);
    QFETCH(QList<qint64>, stripAfter);

    auto page = makePage();
    page->m_comparePics = compareFaces(faces);
    page->m_pLinePage_2->setText(QString::number(shownPage));
    page->loadComparePage();
    QCOMPARE(page->m_pLabPage_3->text(), QStringLiteral("/%1").arg((faces + 11) / 12));
    QCOMPARE(page->m_pComparePic->tiles().size(), qMin(12, faces - (shownPage - 1) * 12));
    if (!typed.isEmpty())
        page->m_pLinePage_2->setText(typed);

    const QMap<QString, SSToolButton *> buttons{{"first", page->m_pBtnFirst_3},
                                                {"prev", page->m_pBtnPrev_3},
                                                {"next", page->m_pBtnNext_3},
                                                {"last", page->m_pBtnLast_3}};
    buttons.value(button)->click();
    QCOMPARE(page->m_pLinePage_2->text(), entryAfter);
    QCOMPARE(stripIds(*page), stripAfter);
    // Every face record is known: nothing is asked of a device.
    QCOMPARE(m_waits, 0);
}

void tst_KTFaceID::pageEntryTakesOneToPageCount_data()
{
    QTest::addColumn<int>("faces");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shownEntry");
    QTest::addColumn<QList<qint64>>("strip");

    QTest::newRow("0 shows page 1") << 13 << "0" << "1" << range(1, 12);
    QTest::newRow("negative shows page 1") << 13 << "-3" << "1" << range(1, 12);
    QTest::newRow("beyond the count shows the last") << 13 << "3" << "2" << QList<qint64>{13};
    // p x 12 would wrap in 32 bits.
    QTest::newRow("huge number shows the last") << 13 << "4000000000" << "2" << QList<qint64>{13};
    QTest::newRow("not a number shows page 1") << 25 << "x" << "1" << range(1, 12);
    QTest::newRow("empty set") << 0 << "4" << "1" << QList<qint64>{};
}

void tst_KTFaceID::pageEntryTakesOneToPageCount()
{
    QFETCH(int, faces);
    QFETCH(QString, entry);
    QFETCH(QString, shownEntry);
    QFETCH(QList<qint64>, strip);

    auto page = makePage();
    page->m_comparePics = compareFaces(faces);
    page->m_pLinePage_2->setText(entry);
    page->loadComparePage();
    QCOMPARE(page->m_pLinePage_2->text(), shownEntry);
    QCOMPARE(stripIds(*page), strip);

    // The operator can type 1 to the page count only.
    const int pages = faces == 0 ? 1 : (faces + 11) / 12;
    const QValidator *validator = page->m_pLinePage_2->validator();
    QVERIFY(validator != nullptr);
    auto state = [validator](QString text) {
        int pos = 0;
        return validator->validate(text, pos);
    };
    QCOMPARE(state(QStringLiteral("1")), QValidator::Acceptable);
    QCOMPARE(state(QString::number(pages)), QValidator::Acceptable);
    QVERIFY(state(QStringLiteral("0")) != QValidator::Acceptable);
    QVERIFY(state(QString::number(pages + 1)) != QValidator::Acceptable);
    QVERIFY(state(QStringLiteral("4000000000")) != QValidator::Acceptable);
}

void tst_KTFaceID::removalAndCheckUpdatesMatchFaceId_data()
{
    QTest::addColumn<QList<qint64>>("withoutMd5");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QList<qint64>>("left");

    // Faces 1 to 4.
    QTest::newRow("no MD5: only its own id") << QList<qint64>{1, 2, 3} << QJsonObject{{"Id", 2}}
                                             << QList<qint64>{1, 3, 4};
    QTest::newRow("MD5 of another face: its own id") << QList<qint64>{} << QJsonObject{{"Id", 1}, {"MD5", "m3"}}
                                                     << QList<qint64>{2, 3, 4};
    QTest::newRow("unknown id") << QList<qint64>{1} << QJsonObject{{"Id", 9}} << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("no id, no MD5") << QList<qint64>{1, 2} << QJsonObject{{"Image1", ""}}
                                   << QList<qint64>{1, 2, 3, 4};
}

void tst_KTFaceID::removalAndCheckUpdatesMatchFaceId()
{
    QFETCH(QList<qint64>, withoutMd5);
    QFETCH(QJsonObject, record);
    QFETCH(QList<qint64>, left);

    auto page = makePage();
    page->m_comparePics = compareFaces(4, withoutMd5);
    page->loadComparePage();

    // A check update replaces the entry of the record's id and no other.
    QJsonObject update = record;
    update.insert("bSelOnUi", true);
    page->onUpdateComparePic(update);
    for (auto it = page->m_comparePics.constBegin(); it != page->m_comparePics.constEnd(); ++it) {
        const bool updated = record.contains("Id") && it.key() == record.value("Id").toInt();
        QCOMPARE(it.value().value("bSelOnUi").toBool(), updated);
    }

    page->removeComparePics({record});
    QCOMPARE(page->m_comparePics.keys(), left);
    QCOMPARE(stripIds(*page), left);
    QCOMPARE(page->hasComparePicMd5(QString()), false);
}

void tst_KTFaceID::deleteButtonTakesCheckedTiles()
{
    auto page = makePage();
    // Faces 2 and 3 have no MD5; the strip shows page 2 (faces 13 to 15).
    page->m_comparePics = compareFaces(15, {2, 3, 14});
    page->m_pLinePage_2->setText("2");
    page->loadComparePage();
    QCOMPARE(stripIds(*page), (QList<qint64>{13, 14, 15}));

    // Checking face 14 in the strip updates its entry alone.
    page->m_pComparePic->tiles().at(1)->setChecked(true);
    QVERIFY(page->m_comparePics.value(14).value("bSelOnUi").toBool());
    QVERIFY(!page->m_comparePics.value(2).value("bSelOnUi").toBool());
    QCOMPARE(page->m_pChkAll->checkState(), Qt::PartiallyChecked);
    QVERIFY(page->m_pBtnDel->isEnabled());

    page->m_pBtnDel->click();
    QCOMPARE(page->m_comparePics.size(), 14);
    QVERIFY(!page->m_comparePics.contains(14));
    QVERIFY(page->m_comparePics.contains(2) && page->m_comparePics.contains(3));
    QCOMPARE(stripIds(*page), (QList<qint64>{13, 15}));
    QCOMPARE(page->m_pLabPage_3->text(), QStringLiteral("/2"));
    QCOMPARE(page->m_pChkAll->checkState(), Qt::Unchecked);
    QVERIFY(!page->m_pBtnDel->isEnabled());
}

void tst_KTFaceID::selectAllFollowsCompareChecks_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("allState");
    QTest::addColumn<bool>("deleteEnabled");

    QTest::newRow("none of five") << 0 << int(Qt::Unchecked) << false;
    QTest::newRow("two of five") << 2 << int(Qt::PartiallyChecked) << true;
    QTest::newRow("five of five") << 5 << int(Qt::Checked) << true;
}

void tst_KTFaceID::selectAllFollowsCompareChecks()
{
    QFETCH(int, checked);
    QFETCH(int, allState);
    QFETCH(bool, deleteEnabled);

    auto page = makePage();
    page->m_comparePics = compareFaces(5);
    page->loadComparePage();
    page->m_pChkAll->setCheckState(Qt::PartiallyChecked);
    page->m_pBtnDel->setEnabled(true);
    const auto tiles = page->m_pComparePic->tiles();
    for (int i = 0; i < checked; ++i)
        tiles.at(i)->setChecked(true);
    page->setSelAllChkBoxStatus(0);
    QCOMPARE(int(page->m_pChkAll->checkState()), allState);
    QCOMPARE(page->m_pBtnDel->isEnabled(), deleteEnabled);
}

void tst_KTFaceID::manualCompareSendsOneAddRequest()
{
    const Session s = makeSession(31, QStringLiteral("Gate"));
    m_sessions << s.info;
    auto page = makePage();
    page->m_curDev = s.info;
    page->m_curDevId = 31;

    const QList<QJsonObject> shown{
        {{"UUId", "a"}, {"FaceImage", "QUFB"}, {"Feature", "f-a"}, {"FtVersion", 3}},
        {{"UUId", "b"}, {"FaceImage", "QkJC"}, {"Image1", "SU1H"}, {"bFaceImage", false}, {"Feature", "f-b"}},
        {{"UUId", "c"}, {"FaceImage", "Q0ND"}, {"Feature", "f-c"}, {"FtVersion", 3}},
        {{"UUId", "d"}, {"FaceImage", "RERE"}},
    };
    page->m_pSearchPic->showSnapedFacePics(shown);
    for (const char *id : {"a", "b", "c"})
        page->m_pSearchPic->toggleCheckById(QString::fromLatin1(id));

    const int firstUiId = g_compareFaceUIid;
    page->OnMCompareBtnClick();

    const QList<QJsonObject> sent = s.device->envelopes();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("msgType").toString(), QStringLiteral("AI_addCompareFaces"));
    const QJsonObject data = sent.first().value("data").toObject();
    QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_Add_ManualComparePic_Zelvo"));
    QCOMPARE(data.value("Count").toInt(), 3);
    QCOMPARE(data.value("WithImage").toInt(), 1);
    QCOMPARE(data.value("WithFeature").toInt(), 1);
    const QJsonArray faces = data.value("FaceInfo").toArray();
    QCOMPARE(faces.size(), 3);
    const struct {
        const char *image;
        const char *feature;
    } expected[] = {{"QUFB", "f-a"}, {"SU1H", "f-b"}, {"Q0ND", "f-c"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject face = faces.at(i).toObject();
        QCOMPARE(face.value("Id").toInt(), -1);
        QCOMPARE(face.value("GrpId").toInt(), 1);
        QCOMPARE(face.value("UIid").toInt(), firstUiId + i);
        QCOMPARE(face.value("Image1").toString(), QString::fromLatin1(expected[i].image));
        QCOMPARE(face.value("Feature").toString(), QString::fromLatin1(expected[i].feature));
    }
    QCOMPARE(g_compareFaceUIid, firstUiId + 3);
    // The answer is matched with the faces sent to that device.
    QCOMPARE(page->m_faceResults.value(s.info).sentCompareFaces.size(), 3);
    QCOMPARE(page->m_faceResults.value(s.info).deviceId, 31ull);
    QCOMPARE(m_waits, 1);

    // With nothing checked nothing is sent.
    page->m_pSearchPic->setAllChecked(false);
    page->OnMCompareBtnClick();
    QCOMPARE(s.device->sent.size(), 1);
}

void tst_KTFaceID::compareSearchRequest_data()
{
    QTest::addColumn<bool>("allAttributes");
    QTest::addColumn<bool>("startAfterEnd");

    QTest::newRow("no attribute checked") << false << false;
    QTest::newRow("every attribute checked") << true << false;
    QTest::newRow("start after end") << false << true;
}

void tst_KTFaceID::compareSearchRequest()
{
    QFETCH(bool, allAttributes);
    QFETCH(bool, startAfterEnd);

    // Device 1 with channels 100 (number 0) and 101 (number 3), device 2
    // with channel 200 (number 1), which has no face hub.
    TreeFixture::Services services;
    ktTreeModelServices::setServices(&services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    const Session one = makeSession(1, QStringLiteral("Gate"));
    const Session two = makeSession(2, QStringLiteral("Yard"));
    delete two.info->m_FaceOperate;
    two.info->m_FaceOperate = nullptr;
    m_sessions << one.info << two.info;
    one.info->GroupID = 10;
    two.info->GroupID = 11;
    TreeFixture::devices().insert(1, one.info);
    TreeFixture::devices().insert(2, two.info);
    auto model = std::make_unique<ktTreeModel>();
    TreeFixture::load(*model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("Gate"), 1, 1},
                       {11, QStringLiteral("Yard"), 1, 1}},
                      {{100, QStringLiteral("Gate 1"), 10, 1, 0},
                       {101, QStringLiteral("Gate 4"), 10, 1, 3},
                       {200, QStringLiteral("Yard 2"), 11, 2, 1}});
    model->findGroup(10)->m_state = 0;
    model->findGroup(11)->m_state = 0;

    {
        auto page = makePage();
        page->m_treeModel = model.get();
        const QList<QJsonObject> faces{{{"Id", 7}, {"Image1", "QUFB"}}, {{"Id", 8}, {"Image1", "QkJC"}}};

        // Nothing checked in the tree.
        page->searchCompareFaces(faces);
        QCOMPARE(m_notices, QList<int>{626});
        m_notices.clear();

        for (qulonglong id : {101ull, 200ull, 100ull})
            QVERIFY(model->setData(model->indexForItem(model->findChannel(id)), 2, ktTreeModel::FaceDeviceCheckRole));
        if (allAttributes) {
            for (QCheckBox *box : page->attributesPopup()->findChildren<QCheckBox *>())
                box->setChecked(true);
        }
        const QDateTime start(QDate(2026, 3, 1), QTime(8, 0, 0));
        page->m_pDateStart->setDateTime(startAfterEnd ? start.addDays(2) : start);
        page->m_pDateEnd->setDateTime(start.addDays(1));
        page->m_pSliderSimilarity->setValue(80);
        g_faceMatchedOnly = 0;
        page->searchCompareFaces(faces);

        QCOMPARE(g_faceMatchedOnly, 1);
        QVERIFY(two.device->sent.isEmpty());
        if (startAfterEnd) {
            QCOMPARE(m_notices, QList<int>{1349});
            QVERIFY(one.device->sent.isEmpty());
            QCOMPARE(m_waits, 0);
        } else {
            QVERIFY(m_notices.isEmpty());
            QCOMPARE(one.device->sent.size(), 1);
            const QJsonObject envelope = one.device->envelopes().first();
            QCOMPARE(envelope.value("msgType").toString(), QStringLiteral("AI_searchSnapedFaces"));
            const QJsonObject data = envelope.value("data").toObject();
            QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_SnapedFacesCompare_Zelvo"));
            QCOMPARE(data.value("StartTime").toString(), QStringLiteral("2026-03-01 08:00:00"));
            QCOMPARE(data.value("EndTime").toString(), QStringLiteral("2026-03-02 08:00:00"));
            QCOMPARE(data.value("Chn").toArray(), (QJsonArray{3, 0}));
            QCOMPARE(data.value("Similarity").toInt(), 80);
            QCOMPARE(data.value("WithRecord").toInt(), 1);
            QCOMPARE(data.value("Engine").toInt(), 0);
            QCOMPARE(data.value("count").toInt(), 2);
            QCOMPARE(data.value("FaceInfo").toArray().size(), 2);
            QCOMPARE(data.value("AlarmGroup"), QJsonValue(QJsonArray()));
            const struct {
                const char *key;
                QJsonArray all;
            } attributes[] = {
                {"Gender", {0, 1}},   {"fAttrAge", {0, 1, 2, 3, 4, 5, 6}}, {"GlassesType", {0, 1}},
                {"MouthMask", {0, 1}}, {"Expression", {0, 1, 2}},
            };
            for (const auto &attribute : attributes) {
                QCOMPARE(data.contains(QLatin1String(attribute.key)), allAttributes);
                if (allAttributes)
                    QCOMPARE(data.value(QLatin1String(attribute.key)).toArray(), attribute.all);
            }
            QCOMPARE(m_waits, 1);
        }
    }

    model.reset();
    TreeFixture::devices().clear();
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
}

void tst_KTFaceID::similarityTheSliderCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("150 stays 150 and is refused") << "150" << true;
    QTest::newRow("101: one beyond") << "101" << true;
    QTest::newRow("100: the highest") << "100" << false;
    QTest::newRow("5") << "5" << false;
}

// The operator types the similarity: the box keeps all three digits, and a
// compare search refuses a number beyond the slider's range, naming it,
// before it asks anything of a device.
void tst_KTFaceID::similarityTheSliderCannotHoldIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    auto page = makePage();
    QStringList refusals;
    page->setRefusalSink([&refusals](const QString &text) { refusals << text; });
    page->m_pEditSimilarity->setFocus();
    page->m_pEditSimilarity->selectAll();
    QTest::keyClicks(page->m_pEditSimilarity, typed);
    QTest::keyClick(page->m_pEditSimilarity, Qt::Key_Return);
    QCOMPARE(page->m_pEditSimilarity->text(), typed);

    page->searchCompareFaces({QJsonObject{{"Id", 7}, {"Image1", "QUFB"}}});
    if (refused) {
        QCOMPARE(refusals, QStringList{LanguageTable::text(2000).arg(LanguageTable::text(796), "0", "100")});
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(m_waits, 0);
    } else {
        QCOMPARE(page->m_pSliderSimilarity->value(), typed.toInt());
        QVERIFY(refusals.isEmpty());
        // Past the check: the search goes on to the channels (none checked).
        QCOMPARE(m_notices, QList<int>{626});
    }
}

void tst_KTFaceID::groupChooser_data()
{
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("withGroups");
    QTest::addColumn<int>("result");        // what the chooser ends with
    QTest::addColumn<QStringList>("choose"); // names of the boxes to check
    QTest::addColumn<int>("notice");        // 0 for none
    QTest::addColumn<QJsonArray>("sentIds"); // empty: nothing sent

    QTest::newRow("no current device") << false << true << 1 << QStringList() << 642 << QJsonArray();
    QTest::newRow("no qualifying group") << true << false << 1 << QStringList() << 1296 << QJsonArray();
    QTest::newRow("two groups chosen") << true << true << 1 << QStringList{"Staff", "Guests"} << 0
                                       << QJsonArray{2, 9};
    QTest::newRow("accepted without a group") << true << true << 1 << QStringList() << 0 << QJsonArray();
    QTest::newRow("cancelled") << true << true << -1 << QStringList{"Staff"} << 0 << QJsonArray();
}

void tst_KTFaceID::groupChooser()
{
    QFETCH(bool, current);
    QFETCH(bool, withGroups);
    QFETCH(int, result);
    QFETCH(QStringList, choose);
    QFETCH(int, notice);
    QFETCH(QJsonArray, sentIds);

    const Session s = makeSession(5, QStringLiteral("Gate"));
    m_sessions << s.info;
    // The stranger group and group 4 are never offered.
    s.info->faceGroups = {{1, group("Stranger")}, {4, group("Blocked")}};
    if (withGroups) {
        s.info->faceGroups.insert(2, group("Staff"));
        s.info->faceGroups.insert(9, group("Guests"));
    }
    CheckedTree tree({s.info});

    auto page = makePage();
    page->m_treeModel = tree.model.get();
    if (current) {
        page->m_curDev = s.info;
        page->m_curDevId = 5;
    }
    page->m_comparePics = compareFaces(3);
    page->loadComparePage();

    QStringList offered;
    QString title;
    page->setDialogRunner([&](QWidget *content, const QString &caption) {
        title = caption;
        auto *chooser = qobject_cast<GroupWidget *>(content);
        if (chooser == nullptr)
            return -1;
        for (QCheckBox *box : chooser->groupBoxes()) {
            offered << box->text();
            if (choose.contains(box->text()))
                box->click();
        }
        if (result == 1)
            chooser->addGroupFaceInfo();
        else
            chooser->Canceladd();
        return result;
    });
    page->m_pBtnAlarmGrp->click();

    QCOMPARE(m_notices, notice ? QList<int>{notice} : QList<int>());
    if (notice != 0) {
        QVERIFY(title.isEmpty());
        QCOMPARE(page->m_comparePics.size(), 3);
        return;
    }
    QCOMPARE(title, LanguageTable::text(1639));
    offered.sort();
    QCOMPARE(offered, (QStringList{"Guests", "Staff"}));
    // Accepting empties the strip before the chosen groups' faces arrive.
    QCOMPARE(page->m_comparePics.isEmpty(), result == 1);
    QCOMPARE(stripIds(*page).isEmpty(), result == 1);
    if (sentIds.isEmpty()) {
        QVERIFY(s.device->sent.isEmpty());
        QCOMPARE(m_waits, 0);
        return;
    }
    QCOMPARE(s.device->sent.size(), 1);
    const QJsonObject envelope = s.device->envelopes().first();
    QCOMPARE(envelope.value("msgType").toString(), QStringLiteral("AI_getAddedFacesId"));
    const QJsonObject data = envelope.value("data").toObject();
    QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_GetAddedFacesId_Zelvo"));
    QCOMPARE(data.value("GrpId").toArray(), sentIds);
    QCOMPARE(page->m_compareDev, s.info);
    QCOMPARE(m_waits, 1);
    // The choices are kept for the next opening.
    QVERIFY(page->m_groupStates.value(s.info).chosen.value(2));
    QVERIFY(!page->m_groupStates.value(s.info).chosen.contains(4));

    // The faces of the groups arrive as bare ids: their records are asked of
    // the chosen device, a page at a time.
    s.device->sent.clear();
    for (qint64 id = 101; id <= 114; ++id)
        page->m_comparePics.insert(id, QJsonObject());
    page->loadComparePage();
    QCOMPARE(s.device->sent.size(), 1);
    const QJsonObject byId = s.device->envelopes().first().value("data").toObject();
    QCOMPARE(byId.value("MsgId").toString(), QStringLiteral("FaceID_GetAddedFacesById_Zelvo"));
    QCOMPARE(byId.value("FacesId").toArray().size(), 12);
    QCOMPARE(byId.value("FacesId").toArray().first().toInt(), 101);
    QCOMPARE(byId.value("WithImage").toInt(), 1);
    QCOMPARE(byId.value("WithFeature").toInt(), 0);
}

void tst_KTFaceID::addButton_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QString>("choice"); // "local", "capture" or "" (closed)
    QTest::addColumn<int>("notice");
    QTest::addColumn<int>("sentFaces"); // faces sent to each device; 0 for none

    QTest::newRow("no channel checked") << false << true << "local" << 626 << 0;
    QTest::newRow("local files") << true << true << "local" << 0 << 2;
    QTest::newRow("capture without a current device") << true << false << "capture" << 642 << 0;
    QTest::newRow("closed") << true << true << "" << 0 << 0;
}

void tst_KTFaceID::addButton()
{
    QFETCH(bool, checked);
    QFETCH(bool, current);
    QFETCH(QString, choice);
    QFETCH(int, notice);
    QFETCH(int, sentFaces);

    const Session one = makeSession(6, QStringLiteral("Gate"));
    const Session two = makeSession(7, QStringLiteral("Yard"));
    m_sessions << one.info << two.info;
    CheckedTree tree(checked ? QList<DeviceIteminfo *>{one.info, two.info} : QList<DeviceIteminfo *>{});

    QTemporaryDir dir;
    QStringList files;
    for (const char *name : {"a.jpg", "b.png"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
        files << file.fileName();
    }

    auto page = makePage();
    page->m_treeModel = tree.model.get();
    if (current) {
        page->m_curDev = one.info;
        page->m_curDevId = 6;
    }
    page->setFileChooser([&files](KTFileDialog &dialog) { dialog.selectedFiles = files; });
    page->setDialogRunner([&choice](QWidget *content, const QString &) {
        auto *options = qobject_cast<AddOptionDialog *>(content);
        if (options == nullptr)
            return -1; // the device picture picker is never reached here
        if (choice == QLatin1String("local"))
            options->localButton()->click();
        else if (choice == QLatin1String("capture"))
            options->captureButton()->click();
        return choice.isEmpty() ? -1 : 1;
    });
    // The add button is live while the page has device tabs.
    page->setSearchControlsEnabled(true);
    page->m_pBtnAdd->click();

    QCOMPARE(m_notices, notice ? QList<int>{notice} : QList<int>());
    for (const Session &s : {one, two}) {
        if (sentFaces == 0) {
            QVERIFY(s.device->sent.isEmpty());
            continue;
        }
        QCOMPARE(s.device->sent.size(), 1);
        const QJsonObject data = s.device->envelopes().first().value("data").toObject();
        QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_Add_ComparePic_Zelvo"));
        QCOMPARE(data.value("Count").toInt(), sentFaces);
        QCOMPARE(data.value("FaceInfo").toArray().size(), sentFaces);
    }
    QCOMPARE(m_waits, sentFaces == 0 ? 0 : 1);
}

void tst_KTFaceID::uploadAndQuickCompare()
{
    const Session s = makeSession(8, QStringLiteral("Gate"));
    m_sessions << s.info;
    CheckedTree tree({s.info});
    auto page = makePage();
    page->m_treeModel = tree.model.get();

    // Without a current device neither sends anything.
    const QJsonObject picture{{"Id", -1}, {"Image1", "QUFB"}, {"UIid", 4}};
    page->onUploadComparePic(picture);
    page->QuickCompareRsp(QStringLiteral("b"));
    QVERIFY(s.device->sent.isEmpty());

    page->m_curDev = s.info;
    page->m_curDevId = 8;
    page->onUploadComparePic(picture);
    QCOMPARE(s.device->sent.size(), 1);
    const QJsonObject upload = s.device->envelopes().first().value("data").toObject();
    QCOMPARE(upload.value("MsgId").toString(), QStringLiteral("FaceID_Add_ComparePic_Zelvo"));
    QCOMPARE(upload.value("FaceInfo").toArray(), QJsonArray{picture});
    QCOMPARE(m_waits, 0);

    // The last record of the page with the id is compared.
    KTFaceID::FaceResultSet set;
    set.deviceId = 8;
    set.page << QJsonObject{{"UUId", "b"}, {"FaceImage", "Zmlyc3Q="}, {"Feature", "f1"}}
             << QJsonObject{{"UUId", "c"}, {"FaceImage", "b3RoZXI="}, {"Feature", "f2"}}
             << QJsonObject{{"UUId", "b"}, {"FaceImage", "bGFzdA=="}, {"Feature", "f3"}};
    page->m_faceResults.insert(s.info, set);
    page->QuickCompareRsp(QStringLiteral("b"));
    QCOMPARE(s.device->sent.size(), 2);
    const QJsonObject search = s.device->envelopes().last().value("data").toObject();
    QCOMPARE(search.value("MsgId").toString(), QStringLiteral("FaceID_SnapedFacesCompare_Zelvo"));
    QCOMPARE(search.value("count").toInt(), 1);
    QCOMPARE(search.value("FaceInfo").toArray(),
             (QJsonArray{QJsonObject{{"Id", 0}, {"Image1", "bGFzdA=="}, {"Feature", "f3"}}}));
    QCOMPARE(m_waits, 1);
}

void tst_KTFaceID::devicePictures_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void tst_KTFaceID::devicePictures()
{
    QFETCH(bool, accepted);
    const Session s = makeSession(9, QStringLiteral("Gate"));
    m_sessions << s.info;
    auto page = makePage();

    const QList<QJsonObject> pictures{
        {{"UUId", "p1"}, {"FaceImage", "QUFB"}, {"Feature", "f1"}, {"FtVersion", 3}, {"MD5", "m1"}},
        {{"UUId", "p2"}, {"FaceImage", "QkJC"}, {"Image1", "SU1H"}, {"bFaceImage", false}, {"MD5", "m2"}},
    };
    QString title;
    int engineWhileOpen = -1;
    DeviceIteminfo *pickerDevice = nullptr;
    page->setDialogRunner([&](QWidget *content, const QString &caption) {
        title = caption;
        engineWhileOpen = g_faceSnapEngine;
        auto *picker = qobject_cast<SelDevFacePicDialog *>(content);
        if (picker == nullptr)
            return -1;
        pickerDevice = picker->device();
        for (const QJsonObject &picture : pictures)
            picker->selPicObjSlot(2, picture);
        emit picker->doneRequest(accepted ? ResultAccepted : ResultCancelled, nullptr);
        return accepted ? 1 : -1;
    });
    const int firstUiId = g_compareFaceUIid;
    QList<QJsonObject> out;
    QVERIFY(page->pickDevicePictures(out, s.info));
    QCOMPARE(title, LanguageTable::text(631));
    QCOMPARE(pickerDevice, s.info);
    QCOMPARE(engineWhileOpen, 1);
    QCOMPARE(g_faceSnapEngine, 0);
    if (!accepted) {
        QVERIFY(out.isEmpty());
        return;
    }
    QCOMPARE(out.size(), 2);
    const struct {
        const char *image;
        const char *md5;
    } expected[] = {{"QUFB", "m1"}, {"SU1H", "m2"}};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(out.at(i).value("Id").toInt(), -1);
        QCOMPARE(out.at(i).value("GrpId").toInt(), 1);
        QCOMPARE(out.at(i).value("UIid").toInt(), firstUiId + i);
        QCOMPARE(out.at(i).value("Image1").toString(), QString::fromLatin1(expected[i].image));
        QCOMPARE(out.at(i).value("MD5").toString(), QString::fromLatin1(expected[i].md5));
    }
    QCOMPARE(out.at(0).value("Feature").toString(), QStringLiteral("f1"));
}

void tst_KTFaceID::detailTexts_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("texts"); // channel, start, similarity or id, type

    QTest::newRow("face, similarity 87.5")
        << true << QJsonObject{{"Chn", 0}, {"StartTime", 0}, {"EndTime", 30}, {"Similarity", 87.5}}
        << QStringList{"CH1", "1970-01-01 00:00:00", "87.5%"};
    QTest::newRow("face, similarity 90")
        << true << QJsonObject{{"Chn", 3}, {"StartTime", 1767225600}, {"EndTime", 1767225630}, {"Similarity", 90}}
        << QStringList{"CH4", "2026-01-01 00:00:00", "90%"};
    QTest::newRow("object, type 7")
        << false << QJsonObject{{"Chn", 1}, {"StartTime", 0}, {"SnapId", qint64(9007199254740)}, {"Type", 7}}
        << QStringList{"CH2", "1970-01-01 00:00:00", "9007199254740", " "};
    QTest::newRow("object, vehicle")
        << false << QJsonObject{{"Chn", 0}, {"StartTime", 86399}, {"SnapId", 5}, {"Type", 2}}
        << QStringList{"CH1", "1970-01-01 23:59:59", "5", LanguageTable::text(1007)};
    QTest::newRow("object, type 0")
        << false << QJsonObject{{"Chn", 0}, {"StartTime", 0}, {"SnapId", 6}, {"Type", 0}}
        << QStringList{"CH1", "1970-01-01 00:00:00", "6", LanguageTable::text(1431)};
}

void tst_KTFaceID::detailTexts()
{
    QFETCH(bool, faceMode);
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, texts);

    const Session s = makeSession(41, QStringLiteral("Gate"));
    m_sessions << s.info;
    auto page = std::make_unique<KTFaceID>(faceMode, nullptr, nullptr);
    page->setChannelFinder([](qulonglong, int) { return QList<ktChannelData *>(); });
    page->m_curDev = s.info;
    page->m_curDevId = 41;
    record.insert("UUId", "snap-1");
    if (faceMode) {
        KTFaceID::FaceResultSet set;
        set.deviceId = 41;
        set.page << record;
        page->m_faceResults.insert(s.info, set);
    } else {
        KTFaceID::ObjectResultSet set;
        set.deviceId = 41;
        set.page << record;
        page->m_objectResults.insert(s.info, set);
    }

    page->picClickRsp(QStringLiteral("snap-1"));
    QCOMPARE(page->m_selectedId.toString(), QStringLiteral("snap-1"));
    QCOMPARE(page->m_eventStart.toSecsSinceEpoch(), qint64(record.value("StartTime").toDouble()));
    QList<QLineEdit *> fields;
    if (faceMode) {
        fields = {page->m_pEditChEx, page->m_pEditStartEx, page->m_pEditSimi};
        QCOMPARE(page->m_pEditDevNameEx->text(), QStringLiteral("Gate"));
    } else {
        fields = {page->m_pEditCh, page->m_pEditStart, page->m_pEditID, page->m_pEditType};
        QCOMPARE(page->m_pEditDevName->text(), QStringLiteral("Gate"));
    }
    QStringList shown;
    for (QLineEdit *field : fields)
        shown << field->text();
    QCOMPARE(shown, texts);

    page->clearDetail();
    for (QLineEdit *field : fields)
        QVERIFY(field->text().isEmpty());
}

void tst_KTFaceID::pictureFiles_data()
{
    QTest::addColumn<int>("readable");
    QTest::addColumn<int>("missing");
    QTest::addColumn<bool>("taken");

    QTest::newRow("none chosen") << 0 << 0 << false;
    QTest::newRow("one") << 1 << 0 << true;
    QTest::newRow("30, one unreadable") << 29 << 1 << true;
    QTest::newRow("31") << 31 << 0 << false;
}

void tst_KTFaceID::pictureFiles()
{
    QFETCH(int, readable);
    QFETCH(int, missing);
    QFETCH(bool, taken);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (int i = 0; i < readable; ++i) {
        // The filter offers pictures; a file of another type is read all the same.
        const QString path = dir.filePath(QStringLiteral("p%1.%2").arg(i).arg(i % 2 ? "txt" : "jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("picture ") + QByteArray::number(i));
        paths << path;
    }
    for (int i = 0; i < missing; ++i)
        paths << dir.filePath(QStringLiteral("gone%1.png").arg(i));

    auto page = makePage();
    QString filter;
    int mode = -1;
    page->setFileChooser([&](KTFileDialog &dialog) {
        filter = dialog.nameFilter;
        mode = dialog.fileMode;
        dialog.selectedFiles = paths;
    });
    const int firstUiId = g_compareFaceUIid;
    QList<QJsonObject> out;
    page->pickFilePictures(out);
    QCOMPARE(filter, QStringLiteral("*.jpg *.jpeg *.png "));
    QCOMPARE(mode, 3);

    if (!taken) {
        QVERIFY(out.isEmpty());
        QCOMPARE(m_notices, QList<int>{1861});
        QCOMPARE(g_compareFaceUIid, firstUiId);
        return;
    }
    QVERIFY(m_notices.isEmpty());
    QCOMPARE(out.size(), paths.size());
    for (int i = 0; i < out.size(); ++i) {
        const QJsonObject &record = out.at(i);
        QCOMPARE(record.value("Id").toInt(), -1);
        QCOMPARE(record.value("GrpId").toInt(), 1);
        QCOMPARE(record.value("UIid").toInt(), firstUiId + i);
        const QByteArray content = i < readable ? QByteArray("picture ") + QByteArray::number(i) : QByteArray();
        QCOMPARE(QByteArray::fromBase64(record.value("Image1").toString().toLatin1()), content);
        QVERIFY(!record.contains("Feature") && !record.contains("MD5"));
    }
}

QTEST_MAIN(tst_KTFaceID)
#include "tst_ktfaceid_compare.moc"
