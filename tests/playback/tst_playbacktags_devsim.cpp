// Playback tags in-process against a simulated recorder on 127.0.0.1, through
// the real device sessions, network and play libraries: the playback window's
// tag buttons reach the recorder's store; the page's tag tab lists, renames
// and deletes its tags, leaves its list alone when the recorder refuses, when
// an answer comes late or when the recorder has no tags; a tag's play button
// opens the tag dialog on the tag's span, whose rename waits without a loop of
// its own.
#include "comm/httpobj.h"
#include "playback/kttagplaybackwidget.h"
#include "playback/playbacktags.h"
#include "playback/widget_playback_fisheye.h"
#include "playback/widget_playback_timectrl.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/playback/kttagwidget.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "support/manualplaytime.h"

#include "playbackdevsimfixture.h"

namespace tagsdevsim {

// The same password goes into the simulated recorder's admin user and into the stored device
// record, so the login depends on both reading this one constant.
const char kPassword[] = "Marker#2024";
const int kChannels = 4;
// The id under which the simulator knows the recorder. Control commands, scripted answers and
// request counts name it, so it has to match the "id" in recorderConfig().
const char kDevice[] = "nvr4";
const char kSetPath[] = "/API/Playback/Tag/Set";
const char kGetPath[] = "/API/Playback/Tag/Get";

// Describes a four-channel recorder that starts with no tags of its own; the cases put them in
// through fillStore(). Only channel 1 has recordings, and initTestCase() waits for the
// support_record_tag set here to reach the device object.
QJsonObject recorderConfig()
{
    // Channel 1 recorded today 08:00 to 12:00 over a 60-second loop: the
    // strip's second is the played second.
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    const QJsonObject media = PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 16}});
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

// Builds a tag in the form the recorder's store uses, with date and time as separate strings. A
// moment of 09:00:00 plus 60 seconds gives a Tag_time of "09:01:00", and addDays(-1) changes only
// Tag_date.
QJsonObject storedTag(const QString &channel, const QString &name, const QDateTime &at)
{
    return QJsonObject{{"channel", channel},
                       {"Tag_name", name},
                       {"Tag_date", at.toString(QStringLiteral("MM/dd/yyyy"))},
                       {"Tag_time", at.toString(QStringLiteral("hh:mm:ss"))}};
}

// Returns the names in row order, so a comparison with an expected list checks the sorting and the
// number of rows as well as the names.
QStringList namesOf(const tagInfoModel *model)
{
    QStringList names;
    for (const PlaybackTagInfo &tag : model->tags())
        names << tag.tagName;
    return names;
}

// The same for the recorder's store, in the store's own order. A tag without a Tag_name gives an
// empty string and is not skipped, so it still breaks a comparison.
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
    QStringList questions; // the confirm boxes' texts
    QStringList channels;  // the channel the tag dialogs name

    // The returned function holds a pointer to this object, not a copy of the answers. Changing
    // name or confirm later therefore applies to the next dialog, and the object has to stay where
    // it is while the function may be called.
    DialogRunner runner()
    {
        return [this](QWidget *content, const QString &title) {
            // The title is noted before any decision, so cancelled and unknown dialogs count too.
            // listRenameAndDelete() relies on that when it shows that no dialog came up at all.
            titles << title;
            if (auto *tag = qobject_cast<KTTagWidget *>(content)) {
                channels << tag->findChild<QLabel *>(QStringLiteral("lab_ChaName"))->text();
                if (name.isEmpty())
                    return -1;
                // Fills in the field and clicks the dialog's own button, so the widget's save
                // handler runs as it does for a user. The button is found by its text "Save";
                // under another label nothing would be clicked, though 0 would still be returned.
                tag->findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"))->setText(name);
                for (QPushButton *button : tag->findChildren<QPushButton *>()) {
                    if (button->text() == QLatin1String("Save"))
                        button->click();
                }
                return 0;
            }
            // The message is kept so that a case can check which tag the question named. Content
            // that is neither a tag dialog nor a confirm box falls through to -1, the same answer
            // as a cancel.
            if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr) {
                if (const auto *message = content->findChild<QLabel *>(QStringLiteral("m_pMsg")))
                    questions << message->text();
                return confirm ? 0 : -1;
            }
            return -1;
        };
    }
};

} // namespace tagsdevsim

