// The picture strip as the editor of a person's extra pictures, and the
// snapshot picker it opens, against a device object that records what its
// face parameter session is sent: which tiles each mode shows, how many local
// files one add takes, that a deleted picture's tile goes only when the device
// confirms, that the picking flag is back to 0 however the picker ends, and
// how the picker asks for and ticks snapshots.
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/library/snapedfacerecord.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "ai/visitors/ktrepeatvisitorsfaceimage.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/fakedevice.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace ExtraStripTest {

Model_MsgHelper *g_stripNotices = nullptr;

// A device object that keeps the envelopes its face parameter session got.
class StripRecordingDevice : public FakeDevice
{
public:
    QList<QJsonObject> sent;
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
};

void *const stripParamHandle = reinterpret_cast<void *>(quintptr(0x153));
// A face id beyond 32 bits, as large stores number them.
const qint64 personId = (qint64(1) << 40) + 7;

QByteArray stripPng(int n)
{
    QImage image(16, 20, QImage::Format_RGB32);
    image.fill(QColor(n * 37 % 256, 80, 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject extraPicture(qint64 id)
{
    return QJsonObject{{"Id", id}, {"FaceId", personId}, {"Image", QString::fromLatin1(stripPng(int(id)).toBase64())}};
}

} // namespace ExtraStripTest

Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return ExtraStripTest::g_stripNotices;
}

using namespace ExtraStripTest;

class tst_KtPicSelwidgetExtra : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void tilesByMode_data();
    void tilesByMode();
    void localFiles_data();
    void localFiles();
    void snapshotPicker_data();
    void snapshotPicker();
    void deleteReply_data();
    void deleteReply();
    void addReply_data();
    void addReply();
    void pickerSearchAndTicks();

private:
    QString lastNotice() const;
    QList<QJsonObject> sentOf(const QString &msgType);
    void answer(const QString &msgType, const QString &msgId, const QJsonArray &result);
    // A strip editing two pictures of the person, every question answered.
    void prepare(ktPicSelwidget &strip);

    QTemporaryDir m_dir;
    DeviceIteminfo *m_session = nullptr;
    StripRecordingDevice *m_device = nullptr;
    int m_waits = 0;
    bool m_confirmAnswer = true;
    int m_optionChoice = AddOptionDialog::LocalImage;
    int m_optionRuns = 0;
    QStringList m_files;
    std::function<int(KTRepeatSelSnapedFacePicDialog *)> m_picker;
};

void tst_KtPicSelwidgetExtra::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {1280, 1427, 1428, 1429, 1430})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    DeviceSessionServices::install();
    g_stripNotices = new Model_MsgHelper;
    g_stripNotices->setShowTimes(600000, 600000);
    for (int n = 0; n < 31; ++n) {
        QFile file(m_dir.filePath(QStringLiteral("p%1.png").arg(n)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stripPng(n));
    }
}

void tst_KtPicSelwidgetExtra::cleanupTestCase()
{
    delete g_stripNotices;
    g_stripNotices = nullptr;
}

