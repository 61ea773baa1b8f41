// Playback tags in-process against a simulated recorder on 127.0.0.1, through
// the real device sessions, network and play libraries: the playback window's
// tag buttons reach the recorder's store; the page's tag tab lists, renames
// and deletes its tags, leaves its list alone when the recorder refuses, when
// an answer comes late or when the recorder has no tags; a tag's play button
// opens the tag dialog on the tag's span, whose rename waits without a loop of
// its own.
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipmentmodel.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/kttagplaybackwidget.h"
#include "playback/kttagwidget.h"
#include "playback/playbacktags.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_fisheye.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialog_base.h"
#include "widgets/ktcalendar.h"
#include "widgets/ktdatetimeedit.h"
#include "widgets/model_msghelper.h"
#include "widgets/perioddatetimeedit.h"
#include "widgets/perioddatetimepopup.h"
#include "widgets/widget_confirmbox.h"
#include "widgets/widget_popup.h"
#include "widgets/kttreeview.h"
#include "widgets/widget_video.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/manualplaytime.h"
#include "support/storedrecorder.h"
#include "support/testtimescale.h"

#include <functional>
#include <memory>

namespace tagsdevsim {

const char kPassword[] = "Marker#2024";
const int kChannels = 4;
const char kDevice[] = "nvr4";
const char kSetPath[] = "/API/Playback/Tag/Set";
const char kGetPath[] = "/API/Playback/Tag/Get";

QJsonObject recorderConfig()
{
    // Channel 1 recorded today 08:00 to 12:00 over a 60-second loop: the
    // strip's second is the played second.
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}},
        {"loop_seconds", 60},
        {"playback_limit", 16}};
    return QJsonObject{
        {"id", kDevice},
        {"name", "Dock NVR"},
        {"class", "nvr"},
        {"channels", kChannels},
        {"media", media},
        {"device_info", QJsonObject{{"support_record_tag", true}}},
        {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1}}, {"spans", spans}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// Stands in for the main window of the start chain.
class ChainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool liveViewRestored MEMBER liveViewRestored)
public:
    Q_INVOKABLE void openSubWindow(int, bool) {}
    bool liveViewRestored = true;
};

QJsonObject storedTag(const QString &channel, const QString &name, const QDateTime &at)
{
    return QJsonObject{{"channel", channel},
                       {"Tag_name", name},
                       {"Tag_date", at.toString(QStringLiteral("MM/dd/yyyy"))},
                       {"Tag_time", at.toString(QStringLiteral("hh:mm:ss"))}};
}

QStringList namesOf(const tagInfoModel *model)
{
    QStringList names;
    for (const PlaybackTagInfo &tag : model->tags())
        names << tag.tagName;
    return names;
}

QStringList namesOf(const QJsonArray &tags)
{
    QStringList names;
    for (const QJsonValue &tag : tags)
        names << tag.toObject().value(QLatin1String("Tag_name")).toString();
    return names;
}

int rowNamed(const tagInfoModel *model, const QString &name)
{
    const QStringList names = namesOf(model);
    return names.indexOf(name);
}

// The user's answer to the tag dialogs: a name for the tag name dialog (empty:
// cancel), yes or no for the confirm box.
struct DialogAnswers
{
    QString name;
    bool confirm = true;
    QStringList titles;

    DialogRunner runner()
    {
        return [this](QWidget *content, const QString &title) {
            titles << title;
            if (auto *tag = qobject_cast<KTTagWidget *>(content)) {
                if (name.isEmpty())
                    return -1;
                tag->findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"))->setText(name);
                for (QPushButton *button : tag->findChildren<QPushButton *>()) {
                    if (button->text() == QLatin1String("Save"))
                        button->click();
                }
                return 0;
            }
            if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr)
                return confirm ? 0 : -1;
            return -1;
        };
    }
};

} // namespace tagsdevsim

class tst_PlaybackTagsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void windowTagButtonsReachTheStore_data();
    void windowTagButtonsReachTheStore();
    void listRenameAndDelete();
    void refusedSetLeavesTheList_data();
    void refusedSetLeavesTheList();
    void lateListIsDropped();
    void searchRefusals_data();
    void searchRefusals();
    void playButtonOpensTheDialogOnItsSpan();
    void filterNarrowsTheTagTree_data();
    void filterNarrowsTheTagTree();

