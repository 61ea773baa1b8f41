// The picture tab of the remote playback page in-process against a simulated
// recorder on 127.0.0.1 over its HTTP JSON interface: the operator checks
// channels in the picture tree, picks a day and searches; a day of 31
// catalogued pictures shows 30 thumbnails and "/2", the next page asks only
// the 31st; the calendar marks the days with pictures; a thumbnail's download
// writes the capture folder; selection and backup; a refused or garbled list
// and a picture that never comes each end the wait as the operator is told.
#include "ai/library/ktexportfacepicdlg.h"
#include "comm/ktdevparamwrap.h"
#include "playback/ktpicplaybackwidget.h"
#include "playback/ktplaybackimagewidget.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "playbackdevsimfixture.h"

namespace pictures {

const char kPassword[] = "Pictures#2024";
const char kPicturePath[] = "/API/Playback/Picture/Get";
const int kChannels = 4;
const qulonglong kGroupId = 310;

QJsonObject recorderConfig()
{
    const QJsonArray pictures{
        // 31 pictures of channel 1 today, from 08:00 every two minutes.
        QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1}}, {"first", "08:00:00"}, {"count", 31},
                    {"step_seconds", 120}, {"type", 1}},
        // Channel 2 two days ago, of a type the all-types search finds.
        QJsonObject{{"days", QJsonArray{2}}, {"channels", QJsonArray{2}}, {"times", QJsonArray{"10:00:00"}},
                    {"type", 8}},
        // Channel 3: listed, but the picture cannot be fetched.
        QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{3}}, {"times", QJsonArray{"11:00:00"}},
                    {"type", 1}, {"broken", true}}};
    const QJsonObject media = PlaybackDevsimFixture::media();
    return QJsonObject{{"id", "nvr"},
                       {"name", "Yard NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"media", media},
                       // Picture download, as the web side's device information tells it.
                       {"device_info", QJsonObject{{"support_ie_down_snap", true}}},
                       {"pictures", pictures},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace pictures

class tst_PlaybackPicturesDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void dayOf31PicturesShows30TilesAndTwoPages();
    void calendarMarksTheDaysWithPictures();
    void tileDownloadWritesTheCaptureFolder();
    void selectAllAndBackup();
    void backupWithNoneSelectedOpensNoDialog();
    void failedListEndsTheWait_data();
    void failedListEndsTheWait();
    void failedPictureEndsAtTheTimeout();

private:
    void checkPictureChannels(const QList<int> &numbers)
    {
        checkChannels(numbers, ktTreeModel::PicturePlaybackCheckRole);
    }
    // Picks the day in the picture calendar and presses search; returns when
    // the page's wait has ended.
    void searchDay(const QDate &day);
    QList<int> markedDays() const { return markedDaysOf(m_page->pictureCalendar()); }
    QStringList pictureRequests();
    KTPicPlayBackWidget *tiles() const { return m_page->form()->m_pSearchPlayBackPic; }

    DialogRunner m_runner;
    QStringList m_dialogTitles;
};

void tst_PlaybackPicturesDevsim::initTestCase()
{
    using namespace pictures;
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.groupId = kGroupId;
    options.stored.name = QStringLiteral("Yard NVR");
    // The login asks for the web side, so the pictures go over HTTP.
    options.stored.httpCheck = true;
    options.shortLoginRetry = false;
    options.maxPlaybackChannels = 0;
    options.onlineChannels = 0;
    startDatabases(options);
    if (QTest::currentTestFailed())
        return;
    for (int id : {626, 1223, 1224, 1225, 1226, 1232})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    startRecorder(options);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_ParamWrap != nullptr, TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_IsHttps != 2, TestTimeScale::ms(60000));
    QVERIFY(recorder()->m_ParamWrap->supportIeDownSnap());
    for (int n = 0; n < kChannels; ++n)
        QTRY_VERIFY_WITH_TIMEOUT(channel(n) != nullptr, TestTimeScale::ms(60000));

    startNotices();
    openPage();
    if (QTest::currentTestFailed())
        return;
    m_page->form()->m_pRadioImage->click();
    m_page->setPictureDialogRunner([this](QWidget *content, const QString &title) {
        m_dialogTitles << title;
        return m_runner ? m_runner(content, title) : int(ResultCancelled);
    });
}

void tst_PlaybackPicturesDevsim::init()
{
    m_notices->clear();
    m_dialogTitles.clear();
    m_runner = nullptr;
    m_page->setSearchTimeout(TestTimeScale::ms(600000));
}

