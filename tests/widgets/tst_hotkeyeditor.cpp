/*
 * Tests the hotkey name list, the line edit that turns a key press into one of those names, and
 * the item delegate that places this edit in column 1 of a table. One number links the three: a
 * key's position in hotkeyNames(), which the edit sends together with its row in ModifyHot and the
 * delegate passes on in ModifyHotReq. Key presses go straight to the widget and the signals arrive
 * during the call, so the spies are read at once without waiting.
 */
#include "settings/hotkeyitemdelegate.h"
#include "settings/hotkeylineedit.h"
#include "settings/hotkeynames.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

class tst_HotkeyEditor : public QObject
{
    Q_OBJECT

private slots:
    void keyNames_data();
    void keyNames();
    void acceptedKeys_data();
    void acceptedKeys();
    void ignoredKeys_data();
    void ignoredKeys();
    void sameKeyAgainReportsAgain();
    void delegateEditsOnlyTheKeyColumn();
    void delegateForwardsEditorChoice();
};

void tst_HotkeyEditor::keyNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("first function key") << 0 << "F1";
    QTest::newRow("last function key") << 11 << "F12";
    QTest::newRow("first letter") << 12 << "CTRL+A";
    // The letters follow the twelve function keys, so a letter's index is 12 plus its place from
    // A: R is 17 places on, giving 29, and Z is 25 places on, giving 37.
    QTest::newRow("ctrl r is 29") << 29 << "CTRL+R";
    QTest::newRow("last letter") << 37 << "CTRL+Z";
    // The list covers 0 to 37, so 38 and -1 are the nearest values outside it on either side.
    QTest::newRow("beyond the list has no name") << 38 << "";
    QTest::newRow("negative has no name") << -1 << "";
}

void tst_HotkeyEditor::keyNames()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    // 12 function keys and 26 letters make 38; a changed count would shift the indexes that the
    // rest of these tests rely on.
    QCOMPARE(hotkeyNames().size(), 38);
    QCOMPARE(hotkeyName(index), name);
}

void tst_HotkeyEditor::acceptedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("index");
    QTest::newRow("ctrl c") << int(Qt::Key_C) << int(Qt::ControlModifier) << "CTRL+C" << 14;
    QTest::newRow("ctrl z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "CTRL+Z" << 37;
    QTest::newRow("f5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "F5" << 4;
    // Function keys are taken whatever modifiers are held in these rows, and the modifiers are
    // dropped: Shift+F5 gives the same index 4 as plain F5.
    QTest::newRow("shift f5 binds f5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "F5" << 4;
    QTest::newRow("ctrl alt f12 binds f12")
        << int(Qt::Key_F12) << int(Qt::ControlModifier | Qt::AltModifier) << "F12" << 11;
    QTest::newRow("f1") << int(Qt::Key_F1) << int(Qt::NoModifier) << "F1" << 0;
}

void tst_HotkeyEditor::acceptedKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    QFETCH(int, index);
    HotkeyLineEdit editor(3);
    // F2 is not the expected result of any row, so the text can match only if the press replaced
    // it.
    editor.setText(QStringLiteral("F2"));
    QSignalSpy modified(&editor, &HotkeyLineEdit::ModifyHot);
    QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor.text(), shown);
    QCOMPARE(modified.count(), 1);
    // The signal carries the row given to the constructor first, then the index of the key in the
    // list.
    QCOMPARE(modified.at(0).at(0).toInt(), 3);
    QCOMPARE(modified.at(0).at(1).toInt(), index);
}

void tst_HotkeyEditor::ignoredKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("plain letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    // A letter needs Ctrl alone; unlike the function keys, it is refused when Shift is held as
    // well.
    QTest::newRow("ctrl shift a") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("alt a") << int(Qt::Key_A) << int(Qt::AltModifier);
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("digit") << int(Qt::Key_5) << int(Qt::NoModifier);
    QTest::newRow("ctrl digit") << int(Qt::Key_5) << int(Qt::ControlModifier);
    QTest::newRow("f13") << int(Qt::Key_F13) << int(Qt::NoModifier);
    QTest::newRow("left arrow") << int(Qt::Key_Left) << int(Qt::NoModifier);
}

void tst_HotkeyEditor::ignoredKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    HotkeyLineEdit editor(0);
    editor.setText(QStringLiteral("F2"));
    // With the cursor after the last character, an ordinary Backspace would leave "F" and an
    // ordinary Left arrow would move the cursor to 1, so the checks on text and position below
    // notice either.
    editor.setCursorPosition(2);
    QSignalSpy modified(&editor, &HotkeyLineEdit::ModifyHot);
    QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor.text(), QStringLiteral("F2"));
    QCOMPARE(editor.cursorPosition(), 2);
    QCOMPARE(modified.count(), 0);
}

void tst_HotkeyEditor::sameKeyAgainReportsAgain()
{
    HotkeyLineEdit editor(1);
    QSignalSpy modified(&editor, &HotkeyLineEdit::ModifyHot);
    QTest::keyClick(&editor, Qt::Key_F7);
    // The second press leaves the text as it is and must still report, so the signal cannot depend
    // on the text having changed.
    QTest::keyClick(&editor, Qt::Key_F7);
    QCOMPARE(modified.count(), 2);
    QCOMPARE(editor.text(), QStringLiteral("F7"));
}

void tst_HotkeyEditor::delegateEditsOnlyTheKeyColumn()
{
    QStandardItemModel model(2, 2);
    model.setData(model.index(1, 1), QStringLiteral("F9"), Qt::EditRole);
    HotkeyItemDelegate delegate;
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(10, 20, 100, 30);

    // Column 0 gets a null editor, which leaves the cell read-only.
    QVERIFY(!delegate.createEditor(&parent, option, model.index(1, 0)));

    // The parent widget owns the editor. It is declared after the model and the delegate, so it is
    // destroyed first and takes the editor with it while both still exist.
    QWidget *editor = delegate.createEditor(&parent, option, model.index(1, 1));
    auto *line = qobject_cast<HotkeyLineEdit *>(editor);
    QVERIFY(line);
    QCOMPARE(line->parentWidget(), &parent);
    QCOMPARE(line->row(), 1);
    delegate.setEditorData(line, model.index(1, 1));
    QCOMPARE(line->text(), QStringLiteral("F9"));
    delegate.updateEditorGeometry(line, option, model.index(1, 1));
    QCOMPARE(line->geometry(), option.rect);

    line->setText(QStringLiteral("CTRL+B"));
    delegate.setModelData(line, &model, model.index(1, 1));
    QCOMPARE(model.data(model.index(1, 1), Qt::EditRole).toString(), QStringLiteral("CTRL+B"));
}

void tst_HotkeyEditor::delegateForwardsEditorChoice()
{
    QStandardItemModel model(4, 2);
    HotkeyItemDelegate delegate;
    QWidget parent;
    QSignalSpy requests(&delegate, &HotkeyItemDelegate::ModifyHotReq);
    // createEditor() alone has to connect the editor to the delegate: nothing else is called
    // before the key press. Index row 2 becomes the first signal argument, and Ctrl+R the second,
    // 29.
    QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(2, 1));
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).toInt(), 2);
    QCOMPARE(requests.at(0).at(1).toInt(), 29);
}

QTEST_MAIN(tst_HotkeyEditor)
#include "tst_hotkeyeditor.moc"