void tst_KtPicSelwidgetExtra::init()
{
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 53;
    m_session->Name = QStringLiteral("Hall NVR");
    m_session->ChannelNum = 2;
    m_device = new StripRecordingDevice;
    m_session->m_conn = m_device;
    m_session->m_FaceParamSession = stripParamHandle;
    m_session->m_IsHttps = 2;
    m_session->m_FaceOperate = new FaceOperateObj(m_session, m_session);
    m_waits = 0;
    m_confirmAnswer = true;
    m_optionChoice = AddOptionDialog::LocalImage;
    m_optionRuns = 0;
    m_files.clear();
    m_picker = nullptr;
    g_faceSnapEngine = 0;
    g_stripNotices->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_KtPicSelwidgetExtra::cleanup()
{
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
}

QString tst_KtPicSelwidgetExtra::lastNotice() const
{
    Widget_Popup *popup = g_stripNotices->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

QList<QJsonObject> tst_KtPicSelwidgetExtra::sentOf(const QString &msgType)
{
    QList<QJsonObject> found;
    for (const QJsonObject &envelope : qAsConst(m_device->sent)) {
        if (envelope.value("msgType").toString() == msgType)
            found << envelope.value("data").toObject();
    }
    return found;
}

void tst_KtPicSelwidgetExtra::answer(const QString &msgType, const QString &msgId, const QJsonArray &result)
{
    const QJsonObject data{{"MsgId", msgId}, {"Result", result}};
    m_session->m_FaceOperate->routeReply(QJsonObject{{"msgType", msgType}, {"data", data}}, m_session, 0, true);
}

void tst_KtPicSelwidgetExtra::prepare(ktPicSelwidget &strip)
{
    strip.setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    strip.setConfirmRunner([this](const QString &, const QString &) { return m_confirmAnswer; });
    strip.setFileChooser([this](KTFileDialog &dialog) {
        QCOMPARE(dialog.fileMode, int(QFileDialog::ExistingFiles));
        QCOMPARE(dialog.nameFilter, QStringLiteral("*.jpg *.jpeg *.png "));
        dialog.selectedFiles = m_files;
    });
    strip.setDialogRunner([this](QWidget *content, const QString &) {
        if (auto *option = qobject_cast<AddOptionDialog *>(content)) {
            ++m_optionRuns;
            option->choice = m_optionChoice;
            return m_optionChoice == AddOptionDialog::NoChoice ? int(ResultCancelled) : int(ResultAccepted);
        }
        if (auto *picker = qobject_cast<KTRepeatSelSnapedFacePicDialog *>(content))
            return m_picker ? m_picker(picker) : int(ResultCancelled);
        return int(ResultCancelled);
    });
    strip.editExtraFacePics({extraPicture(901), extraPicture(902)}, m_session,
                            QJsonObject{{"Id", personId}, {"Name", "Ada"}});
}

void tst_KtPicSelwidgetExtra::tilesByMode_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tiles");       // extra-picture tiles, the add tile included
    QTest::addColumn<bool>("addTile");
    QTest::addColumn<bool>("pagingEnabled");

    QTest::newRow("none, editable: the add tile alone") << 0 << 2 << 1 << true << false;
    QTest::newRow("none, read-only: empty") << 0 << 1 << 0 << false << false;
    QTest::newRow("two, read-only") << 2 << 1 << 2 << false << true;
    QTest::newRow("two, editable") << 2 << 2 << 3 << true << true;
}

void tst_KtPicSelwidgetExtra::tilesByMode()
{
    QFETCH(int, pictures);
    QFETCH(int, mode);
    QFETCH(int, tiles);
    QFETCH(bool, addTile);
    QFETCH(bool, pagingEnabled);

    ktPicSelwidget strip;
    // Face tiles of an earlier use never mix with extra pictures.
    strip.setHeadPics({QJsonObject{{"Id", 1}, {"Image1", QString::fromLatin1(stripPng(1).toBase64())}}});
    strip.setHeadPics({});
    QList<QJsonObject> records;
    for (int n = 0; n < pictures; ++n)
        records << extraPicture(700 + n);
    SnapedFaceRecord person;
    person.faceInfo = QJsonObject{{"Id", personId}};
    strip.showExtraFacePics(records, mode, m_session, &person);
    // Refilling replaces the tiles.
    strip.showExtraFacePics(records, mode, m_session, nullptr);

    const QList<KTRepeatVisitorsFaceImage *> shown = strip.extraTiles();
    QCOMPARE(shown.size(), tiles);
    QCOMPARE(strip.list()->count(), tiles);
    QCOMPARE(strip.forwardButton()->isEnabled(), pagingEnabled);
    QCOMPARE(strip.backwardButton()->isEnabled(), pagingEnabled);
    QCOMPARE(strip.extraFace().value("Id").toDouble(), double(personId));
    for (int n = 0; n < pictures; ++n) {
        QCOMPARE(shown.at(n)->m_picId, qint64(700 + n));
        QCOMPARE(shown.at(n)->isDelBtnVisible(), mode != 1);
        QVERIFY(!shown.at(n)->m_clickable);
        QCOMPARE(shown.at(n)->picture()->imageData(), stripPng(700 + n));
    }
    if (addTile) {
        KTRepeatVisitorsFaceImage *add = shown.last();
        QCOMPARE(add->m_picId, qint64(-1));
        QVERIFY(add->m_clickable);
        QVERIFY(!add->isDelBtnVisible());
        QVERIFY(strip.extraRecordOf(add).isEmpty());
        QVERIFY(!QImage::fromData(add->picture()->imageData()).isNull());
    }
}

void tst_KtPicSelwidgetExtra::localFiles_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("sent");

    QTest::newRow("one file") << int(AddOptionDialog::LocalImage) << 1 << true << true;
    QTest::newRow("30 files") << int(AddOptionDialog::LocalImage) << 30 << true << true;
    QTest::newRow("31 files") << int(AddOptionDialog::LocalImage) << 31 << true << false;
    QTest::newRow("file dialog cancelled") << int(AddOptionDialog::LocalImage) << 0 << true << false;
    QTest::newRow("question answered Cancel") << int(AddOptionDialog::LocalImage) << 2 << false << false;
    QTest::newRow("source chooser closed") << int(AddOptionDialog::NoChoice) << 2 << true << false;
}