// The cases share one recorder and one login, made in initTestCase(); each gets an emptied store
// and a new page from init(). Whatever a case changes on the shared recorder, its channels or the
// tree has to be put back, by the case or by cleanup(). QObject stands first among the bases
// because moc requires it.
class tst_PlaybackTagsDevsim : public QObject, public PlaybackDevsimFixture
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
    QJsonArray store();
    void fillStore(const QJsonArray &tags);
    // The page on its tag tab with channel 1 ticked.
    void openTagTab();
    bool searchTags();

    // Outlives the page of a single case, which keeps the pointer inside the page's dialog runner
    // valid.
    tagsdevsim::DialogAnswers m_answers;
};

// Prepares the databases, then the recorder, then waits for the login. A failed check inside a
// called function returns from that function only, hence the currentTestFailed() tests after the
// two start calls.
void tst_PlaybackTagsDevsim::initTestCase()
{
    using namespace tagsdevsim;
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.groupId = 320;
    options.stored.name = QStringLiteral("Dock NVR");
    // Tags go over the HTTP side, which the login looks for.
    options.stored.httpCheck = true;
    startDatabases(options);
    if (QTest::currentTestFailed())
        return;
    // The cases compare notices with texts from the language table. An id without a text would
    // turn such a comparison into one with an empty string, so missing entries stop the run here.
    for (int id : {626, 1224, 1349, 1837})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    startRecorder(options);
    if (QTest::currentTestFailed())
        return;
    // The tag capability comes with the HTTP side's device information.
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_httpObj != nullptr && recorder()->m_IsHttps != 2
                                 && recorder()->support_record_tag,
                             TestTimeScale::ms(60000));
}

void tst_PlaybackTagsDevsim::init()
{
    // Assigns into the existing member, so its address stays the same while the answers and
    // records of the previous case are dropped. Indexes such as titles.value(0) count from this
    // point.
    m_answers = tagsdevsim::DialogAnswers();
    fillStore(QJsonArray());
    openPage([this](Widget_Playback *page) { page->setTagDialogRunner(m_answers.runner()); });
}

void tst_PlaybackTagsDevsim::cleanup()
{
    // The page may be gone already: playButtonOpensTheDialogOnItsSpan() closes it itself.
    if (m_page != nullptr)
        m_page->stopAll();
    closePage();
    // A scripted answer belongs to one case. Left in place, the refusal from
    // refusedSetLeavesTheList() or the delayed list from lateListIsDropped() could answer a
    // request of the next case.
    for (const char *path : {tagsdevsim::kSetPath, tagsdevsim::kGetPath})
        m_devsim.clearHttpScript(QString::fromLatin1(tagsdevsim::kDevice), QString::fromLatin1(path));
    // The ticks live in the tree model, which is reached through the service locator and not
    // through the page, so closing the page is not what clears them. openTagTab() expects
    // channel(0) to be the one ticked channel.
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        tree->clearTagPlaybackChecks();
        tree->clearPlaybackChecks();
    }
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
}

void tst_PlaybackTagsDevsim::cleanupTestCase()
{
    finish();
}

// Asks the simulator afresh at each call, so it can be polled by the QTRY macros and shows what
// the recorder holds, independently of the page's model.
QJsonArray tst_PlaybackTagsDevsim::store()
{
    return m_devsim.control(QJsonObject{{"cmd", "tags"}, {"device", tagsdevsim::kDevice}}).value("tags").toArray();
}

// Replaces the whole store; an empty array clears it. The reply carries the stored tags, and
// comparing its size catches entries the simulator did not take. A mismatch marks the case as
// failed but leaves only this helper.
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
    // channel() counts from 0, so channel(0) is the one the recorder calls "CH1". The value 2 is
    // Qt::Checked, and the role ticks it for the tag tab; normal playback uses
    // RemotePlaybackCheckRole.
    tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::TagPlaybackCheckRole);
    QCOMPARE(tree->tagChannels(), QList<ktChannelData *>{channel(0)});
    // The tab's span is today.
    QCOMPARE(m_page->form()->m_pDateStart->dateTime(), QDateTime(m_today, QTime(0, 0, 0)));
    QCOMPARE(m_page->form()->m_pDateEnd->dateTime(), QDateTime(m_today, QTime(23, 59, 59)));
}

