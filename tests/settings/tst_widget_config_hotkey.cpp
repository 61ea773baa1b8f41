/*
 * Exercises the hotkey page and its two-column model, where a key is stored as an index into a key
 * list and displayed as a name. Tests build a page on cleared settings, change rows through the
 * model or the cell editor, and then save, which either writes the rows to the INI file or refuses
 * because of a duplicate. The global deviceLoginMode decides between eleven rows and four, so it
 * is reset around each test. Comparing the INI bytes before and after proves that nothing was
 * written.
 */
#include "settings/hotkeyitemmodel.h"
#include "settings/widget_config_hotkey.h"
#include "settingstestenv.h"
#include "settings/hotkeyitemdelegate.h"
#include "settings/hotkeylineedit.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>

class tst_WidgetConfigHotkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void defaultBindings();
    void modelRoles();
    void viewSetUp();
    void storedIndexOutsideTheList_data();
    void storedIndexOutsideTheList();
    void conflictWritesNothing_data();
    void conflictWritesNothing();
    void saveWritesEveryRow();
    void editorChangesTheRow();
    void defaultsReloadWithoutWriting();
    void deviceLoginHasFourRows();

private:
    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
};

void tst_WidgetConfigHotkey::initTestCase()
{
    SettingsTestEnv::setNames();
    QVERIFY(m_dir.isValid());
    m_locator = new Model_ServiceLocator;
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
}

void tst_WidgetConfigHotkey::init()
{
    SettingsTestEnv::clearSettings();
    deviceLoginMode = 0;
}

void tst_WidgetConfigHotkey::cleanup()
{
    // Runs after a failed test as well, so the four-row mode cannot leak into the next one.
    deviceLoginMode = 0;
}

