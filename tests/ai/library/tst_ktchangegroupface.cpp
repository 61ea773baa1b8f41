// The group face editor against two scripted AI recorders on 127.0.0.1 (the
// HTTP route): paging through a group, the age editor, the group choices,
// the snapshot picture choice, saving one person to several devices (a
// device without the group gets it created first), moving and deleting
// faces, and the failures the operator is told about.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktchangegroupface.h"
#include "ai/library/ktchangegroupface_form.h"
#include "ai/library/ktfaceconfigaddfacedialog.h"
#include "ai/library/ktfaceconfigdevicedialog.h"
#include "ai/library/ktpicselwidget.h"
#include "ai/library/ktselectfacegroupdialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QTemporaryDir>
#include <QtTest>

namespace ChangeGroupFaceTest {

// What one recorder keeps and was asked: its face groups, the faces of each
// group, and every request by path with its "data".
struct GroupFaceRecorder
{
    explicit GroupFaceRecorder(qint64 firstNewGroupId)
        : nextGroupId(firstNewGroupId)
        , http(false)
    {
        http.responder = [this](const ScriptedRequest &request) { return answer(request); };
    }

    struct Heard
    {
        QString path;
        QJsonObject data;
        QString msgType;
    };

    QMap<qint64, QString> groups;
    QMap<qint64, QList<QJsonObject>> faces;
    qint64 nextGroupId;
    qint64 nextFaceId = 7000000001LL;
    qint64 searchedGroup = -1;
    // Paths answered with "Result" [3] (or 3 for the reads).
    QStringList refused;
    // Paths answered with a body that is not JSON.
    QStringList garbled;
    QList<Heard> heard;
    ScriptedHttpDevice http;

    QList<Heard> heardOf(const QString &path) const
    {
        QList<Heard> out;
        for (const Heard &h : heard) {
            if (h.path == path)
                out << h;
        }
        return out;
    }

    QJsonArray groupArray() const
    {
        QJsonArray array;
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
            array.append(QJsonObject{{"Id", double(it.key())}, {"Name", it.value()}});
        return array;
    }

    // Removes the face with that Id from its group and returns it.
    QJsonObject takeFace(const QJsonValue &id)
    {
        for (QList<QJsonObject> &list : faces) {
            for (int i = 0; i < list.size(); ++i) {
                if (list.at(i).value("Id").toVariant().toLongLong() == id.toVariant().toLongLong())
                    return list.takeAt(i);
            }
        }
        return QJsonObject();
    }

    ScriptedAnswer answer(const ScriptedRequest &request)
    {
        const QString path = QString::fromUtf8(request.target.left(request.target.indexOf('?')));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QJsonObject data = body.value("data").toObject();
        const QString msgType = body.value("msgType").toString();
        heard << Heard{path, data, msgType};
        ScriptedAnswer reply;
        if (garbled.contains(path)) {
            reply.body = "<html>busy</html>";
            return reply;
        }
        const bool refuse = refused.contains(path);
        QJsonObject out;
        if (path == QLatin1String("/API/AI/AddedFaces/Search")) {
            searchedGroup = data.value("FaceInfo").toArray().at(0).toObject().value("GrpId").toVariant().toLongLong();
            out = {{"Result", refuse ? 3 : 0}, {"Count", faces.value(searchedGroup).size()}};
        } else if (path == QLatin1String("/API/AI/AddedFaces/GetByIndex")) {
            const QList<QJsonObject> all = faces.value(searchedGroup);
            QJsonArray ids;
            const int start = data.value("StartIndex").toInt();
            for (int i = start; i < start + data.value("Count").toInt() && i < all.size(); ++i)
                ids.append(QJsonObject{{"Id", all.at(i).value("Id")}});
            out = {{"Result", 0}, {"FaceInfo", ids}};
        } else if (path == QLatin1String("/API/AI/AddedFaces/GetById")) {
            QJsonArray records;
            for (const QJsonValue &id : data.value("FacesId").toArray()) {
                for (const QJsonObject &face : faces.value(searchedGroup)) {
                    if (face.value("Id").toVariant().toLongLong() == id.toVariant().toLongLong())
                        records.append(face);
                }
            }
            out = {{"Result", 0}, {"FaceInfo", records}};
        } else if (path == QLatin1String("/API/AI/FDGroup/Add")) {
            const QString name = data.value("Group").toArray().at(0).toObject().value("Name").toString();
            if (!refuse)
                groups.insert(nextGroupId++, name);
            out = {{"Result", QJsonArray{refuse ? 3 : 0}}, {"Group", groupArray()}};
        } else if (path == QLatin1String("/API/AI/Faces/Add") || path == QLatin1String("/API/AI/Faces/Modify")) {
            QJsonObject face = data.value("FaceInfo").toArray().at(0).toObject();
            if (!refuse) {
                const qint64 group = face.value("GrpId").toVariant().toLongLong();
                if (path.endsWith(QLatin1String("Add"))) {
                    face.insert("Id", double(nextFaceId++));
                    faces[group].append(face);
                } else {
                    QList<QJsonObject> &list = faces[group];
                    for (QJsonObject &kept : list) {
                        if (kept.value("Id") == face.value("Id"))
                            kept = face;
                    }
                }
            }
            out = {{"Result", QJsonArray{refuse ? 3 : 0}}};
        } else if (path == QLatin1String("/API/AI/Faces/Remove")) {
            out = {{"Result", QJsonArray{refuse ? 3 : 0}}};
            if (!refuse) {
                for (const QJsonValue &face : data.value("FaceInfo").toArray())
                    takeFace(face.toObject().value("Id"));
            }
        } else if (path == QLatin1String("/API/AI/FDGroup/Change")) {
            out = {{"Result", QJsonArray{refuse ? 3 : 0}}};
            if (!refuse) {
                QJsonObject moved = takeFace(data.value("FaceInfo").toArray().at(0).toObject().value("Id"));
                moved.insert("GrpId", data.value("Group"));
                faces[data.value("Group").toVariant().toLongLong()].append(moved);
            }
        } else if (path == QLatin1String("/API/AI/ExtraFaces/Get")) {
            out = {{"Result", 0}, {"Count", 0}, {"ExtFaceInfo", QJsonArray()}};
        }
        if (!data.value("MsgId").toString().isEmpty())
            out.insert("MsgId", data.value("MsgId"));
        QJsonObject whole{{"data", out}};
        if (!msgType.isEmpty())
            whole.insert("msgType", msgType);
        reply.body = QJsonDocument(whole).toJson(QJsonDocument::Compact);
        return reply;
    }
};

QJsonObject faceRecord(qint64 id, qint64 group, const QString &name)
{
    return {{"Id", double(id)}, {"GrpId", double(group)}, {"Name", name}, {"Age", 30}, {"Sex", 1},
            {"Image1", QString::fromLatin1(QByteArray("picture-of-" + name.toLatin1()).toBase64())}};
}

QString cgfText(int id)
{
    return LanguageTable::text(id);
}

} // namespace ChangeGroupFaceTest

