/*
 * Drives one real alarm panel through its check boxes and simulated mouse clicks, then reads the
 * outcome from the shared alarm_tablemodel, the table widget and the dialogs that appear. Tests
 * put rows in through the model, which shows the newest row at the top, and click cells by row and
 * column. The panel, the model and the test clock live for the whole run, so cleanup has to undo
 * what a test did to them before the next one starts. Column widths are compared in pixels with
 * the font metrics of the table itself.
 */
#include "alarmlistfixture.h"

#include "alarms/alarm_tableview.h"
#include "alarms/alarm_widget.h"
#include "alarms/widget_statusbottom.h"
#include "localrecord/files/widget_menu_openpicture.h"
#include "support/colourcontrast.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>

using namespace AlarmListFixture;

class tst_AlarmWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void filterBoxes_data();
    void filterBoxes();
    void hiddenBoxStillCounts();
    void motionRowsHideAndReturn();
    void pictureColumn();
    void missingPicture();
    void lateFileWidensItsColumn();
    void videoColumn();
    void everyCellReadsWhole();

private:
    alarm_modelitem *addRow(int type, int channelNo);
    void clickCell(int row, int column);

    // Started before the panel is built and stopped after the panel is deleted, so the panel never
    // outlives the surroundings it was created in.
    World m_world;
    alarm_widget *m_panel = nullptr;
};

void tst_AlarmWidget::initTestCase()
{
    m_world.start();
    m_panel = new alarm_widget;
    m_panel->resize(1200, 300);
    m_panel->show();
}

void tst_AlarmWidget::cleanup()
{
    // The panel is shared, so a box left unticked would filter the rows of the next test. The
    // search also finds hidden boxes.
    for (QCheckBox *box : m_panel->findChildren<QCheckBox *>())
        box->setChecked(true);
    // The order matters: the clock jumps an hour ahead first, then the timeout check runs, and
    // only then is the list emptied.
    m_world.now = m_world.now.addSecs(3600);
    alarm_tablemodel::instance()->checkAlarmTimeout();
    alarm_tablemodel::instance()->clearAlarms();
    // The picture viewer is a child of the panel. One left open by a test that stopped early would
    // be counted by the next test that expects none.
    qDeleteAll(m_panel->findChildren<Dialog_Base *>());
}

void tst_AlarmWidget::cleanupTestCase()
{
    delete m_panel;
    m_world.stop();
}

// Returns the row object that addAlarm has just appended. It is the last of rowObjects, while in
// the table it appears at row 0.
alarm_modelitem *tst_AlarmWidget::addRow(int type, int channelNo)
{
    SqlStatement sql;
    // Each row gets its own second. Without the step, rows added in one test would all carry the
    // same time.
    m_world.now = m_world.now.addSecs(1);
    alarm_tablemodel::instance()->addAlarm(m_world.recorder, report(type, quint64(channelNo), 1, m_world.now), sql);
    return alarm_tablemodel::instance()->rowObjects().last();
}

