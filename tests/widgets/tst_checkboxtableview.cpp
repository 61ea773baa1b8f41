/*
 * Tests the channel table view: its check-box header, its edit and delete buttons and the hover
 * row. Two models stand behind it: a small in-memory one whose sort proxy feeds the view made for
 * each test, and the shared ktDevTableModel, which the deletion tests use together with the tree
 * model. A click travels from a view row through the proxy to a source row and its channel, then
 * to a dialog, a notice or a deletion. initTestCase sets up language, database, services, tree and
 * one playing device for the whole run, and its order matters; cleanupTestCase takes them down
 * again.
 */
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/checkboxtableview.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/ktrowobjectmodel.h"
#include "model/tableviewsortproxy.h"
#include "storage/databasewrap.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_channel_modify.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "comm/fakewrapper.h"
#include "model/treefixture.h"
#include "support/basequeries.h"

#include <memory>

namespace {

// Eight columns as the channel table's cells read them (0 name, 4 online,
// 5 recording, 6 edit button, 7 check box), with the channel table's
// conventions: hover row, check states set all at once and reported back.
class ChannelRows : public QAbstractTableModel, public ktRowObjectModel
{
    Q_OBJECT
    Q_PROPERTY(int hoverRow MEMBER hoverRow)

public:
    explicit ChannelRows(const QStringList &names)
    {
        for (const QString &name : names) {
            auto *channel = new ktChannelData(this);
            channel->setName(name);
            // Device 1 is the idle device that initTestCase registers, so the lookup succeeds for
            // these rows unless a test changes the id.
            channel->m_deviceId = 1;
            rows << channel;
        }
        proxy.setSourceModel(this);
    }

    // Rows have no children; Qt's model rules want 0 for a valid parent in a table.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 8; }
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || row >= rows.size() || column < 0 || column >= 8)
            return QModelIndex();
        // The index carries the channel pointer as its internal pointer, while data() goes by the
        // row number.
        return createIndex(row, column, rows.at(row));
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // value() gives null for a row outside the list, including the -1 of an invalid index,
        // where at() would assert.
        const ktChannelData *row = rows.value(index.row());
        if (row == nullptr)
            return QVariant();
        if (role == Qt::DisplayRole && index.column() == 0)
            return row->name();
        // The online and recording cells ask through roles of their own, one past the other, and
        // get nothing for another column. Recording is fixed at false here.
        if (role == Qt::UserRole + 1 && index.column() == 4)
            return row->m_online;
        if (role == Qt::UserRole + 2 && index.column() == 5)
            return false;
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (index.column() == 7)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // Takes an index of the proxy, not of this model as Qt's convention would have it. The view
    // hands over its own indexes, and the mapping to the source row happens here.
    bool setData(const QModelIndex &proxyIndex, const QVariant &value, int role) override
    {
        // An invalid index has a null model and is refused too, so the row used below is one the
        // proxy knows.
        if (role != Qt::CheckStateRole || proxyIndex.model() != &proxy)
            return false;
        rows.at(proxy.mapToSource(proxyIndex).row())->setCheckState(value.toInt());
        updateHeaderState();
        return true;
    }
    // Null for an invalid index or one that maps to no row, so callers have to check the result.
    ktChannelData *rowObjectFromProxyIndex(const QModelIndex &index) const override
    {
        return index.isValid() ? rows.value(proxy.mapToSource(index).row()) : nullptr;
    }
    // Invokable, so it can also be called by name through the meta-object. The reset makes
    // attached views read the rows afresh. It does not report to the header;
    // headerBoxChecksEveryRow calls updateHeaderState for that.
    Q_INVOKABLE void setAllChecked(int state)
    {
        beginResetModel();
        for (ktChannelData *row : qAsConst(rows))
            row->setCheckState(state);
        endResetModel();
    }
    // Counts rows in state 2 (checked). With three rows, 0 gives unchecked, 1 or 2 partial, 3
    // checked. Zero is tested first, so an empty table reads as unchecked, although 0 also equals
    // its size.
    void updateHeaderState()
    {
        int checked = 0;
        for (const ktChannelData *row : qAsConst(rows))
            checked += row->checkState() == 2 ? 1 : 0;
        emit dataChangeToheader(checked == 0 ? Qt::Unchecked
                                             : checked == rows.size() ? Qt::Checked : Qt::PartiallyChecked);
    }