private:
    ktChannelData *channel(int number) const;
    DeviceIteminfo *recorder() const;
    QJsonArray store();
    void fillStore(const QJsonArray &tags);
    // The page on its tag tab with channel 1 ticked.
    void openTagTab();
    bool searchTags();
    QString shownNotice() const;
    void clearNotice();
    BlockStripCode shownCode(Widget_Playback_Video *video) const;
    QDateTime playedTime(Widget_Playback_Video *video) const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    Model_ServiceLocator *m_locator = nullptr;
    tagsdevsim::ChainWindow *m_window = nullptr;
    qulonglong m_deviceId = 0;
    QDate m_today;
    std::unique_ptr<Widget_Playback> m_page;
    tagsdevsim::DialogAnswers m_answers;
};

void tst_PlaybackTagsDevsim::initTestCase()
{
    using namespace tagsdevsim;
    QVERIFY(m_dir.isValid());
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {626, 1224, 1349, 1837})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    getMaxPlaybackChannels() = 16;
    upgradeBaseSchema();
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)")));

    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorderConfig()}}}), qPrintable(m_devsim.errorText()));
    m_today = QDate::currentDate();
    StoredRecorder::Options options;
    options.port = m_devsim.devicePort(QString::fromLatin1(kDevice));
    options.channels = kChannels;
    options.password = QString::fromLatin1(kPassword);
    options.groupId = 320;
    options.name = QStringLiteral("Dock NVR");
    // Tags go over the HTTP side, which the login looks for.
    options.httpCheck = true;
    m_deviceId = StoredRecorder::store(options);
    QVERIFY(m_deviceId != 0);

    m_locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(m_locator);
    Model_ServiceLocator::createObjects(m_locator);
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Name = QStringLiteral("admin");
    admin->Type = 0;
    Model_ServiceLocator::setCurrentUser(admin);
    m_window = new ChainWindow;
    Model_ServiceLocator::setMainWindow(m_window);
    Model_ServiceLocator::startServices(m_locator);
    QTRY_VERIFY_WITH_TIMEOUT(recorder() != nullptr && recorder()->m_LoginStatus == 1, TestTimeScale::ms(60000));
    for (int n = 0; n < kChannels; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(channel(n) != nullptr && channel(n)->m_online, TestTimeScale::ms(60000));
    // The tag capability comes with the HTTP side's device information.
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_httpObj != nullptr && recorder()->m_IsHttps != 2
                                 && recorder()->support_record_tag,
                             TestTimeScale::ms(60000));
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_PlaybackTagsDevsim::init()
{
    m_answers = tagsdevsim::DialogAnswers();
    fillStore(QJsonArray());
    m_page = std::make_unique<Widget_Playback>();
    m_page->setTagDialogRunner(m_answers.runner());
    m_page->resize(1280, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void tst_PlaybackTagsDevsim::cleanup()
{
    if (m_page != nullptr)
        m_page->stopAll();
    m_page.reset();
    for (const char *path : {tagsdevsim::kSetPath, tagsdevsim::kGetPath})
        m_devsim.clearHttpScript(QString::fromLatin1(tagsdevsim::kDevice), QString::fromLatin1(path));
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        tree->clearTagPlaybackChecks();
        tree->clearPlaybackChecks();
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        m_devsim.recordSessions(QString::fromLatin1(tagsdevsim::kDevice)).value(QStringLiteral("plays")).toInt(-1), 0,
        TestTimeScale::ms(60000));
}

void tst_PlaybackTagsDevsim::cleanupTestCase()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->logoutAll();
    delete m_locator;
    delete m_window;
}

ktChannelData *tst_PlaybackTagsDevsim::channel(int number) const
{
    QList<ktChannelData *> list;
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        tree->findChannelsOfDevice(m_deviceId, list, number);
    return list.value(0);
}

DeviceIteminfo *tst_PlaybackTagsDevsim::recorder() const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    return devices != nullptr ? devices->findDeviceById(m_deviceId) : nullptr;
}

QJsonArray tst_PlaybackTagsDevsim::store()
{
    return m_devsim.control(QJsonObject{{"cmd", "tags"}, {"device", tagsdevsim::kDevice}}).value("tags").toArray();
}

void tst_PlaybackTagsDevsim::fillStore(const QJsonArray &tags)
{
    const QJsonObject reply = m_devsim.control(QJsonObject{{"cmd", "tags"}, {"device", tagsdevsim::kDevice}, {"tags", tags}});
    QCOMPARE(reply.value("tags").toArray().size(), tags.size());
}