// Runs the page's search and tells whether any HTTP request left for the recorder meanwhile. False
// means the page turned the search down by itself, which is what searchRefusals() looks for. True
// says nothing about the answer, so callers still poll the model.
bool tst_PlaybackTagsDevsim::searchTags()
{
    const int asked = m_devsim.httpRequests(QString::fromLatin1(tagsdevsim::kDevice)).size();
    // The search waits in the page's busy dialog until the answer.
    m_page->searchRecFilesByDay();
    return m_devsim.httpRequests(QString::fromLatin1(tagsdevsim::kDevice)).size() > asked;
}

void tst_PlaybackTagsDevsim::windowTagButtonsReachTheStore_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // A quick tag opens no dialog, so nothing is typed and the stored name "Tag" has to come from
    // the program itself.
    QTest::newRow("quick tag") << true << QString() << "Tag";
    QTest::newRow("named tag") << false << "Forklift" << "Forklift";
}

// Follows a tag the whole way: play, move to a known time, add the tag, read it from the
// recorder's store, then find it through the tag tab. Each stage is awaited, because the next one
// needs its result.
void tst_PlaybackTagsDevsim::windowTagButtonsReachTheStore()
{
    QFETCH(bool, quick);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    ManualPlayTime time;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::RemotePlaybackCheckRole);
    m_page->form()->periodLineEdit->popup()->calendar()->setSelectedDate(m_today);
    // The recorded spans arrive asynchronously. They have to be on the time bar before playing,
    // and the 10:05:07 sought below lies inside the 08:00 to 12:00 recording.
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
    // A tree name that differs from the recorder's shows which of the two goes where: the dialog
    // has to show "Loading bay", while the store has to receive "CH1". The old name returns
    // straight after the call, since the channel object is shared with later cases.
    const QString deviceName = channel(0)->name();
    channel(0)->setName(QStringLiteral("Loading bay"));
    video->addTag(quick);
    channel(0)->setName(deviceName);
    QTRY_COMPARE_WITH_TIMEOUT(store().size(), 1, TestTimeScale::ms(60000));
    const QJsonObject tag = store().at(0).toObject();
    QCOMPARE(tag.value("Tag_name").toString(), stored);
    QCOMPARE(tag.value("channel").toString(), QStringLiteral("CH1"));
    // The default of -1 matters: without it a missing chNum would read as 0 and pass for the first
    // channel.
    QCOMPARE(tag.value("chNum").toInt(-1), 0);
    QCOMPARE(tag.value("Tag_date").toString(), m_today.toString(QStringLiteral("MM/dd/yyyy")));
    QCOMPARE(tag.value("Tag_time").toString(), QStringLiteral("10:05:07"));
    QCOMPARE(answers.titles.size(), quick ? 0 : 1);
    // The dialog names the channel as the tree does; the device keeps its "CH1".
    QCOMPARE(answers.channels, quick ? QStringList() : QStringList{QStringLiteral("Loading bay")});

    // The tag tab lists it.
    m_page->stopAll();
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(tagsdevsim::namesOf(m_page->tagTableModel()), QStringList{stored},
                              TestTimeScale::ms(60000));
    QCOMPARE(m_page->tagTableModel()->index(0, tagInfoModel::TimeColumn).data().toString(), QStringLiteral("10:05:07"));
}

