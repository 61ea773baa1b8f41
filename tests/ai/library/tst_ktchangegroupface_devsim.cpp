// The group face editor against two simulated AI recorders logged in on the
// HTTP route: A's group of 31 faces pages as "/2" with a second page of one
// face; a person added from a local picture to A and to B, which lacks A's
// group, creates the group on B first and lands in it; a face moved to
// another group and a face deleted from the tile menu leave A's store; a
// tile delete that A never answers, or during which A drops off, ends with
// one failure within the request's time-out and the face stays.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktapplytodevicemodel.h"
#include "ai/library/ktchangegroupface.h"
#include "ai/library/ktchangegroupface_form.h"
#include "ai/library/ktselectfacegroupdialog.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace GroupFaceEditorDevsim {

// The simulated recorders' admin user is created with this value and logIn() sends the same one,
// so the two sides cannot drift apart.
const char password[] = "Faces#3106";
// Upper limit for a wait, not a delay: the waits return as soon as their condition holds, so the
// full time is spent just on a failure.
const int waitMs = TestTimeScale::ms(20000);

// Builds one device entry for the simulator's start configuration. The groups and faces given here
// seed the store that store() reads back later. The id is what the control commands pass as
// "device", and its upper-case form makes the name the tests look up, so "a" becomes "A recorder".
QJsonObject editorRecorder(const QString &id, const QJsonArray &groups, const QJsonArray &faces)
{
    return QJsonObject{{"id", id},
                       {"name", id.toUpper() + " recorder"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", QJsonObject{{"groups", groups}, {"faces", faces}}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

} // namespace GroupFaceEditorDevsim

using namespace GroupFaceEditorDevsim;

// The slots share one simulator and two sessions, and run in declaration order on a store that
// keeps its changes. A's group 5 starts with 31 faces, the add makes 32, the move leaves 31 and
// the tile delete 30. The last test waits for a page of 30 faces in both of its rows, so a further
// removal before it, or leaving out the add, would make that wait time out.
class tst_ktChangeGroupFaceDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesThroughThirtyOneFaces();
    void addToBothCreatesTheGroupOnB();
    void moveAndTileDelete();
    void tileDeleteOnASilentOrDroppedDevice_data();
    void tileDeleteOnASilentOrDroppedDevice();

private:
    // Hands back the session even when the login timed out; the caller has to check its state and
    // owns the object.
    DeviceIteminfo *logIn(const QString &device, qulonglong id);
    // Requests by msgType, or by path for plain HTTP requests.
    QJsonArray requestsOf(const QString &device, const QString &msgType);
    // The simulator's own data, as opposed to what the client holds in its sessions or shows on
    // the page.
    QJsonObject store(const QString &device);
    QList<QJsonObject> facesIn(const QString &device, qint64 groupId);
    // Returns as soon as the group has been asked for; the faces arrive later, so a test must wait
    // with settled() before it reads the page.
    std::unique_ptr<ktChangeGroupFace> openEditor(qint64 groupId);
    bool settled(ktChangeGroupFace &page, const std::function<bool()> &condition);

    // Holds the databases and the picture file. cleanupTestCase() closes the databases before this
    // member's destructor removes the folder.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_a = nullptr;
    DeviceIteminfo *m_b = nullptr;
    // Notice ids in the order the open page raised them; openEditor() empties the list for the
    // next page.
    QList<int> m_notices;
};

void tst_ktChangeGroupFaceDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    // The tests compare row states with texts from this table. An unset variable yields an empty
    // string, and the path would then start at the file system root.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    DeviceSessionServices::install();
    // A dropped device logs in again at once.
    DeviceIteminfo::setTimerIntervals(TestTimeScale::ms(200), 3000, 1000);

    // Ids run from 1001 to 1031 and names from "Person 0" to "Person 30", so a face's list index
    // can be read off its name.
    QJsonArray faces;
    for (int i = 0; i < 31; ++i)
        faces.append(QJsonObject{{"Id", 1001 + i}, {"GrpId", 5}, {"Name", QStringLiteral("Person %1").arg(i)}});
    const QJsonArray groupsA{QJsonObject{{"Id", 5}, {"Name", "Staff"}, {"Policy", 0}},
                             QJsonObject{{"Id", 6}, {"Name", "Guests"}, {"Policy", 0}}};
    // B has no "Staff" group, which is what forces the add test to create one there.
    const QJsonArray groupsB{QJsonObject{{"Id", 1}, {"Name", "Visitors"}, {"Policy", 0}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{editorRecorder("a", groupsA, faces),
                                                               editorRecorder("b", groupsB, QJsonArray())}}}),
             qPrintable(m_devsim.errorText()));
    // The simulator has to be running by now, since logIn() asks it for the device's port.
    m_a = logIn(QStringLiteral("a"), 11);
    m_b = logIn(QStringLiteral("b"), 12);
    // logIn() merely warns on a time-out because QVERIFY returns without a value and cannot be
    // used in a function that returns a pointer. The login is therefore asserted here, and a
    // failure keeps the tests from running.
    for (DeviceIteminfo *device : {m_a, m_b}) {
        QCOMPARE(device->m_LoginStatus, 1);
        QCOMPARE(device->m_IsHttps, 0);
        QVERIFY(device->m_FaceOperate != nullptr);
        QVERIFY(device->faceGroupsLoaded);
    }
}