void tst_PlaybackTagsDevsim::openTagTab()
{
    m_page->form()->m_pRadioTag->click();
    QVERIFY(m_page->form()->m_pRadioTag->isChecked());
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::TagPlaybackCheckRole);
    QCOMPARE(tree->tagChannels(), QList<ktChannelData *>{channel(0)});
    // The tab's span is today.
    QCOMPARE(m_page->form()->m_pDateStart->dateTime(), QDateTime(m_today, QTime(0, 0, 0)));
    QCOMPARE(m_page->form()->m_pDateEnd->dateTime(), QDateTime(m_today, QTime(23, 59, 59)));
}

bool tst_PlaybackTagsDevsim::searchTags()
{
    const int asked = m_devsim.httpRequests(QString::fromLatin1(tagsdevsim::kDevice)).size();
    // The search waits in the page's busy dialog until the answer.
    m_page->searchRecFilesByDay();
    return m_devsim.httpRequests(QString::fromLatin1(tagsdevsim::kDevice)).size() > asked;
}

QString tst_PlaybackTagsDevsim::shownNotice() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->textLabel()->text()
                                                                   : QString();
}

void tst_PlaybackTagsDevsim::clearNotice()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices != nullptr && notices->popupWindow() != nullptr)
        notices->popupWindow()->textLabel()->clear();
}

BlockStripCode tst_PlaybackTagsDevsim::shownCode(Widget_Playback_Video *video) const
{
    BlockStripCode code;
    auto *surface = video != nullptr ? video->findChild<Widget_Video *>() : nullptr;
    if (surface == nullptr || !BlockStripReader::read(surface->grab().toImage(), &code))
        code = BlockStripCode();
    return code;
}

QDateTime tst_PlaybackTagsDevsim::playedTime(Widget_Playback_Video *video) const
{
    if (video == nullptr || video->deviceObject() == nullptr || video->playbackHandle() == nullptr)
        return QDateTime();
    char text[64] = {};
    if (video->deviceObject()->getPlayedTimeText(video->playbackHandle(), text, int(sizeof text)) < 0)
        return QDateTime();
    return QDateTime::fromString(QString::fromLatin1(text).left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void tst_PlaybackTagsDevsim::windowTagButtonsReachTheStore_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("quick tag") << true << QString() << "Tag";
    QTest::newRow("named tag") << false << "Forklift" << "Forklift";
}

void tst_PlaybackTagsDevsim::windowTagButtonsReachTheStore()
{
    QFETCH(bool, quick);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    ManualPlayTime time;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::RemotePlaybackCheckRole);
    m_page->form()->periodLineEdit->popup()->calendar()->setSelectedDate(m_today);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->timeline()->recordSpanCount(0) > 0, TestTimeScale::ms(60000));
    Widget_Playback_Video *video = m_page->playbackWindows().value(0);
    video->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video->isPlaying(), TestTimeScale::ms(60000));
    emit m_page->timeline()->SendChangePos(QTime(10, 5, 7), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->timeline()->pointerTime(0), QTime(10, 5, 7), TestTimeScale::ms(60000));

    tagsdevsim::DialogAnswers answers;
    answers.name = typed;
    video->setDialogRunner(answers.runner());
    video->addTag(quick);
    QTRY_COMPARE_WITH_TIMEOUT(store().size(), 1, TestTimeScale::ms(60000));
    const QJsonObject tag = store().at(0).toObject();
    QCOMPARE(tag.value("Tag_name").toString(), stored);
    QCOMPARE(tag.value("channel").toString(), QStringLiteral("CH1"));
    QCOMPARE(tag.value("chNum").toInt(-1), 0);
    QCOMPARE(tag.value("Tag_date").toString(), m_today.toString(QStringLiteral("MM/dd/yyyy")));
    QCOMPARE(tag.value("Tag_time").toString(), QStringLiteral("10:05:07"));
    QCOMPARE(answers.titles.size(), quick ? 0 : 1);

    // The tag tab lists it.
    m_page->stopAll();
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(tagsdevsim::namesOf(m_page->tagTableModel()), QStringList{stored},
                              TestTimeScale::ms(60000));
    QCOMPARE(m_page->tagTableModel()->index(0, tagInfoModel::TimeColumn).data().toString(), QStringLiteral("10:05:07"));
}