    // In the order of the names passed in; sorting the view never changes it.
    QList<ktChannelData *> rows;
    TableViewSortProxy proxy;
    // A source row, not a view row; -1 means no row is hovered.
    int hoverRow = -1;

signals:
    void dataChangeToheader(Qt::CheckState state);
};

// The device lookup is a plain function and cannot reach the fixture's members, so the pointers
// live in function statics. They are returned by reference so that the fixture can set and clear
// them. They do not own the devices; m_device and m_streaming do.
DeviceIteminfo *&testDevice()
{
    static DeviceIteminfo *device = nullptr;
    return device;
}

// A device whose live stream plays.
DeviceIteminfo *&streamingDevice()
{
    static DeviceIteminfo *device = nullptr;
    return device;
}

// Finds id 5 (playing) and id 1 (idle) and returns null for the rest. The tests use 99 as the id
// of a device that does not exist.
DeviceIteminfo *findTestDevice(qulonglong id)
{
    if (streamingDevice() != nullptr && streamingDevice()->ID == id)
        return streamingDevice();
    return testDevice() != nullptr && testDevice()->ID == id ? testDevice() : nullptr;
}

// The label is found by its object name. Missing content or a missing label gives an empty string,
// so the caller's comparison fails instead of crashing.
QString confirmText(QWidget *content)
{
    auto *label = content != nullptr ? content->findChild<QLabel *>(QStringLiteral("m_pMsg")) : nullptr;
    return label != nullptr ? label->text() : QString();
}

} // namespace

// m_rows and m_view are made anew for each test function and data row; the other members last for
// the whole run. Tests that change the shared tree must therefore use fresh channel ids or clean
// up after themselves.
class tst_CheckBoxTableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void construction();
    void editOpensChannelShownInRow_data();
    void editOpensChannelShownInRow();
    void channelWithoutDeviceGivesNotice();
    void rowWithoutChannelDoesNothing_data();
    void rowWithoutChannelDoesNothing();
    void headerBoxChecksEveryRow_data();
    void headerBoxChecksEveryRow();
    void rowStatesReachHeader();
    void hoverRowThroughProxy();
    void showCurrentChannelFillsChannelTable();
    void deleteButtonDeletesChannelShownInRow_data();
    void deleteButtonDeletesChannelShownInRow();
    void deleteButtonAsksFirst_data();
    void deleteButtonAsksFirst();

private:
    QPoint editButtonCentre(int row) const;
    static QPoint deleteButtonCentre(const CheckBoxTableView &view, int row);
    ktChannelData *addTreeChannel(qulonglong id, const QString &name, qulonglong deviceId, qulonglong number);
    // Null when no modal widget is active or when it is not a Dialog_Base. It is meant to be
    // called from a timer that fires while the dialog runs its own event loop.
    Dialog_Base *openDialog() const { return qobject_cast<Dialog_Base *>(QApplication::activeModalWidget()); }

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_device;
    std::unique_ptr<ChannelRows> m_rows;
    std::unique_ptr<CheckBoxTableView> m_view;
    TreeFixture::Services m_services;
    std::unique_ptr<DeviceIteminfo> m_streaming;
    // Passed by address to openPreview, so it is a member and outlives initTestCase.
    StreamOpenRequest m_stream;
    // Handle from openPreview, kept because closePreview needs it at the end of the run.
    void *m_preview = nullptr;
};

void tst_CheckBoxTableView::initTestCase()
{
    // Lets signal spies record Qt::CheckState arguments.
    qRegisterMetaType<Qt::CheckState>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // Text 61 is compared in channelWithoutDeviceGivesNotice; with an empty table both sides of
    // that comparison could be empty and still match.
    QVERIFY(!LanguageTable::text(61).isEmpty());
    QVERIFY(m_dir.isValid());
    // The driver has to be known before the next line opens the database.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // The locator's notice service shows the notices of the shared widgets.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);

    m_device = std::make_unique<DeviceIteminfo>(false);
    m_device->ID = 1;
    testDevice() = m_device.get();
    // Set before any channel asks for its device; cleanupTestCase clears it before the device is
    // freed.
    ktChannelData::setDeviceLookup(&findTestDevice);

    // The channel table deletes through the tree model.
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getTreeModel() != nullptr);
    // addTreeChannel puts its channels into group 10, so that group must be loaded before the
    // deletion tests run.
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1}},
                      {});
    // The services object records the calls it gets; deleteButtonAsksFirst counts them.
    ktTreeModelServices::setServices(&m_services);
    // The deletion tests set sortProxy() as the model of their views, so it has to exist by then.
    ktDevTableModel::instance()->createSortProxy();
    fakewrapper::reset();
    m_streaming = std::make_unique<DeviceIteminfo>(false);
    m_streaming->ID = 5;
    ktDev *connection = createDevice(0);
    m_streaming->m_conn = connection;
    m_stream.receiver = this;
    m_preview = connection->openPreview(&m_stream);
    QVERIFY(m_preview != nullptr);
    // Published last, once the preview is open, so the lookup never returns device 5 before it
    // plays.
    streamingDevice() = m_streaming.get();
}

