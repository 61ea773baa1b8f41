// The file management page over a device tree held in memory and real
// folders: the search form's requests and refusals, its tabs and pages, and
// the page's delete, save-as, deleted-channel search and tree filter through
// the page's own file worker.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/files/filemanagementwork.h"
#include "localrecord/files/ktfilesearch.h"
#include "localrecord/files/ktpictureview.h"
#include "localrecord/files/widget_filemanagement.h"
#include "localrecord/files/widget_filesearch_paging.h"
#include "localrecord/files/widget_filesearch_picture.h"
#include "localrecord/files/widget_filesearch_video.h"
#include "localrecord/files/widget_menu_openpicture.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/kttreeview.h"

#include "model/treefixture.h"
#include "support/basequeries.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Above 4294967295, so this id does not fit in 32 bits: cut down to its low 32 bits it would read
// 705032704, and a comparison with it would fail.
constexpr qulonglong WideChannel = 5000000000ULL;
// The ids run from 10000 to 12099 and must stay clear of the small ids the tests use, such as 100
// to 105, 200, 300 and 7.
constexpr qulonglong BigFirst = 10000;
constexpr int BigCount = 2100;

// Takes its list by value, so the caller's request stays as it was sent. Sorting keeps the order
// of ids in a request out of the comparison.
QVector<quint64> sortedIds(QVector<quint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The tree, the databases and the settings are built once and shared by all tests, while the page
// is made anew for each data row. A test that changes the tree has to put it back, because later
// tests count its channels.
class tst_WidgetFileManagement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The search form.
    void searchTimes_data();
    void searchTimes();
    void pickDecidesTheChannels_data();
    void pickDecidesTheChannels();
    void channelRemovedBeforeTheSearch();
    void deletedChannelsNeedNoPick();
    void categoriesByTab_data();
    void categoriesByTab();
    void resultsInPages();
    void emptyResult();
    void saveAsTarget_data();
    void saveAsTarget();
    void openingFiles();

    // The page.
    void treeFollowsTheDeletedChoice();
    void nothingSelectedDoesNothing_data();
    void nothingSelectedDoesNothing();
    void deleteRemovesFilesAndTiles();
    void saveAsCopiesIntoAFolder();
    void conversionFollowsTheSavingTab_data();
    void conversionFollowsTheSavingTab();
    void deletedChannelsOfALargeTree();
    void filterMatchesNames_data();
    void filterMatchesNames();
    void treeFrameHidesAndShows();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    // Gives an index of the source tree, which is what a tab's doTreeItemClicked() takes here. For
    // the page's tree view it first has to go through the proxy's mapFromSource().
    QModelIndex indexOf(qulonglong id) const { return tree()->indexForItem(TreeFixture::node(*tree(), id)); }
    QString lastNotice() const;
    void clearNotice();
    // Runs a search of the tab and collects the requests it sends.
    QList<KTFileSearch> search(Widget_FileSearch &tab);
    void setTimes(Widget_FileSearch &tab, const QDateTime &start, const QDateTime &end);
    // A snapshot of the channel stamped today at the time, in the folder.
    QString writePicture(const QString &folder, qulonglong channelId, const QTime &time);
    // Clicks the channel in the page's tree and searches its files of today.
    void searchPage(Widget_FileSearch *tab, qulonglong channelId, int expected);
    void selectTiles(KTPictureView *view, const QList<int> &positions);
    QString pictureRoot() const { return m_dir.filePath(QStringLiteral("pictures")); }
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

    // Declared first and therefore destroyed last: the databases and the files the other members
    // work with lie in this folder.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    TreeFixture::Services m_services;
    std::unique_ptr<Widget_FileManagement> m_page;
};