void tst_ktChangeGroupFaceDevsim::cleanupTestCase()
{
    // This also runs after a failed initTestCase(), when a session may never have been created,
    // hence the null check. The sessions go before the databases are closed.
    for (DeviceIteminfo *device : {m_a, m_b}) {
        if (device != nullptr) {
            device->logout(false);
            delete device;
        }
    }
    m_a = m_b = nullptr;
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

DeviceIteminfo *tst_ktChangeGroupFaceDevsim::logIn(const QString &device, qulonglong id)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = id;
    session->Name = device.toUpper() + QStringLiteral(" recorder");
    session->ChannelNum = 4;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = static_cast<quint16>(m_devsim.devicePort(device));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(password);
    session->login(0, 1, QString());
    // Login status alone is not enough: the face groups are a separate condition, and the add test
    // reads them from the session.
    if (!QTest::qWaitFor([session] { return session->m_LoginStatus == 1 && session->faceGroupsLoaded; }, waitMs))
        qWarning("the recorder did not log in with its face groups");
    return session;
}

// Covers the time since the last openEditor(), which clears both devices' logs, so counts taken
// from the result belong to the current page.
QJsonArray tst_ktChangeGroupFaceDevsim::requestsOf(const QString &device, const QString &msgType)
{
    QJsonArray found;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", device}});
    for (const QJsonValue &request : reply.value("requests").toArray()) {
        if (request.toObject().value("msgType").toString() == msgType
            || request.toObject().value("path").toString() == msgType)
            found.append(request);
    }
    return found;
}

QJsonObject tst_ktChangeGroupFaceDevsim::store(const QString &device)
{
    return m_devsim.control({{"cmd", "ai_store"}, {"device", device}});
}

QList<QJsonObject> tst_ktChangeGroupFaceDevsim::facesIn(const QString &device, qint64 groupId)
{
    QList<QJsonObject> found;
    for (const QJsonValue &face : store(device).value("faces").toArray()) {
        // Going through QVariant accepts a group id sent as a number or as a numeric string;
        // QJsonValue::toInt() would turn the string into 0.
        if (face.toObject().value("GrpId").toVariant().toLongLong() == groupId)
            found << face.toObject();
    }
    return found;
}

std::unique_ptr<ktChangeGroupFace> tst_ktChangeGroupFaceDevsim::openEditor(qint64 groupId)
{
    m_notices.clear();
    for (const char *device : {"a", "b"})
        m_devsim.control({{"cmd", "ai_requests"}, {"device", device}, {"clear", true}});
    // The page edits A because A is passed here, not because of its place in the device lists
    // below, where B comes first.
    auto page = std::make_unique<ktChangeGroupFace>(nullptr, m_a);
    page->setNoticeSink([this](int id) { m_notices << id; });
    // The modal wait is not run: the replies arrive in the test's own loop.
    page->setWaitRunner([](WaitingDialog *) {});
    page->setDeviceSource([this] { return QList<DeviceIteminfo *>{m_b, m_a}; });
    // This model is a shared object from the locator and outlives the page, so it is filled again
    // for each page opened.
    Model_ServiceLocator::getApplyToDeviceModel().refreshDevicesFrom({m_b, m_a});
    page->searchGroup(groupId);
    return page;
}

bool tst_ktChangeGroupFaceDevsim::settled(ktChangeGroupFace &page, const std::function<bool()> &condition)
{
    // The condition alone could hold while the page still has its wait dialog; requiring that to
    // be gone too lets the next step start on an idle page. A time-out gives false, so callers
    // wrap this in QVERIFY.
    return QTest::qWaitFor([&] { return condition() && page.waitDialog() == nullptr; }, waitMs);
}

