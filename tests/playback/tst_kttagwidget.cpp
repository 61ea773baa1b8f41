// Playback tags apart from a device: the tag name dialog (what it shows, the
// 20-character limit, how saving and cancelling end it), the request bodies,
// reading a tag list, the tag table's keys, the buttons of its delegate, and
// the tag playback dialog's spans and its wait.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "playback/kttagdelegate.h"
#include "playback/kttagplaybackwidget.h"
#include "playback/playbacktags.h"
#include "playback/widget_playback_fisheye.h"
#include "services/playbacktagrequests.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/playback/kttagwidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QHeaderView>
#include <QJsonDocument>
#include <QTableView>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace tsttags {

// Text that is not valid JSON, or whose top level is not an object, gives an empty object and no
// error. requestBodies() therefore checks that its expected body is not empty.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Tags keyed 0 to count - 1, named "T0" and on.
QList<PlaybackTagInfo> keyedTags(int count)
{
    // Key and row are equal at first. They part once a tag is removed, which is what the key tests
    // rely on: after key 3 goes, row 3 holds key 4.
    QList<PlaybackTagInfo> tags;
    for (int i = 0; i < count; ++i) {
        PlaybackTagInfo tag;
        tag.tagName = QStringLiteral("T%1").arg(i);
        tag.channel = QStringLiteral("CH1");
        tag.tagDate = QStringLiteral("03/04/2024");
        tag.tagTime = QStringLiteral("12:00:00");
        tag.listIndex = i;
        tags << tag;
    }
    return tags;
}

// The keys come in row order, so one comparison checks both which tags are left and how they are
// sorted.
QList<qint64> keysOf(const tagInfoModel &model)
{
    QList<qint64> keys;
    for (const PlaybackTagInfo &tag : model.tags())
        keys << tag.listIndex;
    return keys;
}

} // namespace tsttags

class tst_KTTagWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheTag();
    void nameIsLimited_data();
    void nameIsLimited();
    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();
    void titleBarCloseCancels();

    void requestBodies_data();
    void requestBodies();
    void replySuccess_data();
    void replySuccess();
    void tagListIsRead();
    void keysSurviveDeleteAndRename();
    void tableCells();
    void delegateButtons_data();
    void delegateButtons();
    void delegateHoldsOneCursor();
    void playbackSpans_data();
    void playbackSpans();
    void waitRunsNoLoopAndEnds_data();
    void waitRunsNoLoopAndEnds();
    void waitEndsByItsTimer();
    void lostRowDoesNothing();

private:
    // Created in initTestCase() and held until the test object goes, so the objects made through
    // it outlast the single tests.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    static QPushButton *button(KTTagWidget &tag, const QString &text);
};