void tst_CheckBoxTableView::init()
{
    m_rows = std::make_unique<ChannelRows>(
        QStringList{QStringLiteral("Gate"), QStringLiteral("Hall"), QStringLiteral("Yard")});
    m_view = std::make_unique<CheckBoxTableView>();
    // Column 7 is the check-box column, the same one that flags() marks as checkable.
    m_view->setTableModel(&m_rows->proxy, 7);
    // Descending order turns the rows around: view rows 0, 1, 2 show source rows 2, 1, 0. A mix-up
    // of view and source rows then shows up in the top and bottom row, though not in the middle
    // one.
    m_view->sortByColumn(0, Qt::DescendingOrder);
    // Eight columns of 100 pixels fit into 900, so the button cells are on screen and can be
    // clicked.
    m_view->resize(900, 200);
    for (int c = 0; c < 8; ++c)
        m_view->setColumnWidth(c, 100);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_CheckBoxTableView::cleanup()
{
    // The view goes first, because its model is the proxy inside m_rows.
    m_view.reset();
    m_rows.reset();
}

void tst_CheckBoxTableView::cleanupTestCase()
{
    // Empties the shared table first, so it holds no channel pointers while the rest is taken
    // down.
    ktDevTableModel::instance()->setChannels({});
    // The preview is closed through its connection while the device still exists.
    static_cast<ktDev *>(m_streaming->m_conn)->closePreview(m_preview);
    // Cleared before the reset, so the lookup cannot hand out a freed device.
    streamingDevice() = nullptr;
    m_streaming.reset();
    ktTreeModelServices::setServices(nullptr);
    ktChannelData::setDeviceLookup(nullptr);
    testDevice() = nullptr;
    m_device.reset();
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// The row counts in sorted view order. The sizes passed on have to match the delegate's own
// layout, or the click misses the button.
QPoint tst_CheckBoxTableView::editButtonCentre(int row) const
{
    // The edit button is the first of the two row buttons.
    return ModelTablePushbuttonDelegate::buttonRect(m_view->visualRect(m_rows->proxy.index(row, 6)), 0, 2, 20, 20, 3)
        .center();
}

// The delete button is the second of the two. The view is a parameter because the deletion test
// builds its own, and the row is again a row of the view's model.
QPoint tst_CheckBoxTableView::deleteButtonCentre(const CheckBoxTableView &view, int row)
{
    return ModelTablePushbuttonDelegate::buttonRect(view.visualRect(view.model()->index(row, 6)), 1, 2, 20, 20, 3)
        .center();
}

ktChannelData *tst_CheckBoxTableView::addTreeChannel(qulonglong id, const QString &name, qulonglong deviceId,
                                                     qulonglong number)
{
    auto *channel = new ktChannelData(nullptr);
    channel->m_id = id;
    channel->setName(name);
    channel->m_groupId = 10;
    channel->m_deviceId = deviceId;
    channel->m_channelNo = number;
    // On success the tree keeps the channel. If it refuses, the channel still belongs to this
    // function, which deletes it and returns null for the caller to check.
    if (!Model_ServiceLocator::getTreeModel()->addChannel(channel, false)) {
        delete channel;
        return nullptr;
    }
    return channel;
}

void tst_CheckBoxTableView::construction()
{
    CheckBoxTableView view;
    // The check-box header must have replaced the default header that QTableView creates.
    QCOMPARE(view.horizontalHeader(), view.checkBoxHeader());
    QCOMPARE(view.checkBoxHeader()->checkColumn(), 7);
    QVERIFY(view.checkBoxHeader()->isSortIndicatorShown());
    QVERIFY(view.checkBoxHeader()->sectionsClickable());
    QVERIFY(view.verticalHeader()->isHidden());
    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(view.alternatingRowColors());
    QVERIFY(!view.showGrid());
    QCOMPARE(view.focusPolicy(), Qt::NoFocus);
    // Checked on the fixture's view, which has been given a model, unlike the local one.
    QCOMPARE(m_view->itemDelegate(), m_view->buttonDelegate());
}

void tst_CheckBoxTableView::editOpensChannelShownInRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // Sorted descending by name: view rows show Yard, Hall, Gate.
    QTest::newRow("top row of the sorted table") << 0 << "Yard";
    QTest::newRow("bottom row of the sorted table") << 2 << "Gate";
}

void tst_CheckBoxTableView::editOpensChannelShownInRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);

    const QPoint pos = editButtonCentre(row);
    // Press and release are sent apart because they do different things: the press selects the
    // row, the release opens the dialog.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    // The press still selects the row.
    QCOMPARE(m_view->selectionModel()->selectedRows().value(0).row(), row);

    QString opened;
    QString title;
    bool counted = false;
    // The release below does not return while the modal dialog is open. The zero timer fires
    // inside the dialog's event loop, notes what it shows and closes it; without that the test
    // would hang.
    QTimer::singleShot(0, this, [&] {
        if (Dialog_Base *dialog = openDialog()) {
            if (auto *content = qobject_cast<widget_channel_modify *>(dialog->content()))
                opened = content->channel()->name();
            title = dialog->windowTitle();
            counted = Dialog_Base::openDialogCount > 0;
            dialog->closeDialog();
        }
    });
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    // If no dialog came up, the name is still empty and the comparison fails.
    QCOMPARE(opened, name);
    QCOMPARE(title, LanguageTable::text(1173));
    QVERIFY(counted);
    // The counter was above zero while the dialog was open and must be back at zero once it is
    // closed.
    QCOMPARE(Dialog_Base::openDialogCount, 0);
}