using namespace ChangeGroupFaceTest;

class tst_ktChangeGroupFace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rules_data();
    void rules();
    void ageEditor_data();
    void ageEditor();
    void groupChoices();
    void snapshotPicture_data();
    void snapshotPicture();
    void paging_data();
    void paging();
    void checkAllFollowsTheTiles();
    void saveChecks_data();
    void saveChecks();
    void addToTwoDevicesCreatesTheMissingGroup();
    void editModifiesOnItsDeviceAndAddsElsewhere();
    void refusedSaveMarksTheRow();
    void refusedGroupCreationSendsNoFace();
    void moveAndTileDelete_data();
    void moveAndTileDelete();
    void failedReads_data();
    void failedReads();
    void deleteCheckedFacesOnTwoDevices();
    void snapshotPictureChoice_data();
    void snapshotPictureChoice();
    void editInTheFaceDialog_data();
    void editInTheFaceDialog();
    void extraPictures();
    void headerBoxAndTicks();
    void unansweredRequestEndsTheWait();
    void modalWaitRunsTheReadChain();
    void replyLogLinesCarryNoPersonalData();

private:
    DeviceIteminfo *makeSession(qulonglong id, const QString &name, GroupFaceRecorder &recorder);
    // A page on A, its waits and dialogs replaced, its group shown.
    ktChangeGroupFace *openPage(qint64 groupId);
    bool settled(ktChangeGroupFace *page, int requests);
    void pickPicture(ktChangeGroupFace *page, const QByteArray &bytes);
    void tick(const QString &deviceName);
    QList<QJsonObject> envelopesTo(GroupFaceRecorder &recorder, const QString &msgType);

    QTemporaryDir m_dir;
    GroupFaceRecorder *m_a = nullptr;
    GroupFaceRecorder *m_b = nullptr;
    DeviceIteminfo *m_devA = nullptr;
    DeviceIteminfo *m_devB = nullptr;
    ktChangeGroupFace *m_page = nullptr;
    QList<int> m_notices;
};

void tst_ktChangeGroupFace::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceSessionServices::install();
}

DeviceIteminfo *tst_ktChangeGroupFace::makeSession(qulonglong id, const QString &name, GroupFaceRecorder &recorder)
{
    auto *session = new DeviceIteminfo(false, nullptr);
    session->ID = id;
    session->Name = name;
    session->SupportFaceOP = true;
    session->m_bOnline = true;
    session->m_LoginStatus = 1;
    // Logged in and connected: a wait on its answer starts current.
    session->m_ConnState = 0;
    session->m_FaceOperate = new FaceOperateObj(session, session);
    session->m_IsHttps = 0;
    session->m_HttpIp = QStringLiteral("127.0.0.1");
    session->m_HttpPort = recorder.http.start();
    for (auto it = recorder.groups.constBegin(); it != recorder.groups.constEnd(); ++it)
        session->faceGroups.insert(it.key(), QJsonObject{{"Id", double(it.key())}, {"Name", it.value()}});
    session->faceGroupsLoaded = true;
    return session;
}

void tst_ktChangeGroupFace::init()
{
    m_notices.clear();
    // A: the page's recorder; B lacks A's "Staff" group and numbers new
    // groups beyond 32 bits.
    m_a = new GroupFaceRecorder(20);
    m_a->groups = {{1, "Stranger"}, {4, "Blocked"}, {5, "Staff"}, {6, "Guests"}};
    m_b = new GroupFaceRecorder(5000000000LL);
    m_b->groups = {{1, "Visitors"}, {2, "Guests"}};
    m_devA = makeSession(11, QStringLiteral("Recorder A"), *m_a);
    m_devB = makeSession(12, QStringLiteral("Recorder B"), *m_b);
}

void tst_ktChangeGroupFace::cleanup()
{
    delete m_page;
    m_page = nullptr;
    Model_ServiceLocator::getApplyToDeviceModel().refreshDevicesFrom({});
    delete m_devA;
    delete m_devB;
    delete m_a;
    delete m_b;
    m_devA = m_devB = nullptr;
    m_a = m_b = nullptr;
}

ktChangeGroupFace *tst_ktChangeGroupFace::openPage(qint64 groupId)
{
    // The device list is read when the page is built.
    auto *page = new ktChangeGroupFace(nullptr, m_devA);
    page->setWaitRunner([](WaitingDialog *) {});
    page->setNoticeSink([this](int id) { m_notices << id; });
    page->setDeviceSource([this] { return QList<DeviceIteminfo *>{m_devB, m_devA}; });
    Model_ServiceLocator::getApplyToDeviceModel().refreshDevicesFrom({m_devB, m_devA});
    page->searchGroup(groupId);
    m_page = page;
    return page;
}

// The page is waiting for nothing and the recorder answered that many requests.
bool tst_ktChangeGroupFace::settled(ktChangeGroupFace *page, int requests)
{
    return QTest::qWaitFor(
        [&] { return m_a->heard.size() + m_b->heard.size() >= requests && page->waitDialog() == nullptr; },
        TestTimeScale::ms(10000));
}

void tst_ktChangeGroupFace::pickPicture(ktChangeGroupFace *page, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("person.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    page->setFileChooser([path](KTFileDialog &dialog) {
        QCOMPARE(dialog.fileMode, 3);
        QCOMPARE(dialog.nameFilter, QStringLiteral("*.jpg *.jpeg *.png "));
        dialog.selectedFiles = QStringList{path};
    });
    page->getLocalPicSLOT();
}