void tst_PlaybackPicturesDevsim::cleanup()
{
    m_devsim.clearHttpScript(QStringLiteral("nvr"), QString::fromLatin1(pictures::kPicturePath));
    checkPictureChannels({});
}

void tst_PlaybackPicturesDevsim::cleanupTestCase()
{
    finish();
}

void tst_PlaybackPicturesDevsim::searchDay(const QDate &day)
{
    m_page->pictureCalendar()->setSelectedDate(day);
    m_devsim.httpRequests(QStringLiteral("nvr"), true);
    // The search runs the page's busy loop and returns when it has ended.
    m_page->form()->m_pBtnSearch->click();
}

QStringList tst_PlaybackPicturesDevsim::pictureRequests()
{
    QStringList asked;
    for (const QJsonValue &request : m_devsim.httpRequests(QStringLiteral("nvr"), true)) {
        const QJsonObject object = request.toObject();
        if (object.value("path").toString() != QLatin1String(pictures::kPicturePath))
            continue;
        const QJsonObject data =
            QJsonDocument::fromJson(object.value("body").toString().toUtf8()).object().value("data").toObject();
        if (data.contains("pic_info"))
            asked << data.value("pic_info").toString();
    }
    return asked;
}

void tst_PlaybackPicturesDevsim::dayOf31PicturesShows30TilesAndTwoPages()
{
    checkPictureChannels({0});
    searchDay(m_today);
    QCOMPARE(tiles()->tileCount(), 30);
    QCOMPARE(m_page->form()->m_pLabPage->text(), QStringLiteral("/2"));
    QCOMPARE(m_page->form()->m_pEditPage->text(), QStringLiteral("1"));
    QVERIFY(m_page->form()->m_pBtnNext->isVisibleTo(m_page));
    QCOMPARE(pictureRequests().size(), 30);
    QCOMPARE(tiles()->tile(0)->timeText(), m_today.toString("yyyy-MM-dd") + QStringLiteral(" 08:00:00"));
    QCOMPARE(tiles()->tile(0)->channelText(), QStringLiteral("[CH1]"));
    QVERIFY(!QImage::fromData(tiles()->tile(0)->image()).isNull());

    // Previous on the first page asks nothing; next asks only the 31st.
    m_page->form()->m_pBtnPrev->click();
    QCOMPARE(pictureRequests().size(), 0);
    m_page->form()->m_pBtnNext->click();
    QCOMPARE(pictureRequests(),
             QStringList{QStringLiteral("CH1_") + m_today.toString("yyyyMMdd") + QStringLiteral("090000_1")});
    QCOMPARE(tiles()->tileCount(), 1);
    QCOMPARE(tiles()->tile(0)->timeText(), m_today.toString("yyyy-MM-dd") + QStringLiteral(" 09:00:00"));
    QCOMPARE(m_page->form()->m_pEditPage->text(), QStringLiteral("2"));
    // Next on the last page asks nothing; first goes back.
    m_page->form()->m_pBtnNext->click();
    QCOMPARE(pictureRequests().size(), 0);
    m_page->form()->m_pBtnFirst->click();
    QCOMPARE(tiles()->tileCount(), 30);
    QVERIFY(m_notices->texts().isEmpty());
}

void tst_PlaybackPicturesDevsim::calendarMarksTheDaysWithPictures()
{
    KtCalendar *calendar = m_page->pictureCalendar();
    calendar->setSelectedDate(m_today);
    QList<int> expected;
    for (int back : {0, 2}) {
        const QDate day = m_today.addDays(-back);
        if (day.month() == m_today.month())
            expected << day.day();
    }
    std::sort(expected.begin(), expected.end());
    checkPictureChannels({0, 1});
    // Checking a channel asks the month again.
    QTRY_COMPARE(markedDays(), expected);
    checkPictureChannels({3});
    QTRY_COMPARE(markedDays(), QList<int>());
}

void tst_PlaybackPicturesDevsim::tileDownloadWritesTheCaptureFolder()
{
    checkPictureChannels({0});
    searchDay(m_today);
    QCOMPARE(tiles()->tileCount(), 30);
    QDir folder(LocalConfig::instance()->picturePath() + QStringLiteral("/Download Capture"));
    folder.removeRecursively();
    tiles()->tile(4)->downloadButton()->click();
    QCOMPARE(tiles()->selectedTile(), tiles()->tile(4));
    const QStringList files = folder.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith(m_today.toString("yyyy-MM-dd") + QStringLiteral("_08_08_00_")),
             qPrintable(files.first()));
    QVERIFY(!QImage(folder.filePath(files.first())).isNull());
    QVERIFY2(m_notices->texts().join(QLatin1Char('\n')).contains(files.first()),
             qPrintable(m_notices->texts().join(QLatin1Char('\n'))));
}