void tst_WidgetFileManagement::initTestCase()
{
    // Expected notices and labels are compared with LanguageTable::text(), so the table is loaded
    // before any test or data function runs.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    ktTreeModelServices::setServices(&m_services);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    const QStringList names = {QStringLiteral("NVR"), QStringLiteral("DVR"), QStringLiteral("Big")};
    // Gives the devices ids 1 to 3 and groups 10 to 12. These must match the group rows and the
    // group and device numbers in the channel rows below, so that "DVR" is device 2 in group 11.
    for (int i = 0; i < names.size(); ++i) {
        auto *device = new DeviceIteminfo(false);
        device->ID = i + 1;
        device->GroupID = 10 + i;
        device->Name = names.at(i);
        TreeFixture::devices().insert(device->ID, device);
    }
    QList<TreeFixture::ChannelRow> channels;
    // Ids count from 0 and names from 1, so channel 101 is "Cam 2". The tests rely on this shift.
    for (qulonglong n = 0; n < 6; ++n)
        channels.append({100 + n, QStringLiteral("Cam %1").arg(n + 1), 10, 1, n});
    // The seventh channel of the NVR, so picking that device has to yield this wide id along with
    // the six small ones.
    channels.append({WideChannel, QStringLiteral("Wide"), 10, 1, 6});
    channels.append({200, QStringLiteral("Lobby"), 11, 2, 0});
    // More channels than a fixed request record ever held.
    for (qulonglong n = 0; n < BigCount; ++n)
        channels.append({BigFirst + n, QStringLiteral("Ch %1").arg(n + 1), 12, 3, n});
    // Groups 1 and 2 are roots, and the three device groups hang under group 1. Picking group 1
    // itself is the case of a root that is no device.
    TreeFixture::load(*tree(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1}, {11, QStringLiteral("DVR"), 1, 1},
                       {12, QStringLiteral("Big"), 1, 1}},
                      channels);
    // Has to name the same folder writePicture() writes to, or the page's searches would not find
    // the test pictures.
    getUserSettings()->setValue(QStringLiteral("file/picture"), pictureRoot());
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
}

// Runs before each data row, so the chosen tab, combo boxes, pick and selection of one row never
// reach the next.
void tst_WidgetFileManagement::init()
{
    m_page = std::make_unique<Widget_FileManagement>();
    m_page->resize(1400, 900);
    m_page->show();
    // Mouse clicks on tiles and the isVisible() checks need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Leaves "-" as the current notice, the starting point that tests compare with to show that
    // nothing was announced.
    clearNotice();
}

// The page goes first, then the pictures it may have been showing. Tests wait for exact numbers of
// found pictures, so files left over from one row could be counted in the next.
void tst_WidgetFileManagement::cleanup()
{
    m_page.reset();
    QDir(pictureRoot()).removeRecursively();
}

QString tst_WidgetFileManagement::lastNotice() const
{
    // Without a popup the result is an empty string, which differs from the "-" of clearNotice().
    // A test expecting "-" therefore also proves that the popup exists.
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Overwrites the last notice with a marker no tested action produces. If lastNotice() still gives
// "-" afterwards, no other notice has replaced it.
void tst_WidgetFileManagement::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// The click emits the request directly in this thread, so the list is complete on return, and an
// empty list means the form refused. For a tab of the page, the page receives the request too and
// may start its worker.
QList<KTFileSearch> tst_WidgetFileManagement::search(Widget_FileSearch &tab)
{
    QList<KTFileSearch> requests;
    const auto connection = connect(&tab, &Widget_FileSearch::searchFileRequest, this,
                                    [&requests](const KTFileSearch &request) { requests << request; });
    tab.findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    // Ends the connection before the local list goes out of scope; the lambda holds a reference to
    // it, and a later search of the same tab would write into it.
    disconnect(connection);
    return requests;
}

void tst_WidgetFileManagement::setTimes(Widget_FileSearch &tab, const QDateTime &start, const QDateTime &end)
{
    tab.findChild<KtDateTimeEdit *>(QStringLiteral("m_pDateTimeEditStart"))->setDateTime(start);
    tab.findChild<KtDateTimeEdit *>(QStringLiteral("m_pDateTimeEditEnd"))->setDateTime(end);
}

// Builds the path as root, category folder, day folder and file name. Channel 100 at 08:00:00 in
// "Manual Capture" becomes "100_1_cam_" plus today's date and "080000.jpg". The middle of the name
// is the same for all channels, so the leading number tells them apart.
QString tst_WidgetFileManagement::writePicture(const QString &folder, qulonglong channelId, const QTime &time)
{
    const QString stamp = QDateTime(QDate::currentDate(), time).toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString dayFolder = QStringLiteral("%1/%2/%3").arg(pictureRoot(), folder, today());
    QDir().mkpath(dayFolder);
    const QString path = QStringLiteral("%1/%2_1_cam_%3.jpg").arg(dayFolder).arg(channelId).arg(stamp);
    // A small but real image, so a view or viewer that loads the file gets something it can
    // decode.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(path, "JPG");
    return path;
}

// Takes the same path as a user: pick in the tree, press search, wait for the tiles. The expected
// number must be exact, since the wait ends when the view holds just that many pictures.
void tst_WidgetFileManagement::searchPage(Widget_FileSearch *tab, qulonglong channelId, int expected)
{
    // Brings the tab to the front first, because callers go on to click its tiles and the page's
    // buttons.
    m_page->tabs()->setCurrentWidget(tab);
    // The view shows the proxy's rows, so the source index has to be mapped. A row hidden by the
    // filter would give an invalid index, which the next check catches.
    const QModelIndex shown = m_page->deviceTreeProxy()->mapFromSource(indexOf(channelId));
    QVERIFY(shown.isValid());
    emit m_page->deviceTree()->clicked(shown);
    QCOMPARE(tab->pickedChannelId(), quint64(channelId));
    tab->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    // The result comes back from the file worker after the click has returned, so this keeps the
    // event loop running until the tiles arrive.
    QTRY_COMPARE(tab->pictureView()->pictures().size(), expected);
}

// The positions must lie on the page the view is showing, since each one is clicked at the centre
// of its tile.
void tst_WidgetFileManagement::selectTiles(KTPictureView *view, const QList<int> &positions)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (int position : positions) {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, view->tileRect(position).center());
        // The first click is plain and starts a new selection; the later ones hold Ctrl and add to
        // it. For positions 0 and 2 that leaves both selected, where two plain clicks would leave
        // tile 2 alone.
        modifiers = Qt::ControlModifier;
    }
    QCOMPARE(view->selection().size(), positions.size());
}