void tst_KtPicSelwidgetExtra::localFiles()
{
    QFETCH(int, choice);
    QFETCH(int, files);
    QFETCH(bool, confirmed);
    QFETCH(bool, sent);

    ktPicSelwidget strip;
    prepare(strip);
    m_optionChoice = choice;
    m_confirmAnswer = confirmed;
    for (int n = 0; n < files; ++n)
        m_files << m_dir.filePath(QStringLiteral("p%1.png").arg(n));
    // Pressing the add tile opens the choosers.
    QTest::mouseClick(strip.extraTiles().last(), Qt::LeftButton);

    const QString tooMany = QStringLiteral(
        "Not selected or selected too many pictures, please choose to add pictures within 30 pictures");
    if (!sent) {
        // The choosers run queued after the press.
        QTRY_COMPARE(m_optionRuns, 1);
        QVERIFY(sentOf("AI_addExtraFaces").isEmpty());
        QVERIFY(strip.addedPicObjs.isEmpty());
        QCOMPARE(lastNotice(), choice != AddOptionDialog::NoChoice && (files == 0 || files > 30) ? tooMany
                                                                                                  : QStringLiteral("-"));
        QVERIFY(strip.extraTiles().last()->m_clickable);
        return;
    }
    QTRY_COMPARE(sentOf("AI_addExtraFaces").size(), 1);
    const QJsonObject data = sentOf("AI_addExtraFaces").first();
    QCOMPARE(data.value("MsgId").toString(), QStringLiteral("RepeatDetail_AddExtraFaces_Zelvo"));
    QCOMPARE(data.value("Count").toInt(), files);
    const QJsonArray pictures = data.value("ExtFaceInfo").toArray();
    QCOMPARE(pictures.size(), files);
    for (int n = 0; n < files; ++n) {
        const QJsonObject picture = pictures.at(n).toObject();
        QCOMPARE(picture.value("Id").toInt(), -1);
        QCOMPARE(qint64(picture.value("FaceId").toDouble()), personId);
        QCOMPARE(QByteArray::fromBase64(picture.value("Image").toString().toLatin1()), stripPng(n));
    }
    QCOMPARE(strip.addedPicObjs.size(), files);
    // No second add until the owner refills the strip; no waiting dialog for an add.
    for (KTRepeatVisitorsFaceImage *tile : strip.extraTiles())
        QVERIFY(!tile->m_clickable);
    QCOMPARE(m_waits, 0);
}