void tst_PlaybackTagsDevsim::listRenameAndDelete()
{
    using namespace tagsdevsim;
    const QDateTime at(m_today, QTime(9, 0, 0));
    fillStore(QJsonArray{storedTag("CH1", "Gate", at), storedTag("CH1", "Dock", at.addSecs(60)),
                         storedTag("CH2", "Other channel", at), storedTag("CH1", "Yesterday", at.addDays(-1)),
                         storedTag("CH1", "Ramp", at.addSecs(120))});
    openTagTab();
    QVERIFY(searchTags());
    // Only channel 1's tags of today, oldest first.
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock", "Ramp"}),
                              TestTimeScale::ms(60000));
    QCOMPARE(m_page->tagTableModel()->tagAt(1).deviceId, quint64(m_deviceId));

    // The keyword narrows the list.
    m_page->form()->m_pLinekeyword->setText(QStringLiteral("am"));
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), QStringList{"Ramp"}, TestTimeScale::ms(60000));
    m_page->form()->m_pLinekeyword->clear();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()).size(), 3, TestTimeScale::ms(60000));

    // Rename row 1 through the tag name dialog.
    m_answers.name = QStringLiteral("Dock 2");
    m_page->OperateRes(1, tagInfoModel::EditColumn);
    QCOMPARE(m_answers.titles.value(0), LanguageTable::text(1829));
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock 2", "Ramp"}),
                              TestTimeScale::ms(60000));
    QVERIFY(namesOf(store()).contains(QStringLiteral("Dock 2")));

    // Delete row 0; the keys of the rest stay until the next list.
    m_page->OperateRes(0, tagInfoModel::DeleteColumn);
    QCOMPARE(m_answers.titles.value(1), LanguageTable::text(1830));
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Dock 2", "Ramp"}),
                              TestTimeScale::ms(60000));
    QVERIFY(!namesOf(store()).contains(QStringLiteral("Gate")));
    QCOMPARE(m_page->tagTableModel()->tagAt(1).listIndex, qint64(2));
    // Renaming the tag keyed 2 after the delete still finds it.
    m_answers.name = QStringLiteral("Ramp 2");
    m_page->OperateRes(1, tagInfoModel::EditColumn);
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Dock 2", "Ramp 2"}),
                              TestTimeScale::ms(60000));
    QVERIFY(namesOf(store()).contains(QStringLiteral("Ramp 2")));

    // Cancelled dialogs and a row the model no longer holds send nothing.
    const int sent = m_devsim.httpRequests(QString::fromLatin1(kDevice)).size();
    m_answers.name.clear();
    m_answers.confirm = false;
    m_page->OperateRes(0, tagInfoModel::EditColumn);
    m_page->OperateRes(0, tagInfoModel::DeleteColumn);
    const int asked = m_answers.titles.size();
    m_page->OperateRes(7, tagInfoModel::DeleteColumn);
    m_page->OperateRes(-1, tagInfoModel::EditColumn);
    QCOMPARE(m_answers.titles.size(), asked);
    QCOMPARE(m_devsim.httpRequests(QString::fromLatin1(kDevice)).size(), sent);
    QCOMPARE(namesOf(m_page->tagTableModel()), (QStringList{"Dock 2", "Ramp 2"}));
}

void tst_PlaybackTagsDevsim::refusedSetLeavesTheList_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("answer");
    QTest::newRow("rename refused") << int(tagInfoModel::EditColumn) << 200 << QJsonObject{{"result", "error"}};
    QTest::newRow("delete refused") << int(tagInfoModel::DeleteColumn) << 200 << QJsonObject{{"result", "error"}};
    QTest::newRow("rename, server error") << int(tagInfoModel::EditColumn) << 500 << QJsonObject{{"result", "success"}};
    QTest::newRow("delete, server error") << int(tagInfoModel::DeleteColumn) << 500 << QJsonObject{{"result", "success"}};
}