void tst_CheckBoxTableView::channelWithoutDeviceGivesNotice()
{
    // Source row 2 is Yard, shown in view row 0, which is the row clicked below. No device has the
    // id 99.
    m_rows->rows.at(2)->m_deviceId = 99;
    bool dialogOpened = false;
    QTimer::singleShot(0, this, [&] {
        if (Dialog_Base *dialog = openDialog()) {
            dialogOpened = true;
            dialog->closeDialog();
        }
    });
    const QPoint pos = editButtonCentre(0);
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    // With no dialog there is no inner event loop, so the timer runs here. It captures a local
    // variable by reference and must fire before this function returns.
    QCoreApplication::processEvents();
    QVERIFY(!dialogOpened);
    QVERIFY(Model_MsgHelper::instance()->popupWindow() != nullptr);
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->textLabel()->text(), LanguageTable::text(61));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
}

void tst_CheckBoxTableView::rowWithoutChannelDoesNothing_data()
{
    QTest::addColumn<int>("row");
    // The table has rows 0 to 2, so 3 is the first one that does not exist.
    QTest::newRow("past the last row") << 3;
    QTest::newRow("negative row") << -1;
}

void tst_CheckBoxTableView::rowWithoutChannelDoesNothing()
{
    QFETCH(int, row);
    bool dialogOpened = false;
    QTimer::singleShot(0, this, [&] {
        if (Dialog_Base *dialog = openDialog()) {
            dialogOpened = true;
            dialog->closeDialog();
        }
    });
    // Called directly, because these rows have no cell that could be clicked.
    m_view->modifyChannelRow(row);
    QCoreApplication::processEvents();
    QVERIFY(!dialogOpened);
}

void tst_CheckBoxTableView::headerBoxChecksEveryRow_data()
{
    // The numbers are Qt::CheckState values: 0 unchecked, 1 partial, 2 checked.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("unchecked header checks every row") << 0 << 2;
    QTest::newRow("checked header unchecks every row") << 2 << 0;
    QTest::newRow("partial header checks every row") << 1 << 2;
}

void tst_CheckBoxTableView::headerBoxChecksEveryRow()
{
    QFETCH(int, before);
    QFETCH(int, after);
    if (before == 2)
        m_rows->setAllChecked(2);
    // One checked row out of three is enough for the partial state.
    if (before == 1)
        m_rows->rows.at(0)->setCheckState(2);
    // The set-up above changes rows without telling the header, so the state is reported by hand
    // and confirmed before the click.
    m_rows->updateHeaderState();
    QCOMPARE(int(m_view->checkBoxHeader()->currentCheckState()), before);

    // The press alone toggles the header box; no release is sent.
    QTest::mousePress(m_view->checkBoxHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_view->checkBoxHeader()->checkBoxRect().center());
    for (ktChannelData *row : qAsConst(m_rows->rows))
        QCOMPARE(row->checkState(), after);
    QCOMPARE(int(m_view->checkBoxHeader()->currentCheckState()), after);
}