// --- the search form ----------------------------------------------------------

void tst_WidgetFileManagement::searchTimes_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("sent");
    // The two close rows pin the limit to the second: 09:59:59 after a start of 10:00:00 is
    // refused, while an equal end is accepted.
    QTest::newRow("end a second before the start") << QTime(10, 0, 0) << QTime(9, 59, 59) << false;
    QTest::newRow("start and end the same second") << QTime(10, 0, 0) << QTime(10, 0, 0) << true;
    QTest::newRow("the whole day") << QTime(0, 0, 0) << QTime(23, 59, 59) << true;
}

void tst_WidgetFileManagement::searchTimes()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, sent);
    Widget_FileSearch_Picture tab;
    // A valid channel is picked first, so a refusal can come from the times and not from a missing
    // pick.
    tab.doTreeItemClicked(indexOf(101));
    const QDate day = QDate::currentDate();
    setTimes(tab, QDateTime(day, start), QDateTime(day, end));
    const QList<KTFileSearch> requests = search(tab);
    QCOMPARE(requests.size(), sent ? 1 : 0);
    QCOMPARE(lastNotice(), sent ? QStringLiteral("-") : LanguageTable::text(641));
    if (sent) {
        // The request carries device times. Converting them back checks that neither end is
        // shifted or rounded on the way.
        QCOMPARE(devTimeToDateTime(requests.first().startTime), QDateTime(day, start));
        QCOMPARE(devTimeToDateTime(requests.first().endTime), QDateTime(day, end));
    }
}

void tst_WidgetFileManagement::pickDecidesTheChannels_data()
{
    QTest::addColumn<qulonglong>("picked");
    QTest::addColumn<QVector<quint64>>("ids");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("channel");
    // Expected ids are listed in ascending order, because the test sorts the request's ids but not
    // this list.
    QTest::newRow("a device sends each of its channels")
        << qulonglong(10) << QVector<quint64>{100, 101, 102, 103, 104, 105, WideChannel} << "NVR"
        << LanguageTable::text(1970);
    QTest::newRow("a channel sends itself") << qulonglong(101) << QVector<quint64>{101} << "NVR" << "Cam 2";
    QTest::newRow("a channel id beyond 32 bits") << qulonglong(WideChannel) << QVector<quint64>{WideChannel} << "NVR"
                                                 << "Wide";
    // An empty id list marks the refused case for the test. The two labels then show fallback
    // texts in place of a device and a channel name.
    QTest::newRow("the fixed device root is no pick")
        << qulonglong(1) << QVector<quint64>() << LanguageTable::text(807) << LanguageTable::text(643);
}

void tst_WidgetFileManagement::pickDecidesTheChannels()
{
    QFETCH(qulonglong, picked);
    QFETCH(QVector<quint64>, ids);
    QFETCH(QString, device);
    QFETCH(QString, channel);
    Widget_FileSearch_Video tab;
    tab.doTreeItemClicked(indexOf(picked));
    QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("m_pLabDevice"))->text(), device);
    QCOMPARE(tab.findChild<QLabel *>(QStringLiteral("m_pLabChannel"))->text(), channel);
    const QList<KTFileSearch> requests = search(tab);
    if (ids.isEmpty()) {
        QVERIFY(requests.isEmpty());
        QCOMPARE(lastNotice(), LanguageTable::text(485));
        // A refusal, in the look of a failure.
        QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
        return;
    }
    QCOMPARE(requests.size(), 1);
    // The combo box for where to search was not touched, so the request must carry its first
    // choice, 0. Choosing deleted channels sends 1.
    QCOMPARE(requests.first().searchIn, 0);
    QCOMPARE(requests.first().fileType, 1);
    QCOMPARE(sortedIds(requests.first().channelIds), ids);
}