void tst_AlarmWidget::clickCell(int row, int column)
{
    alarm_tableview *table = m_panel->alarmTable();
    // visualRect answers in viewport coordinates, which is why the click is sent to the viewport
    // and not to the table. An invalid rectangle means that the cell does not exist or is hidden.
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QVERIFY(cell.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The full list is 0, 2, 9, 1, 8, 4, 16, 3, 13, 14, 15, and each data row leaves out what its box
// stands for: motionBox drops 0, humanBox drops 2 and 9, modelBox drops 16. The last four belong
// to no box and stay in every list. The order counts too, because the vectors are compared element
// by element.
void tst_AlarmWidget::filterBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QVector<int>>("groups");
    QTest::newRow("box 1, motion") << "motionBox" << QVector<int>{2, 9, 1, 8, 4, 16, 3, 13, 14, 15};
    QTest::newRow("box 2, video loss and type 9") << "humanBox" << QVector<int>{0, 1, 8, 4, 16, 3, 13, 14, 15};
    QTest::newRow("box 4, PIR") << "pirBox" << QVector<int>{0, 2, 9, 1, 4, 16, 3, 13, 14, 15};
    QTest::newRow("box 5, alarm input") << "alarmInputBox" << QVector<int>{0, 2, 9, 8, 4, 16, 3, 13, 14, 15};
    QTest::newRow("box 6, intelligent") << "smartBox" << QVector<int>{0, 2, 9, 1, 8, 16, 3, 13, 14, 15};
    QTest::newRow("box 7") << "modelBox" << QVector<int>{0, 2, 9, 1, 8, 4, 3, 13, 14, 15};
}

// Unticking one box leaves the groups of the others, plus the device-wide ones.
void tst_AlarmWidget::filterBoxes()
{
    QFETCH(QString, box);
    QFETCH(QVector<int>, groups);
    Widget_StatusBottom *row = m_panel->filterRow();
    // The data table names boxes as text, so this map turns a name into the widget. A name in the
    // data that is no key here would give a null pointer on the next line.
    const QMap<QString, QCheckBox *> boxes{{"motionBox", row->motionBox},         {"humanBox", row->humanBox},
                                           {"pirBox", row->pirBox},               {"alarmInputBox", row->alarmInputBox},
                                           {"smartBox", row->smartBox},           {"modelBox", row->modelBox}};
    boxes.value(box)->setChecked(false);
    QCOMPARE(alarm_tablemodel::instance()->shownGroups(), groups);
    // The third box stands for nothing.
    row->unusedBox->setChecked(false);
    QCOMPARE(alarm_tablemodel::instance()->shownGroups(), groups);
}

void tst_AlarmWidget::hiddenBoxStillCounts()
{
    // Hiding removes the box from view but leaves it ticked. Unticking another box then makes the
    // filter work out its groups again, and group 1 must still be among them: the tick decides,
    // not the visibility.
    m_panel->SetHideIoAlarm();
    QVERIFY(m_panel->filterRow()->alarmInputBox->isHidden());
    m_panel->filterRow()->motionBox->setChecked(false);
    QVERIFY(alarm_tablemodel::instance()->shownGroups().contains(1));
    // cleanup ticks boxes but does not show them, so the hidden one is brought back here for the
    // tests that follow.
    m_panel->filterRow()->alarmInputBox->show();
}

void tst_AlarmWidget::motionRowsHideAndReturn()
{
    // Channels 0, 1 and 2 are Dock, Yard and Hall. With the newest on top, the table reads Hall,
    // Yard, Dock; unticking motion leaves Yard alone, which moves up to row 0.
    addRow(0, 0);
    addRow(1, 1);
    addRow(0, 2);
    QCOMPARE(shownRows(), 3);
    m_panel->filterRow()->motionBox->setChecked(false);
    QCOMPARE(shownRows(), 1);
    QCOMPARE(cell(0, 2), LanguageTable::text(105));
    // The hidden rows must come back in their old places, with Yard again between the two motion
    // rows, and not be appended at the end.
    m_panel->filterRow()->motionBox->setChecked(true);
    QCOMPARE(shownRows(), 3);
    QCOMPARE(cell(0, 1), QStringLiteral("Depot NVR Hall"));
    QCOMPARE(cell(1, 1), QStringLiteral("Depot NVR Yard"));
    QCOMPARE(cell(2, 1), QStringLiteral("Depot NVR Dock"));
    // The table keeps its widths after a rebuild; a whole time fits its column.
    QCOMPARE(m_panel->alarmTable()->columnWidth(1), 260);
    QVERIFY(m_panel->alarmTable()->columnWidth(0)
            > m_panel->alarmTable()->fontMetrics().horizontalAdvance(cell(0, 0)));
}

void tst_AlarmWidget::pictureColumn()
{
    const QString path = m_world.dir.filePath(QStringLiteral("Pictures/alarm 1.jpg"));
    // QImage::save does not create folders, so the folder has to exist before the picture is
    // written.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    // The row is given the path with backslashes. The cell must still show just the file name, and
    // after the click capturePath must equal the path with forward slashes.
    QString written = path;
    written.replace(QLatin1Char('/'), QLatin1Char('\\'));
    alarm_modelitem *row = addRow(0, 0);
    row->RecUpdataTab(written);
    QCOMPARE(cell(0, 4), QStringLiteral("alarm 1.jpg"));
    // Blue, and legible on the skin's dark table (contrast of at least 4.5 to 1).
    const QColor link = alarm_tablemodel::instance()->itemModel()->item(0, 4)->foreground().color();
    QVERIFY(link.blue() > link.red() && link.blue() > link.green());
    QVERIFY2(contrastRatio(link, QColor(0x1b, 0x21, 0x24)) >= 4.5, qPrintable(link.name()));

    // The neighbouring column is clicked first to show that only the picture cell opens a viewer,
    // not a click anywhere in the row.
    clickCell(0, 3);
    QVERIFY(m_panel->findChildren<Dialog_Base *>().isEmpty());
    clickCell(0, 4);
    QCOMPARE(row->capturePath, path);
    const QList<Dialog_Base *> dialogs = m_panel->findChildren<Dialog_Base *>();
    QCOMPARE(dialogs.size(), 1);
    Dialog_Base *viewer = dialogs.first();
    QVERIFY(viewer->isVisible());
    QVERIFY(!viewer->isModal());
    QCOMPARE(viewer->windowTitle(), LanguageTable::text(168));
    auto *content = viewer->findChild<Widget_Menu_OpenPicture *>();
    QVERIFY(content != nullptr);
    // The whole 800 x 600 picture area fits in the dialog.
    auto *area = content->findChild<QLabel *>(QStringLiteral("showPictureLabel"));
    QVERIFY(area != nullptr);
    QCOMPARE(area->size(), QSize(800, 600));
    // The label sits deeper in the widget tree, so its origin is mapped into the dialog's
    // coordinates before the two rectangles are compared.
    QVERIFY(viewer->rect().contains(QRect(area->mapTo(viewer, QPoint(0, 0)), area->size())));
    QCOMPARE(content->currentFile(), QFileInfo(path).absoluteFilePath());
    // Not a dialog that holds back alarm pop-ups.
    QCOMPARE(Dialog_Base::openDialogCount, 0);
    viewer->closeDialog();
    // The viewer does not have to be gone when closeDialog returns, so the check repeats while the
    // event loop runs.
    QTRY_VERIFY(m_panel->findChildren<Dialog_Base *>().isEmpty());
}

void tst_AlarmWidget::missingPicture()
{
    alarm_modelitem *row = addRow(0, 0);
    // No file is ever written at this path. The click has to end in a notice that names the path,
    // with no viewer opened.
    const QString path = m_world.dir.filePath(QStringLiteral("gone.jpg"));
    row->RecUpdataTab(path);
    clickCell(0, 4);
    QVERIFY(m_panel->findChildren<Dialog_Base *>().isEmpty());
    Widget_Popup *notice = Model_MsgHelper::instance()->popupWindow();
    QVERIFY(notice != nullptr);
    QCOMPARE(notice->textLabel()->text(), LanguageTable::text(32).arg(path));
}

// A picture and a recording that come after their row, under a newer row,
// land in their own row's cells and widen those columns to the file names,
// within their bound; the newer row and the other columns stay as they were.
void tst_AlarmWidget::lateFileWidensItsColumn()
{
    alarm_tableview *table = m_panel->alarmTable();
    alarm_modelitem *older = addRow(0, 0);
    addRow(0, 1);
    // The newer row's text and the widths of the other columns are noted before the late files
    // arrive, so that any side effect on them shows up afterwards.
    const QString newerPicture = cell(0, 4);
    const QList<int> textWidths{table->columnWidth(1), table->columnWidth(2), table->columnWidth(3)};
    QCOMPARE(table->columnWidth(4), 130);
    const QString picture = QStringLiteral("side gate at night.jpg");
    older->RecUpdataTab(m_world.dir.filePath(picture));
    QCOMPARE(cell(1, 4), picture);
    QCOMPARE(cell(0, 4), newerPicture);
    // The name needs its own width plus 16 pixels, and the column takes that up to 260: a need of
    // 180 gives 180, a need of 300 gives 260.
    const int needed = table->fontMetrics().horizontalAdvance(picture) + 16;
    // A guard for the test itself: with a very narrow font the name would fit into 130 pixels and
    // the column would have no reason to widen.
    QVERIFY2(needed > 130, "the name must need more than the column's least width");
    QCOMPARE(table->columnWidth(4), qMin(needed, 260));
    // Long enough to pass the bound, so this column stops at exactly 260 while the cell still
    // holds the full name.
    const QString record = QStringLiteral("side gate alarm recording of the night shift.rf");
    older->setDownloadResult(m_world.dir.filePath(record), true);
    QCOMPARE(cell(1, 5), record);
    QCOMPARE(table->columnWidth(5), 260);
    QCOMPARE((QList<int>{table->columnWidth(1), table->columnWidth(2), table->columnWidth(3)}), textWidths);
}

void tst_AlarmWidget::videoColumn()
{
    QSignalSpy opened(m_panel, &alarm_widget::openRecordFile);
    alarm_modelitem *row = addRow(0, 0);
    // The row has no recording yet, so a click on its video cell must not emit the signal.
    clickCell(0, 5);
    QCOMPARE(opened.count(), 0);
    row->recorded = true;
    row->recordPath = m_world.dir.filePath(QStringLiteral("alarm.rf"));
    // The two fields are set directly on the row object, so the table has to be told to rebuild
    // its cells from them.
    alarm_tablemodel::instance()->refreshRows();
    QCOMPARE(cell(0, 5), QStringLiteral("alarm.rf"));
    clickCell(0, 4);
    QCOMPARE(opened.count(), 0);
    clickCell(0, 5);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().at(0).toString(), row->recordPath);
}