// Finds a button by its visible caption, at any depth below the widget. It returns null when no
// caption matches, and the callers use the result unchecked, so a changed caption ends in a crash
// instead of a failed comparison.
QPushButton *tst_KTTagWidget::button(KTTagWidget &tag, const QString &text)
{
    for (QPushButton *candidate : tag.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// Qt Test calls this once before the first test. The language table, the service objects and the
// channel limit set here are shared by the tests that follow.
void tst_KTTagWidget::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    // ZELVO_SOURCE_DIR has to point to the source tree. tableCells() compares the column titles
    // with this table and requires them not to be empty.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The tag playback dialog holds a single playback window.
    m_locator = std::make_unique<Model_ServiceLocator>();
    // The core objects are created before the rest, on the same locator. Keep this order when
    // adding to the setup.
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // The function returns a reference, so this assignment changes the limit for the whole
    // process.
    getMaxPlaybackChannels() = 16;
}

// The channel and the time appear exactly as they were given; the time is a plain string here and
// is not reformatted.
void tst_KTTagWidget::showsTheTag()
{
    KTTagWidget tag;
    tag.setTagInfo(QStringLiteral("IP_CH3"), QStringLiteral("2024/02/13 08:09:10"), QStringLiteral("Tag"));
    QCOMPARE(tag.findChild<QLabel *>(QStringLiteral("lab_ChaName"))->text(), QStringLiteral("IP_CH3"));
    QCOMPARE(tag.findChild<QLabel *>(QStringLiteral("lab_Time"))->text(), QStringLiteral("2024/02/13 08:09:10"));
    QCOMPARE(tag.tagName(), QStringLiteral("Tag"));
    QCOMPARE(tag.size(), QSize(400, 300));
    // Both buttons take the table-button look of the style sheet.
    QCOMPARE(button(tag, QStringLiteral("Save"))->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(button(tag, QStringLiteral("Cancel"))->objectName(), QStringLiteral("tablebtn"));
}

void tst_KTTagWidget::nameIsLimited_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");

    const QString twentyFive = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    QTest::newRow("25 pasted characters keep the first 20") << true << twentyFive << twentyFive.left(20);
    QTest::newRow("25 given characters keep the first 20") << false << twentyFive << twentyFive.left(20);
    QTest::newRow("20 characters stay") << true << twentyFive.left(20) << twentyFive.left(20);
}

// The limit is checked on both ways into the field: text inserted into the line edit, as a paste
// does, and a name handed over through setTagInfo().
void tst_KTTagWidget::nameIsLimited()
{
    QFETCH(bool, paste);
    QFETCH(QString, name);
    QFETCH(QString, kept);

    KTTagWidget tag;
    if (paste) {
        QLineEdit *edit = tag.findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"));
        // Text already in the field would count towards the 20 characters and shorten what
        // insert() can add.
        edit->clear();
        edit->insert(name);
    } else {
        tag.setTagInfo(QStringLiteral("CH1"), QString(), name);
    }
    QCOMPARE(tag.tagName(), kept);
}

void tst_KTTagWidget::buttonsEndTheDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("buttonText");
    // The -2 is a marker of this test and not a result of the dialog, which ends with 0 for a
    // saved name and -1 for a cancel.
    QTest::addColumn<int>("result"); // -2: the dialog stays open

    QTest::newRow("save with a name") << "Door" << "Save" << 0;
    // Spaces count as a name: the check for an empty name does not trim. The empty name in the
    // next row is the one that keeps the dialog open.
    QTest::newRow("a name of spaces is saved") << "   " << "Save" << 0;
    QTest::newRow("save without a name stays open") << "" << "Save" << -2;
    QTest::newRow("cancel") << "Door" << "Cancel" << -1;
}

// Each click is tried twice, first on the bare widget, where doneRequest carries the code, then
// inside Dialog_Base, where exec() has to return that same code.
void tst_KTTagWidget::buttonsEndTheDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, buttonText);
    QFETCH(int, result);

    KTTagWidget tag;
    tag.setTagInfo(QStringLiteral("CH1"), QString(), name);
    QSignalSpy done(&tag, &KTTagWidget::doneRequest);
    button(tag, buttonText)->click();
    // The second half must not run for this case, because exec() would wait for an end that never
    // comes.
    if (result == -2) {
        QCOMPARE(done.count(), 0);
        return;
    }
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), result);
    QCOMPARE(done.at(0).at(1).value<QObject *>(), nullptr);

    // Run in its dialog, the same click ends it with the same code.
    auto *content = new KTTagWidget;
    content->setTagInfo(QStringLiteral("CH1"), QString(), name);
    Dialog_Base dialog(content, QStringLiteral("Add Tag"));
    // exec() blocks, so the click is queued beforehand and runs as soon as the dialog's own event
    // loop starts.
    QTimer::singleShot(0, content, [&] { button(*content, buttonText)->click(); });
    QCOMPARE(dialog.exec(), result);
}

void tst_KTTagWidget::titleBarCloseCancels()
{
    auto *content = new KTTagWidget;
    Dialog_Base dialog(content, QStringLiteral("Add Tag"));
    // Closing the window presses no button of the content, yet it has to give the same -1 as
    // Cancel, so that callers need to know one code for giving up.
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    QCOMPARE(dialog.exec(), -1);
}