void tst_ktChangeGroupFace::tick(const QString &deviceName)
{
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.rowAt(row)->name == deviceName && !model.isRowChecked(row))
            model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole);
    }
}

QList<QJsonObject> tst_ktChangeGroupFace::envelopesTo(GroupFaceRecorder &recorder, const QString &msgType)
{
    QList<QJsonObject> out;
    for (const GroupFaceRecorder::Heard &h : recorder.heard) {
        if (h.msgType == msgType)
            out << h.data;
    }
    return out;
}

void tst_ktChangeGroupFace::rules_data()
{
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("lastStart");
    QTest::addColumn<int>("lastCount");
    QTest::newRow("none") << 0 << 0 << "/1" << 0 << 0;
    QTest::newRow("one") << 1 << 1 << "/1" << 0 << 1;
    QTest::newRow("one full page") << 30 << 1 << "/1" << 0 << 30;
    QTest::newRow("one over") << 31 << 2 << "/2" << 30 << 1;
    QTest::newRow("two full pages") << 60 << 2 << "/2" << 30 << 30;
}

void tst_ktChangeGroupFace::rules()
{
    QFETCH(int, faces);
    QFETCH(int, pages);
    QFETCH(QString, label);
    QFETCH(int, lastStart);
    QFETCH(int, lastCount);
    QCOMPARE(ktChangeGroupFace::pageCountFor(faces), pages);
    QCOMPARE(ktChangeGroupFace::pageLabelText(pages), label);
    const QPair<int, int> window = ktChangeGroupFace::pageWindow(std::max(0, pages - 1), faces);
    QCOMPARE(window.first, lastStart);
    QCOMPARE(window.second, lastCount);
}

void tst_ktChangeGroupFace::ageEditor_data()
{
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("255") << "255" << true;
    QTest::newRow("256") << "256" << false;
    QTest::newRow("1000") << "1000" << false;
    QTest::newRow("249") << "249" << true;
    QTest::newRow("two digits") << "07" << true;
    QTest::newRow("letters") << "3a" << false;
}

void tst_ktChangeGroupFace::ageEditor()
{
    QFETCH(QString, age);
    QFETCH(bool, accepted);
    ktChangeGroupFace page(nullptr, m_devA);
    page.setNoticeSink([](int) {});
    const QValidator *validator = page.form()->m_pLineAge->validator();
    QVERIFY(validator != nullptr);
    int pos = 0;
    QCOMPARE(validator->validate(age, pos) == QValidator::Acceptable, accepted);
}

void tst_ktChangeGroupFace::groupChoices()
{
    const QMap<qint64, QJsonObject> groups = {{4, QJsonObject{{"Name", "Four"}}},
                                              {1, QJsonObject{{"Name", "Stranger"}}},
                                              {9000000000LL, QJsonObject{{"Name", "Night"}}},
                                              {2, QJsonObject{{"Name", "Staff"}}},
                                              {3, QJsonObject{{"Name", "Staff"}}}};
    QCOMPARE(ktChangeGroupFace::selectableGroupNames(groups), (QStringList{"Staff", "Staff", "Night"}));
    QCOMPARE(ktChangeGroupFace::groupIdByName(groups, "Staff"), qint64(2));
    QCOMPARE(ktChangeGroupFace::groupIdByName(groups, "Night"), qint64(9000000000LL));
    QCOMPARE(ktChangeGroupFace::groupIdByName(groups, "Nobody"), qint64(-1));

    m_devA->faceGroups.insert(9000000000LL, QJsonObject{{"Id", 9000000000.0}, {"Name", "Night"}});
    QCOMPARE(faceGroupNameById(m_devA, 9000000000LL), QStringLiteral("Night"));
    QCOMPARE(faceGroupNameById(m_devA, 77), QString());
    QCOMPARE(faceGroupNameById(nullptr, 5), QString());

    ktChangeGroupFace page(nullptr, m_devA);
    page.setNoticeSink([this](int id) { m_notices << id; });
    const KTXPComboBox *combo = page.form()->m_pComGroup;
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) {
        shown << combo->itemText(i);
        QCOMPARE(combo->itemData(i).toInt(), i);
    }
    QCOMPARE(shown, (QStringList{"Staff", "Guests", "Night"}));
    QVERIFY(m_notices.isEmpty());

    // A device without groups leaves the selector empty and says so.
    m_devB->faceGroups.clear();
    ktChangeGroupFace empty(nullptr, m_devB);
    QCOMPARE(empty.form()->m_pComGroup->count(), 0);
}

void tst_ktChangeGroupFace::snapshotPicture_data()
{
    QTest::addColumn<QJsonObject>("snapshot");
    QTest::addColumn<QString>("picture");
    QTest::newRow("no flag") << QJsonObject{{"FaceImage", "F"}, {"Image1", "I"}} << "F";
    QTest::newRow("flag true") << QJsonObject{{"FaceImage", "F"}, {"Image1", "I"}, {"bFaceImage", true}} << "F";
    QTest::newRow("flag false") << QJsonObject{{"FaceImage", "F"}, {"Image1", "I"}, {"bFaceImage", false}} << "I";
}

void tst_ktChangeGroupFace::snapshotPicture()
{
    QFETCH(QJsonObject, snapshot);
    QFETCH(QString, picture);
    QCOMPARE(ktChangeGroupFace::snapshotPicture(snapshot), (QJsonObject{{"Image1", picture}}));
}

void tst_ktChangeGroupFace::paging_data()
{
    QTest::addColumn<int>("faces");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("secondCount"); // -1: there is no second page
    QTest::newRow("0 faces") << 0 << "/1" << -1;
    QTest::newRow("31 faces") << 31 << "/2" << 1;
    QTest::newRow("60 faces") << 60 << "/2" << 30;
}

