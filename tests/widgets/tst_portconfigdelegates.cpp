// The combo box editors of a switch's port tables: which columns get one,
// where it sits in the cell, and what a commit writes back, including a cell
// whose value is not among its choices.
#include "switch/ktpoeorlongconfigdelegate.h"
#include "switch/ktpropertyconfigdelegate.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace PortConfigDelegatesTest {

// Holds the position of the chosen entry in the list stored under ChoicesRole: value 1 with "off",
// "on" displays "on". The delegates use these same role numbers, so both constants must keep
// matching them.
constexpr int ValueRole = Qt::UserRole + 1;
constexpr int ChoicesRole = Qt::UserRole + 2;

enum Kind { Attribute, PoeOrLong };

// Counts the writes of the value role, equal values included.
class CountingModel : public QStandardItemModel
{
public:
    CountingModel(int rows, int columns) : QStandardItemModel(rows, columns) {}
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == ValueRole)
            ++valueWrites;
        return QStandardItemModel::setData(index, value, role);
    }
    int valueWrites = 0;
};

// The on/off delegate derives from the attribute one, so both fit the same pointer type. A kind
// other than PoeOrLong yields the attribute delegate.
std::unique_ptr<ktPropertyConfigDelegate> makeDelegate(int kind)
{
    if (kind == PoeOrLong)
        return std::make_unique<ktPOEorLongConfigDelegate>();
    return std::make_unique<ktPropertyConfigDelegate>();
}

} // namespace PortConfigDelegatesTest

using namespace PortConfigDelegatesTest;

class tst_PortConfigDelegates : public QObject
{
    Q_OBJECT
private slots:
    void editorColumns_data();
    void editorColumns();
    void editorGeometry_data();
    void editorGeometry();
    void commit_data();
    void commit();
};

// The rows stand on both sides of each limit: the attribute table has editors at columns 1 and 4
// but none at 0 and 5, the on/off table at 1 but not at 0 or 2.
void tst_PortConfigDelegates::editorColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editor");
    QTest::newRow("attribute name") << int(Attribute) << 0 << false;
    QTest::newRow("attribute rate") << int(Attribute) << 1 << true;
    QTest::newRow("attribute switch") << int(Attribute) << 4 << true;
    QTest::newRow("attribute past the last") << int(Attribute) << 5 << false;
    QTest::newRow("on/off name") << int(PoeOrLong) << 0 << false;
    QTest::newRow("on/off switch") << int(PoeOrLong) << 1 << true;
    QTest::newRow("on/off past it") << int(PoeOrLong) << 2 << false;
}

void tst_PortConfigDelegates::editorColumns()
{
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(bool, editor);
    // Six columns keep index (0, 5) valid, so the refusal there comes from the column number and
    // not from an invalid index.
    QStandardItemModel model(1, 6);
    model.setData(model.index(0, column), QStringList{"off", "on", "auto"}, ChoicesRole);
    QWidget parent;
    auto delegate = makeDelegate(kind);
    // Declared after its parent widget, the editor is deleted first and leaves the parent's child
    // list, which avoids a second deletion.
    std::unique_ptr<QWidget> made(delegate->createEditor(&parent, QStyleOptionViewItem(), model.index(0, column)));
    QCOMPARE(made != nullptr, editor);
    if (!editor)
        return;
    auto *combo = qobject_cast<QComboBox *>(made.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("auto"));
    QCOMPARE(combo->minimumHeight(), 20);
    QCOMPARE(combo->maximumHeight(), 20);
}