// Covers two ways of having no usable channel: nothing was picked, or the picked channel has left
// the tree since. Both must send no request and raise the same notice.
void tst_WidgetFileManagement::channelRemovedBeforeTheSearch()
{
    Widget_FileSearch_Picture tab;
    QVERIFY(search(tab).isEmpty());
    QCOMPARE(lastNotice(), LanguageTable::text(485));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());

    auto *gone = new ktChannelData;
    gone->m_id = 300;
    gone->setName(QStringLiteral("Gone"));
    gone->m_groupId = 11;
    gone->m_deviceId = 2;
    QVERIFY(tree()->addChannel(gone, false));
    // The index is taken while channel 300 still exists, so the tab really holds a pick when the
    // channel is removed next.
    tab.doTreeItemClicked(indexOf(300));
    // Also restores the shared tree; the later count of all its channels would be one too high if
    // 300 stayed.
    tree()->deleteChannel(300);
    QVERIFY(tree()->findChannel(300) == nullptr);
    // The first refusal left text 485 showing. Without this, the last comparison would pass even
    // if the second search announced nothing.
    clearNotice();
    QVERIFY(search(tab).isEmpty());
    QCOMPARE(lastNotice(), LanguageTable::text(485));
}

void tst_WidgetFileManagement::deletedChannelsNeedNoPick()
{
    // No tree item is clicked in this test, so the request below goes out although an ordinary
    // search would be refused with text 485.
    Widget_FileSearch_Picture tab;
    QList<bool> announced;
    connect(&tab, &Widget_FileSearch::searchDelItemRequest, this, [&announced](bool on) { announced << on; });
    auto *searchIn = tab.findChild<KTXPComboBox *>(QStringLiteral("m_pComSearch"));
    searchIn->setCurrentIndex(1);
    // Comparing the whole list also checks that one change of the combo box is announced once, not
    // twice.
    QCOMPARE(announced, QList<bool>{true});
    QVERIFY(tab.searchingDeleted());
    const QList<KTFileSearch> requests = search(tab);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().searchIn, 1);
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    searchIn->setCurrentIndex(0);
    QCOMPARE(announced, (QList<bool>{true, false}));
    QVERIFY(!tab.searchingDeleted());
}

void tst_WidgetFileManagement::categoriesByTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("categories");
    QTest::newRow("pictures: all, manual, alarm; no download") << 0 << QList<int>{0, 1, 3};
    QTest::newRow("records: all, manual, download, alarm") << 1 << QList<int>{0, 1, 2, 3};
}

void tst_WidgetFileManagement::categoriesByTab()
{
    QFETCH(int, tab);
    QFETCH(QList<int>, categories);
    auto *form = qobject_cast<Widget_FileSearch *>(m_page->tabs()->widget(tab));
    QVERIFY(form != nullptr);
    auto *combo = form->findChild<KTXPComboBox *>(QStringLiteral("m_pComSearchType"));
    // The item data is compared and not the row number, as the two differ: in the picture tab the
    // alarm category sits in row 2 but carries the value 3.
    QList<int> offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemData(i).toInt();
    QCOMPARE(offered, categories);
}

void tst_WidgetFileManagement::resultsInPages()
{
    Widget_FileSearch_Picture *tab = m_page->pictureSearch();
    KTPictureView *view = tab->pictureView();
    // Rows and columns follow from the view's laid-out size and can be zero until then, which
    // would make the page size below zero as well.
    QTRY_VERIFY(view->rows() > 0 && view->cols() > 0);
    const int perPage = view->rows() * view->cols();
    QStringList paths;
    // One path more than two full pages forces a third. A grid of 3 by 4 holds 12 tiles, so 25
    // paths give pages of 12, 12 and 1. The files need not exist for paging.
    for (int i = 0; i < 2 * perPage + 1; ++i)
        paths << m_dir.filePath(QStringLiteral("missing/%1.jpg").arg(i));
    tab->updatePicureView(paths);
    QLabel *label = tab->paging()->pageLabel();
    QCOMPARE(label->text(), QStringLiteral("1/3"));
    QVERIFY(label->isVisible());
    QCOMPARE(view->curPage(), 0);

    // The spin box counts pages from 1 and the view from 0, so entering 2 must give the label
    // "2/3" and the view's page 1.
    tab->paging()->spinBox()->setValue(2);
    QCOMPARE(label->text(), QStringLiteral("2/3"));
    QCOMPARE(view->curPage(), 1);
    QCOMPARE(tab->paging()->spinBox()->maximum(), 3);

    // The next search starts from an empty grid and selector.
    tab->doTreeItemClicked(indexOf(100));
    QCOMPARE(search(*tab).size(), 1);
    // No pictures of channel 100 exist in this test. Once the worker is idle, an empty grid means
    // the old paths were cleared and nothing came in their place.
    QTRY_VERIFY(!m_page->fileWork()->isBusy());
    QVERIFY(view->pictures().isEmpty());
    QVERIFY(label->isHidden());
}