void tst_ktChangeGroupFace::paging()
{
    QFETCH(int, faces);
    QFETCH(QString, label);
    QFETCH(int, secondCount);
    for (int i = 0; i < faces; ++i)
        m_a->faces[5].append(faceRecord(6000000000LL + i, 5, QStringLiteral("P%1").arg(i)));

    ktChangeGroupFace *page = openPage(5);
    const ktChangeGroupFaceForm *form = page->form();
    QCOMPARE(form->m_pLabPage->text(), QStringLiteral("/6"));
    // Before the first reply the page buttons send nothing.
    form->m_pBtnNext->click();
    const int expected = faces == 0 ? 1 : 3;
    QVERIFY(settled(page, expected));
    QCOMPARE(m_a->heard.size(), expected);
    QCOMPARE(form->m_pLabPage->text(), label);
    QCOMPARE(form->m_pEditPage->text(), QStringLiteral("1"));
    QCOMPARE(page->faceTotal(), faces);
    QCOMPARE(form->picwidget->tiles().size(), std::min(faces, 30) + 1);
    if (faces > 0) {
        const QJsonObject ids = m_a->heardOf("/API/AI/AddedFaces/GetByIndex").at(0).data;
        QCOMPARE(ids.value("StartIndex").toInt(), 0);
        QCOMPARE(ids.value("Count").toInt(), 30);
        QCOMPARE(ids.value("SimpleInfo").toInt(), 1);
        QCOMPARE(ids.value("WithImage").toInt(), 0);
        // Ids beyond 32 bits come back whole.
        QCOMPARE(page->faceIds().first(), 6000000000LL);
        QCOMPARE(m_a->heardOf("/API/AI/AddedFaces/GetById").at(0).data.value("FacesId").toArray().at(0).toDouble(),
                 6000000000.0);
    }

    // Previous on the first page sends nothing.
    form->m_pBtnPrev->click();
    if (secondCount < 0) {
        form->m_pBtnNext->click();
        form->m_pBtnLast->click();
        QTest::qWait(0);
        QCOMPARE(m_a->heard.size(), expected);
        return;
    }
    form->m_pBtnNext->click();
    QVERIFY(settled(page, expected + 2));
    const QJsonObject second = m_a->heardOf("/API/AI/AddedFaces/GetByIndex").last().data;
    QCOMPARE(second.value("StartIndex").toInt(), 30);
    QCOMPARE(second.value("Count").toInt(), secondCount);
    QCOMPARE(form->m_pEditPage->text(), QStringLiteral("2"));
    QCOMPARE(form->picwidget->tiles().size(), secondCount + 1);
    // Next on the last page sends nothing; First goes back.
    form->m_pBtnNext->click();
    QCOMPARE(m_a->heard.size(), expected + 2);
    form->m_pBtnFirst->click();
    QVERIFY(settled(page, expected + 4));
    QCOMPARE(m_a->heardOf("/API/AI/AddedFaces/GetByIndex").last().data.value("StartIndex").toInt(), 0);
    QCOMPARE(page->curPage(), 0);
}

void tst_ktChangeGroupFace::checkAllFollowsTheTiles()
{
    for (int i = 0; i < 3; ++i)
        m_a->faces[5].append(faceRecord(100 + i, 5, QStringLiteral("P%1").arg(i)));
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    const ktChangeGroupFaceForm *form = page->form();
    const QList<KTFaceImageWidget *> tiles = form->picwidget->tiles();
    QCOMPARE(tiles.size(), 4);
    tiles.at(1)->setChecked(true);
    QCOMPARE(page->checkedFaces().size(), 1);
    QCOMPARE(form->m_pChkAll->checkState(), Qt::PartiallyChecked);
    form->m_pChkAll->click();
    QCOMPARE(page->checkedFaces().size(), 3);
    QCOMPARE(form->m_pChkAll->checkState(), Qt::Checked);
    tiles.at(2)->setChecked(false);
    QCOMPARE(form->m_pChkAll->checkState(), Qt::PartiallyChecked);
    QCOMPARE(page->checkedFaces().size(), 2);
    // A reload starts with nothing checked.
    form->m_pBtnRefresh->click();
    QCOMPARE(page->checkedFaces().size(), 0);
    QCOMPARE(form->m_pChkAll->checkState(), Qt::Unchecked);
    QVERIFY(settled(page, 6));
}

void tst_ktChangeGroupFace::saveChecks_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("notice");
    QTest::newRow("no picture") << false << "Ann" << "30" << true << 1315;
    QTest::newRow("no name") << true << "" << "30" << true << 1316;
    QTest::newRow("no age") << true << "Ann" << "" << true << 1316;
    QTest::newRow("ticked device offline") << true << "Ann" << "30" << false << 485;
}

void tst_ktChangeGroupFace::saveChecks()
{
    QFETCH(bool, picture);
    QFETCH(QString, name);
    QFETCH(QString, age);
    QFETCH(bool, online);
    QFETCH(int, notice);
    m_devA->m_bOnline = online;
    m_devA->m_LoginStatus = online ? 1 : 0;
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 1));
    if (picture)
        pickPicture(page, "jpeg-bytes");
    page->form()->m_pLineName->setText(name);
    page->form()->m_pLineAge->setText(age);
    m_notices.clear();
    page->form()->m_pBtnSave->click();
    QCOMPARE(m_notices, QList<int>{notice});
    QCOMPARE(m_a->heard.size(), 1);
}