// A row reads whole: every cell's tool tip holds its text, and each text
// column is as wide as its texts need up to its bound ("Device
// disconnected" is not cut to "Device …"); a name beyond the bound ends in
// "…" and its tool tip still holds it. Devices by their names.
void tst_AlarmWidget::everyCellReadsWhole()
{
    alarm_tablemodel *list = alarm_tablemodel::instance();
    // Added first, so it ends up at the bottom as row 2. It concerns the recorder as a whole, and
    // its name cell therefore holds no channel name.
    list->addCurDevJsonAlarm(m_world.recorder,
                             jsonReport("{\"logInfo\": {\"MainType\": 6, \"SubType\": 0, \"Operation\": 19}}"));
    addRow(0, 1);
    const QString longName = QStringLiteral("Depot NVR at the north loading bay beside the cold store and the "
                                            "returns office, second floor");
    const QString shortName = m_world.recorder->Name;
    // The recorder carries the long name only while this one row is added. The row keeps that name
    // after the short one is put back, as the tool tip check below shows.
    m_world.recorder->Name = longName;
    addRow(1, 2);
    m_world.recorder->Name = shortName;
    QCOMPARE(shownRows(), 3);
    QCOMPARE(cell(2, 1), shortName);
    QCOMPARE(cell(2, 2), LanguageTable::text(60));
    QCOMPARE(cell(2, 3), alarmTypeName(19));

    alarm_tableview *table = m_panel->alarmTable();
    const QFontMetrics metrics = table->fontMetrics();
    const QStandardItemModel *model = list->itemModel();
    // Upper bounds by column index. The entry for column 0 is a filler, because the loop skips
    // that column and the file columns for the width check, though not for the tool tips.
    const int bounds[] = {0, 420, 260, 420};
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QStandardItem *item = model->item(row, column);
            QVERIFY(item != nullptr);
            const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
            QVERIFY2(item->toolTip() == item->text(), qPrintable(where + QStringLiteral(": ") + item->toolTip()));
            if (column == 0 || column > 3)
                continue;
            const int needed = metrics.horizontalAdvance(item->text());
            // A text that needs 300 pixels in column 1 must get at least 300, while one that needs
            // 500 must get at least 420. Cell margins may add to the width, so this is no
            // equality.
            QVERIFY2(table->columnWidth(column) >= qMin(needed, bounds[column]), qPrintable(where));
        }
    }
    // Exactly the bound, so the long name is cut on screen, and the elide mode puts the dots at
    // its right end.
    QCOMPARE(table->columnWidth(1), 420);
    QCOMPARE(table->textElideMode(), Qt::ElideRight);
    QCOMPARE(model->item(0, 1)->toolTip(), longName + QStringLiteral(" Hall"));

    // Cleared and filled again, the columns start from their least widths.
    list->clearAlarms();
    m_panel->resetColumnWidths();
    QCOMPARE(table->columnWidth(1), 260);
    QCOMPARE(table->columnWidth(3), 130);
}

QTEST_MAIN(tst_AlarmWidget)
#include "tst_alarm_widget.moc"