void tst_PlaybackPicturesDevsim::selectAllAndBackup()
{
    checkPictureChannels({0});
    searchDay(m_today);
    QCOMPARE(tiles()->tileCount(), 30);
    QCheckBox *all = m_page->form()->m_SelCheckAll;
    QCOMPARE(all->checkState(), Qt::Unchecked);
    for (int i : {2, 5, 7})
        tiles()->tile(i)->checkBox()->click();
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    all->click();
    QCOMPARE(all->checkState(), Qt::Checked);
    QCOMPARE(tiles()->selectedCount(), 30);
    all->click();
    QCOMPARE(tiles()->selectedCount(), 0);
    QCOMPARE(all->checkState(), Qt::Unchecked);

    // Two chosen pictures are exported as numbered files of the chosen name.
    tiles()->tile(1)->checkBox()->click();
    tiles()->tile(3)->checkBox()->click();
    QTemporaryDir target;
    QVERIFY(target.isValid());
    bool flagged = false;
    m_runner = [&](QWidget *content, const QString &) {
        auto *dialog = qobject_cast<KTExportFacePicDlg *>(content);
        if (dialog == nullptr)
            return int(ResultCancelled);
        flagged = dialog->usePlaybackImage && dialog->records().size() == 2;
        int result = ResultCancelled;
        connect(dialog, &Widget_DialogBase::doneRequest, dialog, [&result](ResultType r, QObject *) { result = r; });
        dialog->choosePath = [&target](QWidget *) { return target.filePath(QStringLiteral("yard.jpg")); };
        dialog->pathButton()->click();
        dialog->startButton()->click();
        (void)QTest::qWaitFor([&result] { return result != ResultCancelled; }, TestTimeScale::ms(20000));
        return result;
    };
    m_page->form()->m_pBtnBackup->click();
    QCOMPARE(m_dialogTitles, QStringList{LanguageTable::text(1984)});
    QVERIFY(flagged);
    const QImage first(target.filePath(QStringLiteral("yard.jpg")));
    const QImage second(target.filePath(QStringLiteral("yard_1.jpg")));
    QVERIFY(!first.isNull());
    QVERIFY(!second.isNull());
    // They are the two chosen pictures, in page order.
    QCOMPARE(first.size(), QImage::fromData(tiles()->tile(1)->image()).size());
    QVERIFY(first != second);
}

void tst_PlaybackPicturesDevsim::backupWithNoneSelectedOpensNoDialog()
{
    checkPictureChannels({0});
    searchDay(m_today);
    m_notices->clear();
    m_page->form()->m_pBtnBackup->click();
    QCOMPARE(m_dialogTitles, QStringList());
    QCOMPARE(m_notices->texts(), QStringList{LanguageTable::text(1232)});
}

void tst_PlaybackPicturesDevsim::failedListEndsTheWait_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::newRow("HTTP 500") << 500 << QJsonValue(QJsonObject{{"result", "error"}});
    QTest::newRow("not JSON") << 200 << QJsonValue(QStringLiteral("<html>busy</html>"));
    QTest::newRow("refused") << 200 << QJsonValue(QJsonObject{{"result", "fail"}});
}

void tst_PlaybackPicturesDevsim::failedListEndsTheWait()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    checkPictureChannels({0});
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("nvr"), QString::fromLatin1(pictures::kPicturePath), status, body));
    // The page waits ten minutes for a list: only the failed answer can end
    // the search this test waits for.
    m_page->setSearchTimeout(TestTimeScale::ms(600000));
    searchDay(m_today);
    QCOMPARE(m_notices->texts(), QStringList{LanguageTable::text(1224)});
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
}

void tst_PlaybackPicturesDevsim::failedPictureEndsAtTheTimeout()
{
    checkPictureChannels({0});
    searchDay(m_today);
    QCOMPARE(tiles()->tileCount(), 30);
    m_notices->clear();
    // Channel 3's one picture is listed but never delivered.
    checkPictureChannels({2});
    m_page->setSearchTimeout(TestTimeScale::ms(1500));
    searchDay(m_today);
    QCOMPARE(pictureRequests().size(), 1);
    QCOMPARE(m_page->form()->m_pLabPage->text(), QStringLiteral("/1"));
    QCOMPARE(m_notices->texts(), QStringList{LanguageTable::text(1224)});
    // The failed page is not shown.
    QCOMPARE(tiles()->tileCount(), 30);
}

QTEST_MAIN(tst_PlaybackPicturesDevsim)
#include "tst_playbackpictures_devsim.moc"