void tst_ktChangeGroupFace::addToTwoDevicesCreatesTheMissingGroup()
{
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 1));
    QCOMPARE(page->isEditMode(), 0);
    QVERIFY(page->form()->m_pComGroup->isHidden());
    pickPicture(page, "jpeg-bytes");
    QCOMPARE(page->shownPicture(), QByteArray("jpeg-bytes"));
    page->form()->m_pLineName->setText("Ann");
    page->form()->m_pLineAge->setText("0");
    page->form()->m_pLinePhone->setText("555");
    tick("Recorder B");
    page->form()->m_pBtnSave->click();

    // A gets the face in the page's group; B first gets the group by its
    // name, then the face under the Id it gave the group.
    QVERIFY(QTest::qWaitFor([&] { return m_b->faces.value(5000000000LL).size() == 1
                                         && m_a->faces.value(5).size() == 1 && page->waitDialog() == nullptr; },
                            TestTimeScale::ms(10000)));
    const QList<QJsonObject> groupsToB = envelopesTo(*m_b, "AI_addGroup");
    QCOMPARE(groupsToB.size(), 1);
    QCOMPARE(groupsToB.at(0).value("Group").toArray().at(0).toObject(),
             (QJsonObject{{"Name", "Staff"}, {"DetectType", 0}, {"Id", -1}}));
    QCOMPARE(groupsToB.at(0).value("MsgId").toString(), QStringLiteral("FaceConfigImage_addGroup_Zelvo"));
    QCOMPARE(m_b->heard.at(0).msgType, QStringLiteral("AI_addGroup"));
    const QJsonObject toB = envelopesTo(*m_b, "AI_addFaces").at(0).value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(toB.value("GrpId").toVariant().toLongLong(), 5000000000LL);
    QVERIFY(!toB.contains("Id"));
    QCOMPARE(toB.value("Image1").toString(), QString::fromLatin1(QByteArray("jpeg-bytes").toBase64()));
    QCOMPARE(toB.value("Age").toInt(), 0);
    QCOMPARE(toB.value("Phone").toString(), QStringLiteral("555"));
    const QJsonObject toA = envelopesTo(*m_a, "AI_addFaces").at(0).value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(toA.value("GrpId").toInt(), 5);
    QCOMPARE(envelopesTo(*m_a, "AI_addGroup").size(), 0);
    QCOMPARE(m_devB->faceGroups.value(5000000000LL).value("Name").toString(), QStringLiteral("Staff"));
    QTRY_COMPARE_WITH_TIMEOUT(page->rowStatus("Recorder A"), cgfText(1847), TestTimeScale::ms(10000));
    QTRY_COMPARE_WITH_TIMEOUT(page->rowStatus("Recorder B"), cgfText(1847), TestTimeScale::ms(10000));
    // The group is read again and shows the new face.
    QTRY_COMPARE_WITH_TIMEOUT(page->faceTotal(), 1, TestTimeScale::ms(10000));

    // A second save without a new picture sends the last picture again; B
    // now has the group.
    page->form()->m_pLineName->setText("Bea");
    page->form()->m_pBtnSave->click();
    QVERIFY(QTest::qWaitFor([&] { return m_b->faces.value(5000000000LL).size() == 2; }, TestTimeScale::ms(10000)));
    QCOMPARE(envelopesTo(*m_b, "AI_addGroup").size(), 1);
    QCOMPARE(m_b->faces.value(5000000000LL).at(1).value("Image1"), toB.value("Image1"));
    QVERIFY(settled(page, 0));
}

void tst_ktChangeGroupFace::editModifiesOnItsDeviceAndAddsElsewhere()
{
    m_a->faces[5] = {faceRecord(8000000001LL, 5, "Cid")};
    m_b->groups.insert(3, "Staff");
    m_devB->faceGroups.insert(3, QJsonObject{{"Id", 3}, {"Name", "Staff"}});
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    const QJsonObject shown = page->pageFaces().at(0);
    page->initDataByObj(shown);
    QCOMPARE(page->isEditMode(), 1);
    QVERIFY(!page->form()->m_pComGroup->isHidden());
    QCOMPARE(page->form()->m_pComGroup->currentText(), QStringLiteral("Staff"));
    QCOMPARE(page->form()->m_pLineName->text(), QStringLiteral("Cid"));
    QCOMPARE(page->form()->m_pComboSexEditPage->currentIndex(), 1);
    QCOMPARE(page->shownPicture(), QByteArray("picture-of-Cid"));
    // The extra pictures are asked for that face.
    QTRY_COMPARE_WITH_TIMEOUT(envelopesTo(*m_a, "AI_getExtraFaces").size(), 1, TestTimeScale::ms(10000));
    QCOMPARE(envelopesTo(*m_a, "AI_getExtraFaces").at(0).value("FaceId").toDouble(), 8000000001.0);

    page->form()->m_pLineAge->setText("41");
    tick("Recorder B");
    page->form()->m_pBtnSave->click();
    QVERIFY(QTest::qWaitFor([&] { return !envelopesTo(*m_a, "AI_modifyFaces").isEmpty()
                                         && !envelopesTo(*m_b, "AI_addFaces").isEmpty(); },
                            TestTimeScale::ms(10000)));
    const QJsonObject modified = envelopesTo(*m_a, "AI_modifyFaces").at(0).value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(modified.value("Id").toDouble(), 8000000001.0);
    QCOMPARE(modified.value("Age").toInt(), 41);
    QCOMPARE(envelopesTo(*m_a, "AI_addFaces").size(), 0);
    const QJsonObject added = envelopesTo(*m_b, "AI_addFaces").at(0).value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(added.value("GrpId").toInt(), 3);
    QVERIFY(!added.contains("Id"));
    QCOMPARE(envelopesTo(*m_b, "AI_addGroup").size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(page->rowStatus("Recorder B"), cgfText(1847), TestTimeScale::ms(10000));

    // Another group selected: a new face there; the old one stays.
    page->initDataByObj(shown);
    page->form()->m_pComGroup->setCurrentText("Guests");
    page->form()->m_pBtnSave->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_a->faces.value(6).size(), 1, TestTimeScale::ms(10000));
    QCOMPARE(m_a->faces.value(5).size(), 1);
    QVERIFY(settled(page, 0));
}

void tst_ktChangeGroupFace::refusedSaveMarksTheRow()
{
    m_b->refused << "/API/AI/Faces/Add";
    m_b->groups.insert(3, "Staff");
    m_devB->faceGroups.insert(3, QJsonObject{{"Id", 3}, {"Name", "Staff"}});
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 1));
    pickPicture(page, "jpeg-bytes");
    page->form()->m_pLineName->setText("Dan");
    page->form()->m_pLineAge->setText("22");
    tick("Recorder B");
    page->form()->m_pBtnSave->click();
    QTRY_COMPARE_WITH_TIMEOUT(page->rowStatus("Recorder B"), QStringLiteral("Failed to add"),
                              TestTimeScale::ms(10000));
    QTRY_COMPARE_WITH_TIMEOUT(page->rowStatus("Recorder A"), cgfText(1847), TestTimeScale::ms(10000));
    QVERIFY(settled(page, 0));
    QCOMPARE(m_b->faces.value(3).size(), 0);
    QCOMPARE(m_a->faces.value(5).size(), 1);
}