void tst_ktChangeGroupFaceDevsim::pagesThroughThirtyOneFaces()
{
    std::unique_ptr<ktChangeGroupFace> page = openEditor(5);
    const ktChangeGroupFaceForm *form = page->form();
    QVERIFY(settled(*page, [&] { return page->pageFaces().size() == 30; }));
    // 31 faces at 30 to a page need two pages.
    QCOMPARE(form->m_pLabPage->text(), QStringLiteral("/2"));
    // One tile more than the 30 faces of the page, so a tile count is not a face count.
    QCOMPARE(form->picwidget->tiles().size(), 31);

    form->m_pBtnNext->click();
    QVERIFY(settled(*page, [&] { return page->pageFaces().size() == 1; }));
    const QJsonArray pages = requestsOf("a", "/API/AI/AddedFaces/GetByIndex");
    // One request per page: the first from opening the group, the second from the click.
    QCOMPARE(pages.size(), 2);
    const QJsonObject second = pages.at(1).toObject().value("data").toObject();
    // The start index counts from zero, so page 2 begins at (2 - 1) * 30 = 30. The count is what
    // remains, 31 - 30 = 1, and not the page size; the face at index 30 is "Person 30".
    QCOMPARE(second.value("StartIndex").toInt(), 30);
    QCOMPARE(second.value("Count").toInt(), 1);
    QCOMPARE(form->m_pEditPage->text(), QStringLiteral("2"));
    QCOMPARE(page->pageFaces().at(0).value("Name").toString(), QStringLiteral("Person 30"));
    QVERIFY(m_notices.isEmpty());
}

void tst_ktChangeGroupFaceDevsim::addToBothCreatesTheGroupOnB()
{
    std::unique_ptr<ktChangeGroupFace> page = openEditor(5);
    QVERIFY(settled(*page, [&] { return page->pageFaces().size() == 30; }));
    const QString picture = m_dir.filePath(QStringLiteral("person.jpg"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The space after the last hex escape ends it; without it the letter a, itself a hex digit,
    // would be read as part of the escape.
    file.write(QByteArray("\xff\xd8\xff\xe0 a person", 14));
    file.close();
    // Takes the place of the file dialog and must be set before getLocalPicSLOT() asks for a
    // picture.
    page->setFileChooser([picture](KTFileDialog &dialog) { dialog.selectedFiles = QStringList{picture}; });
    page->getLocalPicSLOT();
    page->form()->m_pLineName->setText(QStringLiteral("New Person"));
    page->form()->m_pLineAge->setText(QStringLiteral("33"));
    KTApplyToDeviceModel &model = Model_ServiceLocator::getApplyToDeviceModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        // Rows are found by name, so the test does not depend on how the model orders the devices.
        // A's row is left as it is, yet A is expected to get the face as well.
        if (model.rowAt(row)->name == QLatin1String("B recorder"))
            model.setData(model.index(row, 0), 2, KTApplyToDeviceModel::CheckedRole);
    }
    page->form()->m_pBtnSave->click();

    QVERIFY(settled(*page, [&] {
        return page->rowStatus("A recorder") == LanguageTable::text(1847)
               && page->rowStatus("B recorder") == LanguageTable::text(1847);
    }));
    // B got the group first, then the face in the group's new Id.
    const qint64 newGroup = m_b->faceGroups.lastKey();
    // B started with the single group Id 1, so the highest key should be the new group; the name
    // confirms it before the Id is used to look for the face.
    QCOMPARE(m_b->faceGroups.value(newGroup).value("Name").toString(), QStringLiteral("Staff"));
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", "b"}});
    QStringList order;
    for (const QJsonValue &request : reply.value("requests").toArray()) {
        const QString msgType = request.toObject().value("msgType").toString();
        if (msgType == QLatin1String("AI_addGroup") || msgType == QLatin1String("AI_addFaces"))
            order << msgType;
    }
    // Other message types were filtered out and may come in between. The exact list also shows
    // that the group and the face were each sent once.
    QCOMPARE(order, (QStringList{"AI_addGroup", "AI_addFaces"}));
    QCOMPARE(facesIn("b", newGroup).size(), 1);
    QCOMPARE(facesIn("b", newGroup).at(0).value("Name").toString(), QStringLiteral("New Person"));
    // The 31 seeded faces plus the new one. A already has the group, so no group request may have
    // gone to it.
    QCOMPARE(facesIn("a", 5).size(), 32);
    QCOMPARE(requestsOf("a", "AI_addGroup").size(), 0);
    // A's group is read again with the new face.
    QVERIFY(settled(*page, [&] { return page->faceTotal() == 32; }));
}

void tst_ktChangeGroupFaceDevsim::moveAndTileDelete()
{
    std::unique_ptr<ktChangeGroupFace> page = openEditor(5);
    QVERIFY(settled(*page, [&] { return page->pageFaces().size() == 30; }));
    const int before = page->faceTotal();
    const QJsonObject moved = page->pageFaces().at(0);
    // Stands in for running the dialog modally: it picks the target group, presses the move button
    // and reports 1 as the result. Any other content gets 0, so an unexpected dialog is not
    // confirmed.
    page->setDialogRunner([](QWidget *content, const QString &) {
        auto *dialog = qobject_cast<KTSelectFaceGroupDialog *>(content);
        if (dialog == nullptr)
            return 0;
        dialog->groupCombo()->setCurrentText(QStringLiteral("Guests"));
        dialog->moveButton()->click();
        return 1;
    });
    // Emitting the tile widget's signal drives the page without opening a menu. The face is a
    // copy, because the page's list is replaced when the group is read again.
    emit page->form()->picwidget->MoveToFaceInfoSig(moved);
    // The page shows the group read again, without the moved face.
    auto shows = [&page](const QJsonObject &face) {
        for (const QJsonObject &shown : page->pageFaces()) {
            if (shown.value("Id") == face.value("Id"))
                return true;
        }
        return false;
    };
    // The total and the list are both checked, since a smaller total alone would not tell which
    // face left.
    QVERIFY(settled(*page, [&] { return page->faceTotal() == before - 1 && !shows(moved); }));
    // With 32 faces before the move, 31 remain, so the first page is filled up again to 30.
    QCOMPARE(page->pageFaces().size(), 30);
    QCOMPARE(facesIn("a", 6).size(), 1);
    QCOMPARE(facesIn("a", 6).at(0).value("Id"), moved.value("Id"));

    // Taken from the reloaded page, so this is a face still in the group and not the one just
    // moved.
    const QJsonObject removed = page->pageFaces().at(0);
    emit page->form()->picwidget->DeleteFaceInfoSig(removed);
    QVERIFY(settled(*page, [&] { return page->faceTotal() == before - 2 && !shows(removed); }));
    for (const QJsonObject &face : facesIn("a", 5))
        QVERIFY(face.value("Id") != removed.value("Id"));
    QVERIFY(m_notices.isEmpty());
}

void tst_ktChangeGroupFaceDevsim::tileDeleteOnASilentOrDroppedDevice_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("reason");
    // The reason is the notice id expected for that ending; the two differ, so the test can tell a
    // time-out from a lost device.
    QTest::newRow("silent device: its time-out") << false << 2031;
    QTest::newRow("device dropped while asked") << true << 2030;
}