void tst_KtPicSelwidgetExtra::snapshotPicker_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("ticked");       // snapshots ticked in the picker
    QTest::addColumn<bool>("faceImageFlag"); // the snapshots carry "bFaceImage" false
    QTest::addColumn<int>("notice");

    QTest::newRow("cancelled") << int(ResultCancelled) << 2 << false << 0;
    QTest::newRow("accepted with nothing ticked") << int(ResultAccepted) << 0 << false << 1280;
    QTest::newRow("two ticked") << int(ResultAccepted) << 2 << false << 0;
    QTest::newRow("ticked with their own picture") << int(ResultAccepted) << 1 << true << 0;
}

void tst_KtPicSelwidgetExtra::snapshotPicker()
{
    QFETCH(int, result);
    QFETCH(int, ticked);
    QFETCH(bool, faceImageFlag);
    QFETCH(int, notice);

    ktPicSelwidget strip;
    prepare(strip);
    m_optionChoice = AddOptionDialog::CapturedImage;
    int flagWhileOpen = -1;
    int modeWhileOpen = -1;
    m_picker = [&](KTRepeatSelSnapedFacePicDialog *picker) {
        flagWhileOpen = g_faceSnapEngine;
        modeWhileOpen = picker->m_selectMode;
        // The person is the picker's target.
        const QList<QJsonObject> targets = picker->targetStrip()->picObjs();
        if (targets.size() != 1 || qint64(targets.first().value("Id").toDouble()) != personId)
            return int(ResultCancelled) - 10;
        QList<QJsonObject> snapshots;
        for (int n = 0; n < 3; ++n) {
            QJsonObject snapshot{{"UUId", 5000 + n},
                                 {"FaceImage", QString::fromLatin1(stripPng(40 + n).toBase64())},
                                 {"Image1", QString::fromLatin1(stripPng(60 + n).toBase64())}};
            if (faceImageFlag)
                snapshot.insert("bFaceImage", false);
            snapshots << snapshot;
        }
        picker->resultGrid()->showSnapedFacePics(snapshots);
        picker->resultGrid()->setAllChecked(false);
        for (int n = 0; n < ticked; ++n)
            picker->resultGrid()->toggleCheckById(5000 + n);
        return result;
    };
    strip.OnPicIsClickReq(-1);

    QCOMPARE(flagWhileOpen, 1);
    QCOMPARE(modeWhileOpen, 2);
    QCOMPARE(g_faceSnapEngine, 0);
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    const QList<QJsonObject> adds = sentOf("AI_addExtraFaces");
    if (result != ResultAccepted || ticked == 0) {
        QVERIFY(adds.isEmpty());
        return;
    }
    QCOMPARE(adds.size(), 1);
    const QJsonArray pictures = adds.first().value("ExtFaceInfo").toArray();
    QCOMPARE(pictures.size(), ticked);
    for (int n = 0; n < ticked; ++n) {
        const QByteArray bytes = QByteArray::fromBase64(pictures.at(n).toObject().value("Image").toString().toLatin1());
        QCOMPARE(bytes, stripPng(faceImageFlag ? 60 + n : 40 + n));
    }
}

void tst_KtPicSelwidgetExtra::deleteReply_data()
{
    QTest::addColumn<QString>("reply");   // "ok", "refused", "failed" (the hub's failure), "none"
    QTest::addColumn<bool>("tileGone");
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("finished");

    QTest::newRow("removed") << "ok" << true << 1428 << true;
    QTest::newRow("refused") << "refused" << false << 1427 << false;
    QTest::newRow("failed on the way") << "failed" << false << 1312 << false;
    QTest::newRow("no answer") << "none" << false << 0 << false;
}