void tst_ktChangeGroupFace::refusedGroupCreationSendsNoFace()
{
    m_b->refused << "/API/AI/FDGroup/Add";
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 1));
    pickPicture(page, "jpeg-bytes");
    page->form()->m_pLineName->setText("Eve");
    page->form()->m_pLineAge->setText("22");
    tick("Recorder A");
    tick("Recorder B");
    page->form()->m_pBtnSave->click();
    QTRY_COMPARE_WITH_TIMEOUT(page->rowStatus("Recorder B"), QStringLiteral("Failed to add"),
                              TestTimeScale::ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(m_a->faces.value(5).size() == 1, TestTimeScale::ms(10000));
    QVERIFY(settled(page, 0));
    QCOMPARE(envelopesTo(*m_b, "AI_addFaces").size(), 0);
}

void tst_ktChangeGroupFace::moveAndTileDelete_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("notice"); // 0: none
    QTest::newRow("move") << "move" << false << 0;
    QTest::newRow("move refused") << "move" << true << 1550;
    QTest::newRow("tile delete") << "delete" << false << 0;
    QTest::newRow("tile delete refused") << "delete" << true << 1549;
}

void tst_ktChangeGroupFace::moveAndTileDelete()
{
    QFETCH(QString, action);
    QFETCH(bool, refuse);
    QFETCH(int, notice);
    const bool move = action == QLatin1String("move");
    const QString path = move ? QStringLiteral("/API/AI/FDGroup/Change") : QStringLiteral("/API/AI/Faces/Remove");
    if (refuse)
        m_a->refused << path;
    m_a->faces[5] = {faceRecord(8000000001LL, 5, "Fay"), faceRecord(8000000002LL, 5, "Gus")};
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    // The operator picks "Night" in the move-to-group dialog.
    m_devA->faceGroups.insert(9000000006LL, QJsonObject{{"Id", 9000000006.0}, {"Name", "Night"}});
    QString title;
    page->setDialogRunner([&title](QWidget *content, const QString &dialogTitle) {
        title = dialogTitle;
        auto *dialog = qobject_cast<KTSelectFaceGroupDialog *>(content);
        if (dialog == nullptr)
            return 0;
        dialog->groupCombo()->setCurrentText("Night");
        dialog->moveButton()->click();
        return 1;
    });
    const QJsonObject face = page->pageFaces().at(1);
    page->initDataByObj(face);
    if (move)
        emit page->form()->picwidget->MoveToFaceInfoSig(face);
    else
        emit page->form()->picwidget->DeleteFaceInfoSig(face);
    QTRY_COMPARE_WITH_TIMEOUT(m_a->heardOf(path).size(), 1, TestTimeScale::ms(10000));
    const QJsonObject sent = m_a->heardOf(path).at(0).data;
    QCOMPARE(sent.value("Count").toInt(), 1);
    QCOMPARE(sent.value("FaceInfo").toArray(), QJsonArray{face});
    if (move) {
        QCOMPARE(title, cgfText(1551));
        QCOMPARE(sent.value("Group").toVariant().toLongLong(), 9000000006LL);
    }
    if (refuse) {
        QVERIFY(QTest::qWaitFor([&] { return page->waitDialog() == nullptr && m_notices.contains(notice); },
                                TestTimeScale::ms(10000)));
        // No reload, and the loaded face stays in the panel.
        QCOMPARE(m_a->heardOf("/API/AI/AddedFaces/Search").size(), 1);
        QCOMPARE(page->isEditMode(), 1);
        return;
    }
    // The panel is cleared and the group read again without that face.
    QTRY_COMPARE_WITH_TIMEOUT(page->pageFaces().size(), 1, TestTimeScale::ms(10000));
    QVERIFY(settled(page, 0));
    QCOMPARE(page->faceTotal(), 1);
    QCOMPARE(page->isEditMode(), 0);
    QCOMPARE(page->pageFaces().size(), 1);
    QCOMPARE(page->pageFaces().at(0).value("Name").toString(), QStringLiteral("Fay"));
}

void tst_ktChangeGroupFace::failedReads_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("notice");
    QTest::newRow("body not JSON") << "garbled" << 1515;
    QTest::newRow("clock moved past 20 s") << "timeout" << 1515;
    QTest::newRow("search refused") << "refused" << 1515;
}

void tst_ktChangeGroupFace::failedReads()
{
    QFETCH(QString, how);
    QFETCH(int, notice);
    const QString search = QStringLiteral("/API/AI/AddedFaces/Search");
    QDateTime clock(QDate(2026, 3, 1), QTime(9, 0));
    if (how == QLatin1String("garbled"))
        m_a->garbled << search;
    else if (how == QLatin1String("refused"))
        m_a->refused << search;
    else
        m_a->http.responder = [this](const ScriptedRequest &request) {
            m_a->heard << GroupFaceRecorder::Heard{};
            Q_UNUSED(request);
            ScriptedAnswer held;
            held.hold = true;
            return held;
        };
    m_devA->m_httpObj->setClock([&clock] { return clock; });
    ktChangeGroupFace *page = openPage(5);
    QTRY_COMPARE_WITH_TIMEOUT(m_a->heard.size(), 1, TestTimeScale::ms(10000));
    if (how == QLatin1String("timeout")) {
        clock = clock.addSecs(21);
        m_devA->m_httpObj->httpTimeout();
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_notices.contains(notice), TestTimeScale::ms(10000));
    QVERIFY(settled(page, 1));
    QCOMPARE(m_notices.count(notice), 1);
    m_a->http.releaseHeld();
}