void tst_KTTagWidget::requestBodies_data()
{
    using namespace playbacktagrequests;
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QJsonObject>("expected");

    // Month, day and time have single digits, and month and day differ. The expected "03/04/2024"
    // and "07:08:09" thus show both the zero padding and that the month comes first.
    const QDateTime moment(QDate(2024, 3, 4), QTime(7, 8, 9));
    // The last argument decides whether label_id and record_id are sent as 0 or left out, as the
    // next row shows. In these bodies "operate" is 0 for add, 1 for delete and 2 for rename.
    QTest::newRow("add from a playback window: identifiers 0")
        << addBody(QStringLiteral("CH2"), QStringLiteral("Door"), moment, true)
        << tsttags::json(R"({"version": "1.0", "data": {"channel": ["CH2"], "Tag_name": "Door",
                             "Tag_date": "03/04/2024", "Tag_time": "07:08:09", "label_id": 0, "record_id": 0,
                             "operate": 0}})");
    QTest::newRow("add from live view: no identifiers")
        << addBody(QStringLiteral("IP_CH1"), QStringLiteral("Tag"), moment, false)
        << tsttags::json(R"({"version": "1.0", "data": {"channel": ["IP_CH1"], "Tag_name": "Tag",
                             "Tag_date": "03/04/2024", "Tag_time": "07:08:09", "operate": 0}})");
    QTest::newRow("rename")
        << renameBody(QStringLiteral("CH1"), 7, 1007, QStringLiteral("Gate"))
        << tsttags::json(R"({"version": "1.0", "data": {"channel": ["CH1"], "Tag_name": "Gate", "label_id": 7,
                             "record_id": 1007, "operate": 2}})");
    QTest::newRow("delete")
        << deleteBody(QStringLiteral("CH1"), 0, 0)
        << tsttags::json(R"({"version": "1.0", "data": {"channel": ["CH1"], "label_id": 0, "record_id": 0,
                             "operate": 1}})");
    // A search sends its begin and end split into date and time, and an empty keyword still goes
    // out as an empty string instead of being dropped.
    QTest::newRow("list of a day on two channels")
        << searchBody(QDateTime(QDate(2024, 3, 4), QTime(0, 0, 0)), QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)),
                      {QStringLiteral("CH1"), QStringLiteral("CH3")}, QString())
        << tsttags::json(R"({"version": "1.0", "data": {"start_date": "03/04/2024", "end_date": "03/04/2024",
                             "start_time": "00:00:00", "end_time": "23:59:59", "channel": ["CH1", "CH3"],
                             "Keyword": ""}})");
}

void tst_KTTagWidget::requestBodies()
{
    QFETCH(QJsonObject, body);
    QFETCH(QJsonObject, expected);
    // A typing error in the JSON text above would read as an empty object; this catches it before
    // the comparison. The order of the keys in the text does not matter to QJsonObject.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(body, expected);
}

// Success takes three things together: res is 0, "result" says success, and "htt_status", where
// present, is no error. A 500 spoils an otherwise good reply, while a reply without a status can
// still succeed.
void tst_KTTagWidget::replySuccess_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("res");
    QTest::addColumn<bool>("success");
    QTest::newRow("accepted") << tsttags::json(R"({"result": "success"})") << 0 << true;
    QTest::newRow("refused by the device") << tsttags::json(R"({"result": "error"})") << 0 << false;
    QTest::newRow("exchange failed") << tsttags::json(R"({"result": "success"})") << 2 << false;
    QTest::newRow("no result") << QJsonObject() << 0 << false;
    QTest::newRow("server error with a success body")
        << tsttags::json(R"({"result": "success", "htt_status": 500})") << 0 << false;
    QTest::newRow("accepted with its status") << tsttags::json(R"({"result": "success", "htt_status": 200})") << 0
                                              << true;
}

void tst_KTTagWidget::replySuccess()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, res);
    QFETCH(bool, success);
    QCOMPARE(playbacktagrequests::succeeded(reply, res), success);
}