void tst_KtPicSelwidgetExtra::deleteReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, tileGone);
    QFETCH(int, notice);
    QFETCH(bool, finished);

    ktPicSelwidget strip;
    prepare(strip);
    strip.setWaitTimeoutMs(50);
    QSignalSpy done(&strip, &ktPicSelwidget::DelPicFinish);
    KTRepeatVisitorsFaceImage *second = strip.extraTiles().at(1);
    QTest::mouseClick(second->deleteButton(), Qt::LeftButton);

    QCOMPARE(m_waits, 1);
    QVERIFY(strip.isWaiting());
    QCOMPARE(strip.delPicObj, extraPicture(902));
    const QList<QJsonObject> removals = sentOf("AI_deleteExtraFaces");
    QCOMPARE(removals.size(), 1);
    QCOMPARE(removals.first().value("MsgId").toString(), QStringLiteral("Repeat_DeleteExtraFaces_Zelvo"));
    QCOMPARE(removals.first().value("ExtFaceInfo").toArray(), QJsonArray{extraPicture(902)});
    // The tile stays while the device has not answered.
    QCOMPARE(strip.extraTiles().size(), 3);

    if (reply == "ok")
        answer("AI_deleteExtraFaces", "Repeat_DeleteExtraFaces_Zelvo", QJsonArray{0});
    else if (reply == "refused")
        answer("AI_deleteExtraFaces", "Repeat_DeleteExtraFaces_Zelvo", QJsonArray{4});
    else if (reply == "failed")
        m_session->m_FaceOperate->routeReply(QJsonObject{}, m_session, 2, true);

    QCOMPARE(done.count(), finished ? 1 : 0);
    // A success leaves the waiting dialog to the owner; the timer ends it otherwise.
    if (!finished)
        QTRY_VERIFY(!strip.isWaiting());
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    const QList<KTRepeatVisitorsFaceImage *> tiles = strip.extraTiles();
    QCOMPARE(tiles.size(), tileGone ? 2 : 3);
    QCOMPARE(tiles.contains(second), !tileGone);
    QCOMPARE(strip.extraRecordOf(tiles.first()), extraPicture(901));
    if (finished) {
        strip.stopWaitForDialg();
        QVERIFY(!strip.isWaiting());
    }

    // A question answered Cancel sends nothing and keeps the tile.
    m_device->sent.clear();
    m_confirmAnswer = false;
    QTest::mouseClick(tiles.first()->deleteButton(), Qt::LeftButton);
    QVERIFY(sentOf("AI_deleteExtraFaces").isEmpty());
    QCOMPARE(strip.extraTiles().size(), tiles.size());
}

void tst_KtPicSelwidgetExtra::addReply_data()
{
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("kept");      // records still in addedPicObjs
    QTest::addColumn<int>("notice");

    QTest::newRow("accepted") << "RepeatDetail_AddExtraFaces_Zelvo" << 0 << 1 << 2 << 1429;
    QTest::newRow("refused") << "RepeatDetail_AddExtraFaces_Zelvo" << 1 << 0 << 0 << 1430;
    QTest::newRow("another page's reply") << "RepeatDialog_SearchSnapedFaces_Zelvo" << 0 << 0 << 2 << 0;
}