void tst_ktChangeGroupFace::deleteCheckedFacesOnTwoDevices()
{
    for (int i = 0; i < 4; ++i)
        m_a->faces[5].append(faceRecord(8000000001LL + i, 5, QStringLiteral("P%1").arg(i)));
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    // Nothing checked: nothing opens.
    int opened = 0;
    page->setDialogRunner([&](QWidget *, const QString &) {
        ++opened;
        return -1;
    });
    page->form()->m_pBtnDelete->click();
    QCOMPARE(m_notices, QList<int>{1311});
    QCOMPARE(opened, 0);

    const QList<KTFaceImageWidget *> tiles = page->form()->picwidget->tiles();
    for (int i = 1; i <= 3; ++i)
        tiles.at(i)->setChecked(true);
    const QList<QJsonObject> checked = page->checkedFaces();
    QCOMPARE(checked.size(), 3);
    QString title;
    page->setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        title = dialogTitle;
        auto *dialog = qobject_cast<KTFaceConfigDeviceDialog *>(content);
        if (dialog == nullptr)
            return 0;
        dialog->setWaitRunner([](WaitingDialog *) {});
        dialog->setNoticeSink([](int) {});
        dialog->setDeviceSource([this] { return QList<DeviceIteminfo *>{m_devA, m_devB}; });
        if (dialog->faces != checked)
            return 0;
        tick("Recorder B");
        dialog->okButton()->click();
        const bool done = QTest::qWaitFor(
            [&] {
                return page->rowStatus("Recorder A") == KTFaceConfigDeviceDialog::deleteCompleteText()
                       && page->rowStatus("Recorder B") == KTFaceConfigDeviceDialog::deleteCompleteText();
            },
            TestTimeScale::ms(10000));
        return done ? -1 : 0; // the frame's close button
    });
    page->form()->m_pBtnDelete->click();
    QCOMPARE(title, cgfText(54));
    QCOMPARE(m_b->heardOf("/API/AI/Faces/Remove").size(), 1);
    QCOMPARE(m_b->heardOf("/API/AI/Faces/Remove").at(0).data.value("FaceInfo").toArray().size(), 3);
    // The page reads its group again: one face is left.
    QTRY_COMPARE_WITH_TIMEOUT(page->pageFaces().size(), 1, TestTimeScale::ms(10000));
    QCOMPARE(page->pageFaces().at(0).value("Name").toString(), QStringLiteral("P3"));
    QVERIFY(settled(page, 0));
}

void tst_ktChangeGroupFace::snapshotPictureChoice_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<QJsonObject>>("chosen");
    QTest::addColumn<QByteArray>("picture"); // empty: none taken
    QTest::addColumn<int>("notice");
    const QJsonObject snap{{"FaceImage", QString::fromLatin1(QByteArray("face").toBase64())},
                           {"Image1", QString::fromLatin1(QByteArray("scene").toBase64())}};
    QJsonObject sceneOnly = snap;
    sceneOnly.insert("bFaceImage", false);
    QTest::newRow("one snapshot") << 1 << QList<QJsonObject>{snap} << QByteArray("face") << 0;
    QTest::newRow("bFaceImage false") << 1 << QList<QJsonObject>{sceneOnly} << QByteArray("scene") << 0;
    QTest::newRow("two snapshots") << 1 << QList<QJsonObject>{snap, sceneOnly} << QByteArray() << 1280;
    QTest::newRow("nothing ticked") << 1 << QList<QJsonObject>{} << QByteArray() << 1280;
    QTest::newRow("cancelled") << -1 << QList<QJsonObject>{snap} << QByteArray() << 0;
}

void tst_ktChangeGroupFace::snapshotPictureChoice()
{
    QFETCH(int, result);
    QFETCH(QList<QJsonObject>, chosen);
    QFETCH(QByteArray, picture);
    QFETCH(int, notice);
    ktChangeGroupFace page(nullptr, m_devA);
    page.setNoticeSink([this](int id) { m_notices << id; });
    int flagWhilePicking = -1;
    page.setSnapshotPicker([&](DeviceIteminfo *device, QList<QJsonObject> &out) {
        flagWhilePicking = g_faceSnapEngine;
        if (device == m_devA)
            out = chosen;
        return result;
    });
    page.getRemotePicSLOT();
    QCOMPARE(flagWhilePicking, 1);
    QCOMPARE(g_faceSnapEngine, 0);
    QCOMPARE(m_notices, notice == 0 ? QList<int>() : QList<int>{notice});
    const QString expected = QString::fromLatin1(picture.toBase64());
    QCOMPARE(page.newFace().value("Image1").toString(), expected);
    if (!picture.isEmpty())
        QCOMPARE(page.shownPicture(), picture);
}

void tst_ktChangeGroupFace::editInTheFaceDialog_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("reload");
    QTest::newRow("saved") << 0 << true;
    QTest::newRow("closed") << -1 << false;
}

void tst_ktChangeGroupFace::editInTheFaceDialog()
{
    QFETCH(int, result);
    QFETCH(bool, reload);
    m_a->faces[5] = {faceRecord(8000000001LL, 5, "Hal")};
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    int mode = -2;
    QString title;
    page->setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        title = dialogTitle;
        if (auto *dialog = qobject_cast<KTFaceConfigAddFaceDialog *>(content))
            mode = dialog->mode;
        return result;
    });
    emit page->form()->picwidget->ChangeFaceInfoSig(page->pageFaces().at(0));
    QCOMPARE(mode, 1);
    QCOMPARE(title, cgfText(1010));
    QTRY_COMPARE_WITH_TIMEOUT(m_a->heardOf("/API/AI/AddedFaces/Search").size(), reload ? 2 : 1,
                              TestTimeScale::ms(10000));
    QVERIFY(settled(page, 0));

    // Without a device nothing opens.
    ktChangeGroupFace orphan(nullptr, nullptr);
    orphan.setNoticeSink([this](int id) { m_notices << id; });
    orphan.setDialogRunner([&](QWidget *, const QString &) {
        mode = -3;
        return 0;
    });
    orphan.ChangeFaceInfoSlot(QJsonObject{{"Id", 1}});
    orphan.MoveToFaceInfoSlot(QJsonObject{{"Id", 1}});
    QCOMPARE(m_notices, (QList<int>{642, 642}));
    QCOMPARE(mode, 1);
}