void tst_WidgetFileManagement::emptyResult()
{
    Widget_FileSearch_Video tab;
    tab.updatePicureView(QStringList());
    QCOMPARE(lastNotice(), LanguageTable::text(644));
    QVERIFY(tab.pictureView()->pictures().isEmpty());
}

void tst_WidgetFileManagement::saveAsTarget_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("listed");
    // In the rows below, -1 stands for no notice. The listed number is the selected files plus one
    // for the target, so two pictures into a folder give 3, and 0 means nothing was prepared.
    QTest::addColumn<int>("notice");
    QTest::newRow("a picture saved as a picture") << 0 << 1 << "copy.png" << 2 << -1;
    QTest::newRow("a picture saved as a record") << 0 << 1 << "copy.rf" << 0 << 112;
    QTest::newRow("a record saved as mp4") << 1 << 1 << "copy.mp4" << 2 << -1;
    QTest::newRow("a record saved without extension") << 1 << 1 << "copy" << 0 << 112;
    QTest::newRow("two pictures into a folder") << 0 << 2 << "folder" << 3 << -1;
    // Cancelling differs from a refused name: both leave the list empty, but cancelling raises no
    // notice.
    QTest::newRow("the dialog cancelled") << 0 << 2 << "" << 0 << -1;
}

void tst_WidgetFileManagement::saveAsTarget()
{
    QFETCH(int, fileType);
    QFETCH(int, selected);
    QFETCH(QString, target);
    QFETCH(int, listed);
    QFETCH(int, notice);
    std::unique_ptr<Widget_FileSearch> tab;
    if (fileType == 0)
        tab = std::make_unique<Widget_FileSearch_Picture>();
    else
        tab = std::make_unique<Widget_FileSearch_Video>();
    tab->resize(900, 700);
    tab->show();
    QVERIFY(QTest::qWaitForWindowExposed(tab.get()));
    const QString folder = m_dir.filePath(QStringLiteral("found"));
    const QString extension = fileType == 0 ? QStringLiteral("jpg") : QStringLiteral("rf");
    // The two paths need not exist, because preparing a save-as works on names and leaves the
    // copying to the worker.
    tab->updatePicureView({QStringLiteral("%1/a.%2").arg(folder, extension), QStringLiteral("%1/b.%2").arg(folder, extension)});
    QList<int> positions{0, 1};
    selectTiles(tab->pictureView(), positions.mid(0, selected));

    // Keeps a copy of the settings the tab gave its dialog, so they can be checked after
    // prepareSaveAs() has returned.
    KTFileDialog seen;
    const QString chosen = target.isEmpty() ? QString() : m_dir.filePath(target);
    // Takes the place of the real dialog, which would wait for a user. An empty selected file acts
    // as a cancel.
    tab->setTargetChooser([&](KTFileDialog &dialog) {
        seen.directory = dialog.directory;
        seen.nameFilters = dialog.nameFilters;
        seen.fileMode = dialog.fileMode;
        seen.acceptMode = dialog.acceptMode;
        dialog.selectedFile = chosen;
    });
    tab->prepareSaveAs();
    QCOMPARE(seen.directory, folder);
    QCOMPARE(seen.nameFilters.size(), fileType == 0 ? 4 : 3);
    // One selected file asks for a file name to save under; several ask for an existing folder, as
    // they cannot share one name.
    QCOMPARE(seen.fileMode == QFileDialog::Directory, selected > 1);
    QCOMPARE(seen.acceptMode == QFileDialog::AcceptSave, selected == 1);
    QCOMPARE(tab->fileList().size(), listed);
    if (listed > 0) {
        // The order of the list matters: sources first, target last. Pictures a.jpg and b.jpg
        // saved into "folder" give a.jpg, b.jpg, folder.
        QCOMPARE(tab->fileList().last(), chosen);
        QCOMPARE(tab->fileList().mid(0, listed - 1), tab->pictureView()->selectedPictures());
    }
    QCOMPARE(lastNotice(), notice < 0 ? QStringLiteral("-") : LanguageTable::text(notice));
}