void tst_KTTagWidget::tagListIsRead()
{
    // The second entry leaves out its numbers on purpose, to check what they read as. The first
    // has them all, each with a different value so that a mix-up shows.
    const QJsonObject data = tsttags::json(R"({"Pre-play": "30s", "Post-play": "30s", "all_tag_info": [
        {"tag_info": {"Tag_name": "Door", "channel": "CH2", "Tag_date": "03/04/2024", "Tag_time": "00:00:10",
                      "label_id": 5, "record_id": 1005, "chNum": 1}},
        {"tag_info": {"Tag_name": "Gate", "channel": "IP_CH1", "Tag_date": "03/05/2024", "Tag_time": "23:59:59"}}
    ]})");
    // The device id is not part of the reply. The caller passes it in and it is written into the
    // tags.
    const QList<PlaybackTagInfo> tags = playbacktags::tagsFromReply(data, 42);
    QCOMPARE(tags.size(), 2);
    QCOMPARE(tags.at(0).tagName, QStringLiteral("Door"));
    QCOMPARE(tags.at(0).channel, QStringLiteral("CH2"));
    QCOMPARE(tags.at(0).labelId, 5);
    QCOMPARE(tags.at(0).recordId, 1005);
    QCOMPARE(tags.at(0).channelNo, 1);
    QCOMPARE(tags.at(0).deviceId, quint64(42));
    QCOMPARE(playbacktags::tagMoment(tags.at(0)), QDateTime(QDate(2024, 3, 4), QTime(0, 0, 10)));
    // Numbers the device left out read as 0, and go back so in a rename.
    QCOMPARE(tags.at(1).labelId, 0);
    QCOMPARE(tags.at(1).recordId, 0);
    QCOMPARE(tags.at(1).channelNo, 0);
    // The key is the position in the reply, counted from 0, so it exists even when the device
    // sends no identifiers.
    QCOMPARE(tags.at(1).listIndex, qint64(1));
    const QJsonObject rename = playbacktagrequests::renameBody(tags.at(1).channel, tags.at(1).labelId,
                                                                tags.at(1).recordId, QStringLiteral("X"));
    // The fallback of -1 tells a missing label_id from one that was sent as 0.
    QCOMPARE(rename.value("data").toObject().value("label_id").toInt(-1), 0);

    QVERIFY(playbacktags::tagsFromReply(tsttags::json(R"({"all_tag_info": []})"), 42).isEmpty());
    // A moment that does not read is no moment.
    PlaybackTagInfo broken = tags.at(0);
    // The date is a real one but in another format than month/day/year, so it must give an invalid
    // moment and not a wrong day.
    broken.tagDate = QStringLiteral("2024-03-04");
    QVERIFY(!playbacktags::tagMoment(broken).isValid());
}

void tst_KTTagWidget::keysSurviveDeleteAndRename()
{
    tagInfoModel model;
    model.setTags(tsttags::keyedTags(6));
    // The spy starts after the first fill, so the count of 2 below stands for one reset by the
    // delete and one by the rename.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // The argument is a key and not a row. The rows behind the removed one move up but keep their
    // keys, so a request still under way can find its tag.
    QVERIFY(model.removeTag(3));
    QCOMPARE(tsttags::keysOf(model), (QList<qint64>{0, 1, 2, 4, 5}));
    // The numbers of the first column close up.
    QCOMPARE(model.index(3, tagInfoModel::NumberColumn).data().toInt(), 4);
    QCOMPARE(model.index(3, tagInfoModel::NameColumn).data().toString(), QStringLiteral("T4"));

    // Key 4 is now row 3 and is still found by its key.
    QVERIFY(model.renameTag(4, QStringLiteral("Renamed")));
    QCOMPARE(model.tagAt(3).tagName, QStringLiteral("Renamed"));
    QCOMPARE(model.tagAt(3).listIndex, qint64(4));
    QCOMPARE(resets.count(), 2);

    // A key already gone changes nothing.
    QVERIFY(!model.removeTag(3));
    QVERIFY(!model.renameTag(3, QStringLiteral("Lost")));
    QCOMPARE(model.rowCount(), 5);
    // A failed call must not reset the model either, since a reset makes attached views drop their
    // selection and open editors.
    QCOMPARE(resets.count(), 2);

    // An empty list empties the table.
    model.setTags({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.hasRow(0));
    // Asking for a row that does not exist gives an empty tag, so a caller that needs to know the
    // difference has to ask hasRow() first.
    QCOMPARE(model.tagAt(0).tagName, QString());
}

void tst_KTTagWidget::tableCells()
{
    tagInfoModel model;
    model.setTags(tsttags::keyedTags(2));
    QCOMPARE(model.columnCount(), 8);
    // The text numbers of the titles in column order. Adding or moving a column means changing
    // this list together with the model.
    const QList<int> titles{157, 1826, 1572, 1345, 1344, 1354, 1010, 54};
    for (int column = 0; column < titles.size(); ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), LanguageTable::text(titles.at(column)));
        QVERIFY(!model.headerData(column, Qt::Horizontal).toString().isEmpty());
    }
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    const QModelIndex name = model.index(1, tagInfoModel::NameColumn);
    QCOMPARE(name.data().toString(), QStringLiteral("T1"));
    QCOMPARE(model.index(1, tagInfoModel::ChannelColumn).data().toString(), QStringLiteral("CH1"));
    QCOMPARE(model.index(1, tagInfoModel::DateColumn).data().toString(), QStringLiteral("03/04/2024"));
    QCOMPARE(model.index(1, tagInfoModel::TimeColumn).data().toString(), QStringLiteral("12:00:00"));
    // 132 is Qt::AlignCenter: 128 for the vertical centre plus 4 for the horizontal one.
    QCOMPARE(name.data(Qt::TextAlignmentRole).toInt(), 132);
    QVERIFY(!name.data(Qt::ToolTipRole).isValid());
    // The three button columns give no display text, so nothing is written under the buttons that
    // the delegate handles there.
    for (int column : {tagInfoModel::PlayColumn, tagInfoModel::EditColumn, tagInfoModel::DeleteColumn})
        QVERIFY(!model.index(1, column).data().isValid());
    // 33 is Qt::ItemIsSelectable (1) plus Qt::ItemIsEnabled (32). The cells are not editable, so a
    // rename cannot be typed straight into the table.
    QCOMPARE(int(model.flags(name)), 33);
    QCOMPARE(int(model.flags(QModelIndex())), 0);
    QVERIFY(!model.index(2, 1).isValid());
}