void tst_PlaybackTagsDevsim::refusedSetLeavesTheList()
{
    using namespace tagsdevsim;
    QFETCH(int, column);
    QFETCH(int, status);
    QFETCH(QJsonObject, answer);

    const QDateTime at(m_today, QTime(9, 0, 0));
    fillStore(QJsonArray{storedTag("CH1", "Gate", at), storedTag("CH1", "Dock", at.addSecs(60))});
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock"}), TestTimeScale::ms(60000));

    QVERIFY(m_devsim.scriptHttp(QString::fromLatin1(kDevice), QString::fromLatin1(kSetPath), status, answer));
    m_answers.name = QStringLiteral("Never");
    const int sent = m_devsim.httpRequests(QString::fromLatin1(kDevice)).size();
    m_page->OperateRes(0, column);
    // The request went and its answer ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_devsim.httpRequests(QString::fromLatin1(kDevice)).size() > sent, TestTimeScale::ms(60000));
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_httpObj->pendingCount(), 0, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(m_page->findChildren<QDialog *>(QStringLiteral("WaitingDialog")).isEmpty()
                                 || !m_page->findChild<QDialog *>(QStringLiteral("WaitingDialog"))->isVisible(),
                             TestTimeScale::ms(60000));
    QCOMPARE(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock"}));
    QCOMPARE(namesOf(store()), (QStringList{"Gate", "Dock"}));
}

void tst_PlaybackTagsDevsim::lateListIsDropped()
{
    using namespace tagsdevsim;
    const QDateTime at(m_today, QTime(9, 0, 0));
    fillStore(QJsonArray{storedTag("CH1", "Gate", at)});
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), QStringList{"Gate"}, TestTimeScale::ms(60000));

    // The next list answers only after the page gave up waiting for it.
    const QJsonObject late{
        {"result", "success"},
        {"data", QJsonObject{{"all_tag_info", QJsonArray{QJsonObject{{"tag_info", storedTag("CH1", "Late", at)}}}}}}};
    QVERIFY(m_devsim.scriptHttp(QString::fromLatin1(kDevice), QString::fromLatin1(kGetPath), 200, late, 1500));
    m_page->setSearchTimeout(100);
    clearNotice();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(shownNotice(), LanguageTable::text(1224), TestTimeScale::ms(60000));
    // The late answer arrives and changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_httpObj->pendingCount(), 0, TestTimeScale::ms(60000));
    QCoreApplication::processEvents();
    QCOMPARE(namesOf(m_page->tagTableModel()), QStringList{"Gate"});

    // An answer carrying an earlier search's serial changes nothing either.
    emit recorder()->sendSearchTagPlayBackSeq(137, late, 0, 1);
    QCOMPARE(namesOf(m_page->tagTableModel()), QStringList{"Gate"});
}

void tst_PlaybackTagsDevsim::searchRefusals_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("notice");
    QTest::newRow("no tag capability") << "capability" << 1837;
    QTest::newRow("SDK road") << "sdk" << 1837;
    QTest::newRow("begin after end") << "span" << 1349;
    QTest::newRow("no device ticked") << "unticked" << 1225;
}

void tst_PlaybackTagsDevsim::searchRefusals()
{
    using namespace tagsdevsim;
    QFETCH(QString, refusal);
    QFETCH(int, notice);

    const QDateTime at(m_today, QTime(9, 0, 0));
    fillStore(QJsonArray{storedTag("CH1", "Gate", at)});
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), QStringList{"Gate"}, TestTimeScale::ms(60000));
    fillStore(QJsonArray{storedTag("CH1", "Changed", at)});

    DeviceIteminfo *device = recorder();
    const int route = device->m_IsHttps;
    if (refusal == QLatin1String("capability"))
        device->support_record_tag = false;
    else if (refusal == QLatin1String("sdk"))
        device->m_IsHttps = 2;
    else if (refusal == QLatin1String("span"))
        m_page->form()->m_pDateStart->setDateTime(QDateTime(m_today.addDays(1), QTime(0, 0, 0)));
    else
        Model_ServiceLocator::getTreeModel()->clearTagPlaybackChecks();
    clearNotice();
    const bool sent = searchTags();
    device->support_record_tag = true;
    device->m_IsHttps = route;
    QVERIFY(!sent);
    QCOMPARE(shownNotice(), LanguageTable::text(notice));
    QCOMPARE(namesOf(m_page->tagTableModel()), QStringList{"Gate"});
}