void tst_WidgetFileManagement::openingFiles()
{
    const QString picture = writePicture(QStringLiteral("Manual Capture"), 100, QTime(8, 0, 0));
    QString shownTitle;
    QString shownFile;
    // Replaces the running of the dialog, so the test does not block. The viewer's file is read
    // inside the runner, while the content widget is sure to exist.
    m_page->pictureSearch()->setDialogRunner([&](QWidget *content, const QString &title) {
        shownTitle = title;
        if (auto *viewer = qobject_cast<Widget_Menu_OpenPicture *>(content))
            shownFile = viewer->currentFile();
        return 0;
    });
    m_page->pictureSearch()->openFile(picture);
    QCOMPARE(shownTitle, LanguageTable::text(168));
    QCOMPARE(shownFile, picture);

    QStringList played;
    connect(m_page.get(), &Widget_FileManagement::openRecordFile, this, [&played](const QString &path) { played << path; });
    Widget_FileSearch_Video *video = m_page->videoSearch();
    m_page->tabs()->setCurrentWidget(video);
    // This path does not exist on disk. Opening a record is passed on as a signal of the page, so
    // the test checks the path that is sent and no playback.
    video->updatePicureView({QStringLiteral("/records/1_1_cam_20240101000000.rf")});
    QTRY_VERIFY(video->pictureView()->curPage() == 0);
    QTest::mouseDClick(video->pictureView(), Qt::LeftButton, Qt::NoModifier,
                       video->pictureView()->tileRect(0).center());
    QCOMPARE(played, QStringList{QStringLiteral("/records/1_1_cam_20240101000000.rf")});
}

// --- the page -------------------------------------------------------------------

void tst_WidgetFileManagement::treeFollowsTheDeletedChoice()
{
    KtTreeView *view = m_page->deviceTree();
    auto *pictureIn = m_page->pictureSearch()->findChild<KTXPComboBox *>(QStringLiteral("m_pComSearch"));
    QVERIFY(view->isEnabled());
    // The picture tab is the current one here, so its choice takes effect on the tree at once.
    pictureIn->setCurrentIndex(1);
    QVERIFY(!view->isEnabled());

    struct Step
    {
        int tab;
        bool treeEnabled;
    };
    // The picture tab stays on deleted channels and the record tab on existing ones. Going back
    // and forth shows that the tree follows the current tab's own choice and not the last change
    // made.
    const Step steps[] = {{1, true}, {0, false}, {1, true}};
    for (const Step &step : steps) {
        m_page->tabs()->setCurrentIndex(step.tab);
        QCOMPARE(view->isEnabled(), step.treeEnabled);
    }
    m_page->tabs()->setCurrentIndex(0);
    pictureIn->setCurrentIndex(0);
    QVERIFY(view->isEnabled());
}

void tst_WidgetFileManagement::nothingSelectedDoesNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("del");
    QTest::newRow("delete in the picture tab") << 0 << true;
    QTest::newRow("save-as in the picture tab") << 0 << false;
    QTest::newRow("delete in the record tab") << 1 << true;
    QTest::newRow("save-as in the record tab") << 1 << false;
}