// One continuous scenario: the rows and names left by each step are the starting point of the
// next, so steps cannot be reordered or dropped on their own.
void tst_PlaybackTagsDevsim::listRenameAndDelete()
{
    using namespace tagsdevsim;
    const QDateTime at(m_today, QTime(9, 0, 0));
    // Two of the five tags must not show up: one belongs to CH2, one is dated a day earlier. The
    // rest lie at 09:00, 09:01 and 09:02, which fixes the order Gate, Dock, Ramp.
    fillStore(QJsonArray{storedTag("CH1", "Gate", at), storedTag("CH1", "Dock", at.addSecs(60)),
                         storedTag("CH2", "Other channel", at), storedTag("CH1", "Yesterday", at.addDays(-1)),
                         storedTag("CH1", "Ramp", at.addSecs(120))});
    // The operator has named channel 1: the list shows that name, not the
    // device's "CH1".
    const QString deviceName = channel(0)->name();
    channel(0)->setName(QStringLiteral("Loading bay"));
    openTagTab();
    QVERIFY(searchTags());
    // Only channel 1's tags of today, oldest first.
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock", "Ramp"}),
                              TestTimeScale::ms(60000));
    QCOMPARE(m_page->tagTableModel()->tagAt(1).deviceId, quint64(m_deviceId));
    QCOMPARE(m_page->tagTableModel()->index(0, tagInfoModel::ChannelColumn).data().toString(),
             QStringLiteral("Loading bay"));
    QCOMPARE(m_page->tagTableModel()->tagAt(0).channel, QStringLiteral("CH1"));
    channel(0)->setName(deviceName);

    // The keyword narrows the list.
    m_page->form()->m_pLinekeyword->setText(QStringLiteral("am"));
    // Of the three names only "Ramp" contains "am". The search with the cleared keyword afterwards
    // brings back the three rows that the rename and delete steps address by number.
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
    // The question names the tag it deletes.
    QCOMPARE(m_answers.questions, QStringList{LanguageTable::text(1971).arg(QStringLiteral("Gate"))});
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Dock 2", "Ramp"}),
                              TestTimeScale::ms(60000));
    QVERIFY(!namesOf(store()).contains(QStringLiteral("Gate")));
    // The listed tags were keyed 0, 1 and 2. With Gate removed, Ramp moves up to row 1 but keeps
    // key 2, so row and key now differ and a rename that mixed them up would miss it.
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
    // Taken after the two cancelled dialogs, which did open and add their titles. Rows 7 and -1
    // must add none, so the count has to stay put from here on.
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
    // Here the body says "success" while the status is 500, so the page must heed the HTTP status
    // too. The two rows above are the reverse: status 200 with an error in the body.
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

    // The scripted answer takes the place of the recorder's normal handling of the Set request, so
    // the store must still hold the old names at the end.
    QVERIFY(m_devsim.scriptHttp(QString::fromLatin1(kDevice), QString::fromLatin1(kSetPath), status, answer));
    m_answers.name = QStringLiteral("Never");
    const int sent = m_devsim.httpRequests(QString::fromLatin1(kDevice)).size();
    m_page->OperateRes(0, column);
    // The request went and its answer ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_devsim.httpRequests(QString::fromLatin1(kDevice)).size() > sent, TestTimeScale::ms(60000));
    // An unchanged list proves something only once the answer has been dealt with. So the case
    // waits for the request to go out, for no request to be pending and for the waiting dialog to
    // be gone or hidden, and only then compares.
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
    // The answer is held back for 1500 ms while the page waits just 100 ms, so the search gives up
    // well before it comes. The answer itself is a valid list with a different name, "Late", so
    // taking it over would show.
    QVERIFY(m_devsim.scriptHttp(QString::fromLatin1(kDevice), QString::fromLatin1(kGetPath), 200, late, 1500));
    m_page->setSearchTimeout(100);
    clearNotice();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(1224), TestTimeScale::ms(60000));
    // The late answer arrives and changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(recorder()->m_httpObj->pendingCount(), 0, TestTimeScale::ms(60000));
    // Lets signals still queued by the answer reach the page before the list is compared.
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

// Starts from a good list, spoils one condition, and expects a notice, no request and the old
// list.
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
    // The store now differs from the list on show. If a search got through after all, the row
    // would turn into "Changed"; with the same name in both, the last check could not tell.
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
    // The result is kept and the recorder's fields are restored before any check. A failing
    // QVERIFY returns at once and would otherwise leave the shared device without its tag
    // capability or on the wrong route for later cases.
    const bool sent = searchTags();
    device->support_record_tag = true;
    device->m_IsHttps = route;
    QVERIFY(!sent);
    QCOMPARE(noticeText(), LanguageTable::text(notice));
    QCOMPARE(namesOf(m_page->tagTableModel()), QStringList{"Gate"});
}