void tst_CheckBoxTableView::rowStatesReachHeader()
{
    QSignalSpy shown(m_view->checkBoxHeader(), &CheckBoxHeaderView::checkState);
    // Rows are proxy rows, as setData demands. One of three is partial, two of three is partial
    // again and sends no new signal, three of three is checked. Unchecking one afterwards returns
    // to partial.
    for (int row = 0; row < 3; ++row) {
        m_rows->setData(m_rows->proxy.index(row, 7), 2, Qt::CheckStateRole);
        QCOMPARE(m_view->checkBoxHeader()->currentCheckState(), row < 2 ? Qt::PartiallyChecked : Qt::Checked);
    }
    m_rows->setData(m_rows->proxy.index(1, 7), 0, Qt::CheckStateRole);
    QCOMPARE(m_view->checkBoxHeader()->currentCheckState(), Qt::PartiallyChecked);
    // Only changes are shown: partial, all, partial.
    QCOMPARE(shown.count(), 3);
}

void tst_CheckBoxTableView::hoverRowThroughProxy()
{
    const QPoint pos = m_view->visualRect(m_rows->proxy.index(0, 0)).center();
    // No button is held, so this is a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, pos, m_view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &move);
    // View row 0 shows "Yard", source row 2.
    QCOMPARE(m_rows->hoverRow, 2);
    // Moving onto the header leaves the rows, so the hover must be cleared.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_view->checkBoxHeader(), &enter);
    QCOMPARE(m_rows->hoverRow, -1);
}

void tst_CheckBoxTableView::showCurrentChannelFillsChannelTable()
{
    QSignalSpy header(ktDevTableModel::instance(), &ktDevTableModel::dataChangeToheader);
    // Fills the shared ktDevTableModel, not the model set on this view, which is why the checks
    // read the shared instance.
    m_view->ShowCurrentChannel(m_rows->rows);
    QCOMPARE(ktDevTableModel::instance()->rowCount(), 3);
    QCOMPARE(ktDevTableModel::instance()->rowObjectAt(1), m_rows->rows.at(1));
    // The fill reports to the header once as a whole, not once per row.
    QCOMPARE(header.count(), 1);
    // Besides testing the empty list, this drops the pointers to this test's channels before
    // cleanup resets m_rows.
    m_view->ShowCurrentChannel({});
    QCOMPARE(ktDevTableModel::instance()->rowCount(), 0);
}

void tst_CheckBoxTableView::deleteButtonDeletesChannelShownInRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    // Sorted descending by channel name: view rows show Yard, Hall, Gate.
    QTest::newRow("top row of the sorted table") << 0 << "Yard";
    QTest::newRow("bottom row of the sorted table") << 2 << "Gate";
}

void tst_CheckBoxTableView::deleteButtonDeletesChannelShownInRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);

    // The two undeleted channels stay in the shared tree, so each data row takes its own range:
    // row 0 uses ids 400 to 402, row 2 uses 420 to 422.
    const qulonglong first = 400 + qulonglong(row) * 10;
    QList<ktChannelData *> channels;
    const QStringList names{"Gate", "Hall", "Yard"};
    for (int i = 0; i < names.size(); ++i)
        channels << addTreeChannel(first + qulonglong(i), names.at(i), 1, qulonglong(i));
    QVERIFY(!channels.contains(nullptr));
    CheckBoxTableView view;
    view.setTableModel(ktDevTableModel::instance()->sortProxy(), 7);
    view.ShowCurrentChannel(channels);
    // In the shared table the name is in column 3, not in column 0 as in ChannelRows.
    view.sortByColumn(3, Qt::DescendingOrder);
    view.resize(900, 200);
    for (int c = 0; c < 8; ++c)
        view.setColumnWidth(c, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->index(row, 3).data().toString(), name);

    QStringList asked;
    // Takes the place of the modal dialog: it notes question and title and answers 0, which means
    // yes, so no timer is needed to close anything.
    view.setDialogRunner([&](QWidget *content, const QString &title) {
        asked << confirmText(content) << title;
        return 0;
    });
    const QPoint pos = deleteButtonCentre(view, row);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    // Retries, because the row may disappear only after the release has returned.
    QTRY_COMPARE(ktDevTableModel::instance()->rowCount(), 2);

    QCOMPARE(asked, (QStringList{LanguageTable::text(22), LanguageTable::text(56)}));
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QStringList left;
    // Id first + i belongs to names.at(i), so the surviving ids show which channel was deleted.
    // Exactly one may be missing, and it must be the one shown in the clicked row.
    for (int i = 0; i < names.size(); ++i) {
        if (tree->findChannel(first + qulonglong(i)) != nullptr)
            left << names.at(i);
    }
    QVERIFY(!left.contains(name));
    QCOMPARE(left.size(), 2);
    for (int r = 0; r < 2; ++r)
        QVERIFY(view.model()->index(r, 3).data().toString() != name);
}