void tst_WidgetConfigHotkey::defaultBindings()
{
    widget_config_hotkey page;
    HotkeyItemModel *model = page.model();
    QCOMPARE(model->rowCount(), 11);
    QCOMPARE(model->columnCount(), 2);
    QStringList keys;
    for (int row = 0; row < model->rowCount(); ++row)
        keys << model->index(row, 1).data().toString();
    QCOMPARE(keys, (QStringList{"F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "CTRL+R"}));
    // Indexes count from F1 at 0, so F2 to F11 are 1 to 10. The CTRL letters begin with CTRL+A at
    // 12, and R, 17 letters further on, is 29.
    QCOMPARE(model->keyIndexes(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 29}));
    QCOMPARE(model->index(0, 0).data().toString(), LanguageTable::text(1534));
    QCOMPARE(model->index(10, 0).data().toString(), LanguageTable::text(1152));
}

void tst_WidgetConfigHotkey::modelRoles()
{
    widget_config_hotkey page;
    HotkeyItemModel *model = page.model();
    const QModelIndex key = model->index(3, 1);
    QCOMPARE(key.data(Qt::EditRole).toString(), QStringLiteral("F5"));
    // The action column has no edit value and, as checked below, no editable flag; the key column
    // has both.
    QVERIFY(!model->index(3, 0).data(Qt::EditRole).isValid());
    QCOMPARE(key.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!model->data(QModelIndex()).isValid());
    QVERIFY(model->flags(key) & Qt::ItemIsEditable);
    QVERIFY(!(model->flags(model->index(3, 0)) & Qt::ItemIsEditable));
    QCOMPARE(model->flags(QModelIndex()), Qt::NoItemFlags);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), LanguageTable::text(1545));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), LanguageTable::text(1546));
    // Section 2 is the first one past the two columns.
    QVERIFY(!model->headerData(2, Qt::Horizontal).isValid());

    // setData stores nothing: it only tells the view to redraw the cell.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Success is reported although the text passed in is dropped, so a caller cannot take true to
    // mean that the key changed. Rows are changed through ModifyHotRes() instead.
    QVERIFY(model->setData(key, QStringLiteral("F12")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(key.data().toString(), QStringLiteral("F5"));
    QVERIFY(!model->setData(QModelIndex(), QStringLiteral("F12")));
}

void tst_WidgetConfigHotkey::viewSetUp()
{
    widget_config_hotkey page;
    QCOMPARE(page.objectName(), QStringLiteral("widget_config_hotkey"));
    QTableView *view = page.tableView();
    QCOMPARE(view->objectName(), QStringLiteral("tableView"));
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    // The page is not shown in this test, so a check on isVisible() would pass even if the header
    // had not been hidden.
    QVERIFY(view->verticalHeader()->isHidden());
    QVERIFY(view->alternatingRowColors());
    QVERIFY(!view->showGrid());
    QCOMPARE(view->columnWidth(0), 400);
    QCOMPARE(view->columnWidth(1), 100);
    QCOMPARE(view->horizontalHeader()->height(), 30);
    QVERIFY(qobject_cast<HotkeyItemDelegate *>(view->itemDelegate()));
}

void tst_WidgetConfigHotkey::storedIndexOutsideTheList_data()
{
    QTest::addColumn<int>("stored");
    // CTRL+Z, at 37, is the last CTRL letter, which makes 38 the first value outside the list.
    QTest::newRow("beyond the list") << 38;
    QTest::newRow("far beyond") << 1000;
    QTest::newRow("negative") << -5;
}

void tst_WidgetConfigHotkey::storedIndexOutsideTheList()
{
    QFETCH(int, stored);
    // The INI file is the operator's to edit: two rows on one unknown index.
    getUserSettings()->setValue(QStringLiteral("hotkey/OpenPreview"), stored);
    getUserSettings()->setValue(QStringLiteral("hotkey/OpenPlayBack"), stored);
    widget_config_hotkey page;
    // Row 1 is OpenPreview. An unknown index yields an empty string in both roles, not a default
    // key.
    QCOMPARE(page.model()->index(1, 1).data().toString(), QString());
    QCOMPARE(page.model()->index(1, 1).data(Qt::EditRole).toString(), QString());
    // Two rows share one index here, yet the Save goes through: indexes outside the list do not
    // count as a conflict. They are also written back unchanged, so -5 stays -5.
    QVERIFY(page.saveHotkeys());
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    QCOMPARE(file.value(QStringLiteral("hotkey/OpenPreview")).toInt(), stored);
    QCOMPARE(file.value(QStringLiteral("hotkey/OpenPlayBack")).toInt(), stored);
}

void tst_WidgetConfigHotkey::conflictWritesNothing_data()
{
    QTest::addColumn<QList<int>>("changes"); // row, index pairs
    QTest::addColumn<QString>("notice");
    // Index 1 is F2, which row 0 holds by default, so a single change is enough for a clash.
    QTest::newRow("row 1 on F2 beside row 0") << QList<int>{1, 1} << "F2 ";
    // Rows 0 and 2 move to index 4, F5, where row 3 already is by default; rows 5 and 6 move to
    // 12, CTRL+A. The notice names each key once, however many rows share it, with a space after
    // each name.
    QTest::newRow("three on F5 and two on CTRL+A")
        << QList<int>{0, 4, 2, 4, 5, 12, 6, 12} << "F5 CTRL+A ";
}

void tst_WidgetConfigHotkey::conflictWritesNothing()
{
    QFETCH(QList<int>, changes);
    QFETCH(QString, notice);
    // Gives the INI file some unrelated content, so that the byte comparison at the end would also
    // notice if it were lost.
    getUserSettings()->setValue(QStringLiteral("gen/autolive"), true);
    const QByteArray before = SettingsTestEnv::iniBytes();
    widget_config_hotkey page;
    // Takes the list two values at a time; the bound would skip an odd value at the end instead of
    // reading past it.
    for (int i = 0; i + 1 < changes.size(); i += 2)
        page.model()->ModifyHotRes(changes.at(i), changes.at(i + 1));
    SettingsTestEnv::markNotice();
    QVERIFY(!page.saveHotkeys());
    QCOMPARE(SettingsTestEnv::noticeText(), notice + LanguageTable::text(1533));
    QCOMPARE(SettingsTestEnv::iniBytes(), before);
}

void tst_WidgetConfigHotkey::saveWritesEveryRow()
{
    widget_config_hotkey page;
    page.model()->ModifyHotRes(0, 0);   // F1
    page.model()->ModifyHotRes(10, 37); // CTRL+Z
    QVERIFY(page.saveHotkeys());
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    file.beginGroup(QStringLiteral("hotkey"));
    // Two rows were changed but eleven keys are expected: a Save also writes rows that still have
    // their default, such as OpenPreview with 2.
    QCOMPARE(file.childKeys().size(), 11);
    // An absent key would read as 0 too, so this check leans on the key count above.
    QCOMPARE(file.value(QStringLiteral("RecordType")).toInt(), 0);
    QCOMPARE(file.value(QStringLiteral("OpenPreview")).toInt(), 2);
    QCOMPARE(file.value(QStringLiteral("LocalRecord")).toInt(), 37);
    // What the main window reads at its next key press.
    QCOMPARE(getSettingInt(LocalConfig::instance()->hotkeyLocalRecord), 37);
}

void tst_WidgetConfigHotkey::editorChangesTheRow()
{
    widget_config_hotkey page;
    page.show();
    QTableView *view = page.tableView();
    const QModelIndex cell = page.model()->index(2, 1);
    view->edit(cell);
    // The view creates the editor as a descendant of its viewport, and findChild() searches the
    // whole tree below the view.
    auto *editor = view->findChild<HotkeyLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("F4"));
    // Shift is ignored: the press counts as plain F12, which is index 11.
    QTest::keyClick(editor, Qt::Key_F12, Qt::ShiftModifier);
    // Each accepted press already changed the row.
    QCOMPARE(page.model()->keyIndexes().at(2), 11);
    // A letter without CTRL is refused, and both the row and the editor text stay at the last
    // accepted key.
    QTest::keyClick(editor, Qt::Key_A);
    QCOMPARE(page.model()->keyIndexes().at(2), 11);
    QCOMPARE(editor->text(), QStringLiteral("F12"));
    // Return ends the edit through the delegate, which only refreshes the cell.
    QSignalSpy changed(page.model(), &QAbstractItemModel::dataChanged);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegate commits on Return through a queued call, so the signal arrives only once the
    // event loop runs; a plain QCOMPARE would be too early.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(cell.data().toString(), QStringLiteral("F12"));
}