void tst_ktChangeGroupFace::extraPictures()
{
    m_a->faces[5] = {faceRecord(8000000001LL, 5, "Ida")};
    const QJsonObject first{{"Id", 1}, {"Image", "eA=="}};
    const QJsonObject second{{"Id", 2}, {"Image", "eQ=="}};
    // The device claims more than it sends.
    m_a->http.responder = [this, first, second](const ScriptedRequest &request) {
        ScriptedAnswer reply = m_a->answer(request);
        if (request.target.startsWith("/API/AI/ExtraFaces/Get")) {
            const QJsonObject data{{"MsgId", "FaceConfigImage_getExtraFaces_Zelvo"}, {"Result", 0}, {"Count", 5},
                                   {"ExtFaceInfo", QJsonArray{first, second}}};
            reply.body = QJsonDocument(QJsonObject{{"msgType", "AI_getExtraFaces"}, {"data", data}})
                             .toJson(QJsonDocument::Compact);
        }
        return reply;
    };
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    page->initDataByObj(page->pageFaces().at(0));
    QTRY_COMPARE_WITH_TIMEOUT(page->extraFaces().size(), 2, TestTimeScale::ms(10000));
    ktPicSelwidget *strip = page->form()->m_pAddPicEditPage;
    QCOMPARE(strip->extraFace().value("Id").toDouble(), 8000000001.0);
    QCOMPARE(strip->extraDevice(), m_devA);

    // Removed on the device: the strip shows the rest.
    strip->delPicObj = first;
    emit strip->DelPicFinish();
    QCOMPARE(page->extraFaces(), QList<QJsonObject>{second});

    // Added on the device: shown at once, then read anew.
    const int reads = m_a->heardOf("/API/AI/ExtraFaces/Get").size();
    strip->addedPicObjs = {QJsonObject{{"Id", 3}, {"Image", "eg=="}}};
    emit strip->AddPicFinish();
    QVERIFY(strip->addedPicObjs.isEmpty());
    QCOMPARE(page->extraFaces().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_a->heardOf("/API/AI/ExtraFaces/Get").size(), reads + 1, TestTimeScale::ms(10000));
    QTRY_COMPARE_WITH_TIMEOUT(page->extraFaces(), (QList<QJsonObject>{first, second}), TestTimeScale::ms(10000));

    // Back to add mode: the strip is emptied and hidden.
    page->initDataByObj(QJsonObject());
    QVERIFY(page->extraFaces().isEmpty());
    QVERIFY(strip->isHidden());
    QVERIFY(page->newFace().isEmpty());
}

void tst_ktChangeGroupFace::headerBoxAndTicks()
{
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 1));
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    QCheckBox *box = page->headerCheckBox();
    // A is ticked by the refresh, B is not.
    QCOMPARE(model.checkedRows().size(), 1);
    page->tableItemChangedRsp(1);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    page->headerCheckBoxRsp();
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(model.checkedRows().size(), 2);
    box->setCheckState(Qt::Unchecked);
    page->headerCheckBoxRsp();
    QCOMPARE(model.checkedRows().size(), 0);
    tick("Recorder B");
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    tick("Recorder A");
    QCOMPARE(box->checkState(), Qt::Checked);
}

void tst_ktChangeGroupFace::unansweredRequestEndsTheWait()
{
    m_a->http.responder = [this](const ScriptedRequest &) {
        m_a->heard << GroupFaceRecorder::Heard{};
        ScriptedAnswer held;
        held.hold = true;
        return held;
    };
    auto *page = new ktChangeGroupFace(nullptr, m_devA);
    m_page = page;
    page->setWaitRunner([](WaitingDialog *) {});
    page->setNoticeSink([this](int id) { m_notices << id; });
    page->setWaitMs(TestTimeScale::ms(50));
    page->searchGroup(5);
    QVERIFY(page->waitDialog() != nullptr);
    QCOMPARE(page->waitTimer()->interval(), TestTimeScale::ms(50));
    QTRY_VERIFY_WITH_TIMEOUT(page->waitDialog() == nullptr, TestTimeScale::ms(10000));
    QVERIFY(m_notices.isEmpty());
    m_a->http.releaseHeld();
}

void tst_ktChangeGroupFace::modalWaitRunsTheReadChain()
{
    // The waiting dialog runs modally as in the application: each request
    // returns once its dialog has closed, and the chain goes on in the
    // replies' handlers.
    for (int i = 0; i < 3; ++i)
        m_a->faces[5].append(faceRecord(100 + i, 5, QStringLiteral("P%1").arg(i)));
    auto *page = new ktChangeGroupFace(nullptr, m_devA);
    m_page = page;
    page->setNoticeSink([this](int id) { m_notices << id; });
    page->searchGroup(5);
    // Back from the search's dialog: the search was answered.
    QCOMPARE(page->faceTotal(), 3);
    QCOMPARE(page->waitDialog(), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(page->pageFaces().size(), 3, TestTimeScale::ms(10000));
    QTRY_VERIFY_WITH_TIMEOUT(page->waitDialog() == nullptr, TestTimeScale::ms(10000));
    QVERIFY(m_notices.isEmpty());
}

void tst_ktChangeGroupFace::replyLogLinesCarryNoPersonalData()
{
    m_a->faces[5] = {QJsonObject{{"Id", 8000000001.0}, {"GrpId", 5}, {"Name", "Zoltan Quill"},
                                 {"Phone", "5550199"}, {"IdCode", "ID-778899"}, {"Image1", "UElDVFVSRQ=="}}};
    LogCapture capture(LogCapture::Everything);
    ktChangeGroupFace *page = openPage(5);
    QVERIFY(settled(page, 3));
    page->initDataByObj(page->pageFaces().at(0));
    page->form()->m_pBtnSave->click();
    QTRY_COMPARE_WITH_TIMEOUT(envelopesTo(*m_a, "AI_modifyFaces").size(), 1, TestTimeScale::ms(10000));
    QVERIFY(settled(page, 0));
    capture.finish();
    LogCapture::verifyNoneShown({"Zoltan Quill", "5550199", "ID-778899", "UElDVFVSRQ=="});
    // The reads are named by their request index, the save's answer by its
    // message id.
    const QStringList lines = LogCapture::lines();
    QVERIFY(!lines.filter(QStringLiteral("ktChangeGroupFace::recHttpResp index %1").arg(ktChangeGroupFace::FacesByIdRequest))
                 .isEmpty());
    QVERIFY(!lines.filter(QStringLiteral("ktChangeGroupFace face reply MsgId FaceConfigImage_modifyFaces_Zelvo")).isEmpty());
}

QTEST_MAIN(tst_ktChangeGroupFace)
#include "tst_ktchangegroupface.moc"