void tst_CheckBoxTableView::deleteButtonAsksFirst_data()
{
    QTest::addColumn<qulonglong>("deviceId");
    QTest::addColumn<int>("answer");
    // The id of the expected text, or -1 when no question may be asked.
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("closed");

    // Device 5 is playing, so the question is text 283 and not the plain 22, and a yes also closes
    // the stream.
    QTest::newRow("playing channel, yes") << 5ull << 0 << 283 << true << true;
    QTest::newRow("playing channel, cancel") << 5ull << -1 << 283 << false << false;
    QTest::newRow("idle channel, yes") << 1ull << 0 << 22 << true << false;
    QTest::newRow("idle channel, cancel") << 1ull << -1 << 22 << false << false;
    // The answer would be yes, but nothing is asked and the channel stays, because id 99 leads to
    // no device.
    QTest::newRow("channel without device") << 99ull << 0 << -1 << false << false;
}

void tst_CheckBoxTableView::deleteButtonAsksFirst()
{
    QFETCH(qulonglong, deviceId);
    QFETCH(int, answer);
    QFETCH(int, question);
    QFETCH(bool, deleted);
    QFETCH(bool, closed);

    // Static, so the ids keep rising over the data rows: 500, 501 and so on, clear of the 400s
    // used by the test above.
    static qulonglong nextId = 500;
    const qulonglong id = nextId++;
    ktChannelData *channel = addTreeChannel(id, QStringLiteral("Stage"), deviceId, 3);
    QVERIFY(channel != nullptr);
    CheckBoxTableView view;
    view.setTableModel(ktDevTableModel::instance()->sortProxy(), 7);
    view.ShowCurrentChannel({channel});
    QStringList asked;
    view.setDialogRunner([&](QWidget *content, const QString &) {
        asked << confirmText(content);
        return answer;
    });
    // Cleared after the set-up, so the counts below come from deleteChannelRow alone.
    m_services.calls.clear();
    QSignalSpy logouts(m_streaming.get(), &DeviceIteminfo::DevLogout);

    // Called directly, so the view needs no size and is never shown.
    view.deleteChannelRow(0);

    // The question is asked once or not at all; a second dialog would make the list longer and
    // fail.
    QCOMPARE(asked, question < 0 ? QStringList() : QStringList{LanguageTable::text(question)});
    QCOMPARE(Model_ServiceLocator::getTreeModel()->findChannel(id) == nullptr, deleted);
    QCOMPARE(ktDevTableModel::instance()->rowCount(), deleted ? 0 : 1);
    // The playing channel's alarm work is detached and its cells are told to
    // close before the tree deletes it.
    const QString detach = QStringLiteral("detachChannelAlarms %1").arg(id);
    // Deleting an idle channel detaches once. For a playing channel the closing step adds another,
    // which makes two, and a channel that is kept gets none.
    QCOMPARE(m_services.calls.count(detach), closed ? 2 : deleted ? 1 : 0);
    QCOMPARE(logouts.isEmpty(), !closed);
    // The second argument is the channel number, 3 as given to addTreeChannel above. The loop does
    // nothing when no logout was sent.
    for (const QList<QVariant> &logout : qAsConst(logouts))
        QCOMPARE(logout.at(1).toInt(), 3);
    // A channel that was kept is removed here, so it does not stay behind in the shared tree.
    if (!deleted)
        Model_ServiceLocator::getTreeModel()->deleteChannel(id);
}

// The moc output covers both Q_OBJECT classes above, ChannelRows and the test class, so it is
// included after them.
QTEST_MAIN(tst_CheckBoxTableView)
#include "tst_checkboxtableview.moc"