void tst_KtPicSelwidgetExtra::addReply()
{
    QFETCH(QString, msgId);
    QFETCH(int, result);
    QFETCH(int, finished);
    QFETCH(int, kept);
    QFETCH(int, notice);

    ktPicSelwidget strip;
    prepare(strip);
    QSignalSpy done(&strip, &ktPicSelwidget::AddPicFinish);
    m_files = QStringList{m_dir.filePath("p3.png"), m_dir.filePath("p4.png")};
    strip.OnPicIsClickReq(-1);
    QCOMPARE(strip.addedPicObjs.size(), 2);
    answer("AI_addExtraFaces", msgId, QJsonArray{result, 0});
    QCOMPARE(done.count(), finished);
    QCOMPARE(strip.addedPicObjs.size(), kept);
    QCOMPARE(lastNotice(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    // A strip bound to another device hears nothing of this one.
    DeviceIteminfo other(false, nullptr);
    other.m_FaceOperate = new FaceOperateObj(&other, &other);
    strip.editExtraFacePics({}, &other, QJsonObject{{"Id", 1}});
    answer("AI_addExtraFaces", "RepeatDetail_AddExtraFaces_Zelvo", QJsonArray{0});
    QCOMPARE(done.count(), finished);
}

void tst_KtPicSelwidgetExtra::pickerSearchAndTicks()
{
    KTRepeatSelSnapedFacePicDialog picker(m_session);
    int waits = 0;
    picker.setWaitRunner([&](WaitingDialog *) { ++waits; });
    picker.m_selectMode = 1;
    picker.setTargetFace(QJsonObject{{"Id", personId}, {"Image1", QString::fromLatin1(stripPng(2).toBase64())}});
    picker.OnSearchBtnClick();
    QCOMPARE(waits, 1);
    QList<QJsonObject> searches = sentOf("AI_searchSnapedFaces");
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.first().value("Chn").toArray(), (QJsonArray{0, 1}));
    QCOMPARE(searches.first().value("count").toInt(), 1);
    QCOMPARE(qint64(searches.first().value("FaceInfo").toArray().first().toObject().value("Id").toDouble()), personId);

    // 201 matches come in two requests; the grid shows ten a page.
    auto reply = [this](const QString &msgId, QJsonObject data) {
        data.insert("MsgId", msgId);
        m_session->m_FaceOperate->routeReply(QJsonObject{{"data", data}}, m_session, 0, true);
    };
    reply("RepeatDialog_SearchSnapedFaces_Zelvo", QJsonObject{{"Count", 201}});
    auto chunk = [&](int from, int count) {
        QJsonArray faces;
        for (int n = from; n < from + count; ++n)
            faces.append(QJsonObject{{"UUId", 9000 + n}, {"FaceImage", QString::fromLatin1(stripPng(n).toBase64())}});
        reply("RepeatDialog_GetSnapedFaces_Zelvo", QJsonObject{{"Count", count}, {"SnapedFaceInfo", faces}});
    };
    QList<QJsonObject> chunks = sentOf("AI_getSnapedFaces");
    QCOMPARE(chunks.size(), 1);
    QCOMPARE(chunks.last().value("StartIndex").toInt(), 0);
    QCOMPARE(chunks.last().value("Count").toInt(), 200);
    chunk(0, 200);
    chunks = sentOf("AI_getSnapedFaces");
    QCOMPARE(chunks.size(), 2);
    QCOMPARE(chunks.last().value("StartIndex").toInt(), 200);
    QCOMPARE(chunks.last().value("Count").toInt(), 1);
    QVERIFY(picker.isWaiting());
    chunk(200, 1);
    QVERIFY(!picker.isWaiting());
    QCOMPARE(picker.records().size(), 201);
    QCOMPARE(picker.pageCount(), 21);
    QCOMPARE(picker.resultGrid()->tiles().size(), 10);

    // One-picture mode: a click leaves that picture alone ticked; OK with two
    // ticked is refused.
    QSignalSpy done(&picker, &Widget_DialogBase::doneRequest);
    picker.resultGrid()->setAllChecked(true);
    picker.OnPicClickReq(9003);
    QList<QJsonObject> picked;
    picker.getSelectedFaces(picked);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().value("UUId").toInt(), 9003);
    picker.resultGrid()->toggleCheckById(9004);
    picker.findChild<QPushButton *>("m_pBtnOk")->click();
    QCOMPARE(done.count(), 0);
    QCOMPARE(lastNotice(), LanguageTable::text(1694));
    picker.resultGrid()->toggleCheckById(9004);
    picker.findChild<QPushButton *>("m_pBtnOk")->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.first().first().toInt(), int(ResultAccepted));
    picker.findChild<QPushButton *>("m_pBtnCancel")->click();
    QCOMPARE(done.last().first().toInt(), int(ResultCancelled));

    // No match: the notice, and the wait ends. (With pictures ticked the
    // search would first upload them as compare faces.)
    picker.resultGrid()->setAllChecked(false);
    picker.OnSearchBtnClick();
    QVERIFY(picker.isWaiting());
    reply("RepeatDialog_SearchSnapedFaces_Zelvo", QJsonObject{{"Count", 0}});
    QVERIFY(!picker.isWaiting());
    QCOMPARE(lastNotice(), LanguageTable::text(1278));
}

QTEST_MAIN(tst_KtPicSelwidgetExtra)
#include "tst_ktpicselwidget_extra.moc"