namespace tsttags {

// A shown tag table with its delegate; cells of the button columns are wide
// enough to miss a button.
struct TagTable
{
    TagTable()
    {
        model.setTags(keyedTags(3));
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        // Without mouse tracking a widget gets move events just while a button is held, and
        // hovering would never reach the delegate.
        view.setMouseTracking(true);
        view.verticalHeader()->hide();
        view.horizontalHeader()->setDefaultSectionSize(90);
        view.verticalHeader()->setDefaultSectionSize(40);
        view.resize(900, 300);
        view.show();
    }
    // The point is in viewport coordinates, so events built from it go to the viewport and not to
    // the view.
    QPoint centreOf(int row, int column) const { return view.visualRect(model.index(row, column)).center(); }

    // Members are destroyed in reverse order, so the view goes before the model it reads.
    tagInfoModel model;
    QTableView view;
    KTTagdelegate delegate;
};

} // namespace tsttags

// Columns 5, 6 and 7 are play, edit and delete. Cells are 90 by 40 pixels, so an offset of 30 is
// still inside the cell, whose half width is 45, but beside the button, while 10 and 12 are on it.
void tst_KTTagWidget::delegateButtons_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("offset"); // from the cell's centre
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("hand"); // the pointer stays a hand afterwards

    QTest::newRow("play of row 0") << 0 << 5 << QPoint() << int(Qt::LeftButton) << true << false;
    QTest::newRow("edit of row 1") << 1 << 6 << QPoint(10, 10) << int(Qt::LeftButton) << true << false;
    QTest::newRow("delete of row 2") << 2 << 7 << QPoint(-12, -12) << int(Qt::LeftButton) << true << false;
    QTest::newRow("beside the button") << 1 << 6 << QPoint(30, 0) << int(Qt::LeftButton) << false << false;
    QTest::newRow("right button") << 1 << 7 << QPoint() << int(Qt::RightButton) << false << true;
    QTest::newRow("a text column") << 1 << 1 << QPoint() << int(Qt::LeftButton) << false << false;
}