void tst_WidgetFileManagement::nothingSelectedDoesNothing()
{
    QFETCH(int, tab);
    QFETCH(bool, del);
    const QString picture = writePicture(QStringLiteral("Manual Capture"), 100, QTime(8, 0, 0));
    auto *form = qobject_cast<Widget_FileSearch *>(m_page->tabs()->widget(tab));
    m_page->tabs()->setCurrentIndex(tab);
    // The tile is there but not selected, so the buttons have something they could wrongly act on.
    // The record tab gets the same picture, since any path will do for this.
    form->updatePicureView({picture});
    bool asked = false;
    // Records whether a save-as got as far as asking for a target; it must stop before that when
    // nothing is selected.
    form->setTargetChooser([&asked](KTFileDialog &) { asked = true; });
    const QString button = del ? QStringLiteral("m_pDeleteBtn") : QStringLiteral("m_pSaveAsBtn");
    m_page->findChild<QAbstractButton *>(button)->click();
    QVERIFY(!asked);
    QVERIFY(!m_page->fileWork()->isBusy());
    QVERIFY(QFile::exists(picture));
    QCOMPARE(form->pictureView()->pictures(), QStringList{picture});
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

void tst_WidgetFileManagement::deleteRemovesFilesAndTiles()
{
    QStringList files;
    for (int i = 0; i < 3; ++i)
        files << writePicture(QStringLiteral("Manual Capture"), 100, QTime(8, i, 0));
    Widget_FileSearch_Picture *tab = m_page->pictureSearch();
    searchPage(tab, 100, 3);
    KTPictureView *view = tab->pictureView();
    // Leaves the middle tile out, so the test would notice a deletion that removes a run of tiles
    // or shifts positions while removing.
    selectTiles(view, {0, 2});
    // Read before the click, because the deleted tiles and their selection are gone afterwards.
    const QStringList chosen = view->selectedPictures();
    m_page->findChild<QAbstractButton *>(QStringLiteral("m_pDeleteBtn"))->click();
    QTRY_COMPARE(view->pictures().size(), 1);
    for (const QString &path : chosen)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(QFile::exists(view->pictures().first()));
    QVERIFY(!chosen.contains(view->pictures().first()));
    // The notice may come after the tiles have been removed, so it is waited for as well.
    QTRY_COMPARE(lastNotice(), LanguageTable::text(636));
}

void tst_WidgetFileManagement::saveAsCopiesIntoAFolder()
{
    // Uses another category folder than the delete test; the search form is left on its first
    // category, which covers all of them.
    for (int i = 0; i < 2; ++i)
        writePicture(QStringLiteral("Alarm Capture"), 101, QTime(9, i, 0));
    Widget_FileSearch_Picture *tab = m_page->pictureSearch();
    searchPage(tab, 101, 2);
    selectTiles(tab->pictureView(), {0, 1});
    const QString target = m_dir.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(target));
    tab->setTargetChooser([&target](KTFileDialog &dialog) { dialog.selectedFile = target; });
    const QStringList sources = tab->pictureView()->selectedPictures();
    m_page->findChild<QAbstractButton *>(QStringLiteral("m_pSaveAsBtn"))->click();
    for (const QString &source : sources) {
        // Copies keep their file names inside the chosen folder, so the names alone tell where to
        // look.
        const QString copy = QDir(target).filePath(QFileInfo(source).fileName());
        QTRY_VERIFY2(QFile::exists(copy), qPrintable(copy));
        QVERIFY(QFile::exists(source));
    }
    // The worker must be finished before the target folder is removed, or it could still be
    // writing there. The folder lies outside the picture root, so cleanup() would not remove it.
    QTRY_VERIFY(!m_page->fileWork()->isBusy());
    QDir(target).removeRecursively();
}

void tst_WidgetFileManagement::conversionFollowsTheSavingTab_data()
{
    QTest::addColumn<bool>("pictureTabDeleted");
    QTest::addColumn<bool>("recordTabDeleted");
    QTest::addColumn<int>("notice");
    // No device object converts here: a conversion that is tried ends with 634.
    QTest::newRow("the other tab searches deleted channels") << true << false << 634;
    // Here the conversion is refused before it is tried, which shows in a different notice from a
    // failed attempt.
    QTest::newRow("the saving tab searches deleted channels") << false << true << 635;
}

// Saving a record as mp4 depends on the search choice of the tab that saves. The two tabs are set
// to opposite choices, so reading the wrong one would produce the other row's notice.
void tst_WidgetFileManagement::conversionFollowsTheSavingTab()
{
    QFETCH(bool, pictureTabDeleted);
    QFETCH(bool, recordTabDeleted);
    QFETCH(int, notice);
    const QString folder = m_dir.filePath(QStringLiteral("records"));
    QVERIFY(QDir().mkpath(folder));
    const QString record = QDir(folder).filePath(QStringLiteral("100_5_cam_20240101080000.rf"));
    QFile file(record);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20480, 'r'));
    file.close();

    Widget_FileSearch_Video *video = m_page->videoSearch();
    // The bool serves as the row of the combo box: false is row 0, existing channels, and true is
    // row 1, deleted channels.
    m_page->pictureSearch()->findChild<KTXPComboBox *>(QStringLiteral("m_pComSearch"))->setCurrentIndex(pictureTabDeleted);
    m_page->tabs()->setCurrentWidget(video);
    // Picks the channel before the record tab may switch to deleted channels, which disables the
    // tree.
    emit m_page->deviceTree()->clicked(m_page->deviceTreeProxy()->mapFromSource(indexOf(100)));
    video->findChild<KTXPComboBox *>(QStringLiteral("m_pComSearch"))->setCurrentIndex(recordTabDeleted);
    video->updatePicureView({record});
    QTRY_VERIFY(video->pictureView()->curPage() == 0);
    selectTiles(video->pictureView(), {0});
    const QString target = QDir(folder).filePath(QStringLiteral("copy.mp4"));
    video->setTargetChooser([&target](KTFileDialog &dialog) { dialog.selectedFile = target; });
    m_page->findChild<QAbstractButton *>(QStringLiteral("m_pSaveAsBtn"))->click();
    QTRY_COMPARE(lastNotice(), LanguageTable::text(notice));
    // Neither outcome may leave a target behind, not even an empty or partly written one.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!m_page->fileWork()->isBusy());
}