void tst_PortConfigDelegates::editorGeometry_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QRect>("expected");
    // The 20-pixel editor keeps its height; its top sits as for the cell less 4.
    QTest::newRow("attribute fills the width") << int(Attribute) << QRect(10, 20, 300, 30) << QRect(10, 22, 300, 20);
    // The left edge is 10 + (300 - 200) / 2 = 60, and the top is 20 + 4 / 2 = 22.
    QTest::newRow("on/off 200 wide, centred") << int(PoeOrLong) << QRect(10, 20, 300, 30) << QRect(60, 22, 200, 20);
    // The height of 40 shows that the editor is not centred vertically: 20 pixels centred in 40
    // would start at 10, but the top stays at 2.
    QTest::newRow("on/off in a wide cell") << int(PoeOrLong) << QRect(0, 0, 600, 40) << QRect(200, 2, 200, 20);
}

void tst_PortConfigDelegates::editorGeometry()
{
    QFETCH(int, kind);
    QFETCH(QRect, cell);
    QFETCH(QRect, expected);
    QStandardItemModel model(1, 2);
    QWidget parent;
    auto delegate = makeDelegate(kind);
    std::unique_ptr<QWidget> editor(delegate->createEditor(&parent, QStyleOptionViewItem(), model.index(0, 1)));
    QVERIFY(editor);
    QStyleOptionViewItem option;
    option.rect = cell;
    delegate->updateEditorGeometry(editor.get(), option, model.index(0, 1));
    QCOMPARE(editor->geometry(), expected);
}

void tst_PortConfigDelegates::commit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("writes");
    // pick -1: the editor commits as it was set up, as when it loses focus.
    QTest::newRow("untouched writes its choice back") << int(Attribute) << QVariant(1) << -1 << "on" << QVariant(1) << 1;
    // The shown column is the text before the pick, hence "on" for value 1 although 0 is stored in
    // the end.
    QTest::newRow("a picked choice is written") << int(Attribute) << QVariant(1) << 0 << "on" << QVariant(0) << 1;
    QTest::newRow("on/off pick") << int(PoeOrLong) << QVariant(0) << 1 << "off" << QVariant(1) << 1;
    // Two choices have positions 0 and 1, so 2 is the first value without an entry. The combo
    // shows nothing, and the commit must leave the 2 in place.
    QTest::newRow("value beyond the choices writes nothing")
        << int(Attribute) << QVariant(2) << -1 << "" << QVariant(2) << 0;
    QTest::newRow("on/off value beyond the choices writes nothing")
        << int(PoeOrLong) << QVariant(5) << -1 << "" << QVariant(5) << 0;
    // A cell that never had a value must not gain one, such as 0, through a commit.
    QTest::newRow("no value writes nothing") << int(PoeOrLong) << QVariant() << -1 << "" << QVariant() << 0;
}

void tst_PortConfigDelegates::commit()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(int, pick);
    QFETCH(QString, shown);
    QFETCH(QVariant, stored);
    QFETCH(int, writes);
    CountingModel model(1, 2);
    const QModelIndex cell = model.index(0, 1);
    model.setData(cell, QStringList{"off", "on"}, ChoicesRole);
    if (value.isValid())
        model.setData(cell, value, ValueRole);
    // Filling the cell above went through the same counter; from here on it counts the delegate's
    // writes alone.
    model.valueWrites = 0;
    QWidget parent;
    auto delegate = makeDelegate(kind);
    std::unique_ptr<QWidget> editor(delegate->createEditor(&parent, QStyleOptionViewItem(), cell));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    delegate->setEditorData(combo, cell);
    QCOMPARE(combo->currentText(), shown);

    QSignalSpy commits(delegate.get(), &QAbstractItemDelegate::commitData);
    if (pick >= 0) {
        combo->setCurrentIndex(pick);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is raised by hand to make the delegate commit.
        emit combo->activated(pick);
        QCOMPARE(commits.count(), 1);
    }
    // No view is attached to answer commitData, so the test takes the view's part and asks for the
    // write itself.
    delegate->setModelData(combo, &model, cell);
    QCOMPARE(model.valueWrites, writes);
    QCOMPARE(model.data(cell, ValueRole), stored);
}

QTEST_MAIN(tst_PortConfigDelegates)
#include "tst_portconfigdelegates.moc"