void tst_WidgetConfigHotkey::defaultsReloadWithoutWriting()
{
    getUserSettings()->setValue(QStringLiteral("hotkey/RecordType"), 0);
    widget_config_hotkey page;
    // The stored 0, F1, wins over the default of 1, which gives setDefaults() something to change.
    QCOMPARE(page.model()->keyIndexes().at(0), 0);
    const QByteArray before = SettingsTestEnv::iniBytes();
    page.setDefaults();
    QCOMPARE(page.model()->keyIndexes().at(0), 1);
    // The defaults reach the model alone; the INI file still holds 0 until the hotkeys are saved.
    QCOMPARE(SettingsTestEnv::iniBytes(), before);
}

void tst_WidgetConfigHotkey::deviceLoginHasFourRows()
{
    deviceLoginMode = 1;
    widget_config_hotkey page;
    QCOMPARE(page.model()->rowCount(), 4);
    QStringList actions;
    for (int row = 0; row < 4; ++row)
        actions << page.model()->index(row, 0).data().toString();
    QCOMPARE(actions, (QStringList{LanguageTable::text(1534), LanguageTable::text(4),
                                   LanguageTable::text(1541), LanguageTable::text(1543)}));
    // These are F2, F6, F9 and F11. The indexes have gaps, so a default cannot be worked out as
    // row + 1, as it could for the first ten rows of the full list.
    QCOMPARE(page.model()->keyIndexes(), (QList<int>{1, 5, 8, 10}));
    // The row number counts within the short list, where row 3 is AlarmSound. Index 3, F4, is free
    // among the other three rows, so the Save is accepted.
    page.model()->ModifyHotRes(3, 3);
    QVERIFY(page.saveHotkeys());
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QSettings &file = *saved;
    file.beginGroup(QStringLiteral("hotkey"));
    // Just the rows on the page are written. Settings were cleared beforehand, so a key such as
    // OpenPreview could come only from this Save.
    QCOMPARE(file.childKeys().size(), 4);
    QCOMPARE(file.value(QStringLiteral("AlarmSound")).toInt(), 3);
    QVERIFY(!file.contains(QStringLiteral("OpenPreview")));
}

QTEST_MAIN(tst_WidgetConfigHotkey)
#include "tst_widget_config_hotkey.moc"