void tst_WidgetFileManagement::deletedChannelsOfALargeTree()
{
    const QVector<quint64> listed = Widget_FileManagement::treeChannelIds();
    // Six cameras, "Wide", "Lobby" and the 2100 channels of "Big" make 2108. A list with a fixed
    // limit would fall short here.
    QCOMPARE(listed.size(), 6 + 1 + 1 + BigCount);
    QVERIFY(listed.contains(BigFirst + BigCount - 1));

    // These three belong to channels of the tree and must not be found: the first and last of the
    // large device and the wide id. Losing the end of a long list would make 12099 look deleted.
    writePicture(QStringLiteral("Manual Capture"), BigFirst, QTime(7, 0, 0));
    writePicture(QStringLiteral("Manual Capture"), BigFirst + BigCount - 1, QTime(7, 1, 0));
    writePicture(QStringLiteral("Manual Capture"), WideChannel, QTime(7, 2, 0));
    const QString gone = writePicture(QStringLiteral("Manual Capture"), 7, QTime(7, 3, 0));
    // The same low 32 bits as a channel of the tree, but another id.
    const QString alias = writePicture(QStringLiteral("Manual Capture"), WideChannel + (quint64(1) << 32), QTime(7, 4, 0));

    Widget_FileSearch_Picture *tab = m_page->pictureSearch();
    tab->findChild<KTXPComboBox *>(QStringLiteral("m_pComSearch"))->setCurrentIndex(1);
    tab->findChild<QPushButton *>(QStringLiteral("tablebtn"))->click();
    QTRY_COMPARE(tab->pictureView()->pictures().size(), 2);
    QStringList found = tab->pictureView()->pictures();
    // Both lists are sorted, since the order in which the worker finds the files is not part of
    // the test.
    found.sort();
    QStringList expected{gone, alias};
    expected.sort();
    QCOMPARE(found, expected);
}

void tst_WidgetFileManagement::filterMatchesNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QStringList cams{QStringLiteral("Cam 1"), QStringLiteral("Cam 6")};
    // "Ch 1" also starts with a C but must stay hidden, so the filter has to match the whole
    // written part of the pattern and ignore only its case.
    QTest::newRow("cam* in lower case") << "cam*" << cams << QStringList{QStringLiteral("Lobby"), QStringLiteral("Ch 1")};
    QTest::newRow("CAM* in upper case") << "CAM*" << cams << QStringList{QStringLiteral("Lobby"), QStringLiteral("Wide")};
    QTest::newRow("a pattern in the middle") << "*obb*" << QStringList{QStringLiteral("Lobby")} << cams;
    QTest::newRow("an empty field shows all") << "" << QStringList{QStringLiteral("Lobby"), QStringLiteral("Cam 1")}
                                              << QStringList();
}

void tst_WidgetFileManagement::filterMatchesNames()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    m_page->filterEdit()->setText(pattern);
    // The text is applied through the last action of the field. Another action added behind it
    // would be triggered here in its place.
    m_page->filterEdit()->actions().last()->trigger();
    QSet<QString> visible;
    ktTreeModelProxy *proxy = m_page->deviceTreeProxy();
    KtTreeView *view = m_page->deviceTree();
    // Walks the filtered tree level by level, starting from the invalid index that stands for the
    // root. It collects the names of groups and channels alike.
    QModelIndexList pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < proxy->rowCount(parent); ++row) {
            const QModelIndex at = proxy->index(row, 0, parent);
            visible << at.data().toString();
            if (proxy->rowCount(at) > 0) {
                // Rows kept by the filter are of no use inside a closed parent, so each item that
                // still has children must be open in the view.
                QVERIFY2(view->isExpanded(at), qPrintable(at.data().toString()));
                pending << at;
            }
        }
    }
    for (const QString &name : shown)
        QVERIFY2(visible.contains(name), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!visible.contains(name), qPrintable(name));
}

void tst_WidgetFileManagement::treeFrameHidesAndShows()
{
    auto *frame = m_page->findChild<QFrame *>(QStringLiteral("m_pGroupTreeWidget"));
    auto *toggle = m_page->findChild<QPushButton *>(QStringLiteral("showorhide"));
    QVERIFY(frame->isVisible());
    toggle->click();
    // isHidden() is true when the frame itself was hidden, whereas a false isVisible() could also
    // come from a hidden parent.
    QVERIFY(frame->isHidden());
    toggle->click();
    QVERIFY(frame->isVisible());
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_WidgetFileManagement)
#include "tst_widget_filemanagement.moc"