void tst_PlaybackTagsDevsim::playButtonOpensTheDialogOnItsSpan()
{
    using namespace tagsdevsim;
    ManualPlayTime time;
    const QDateTime moment(m_today, QTime(10, 5, 17));
    // Gate lies an hour earlier, at 09:05:17, so Dock at 10:05:17 is row 1, the row whose play
    // button is used.
    fillStore(QJsonArray{storedTag("CH1", "Gate", moment.addSecs(-3600)), storedTag("CH1", "Dock", moment)});
    openTagTab();
    QVERIFY(searchTags());
    QTRY_COMPARE_WITH_TIMEOUT(namesOf(m_page->tagTableModel()), (QStringList{"Gate", "Dock"}), TestTimeScale::ms(60000));

    m_page->OperateRes(1, tagInfoModel::PlayColumn);
    // A QPointer turns null when the dialog is destroyed, which is how the closing steps below see
    // it go.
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
    // Both the pane's reported time and the picture must agree. The span begins at 10:04:47, and
    // as the recording loops every 60 seconds the strip must read second 47 on channel 1; after
    // the seek to the tag it must read 17.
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
    // Checked directly after the call returns: the dialog is still waiting, so OperateResult() did
    // not block until the reply. A nested loop would have ended the wait before this line.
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
    // Rejecting the frame must destroy the dialog as well. The check polls because the deletion
    // may need a pass of the event loop.
    QTRY_VERIFY(dialog.isNull());

    // Open again, then the page goes: the dialog and its frame go with it.
    m_page->OperateRes(0, tagInfoModel::PlayColumn);
    dialog = m_page->tagPlaybackDialog();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), TestTimeScale::ms(60000));
    QPointer<QWidget> shownFrame = dialog->window();
    // A widget without a parent window is its own window(). Were that so here, both pointers would
    // watch one object and the frame's end would go unproved.
    QVERIFY(shownFrame != dialog.data());
    m_page->stopAll();
    closePage();
    QTRY_VERIFY(dialog.isNull());
    QTRY_VERIFY(shownFrame.isNull());
}

void tst_PlaybackTagsDevsim::filterNarrowsTheTagTree_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("channels");
    QTest::newRow("empty: the whole tree")
        << QString() << QStringList{"Camera 01", "Camera 02", "Camera 03", "Camera 04"};
    // The asterisk covers "Cam", "ERA 0" matches "era 0" regardless of case, and [23] takes one of
    // the two digits: cameras 02 and 03 stay, 01 and 04 go.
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
    // The filter's action is the one entry in this list, so first() is certain to be it.
    // Triggering it exercises the field's own connection, whereas FilterTagOrg() above was called
    // directly.
    QCOMPARE(actions.size(), 1);
    actions.first()->trigger();

    // Every shown row is expanded; the shown channels are those that match.
    QStringList shown;
    // A std::function, because the lambda has to call itself for child rows. A failed QVERIFY2
    // inside leaves only the current level of the walk, but the case still counts as failed.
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
    // Sorting makes the comparison independent of the tree's order, so the expected lists are
    // written in ascending order.
    shown.sort();
    QCOMPARE(shown, channels);

    // The field's clear button fades in and out with the text, by an animation
    // that deletes itself once it ends: it ends, and goes, before the test does.
    QLineEdit *field = m_page->form()->m_TagFilter;
    // This is the object name Qt itself gives the action behind a line edit's clear button. The
    // button is then recognised by having this action as its default.
    const auto *clear = field->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    QVERIFY(clear != nullptr);
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        if (button->defaultAction() == clear)
            QTRY_COMPARE(button->property("opacity").toReal(), field->text().isEmpty() ? 0.0 : 1.0);
    }
    // Deferred deletions wait for an event loop to carry them out; this runs those pending for any
    // object now, while the page still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_PlaybackTagsDevsim)
#include "tst_playbacktags_devsim.moc"