void tst_KTTagWidget::delegateButtons()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QPoint, offset);
    QFETCH(int, button);
    QFETCH(bool, reported);
    QFETCH(bool, hand);

    tsttags::TagTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy clicks(&table.delegate, &KTTagdelegate::SendOperatesig);
    QTest::mouseClick(table.view.viewport(), Qt::MouseButton(button), Qt::NoModifier, table.centreOf(row, column) + offset);
    QCOMPARE(clicks.count(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(clicks.at(0).at(0).toInt(), row);
        QCOMPARE(clicks.at(0).at(1).toInt(), column);
    }
    // A reported click gives the cursor back before its handler opens anything.
    QCOMPARE(QGuiApplication::overrideCursor() != nullptr, hand);
    // The override cursor belongs to the application and not to the table. Left in place, it would
    // carry over into the next data row.
    table.delegate.restoreCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_KTTagWidget::delegateHoldsOneCursor()
{
    tsttags::TagTable table;
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QWidget *viewport = table.view.viewport();
    const auto move = [viewport](const QPoint &at) {
        // The event is built by hand and sent directly, so the delegate has handled it when the
        // call returns and the cursor can be checked at once.
        QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // Moving over several buttons leaves one hand on the cursor stack.
    for (int row = 0; row < 3; ++row) {
        for (int column = 5; column < 8; ++column) {
            move(table.centreOf(row, column));
            // A second move inside the same button must not put another hand on the stack. The
            // loops make 18 moves; with one hand for each, a single give-back would leave 17.
            move(table.centreOf(row, column) + QPoint(1, 1));
        }
    }
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Off the buttons the cursor is given back at once, and nothing is left.
    move(table.centreOf(0, 1));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // Leaving the view from a button gives it back too.
    move(table.centreOf(1, 6));
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    // The real pointer has not moved, so the view would get no Leave event by itself.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_KTTagWidget::playbackSpans_data()
{
    QTest::addColumn<QString>("pre");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("searchedEnd");

    const QDate day(2024, 3, 4);
    // 12:00:00 less 10 minutes is 11:50:00, and 5 seconds more is 12:00:05. The span is longer
    // than 30 seconds, so its end is searched as it is.
    QTest::newRow("10Min before, 5s after")
        << "10Min" << "5s" << QDateTime(day, QTime(12, 0, 0)) << QDateTime(day, QTime(11, 50, 0))
        << QDateTime(day, QTime(12, 0, 5));
    // From 11:59:55 to 12:00:05 are 10 seconds, too short to search. The end moves to the begin
    // plus 30 seconds, 12:00:25, and the begin stays.
    QTest::newRow("10 seconds are searched as 30 from their begin")
        << "5s" << "5s" << QDateTime(day, QTime(12, 0, 0)) << QDateTime(day, QTime(11, 59, 55))
        << QDateTime(day, QTime(12, 0, 25));
    // 00:00:10 less 30 seconds is 23:59:40 of the day before, so the date has to follow the time
    // back over midnight.
    QTest::newRow("the default 30s around a tag just after midnight")
        << "30s" << "30s" << QDateTime(day, QTime(0, 0, 10)) << QDateTime(day.addDays(-1), QTime(23, 59, 40))
        << QDateTime(day, QTime(0, 0, 40));
    QTest::newRow("2Min and 1Min") << "2Min" << "1Min" << QDateTime(day, QTime(8, 0, 0))
                                   << QDateTime(day, QTime(7, 58, 0)) << QDateTime(day, QTime(8, 1, 0));
}

void tst_KTTagWidget::playbackSpans()
{
    QFETCH(QString, pre);
    QFETCH(QString, post);
    QFETCH(QDateTime, moment);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, searchedEnd);

    tagInfoModel model;
    KTTagPlayBackWidget dialog;
    dialog.attach(&model, nullptr);
    // Both boxes start at 30 seconds and offer seven choices.
    QCOMPARE(dialog.preBox()->currentText(), QStringLiteral("30s"));
    QCOMPARE(dialog.postBox()->currentText(), QStringLiteral("30s"));
    QCOMPARE(dialog.preBox()->count(), 7);
    dialog.preBox()->setCurrentText(pre);
    dialog.postBox()->setCurrentText(post);
    // A QComboBox that is not editable ignores a text it does not offer. Reading it back stops the
    // test from going on with the default 30s.
    QCOMPARE(dialog.preBox()->currentText(), pre);
    QCOMPARE(dialog.postBox()->currentText(), post);

    // The spans are computed from the data of the chosen items and not from their captions.
    // spanAround() gives the plain span; the minimum length is applied after it by searchEndFor().
    const auto span = KTTagPlayBackWidget::spanAround(moment, dialog.preBox()->currentData().toInt(),
                                                      dialog.postBox()->currentData().toInt());
    QCOMPARE(span.first, begin);
    QCOMPARE(Widget_Playback_Fisheye::searchEndFor(span.first, span.second), searchedEnd);
}

// The wait has to end whatever the answer is: accepted, refused, or a failed exchange with an
// empty body. A wait that ended on success alone would block the dialog after a refusal.
void tst_KTTagWidget::waitRunsNoLoopAndEnds_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<int>("res");
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("rename accepted") << true << 0 << tsttags::json(R"({"result": "success"})");
    QTest::newRow("rename refused") << true << 0 << tsttags::json(R"({"result": "error"})");
    QTest::newRow("delete accepted") << false << 0 << tsttags::json(R"({"result": "success"})");
    QTest::newRow("delete, exchange failed") << false << 2 << QJsonObject();
}

void tst_KTTagWidget::waitRunsNoLoopAndEnds()
{
    QFETCH(bool, rename);
    QFETCH(int, res);
    QFETCH(QJsonObject, reply);

    tagInfoModel model;
    model.setTags(tsttags::keyedTags(3));
    KTTagPlayBackWidget dialog;
    dialog.attach(&model, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Nothing queued before the wait runs while it starts: it has no loop.
    bool queuedRan = false;
    // This timer is due at once and fires as soon as any event loop runs. If starting the wait ran
    // a nested loop, the flag would be set before the call returns.
    QTimer::singleShot(0, &dialog, [&] { queuedRan = true; });
    dialog.StartWaitForDialg();
    QVERIFY(!queuedRan);
    QVERIFY(dialog.isWaiting());
    QVERIFY(dialog.waitTimerOf()->isActive());
    QCOMPARE(dialog.findChildren<WaitingDialog *>().size(), 1);
    // The wait blocks the tag playback dialog and the windows above it, not the whole application.
    QCOMPARE(dialog.findChild<WaitingDialog *>()->windowModality(), Qt::WindowModal);
    // A second start while waiting makes no second wait.
    dialog.StartWaitForDialg();
    QCOMPARE(dialog.findChildren<WaitingDialog *>().size(), 1);

    // A reply resets the shared model while the wait is shown.
    model.setTags(tsttags::keyedTags(2));
    // The replies arrive after the model has shrunk from 3 tags to 2, so handling them must not
    // depend on the old rows.
    if (rename)
        dialog.AnalyModify(139, reply, res);
    else
        dialog.AnalyDelTag(140, reply, res);
    QVERIFY(!dialog.isWaiting());
    QVERIFY(!dialog.waitTimerOf()->isActive());
    // The state is over at once, but the waiting window may go later through the event loop, so
    // its removal is polled for instead of checked directly.
    QTRY_COMPARE(dialog.findChildren<WaitingDialog *>().size(), 0);
}

// No reply is delivered here, so the timer is the one thing that can end the wait.
void tst_KTTagWidget::waitEndsByItsTimer()
{
    tagInfoModel model;
    KTTagPlayBackWidget dialog;
    dialog.attach(&model, nullptr);
    QCOMPARE(dialog.waitTimerOf()->interval(), 60000);
    // The default is one minute. It is cut to 50 ms before the wait starts, so that the test does
    // not sit through it.
    dialog.setWaitTimeout(50);
    dialog.show();
    dialog.StartWaitForDialg();
    QVERIFY(dialog.isWaiting());
    QTRY_VERIFY(!dialog.isWaiting());
    QTRY_COMPARE(dialog.findChildren<WaitingDialog *>().size(), 0);
}

void tst_KTTagWidget::lostRowDoesNothing()
{
    tagInfoModel model;
    model.setTags(tsttags::keyedTags(2));
    KTTagPlayBackWidget dialog;
    dialog.attach(&model, nullptr);
    int asked = 0;
    // Takes the place of the real dialogs, which would block the test. It counts how often one is
    // asked for and answers 0, the code of a saved name, so that a wrongly accepted row would go
    // on to a request.
    dialog.setDialogRunner([&](QWidget *, const QString &) {
        ++asked;
        return 0;
    });
    QSignalSpy modify(&dialog, &KTTagPlayBackWidget::sendModify);
    // Rows the model no longer holds, and a tag whose channel is not in the tree.
    for (int row : {-1, 2, 7, 0}) {
        // With two tags, -1, 2 and 7 lie outside the table. Row 0 does exist, but its channel
        // cannot be found, as attach() was given null for its second argument.
        dialog.OperateResult(row, tagInfoModel::EditColumn);
        dialog.OperateResult(row, tagInfoModel::DeleteColumn);
    }
    // Nothing may happen at any stage: no dialog is asked for, no request goes out and no wait
    // starts, since no reply would come to end it.
    QCOMPARE(asked, 0);
    QCOMPARE(modify.count(), 0);
    QVERIFY(!dialog.isWaiting());
}

QTEST_MAIN(tst_KTTagWidget)
#include "tst_kttagwidget.moc"