void tst_ktChangeGroupFaceDevsim::tileDeleteOnASilentOrDroppedDevice()
{
    QFETCH(bool, drop);
    QFETCH(int, reason);
    std::unique_ptr<ktChangeGroupFace> page = openEditor(5);
    QVERIFY(settled(*page, [&] { return page->pageFaces().size() == 30; }));
    const int before = page->faceTotal();
    const QJsonObject face = page->pageFaces().at(1);
    // A tenth of the request's 20 s: the wait, not the HTTP client's own
    // time-out, ends it.
    DeviceReplyWait::setTimeoutPercent(10);
    // Must be in place before the delete is sent. The request is still logged, which the test
    // waits for, but no reply follows.
    QVERIFY(m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Faces/Remove"},
                              {"delay_ms", "none"}})
                .value("ok")
                .toBool());
    emit page->form()->picwidget->DeleteFaceInfoSig(face);
    // The drop may come only after the request has reached A, otherwise the device would be lost
    // before anything was waiting for it.
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf("a", "/API/AI/Faces/Remove").size(), 1, waitMs);
    if (drop) {
        // Refusing comes before dropping, because a dropped session tries to log in again after a
        // short interval and could otherwise be back at once.
        m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", true}});
        m_devsim.control({{"cmd", "drop"}, {"device", "a"}});
    }
    // The silent row ends after about 10 % of 20 s, that is 2 s; the dropped row must end through
    // the lost session, as its notice id shows.
    QTRY_VERIFY_WITH_TIMEOUT(!page->replyWait().isWaiting(), waitMs);
    QVERIFY(page->waitDialog() == nullptr);
    // Comparing the whole list means that a second notice for the same failure would fail the
    // test.
    QCOMPARE(m_notices, QList<int>{reason});
    QCOMPARE(page->faceTotal(), before);
    bool held = false;
    for (const QJsonObject &stored : facesIn("a", 5))
        held = held || stored.value("Id") == face.value("Id");
    QVERIFY(held);

    // The script, the refusal and the time-out percentage outlast the page, so they are undone for
    // the next row.
    m_devsim.control({{"cmd", "script_http"}, {"device", "a"}, {"path", "/API/AI/Faces/Remove"}, {"clear", true}});
    m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", false}});
    DeviceReplyWait::setTimeoutPercent(100);
    // openEditor() in the next row uses this same session, so A has to be logged in again before
    // this one ends.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_a), waitMs);
}

// Supplies main() with the application object that the editor's widgets need.
QTEST_MAIN(tst_ktChangeGroupFaceDevsim)
#include "tst_ktchangegroupface_devsim.moc"