void tst_PlaybackTagsDevsim::playButtonOpensTheDialogOnItsSpan()
{
    using namespace tagsdevsim;
    ManualPlayTime time;
    const QDateTime moment(m_today, QTime(10, 5, 17));
    fillStore(QJsonArray{storedTag("CH1", "Gate", moment.addSecs(-3600)), storedTag("CH1", "Dock", moment)});
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock"}), TestTimeScale::ms(60000));

    m_page->OperateRes(1, tagInfoModel::PlayColumn);
    QPointer<KTTagPlayBackWidget> dialog = m_page->tagPlaybackDialog();
    QVERIFY(dialog != nullptr);
    // Shown only once its search found the records, in a frame of its own.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), TestTimeScale::ms(60000));
    auto *frame = qobject_cast<Dialog_Base *>(dialog->window());
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->windowTitle(), LanguageTable::text(427));
    QCOMPARE(dialog->size(), QSize(1280, 768));
    QCOMPARE(dialog->tableView()->model(), m_page->tagTableModel());

    // It plays the tag's span from 30 seconds before the tag.
    Widget_Playback_Fisheye *single = dialog->playbackWindow();
    QCOMPARE(single->searchBeginTime(), moment.addSecs(-30));
    QCOMPARE(single->searchEndTime(), moment.addSecs(30));
    const QDateTime begin = moment.addSecs(-30);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const BlockStripCode code = shownCode(single->pane());
            return playedTime(single->pane()) == begin && code.channel == 1 && code.second == begin.time().second();
        },
        TestTimeScale::ms(60000)));
    // The tag's own second lies in what it plays.
    single->seekToTime(moment.time());
    QVERIFY(QTest::qWaitFor(
        [&] {
            const BlockStripCode code = shownCode(single->pane());
            return playedTime(single->pane()) == moment && code.channel == 1 && code.second == moment.time().second();
        },
        TestTimeScale::ms(60000)));

    // A rename from the dialog waits without a loop of its own; the reply
    // ends the wait, stops the playback and renames the page's row.
    m_answers.name = QStringLiteral("Dock 2");
    dialog->OperateResult(1, tagInfoModel::EditColumn);
    QVERIFY(dialog->isWaiting());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isWaiting(), TestTimeScale::ms(60000));
    QCOMPARE(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock 2"}));
    QVERIFY(namesOf(store()).contains(QStringLiteral("Dock 2")));
    QVERIFY(!single->pane()->isPlaying());

    // A delete from the dialog takes the row from the page's list too.
    dialog->OperateResult(0, tagInfoModel::DeleteColumn);
    QVERIFY(dialog->isWaiting());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isWaiting(), TestTimeScale::ms(60000));
    QCOMPARE(namesOf(m_page->tagTableModel()), QStringList{"Dock 2"});
    QCOMPARE(namesOf(store()), QStringList{"Dock 2"});

    frame->reject();
    QTRY_VERIFY(dialog.isNull());

    // Open again, then the page goes: the dialog and its frame go with it.
    m_page->OperateRes(0, tagInfoModel::PlayColumn);
    dialog = m_page->tagPlaybackDialog();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), TestTimeScale::ms(60000));
    QPointer<QWidget> shownFrame = dialog->window();
    QVERIFY(shownFrame != dialog.data());
    m_page->stopAll();
    m_page.reset();
    QTRY_VERIFY(dialog.isNull());
    QTRY_VERIFY(shownFrame.isNull());
}

void tst_PlaybackTagsDevsim::filterNarrowsTheTagTree_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("channels");
    QTest::newRow("empty: the whole tree")
        << QString() << QStringList{"Camera 01", "Camera 02", "Camera 03", "Camera 04"};
    QTest::newRow("wildcard, any case") << "*ERA 0[23]" << QStringList{"Camera 02", "Camera 03"};
    QTest::newRow("nothing matches") << "Gate" << QStringList();
}

void tst_PlaybackTagsDevsim::filterNarrowsTheTagTree()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, channels);

    m_page->form()->m_pRadioTag->click();
    KtTreeView *tree = m_page->form()->m_pTagTreeView;
    // Another filter first, so the one under test has something to undo.
    m_page->form()->m_TagFilter->setText(QStringLiteral("Camera 04"));
    m_page->FilterTagOrg();
    m_page->form()->m_TagFilter->setText(filter);
    const QList<QAction *> actions = m_page->form()->m_TagFilter->actions();
    QCOMPARE(actions.size(), 1);
    actions.first()->trigger();

    // Every shown row is expanded; the shown channels are those that match.
    QStringList shown;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        QAbstractItemModel *model = tree->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) > 0) {
                QVERIFY2(tree->isExpanded(index), qPrintable(index.data().toString()));
                walk(index);
            } else if (index.data().toString().startsWith(QLatin1String("Camera"))) {
                shown << index.data().toString();
            }
        }
    };
    walk(QModelIndex());
    shown.sort();
    QCOMPARE(shown, channels);
}

QTEST_MAIN(tst_PlaybackTagsDevsim)
#include "tst_playbacktags_devsim.moc"
