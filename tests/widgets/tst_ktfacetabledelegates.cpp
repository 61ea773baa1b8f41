// The delegates of the face tables: the face-group table's policy square,
// delete and edit buttons (a press is left to the view, a release inside
// the button acts once, outside nothing; a hand over a shown button) and its
// editors; the AI model table's switches with the one-model rule, automatic
// selection and the switch list that forgets switches the view destroys.
#include "ai/library/ktclearlineedit.h"
#include "ai/library/ktfaceconfigurationdelegate.h"
#include "ai/library/ktfacegroupsdelegate.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// A group row as the face-group model gives it, by role.
QList<QStandardItem *> faceGroupRow(int id, const QString &name, int policy, int canDel, int enabled)
{
    QList<QStandardItem *> row;
    for (int column = 0; column < 5; ++column) {
        auto *item = new QStandardItem;
        item->setData(policy, KTFaceGroupsDelegate::PolicyRole);
        item->setData(canDel, KTFaceGroupsDelegate::CanDelRole);
        item->setData(policy, KTFaceGroupsDelegate::EditPolicyRole);
        item->setData(enabled, KTFaceGroupsDelegate::EnabledRole);
        item->setData(id, KTFaceGroupsDelegate::GroupIdRole);
        if (column == 1)
            item->setData(name, Qt::EditRole);
        row << item;
    }
    return row;
}

struct FaceModelRowRecord
{
    QString face_recognition;
};

} // namespace

class tst_KTFaceTableDelegates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<KTAlarmConfigBtn *>(); }
    void policyStyle_data();
    void policyStyle();
    void groupButtonsClick_data();
    void groupButtonsClick();
    void policySquareToggles_data();
    void policySquareToggles();
    void groupEditorsWriteBack();
    void modelSwitchesFollowOneModel();
    void autoSelectDisablesSwitches();
    void destroyedSwitchesLeaveTheList();
};

void tst_KTFaceTableDelegates::policyStyle_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("style");
    QTest::newRow("allow") << 0 << QStringLiteral("background: green;");
    QTest::newRow("deny") << 1 << QStringLiteral("background: red;");
    QTest::newRow("stranger") << 2 << QStringLiteral("background: black;");
}

void tst_KTFaceTableDelegates::policyStyle()
{
    QFETCH(int, policy);
    QFETCH(QString, style);
    QCOMPARE(KTFaceGroupsDelegate::policyStyle(policy), style);
}

void tst_KTFaceTableDelegates::groupButtonsClick_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("canDel");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<int>("edits");
    QTest::newRow("delete button") << 2 << 0 << 1 << QPoint(0, 0) << 1 << 0;
    QTest::newRow("delete, group not deletable") << 2 << 0 << 0 << QPoint(0, 0) << 0 << 0;
    QTest::newRow("delete, release outside the button") << 2 << 0 << 1 << QPoint(30, 0) << 0 << 0;
    QTest::newRow("edit button") << 3 << 1 << 0 << QPoint(0, 0) << 0 << 1;
    QTest::newRow("edit, stranger policy") << 3 << 2 << 1 << QPoint(0, 0) << 0 << 0;
}

void tst_KTFaceTableDelegates::groupButtonsClick()
{
    QFETCH(int, column);
    QFETCH(int, policy);
    QFETCH(int, canDel);
    QFETCH(QPoint, offset);
    QFETCH(int, deletes);
    QFETCH(int, edits);
    QStandardItemModel model;
    model.appendRow(faceGroupRow(7, QStringLiteral("VIP"), policy, canDel, 1));
    QTableView view;
    view.setModel(&model);
    auto *delegate = new KTFaceGroupsDelegate(&view);
    view.setItemDelegate(delegate);
    for (int c = 0; c < 5; ++c)
        view.setColumnWidth(c, 100);
    view.resize(600, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy deleted(delegate, &KTFaceGroupsDelegate::DeleteGroupFace);
    QSignalSpy edited(delegate, &KTFaceGroupsDelegate::EditFGroupFace);

    const QModelIndex index = model.index(0, column);
    QStyleOptionViewItem option;
    option.rect = view.visualRect(index);
    option.widget = &view;
    const QPoint at = option.rect.center() + offset;
    // Over a shown button the pointer is a hand; leaving the view gives it back.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate->editorEvent(&move, &model, option, index);
    QCOMPARE(QGuiApplication::overrideCursor() != nullptr, deletes + edits == 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.viewport(), &leave);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    delegate->editorEvent(&move, &model, option, index);
    // A press is left to the view (false), the release inside acts, the hand
    // already gone before anything it opens.
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!delegate->editorEvent(&press, &model, option, index));
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    delegate->editorEvent(&release, &model, option, index);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(deleted.size(), deletes);
    QCOMPARE(edited.size(), edits);
    if (deletes == 1)
        QCOMPARE(deleted.first().at(0).toInt(), 7);
    if (edits == 1) {
        QCOMPARE(edited.first().at(0).toInt(), 7);
        // The name comes from the name column of the row.
        QCOMPARE(edited.first().at(1).toString(), QStringLiteral("VIP"));
    }
    // A right button never acts.
    QMouseEvent right(QEvent::MouseButtonRelease, option.rect.center(), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
    delegate->editorEvent(&right, &model, option, index);
    QCOMPARE(deleted.size() + edited.size(), deletes + edits);
    delegate->restoreCursor();
}

void tst_KTFaceTableDelegates::policySquareToggles_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("canDel");
    QTest::addColumn<int>("after");
    QTest::newRow("allow becomes deny") << 0 << 1 << 1;
    QTest::newRow("deny becomes allow") << 1 << 1 << 0;
    QTest::newRow("stranger becomes allow") << 2 << 1 << 0;
    QTest::newRow("not deletable: unchanged") << 1 << 0 << 1;
}

void tst_KTFaceTableDelegates::policySquareToggles()
{
    QFETCH(int, policy);
    QFETCH(int, canDel);
    QFETCH(int, after);
    QStandardItemModel model;
    model.appendRow(faceGroupRow(3, QStringLiteral("G"), policy, canDel, 1));
    KTFaceGroupsDelegate delegate;
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 30);
    QMouseEvent outside(QEvent::MouseButtonRelease, QPoint(5, 15), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&outside, &model, option, index));
    QCOMPARE(index.data(KTFaceGroupsDelegate::PolicyRole).toInt(), policy);
    QMouseEvent inside(QEvent::MouseButtonRelease, QPoint(50, 15), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(!delegate.editorEvent(&inside, &model, option, index));
    QCOMPARE(index.data(KTFaceGroupsDelegate::PolicyRole).toInt(), after);
}

void tst_KTFaceTableDelegates::groupEditorsWriteBack()
{
    QStandardItemModel model;
    model.appendRow(faceGroupRow(3, QStringLiteral("Old"), 0, 1, 0));
    model.appendRow(faceGroupRow(4, QStringLiteral("Other"), 0, 1, 1));
    KTFaceGroupsDelegate delegate;
    QWidget host;
    QStyleOptionViewItem option;
    QSignalSpy switched(&delegate, &KTFaceGroupsDelegate::setModelDatesig);

    std::unique_ptr<QWidget> nameEditor(delegate.createEditor(&host, option, model.index(0, 1)));
    auto *edit = qobject_cast<ktClearLineEdit *>(nameEditor.get());
    QVERIFY(edit != nullptr);
    delegate.setEditorData(edit, model.index(0, 1));
    QCOMPARE(edit->text(), QStringLiteral("Old"));
    edit->setText(QStringLiteral("New"));
    delegate.setModelData(edit, &model, model.index(0, 1));
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("New"));

    std::unique_ptr<QWidget> switchEditor(delegate.createEditor(&host, option, model.index(1, 4)));
    auto *btn = qobject_cast<KTAlarmConfigBtn *>(switchEditor.get());
    QVERIFY(btn != nullptr);
    QCOMPARE(btn->row, 1);
    delegate.setEditorData(btn, model.index(1, 4));
    QVERIFY(btn->getStatus());
    btn->setStatus(false);
    // Every change is reported with the switch itself.
    QCOMPARE(switched.size(), 2);
    QCOMPARE(switched.last().at(0).value<KTAlarmConfigBtn *>(), btn);
    delegate.setModelData(btn, &model, model.index(1, 4));
    QCOMPARE(model.index(1, 4).data(KTFaceGroupsDelegate::EnabledRole).toInt(), 0);
}

void tst_KTFaceTableDelegates::modelSwitchesFollowOneModel()
{
    ktFaceConfigurationDelegate delegate;
    QStandardItemModel model(3, 4);
    QWidget host;
    QStyleOptionViewItem option;
    QList<KTAlarmConfigBtn *> switches;
    std::vector<std::unique_ptr<QWidget>> owned;
    QVERIFY(delegate.createEditor(&host, option, model.index(0, 1)) == nullptr);
    for (int row = 0; row < 3; ++row) {
        owned.emplace_back(delegate.createEditor(&host, option, model.index(row, 3)));
        auto *btn = qobject_cast<KTAlarmConfigBtn *>(owned.back().get());
        QVERIFY(btn != nullptr);
        QCOMPARE(btn->row, row);
        delegate.setEditorData(btn, model.index(row, 3));
        switches << btn;
    }
    FaceModelRowRecord a{QStringLiteral("A")}, a2{QStringLiteral("A")}, b{QStringLiteral("B")};
    delegate.updateItemTexts(QList<FaceModelRowRecord *>{&a, &a2, &b});
    QCOMPARE(switches.at(2)->keyText, QStringLiteral("B"));
    QSignalSpy written(&delegate, &ktFaceConfigurationDelegate::setModelDatesig);
    const auto states = [&switches]() {
        QList<bool> out;
        for (KTAlarmConfigBtn *btn : switches)
            out << btn->getStatus();
        return out;
    };
    switches.at(0)->setStatus(true);
    QCOMPARE(states(), (QList<bool>{true, true, false}));
    // Every switch of the list is reported so every row follows its switch.
    QVERIFY(written.size() >= 4);
    switches.at(2)->setStatus(true);
    QCOMPARE(states(), (QList<bool>{false, false, true}));
    switches.at(2)->setStatus(false);
    QCOMPARE(states(), (QList<bool>{false, false, false}));
    delegate.setModelData(switches.at(1), &model, model.index(1, 3));
    QCOMPARE(model.index(1, 3).data(ktFaceConfigurationDelegate::EnableRole).toBool(), false);
}

void tst_KTFaceTableDelegates::autoSelectDisablesSwitches()
{
    ktFaceConfigurationDelegate delegate;
    QStandardItemModel model(2, 4);
    QWidget host;
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> first(delegate.createEditor(&host, option, model.index(0, 3)));
    std::unique_ptr<QWidget> second(delegate.createEditor(&host, option, model.index(1, 3)));
    delegate.setAutoSelectmodel(true);
    QVERIFY(!first->isEnabled());
    QVERIFY(!second->isEnabled());
    delegate.setAutoSelectmodel(false);
    QVERIFY(first->isEnabled());
    QVERIFY(second->isEnabled());
}

void tst_KTFaceTableDelegates::destroyedSwitchesLeaveTheList()
{
    QStandardItemModel model(2, 4);
    QTableView view;
    view.setModel(&model);
    auto *delegate = new ktFaceConfigurationDelegate(&view);
    view.setItemDelegate(delegate);
    view.openPersistentEditor(model.index(0, 3));
    view.openPersistentEditor(model.index(1, 3));
    QCOMPARE(delegate->switches().size(), 2);
    QPointer<KTAlarmConfigBtn> gone = delegate->switches().first();
    view.closePersistentEditor(model.index(0, 3));
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(delegate->switches().size(), 1);
    // A reload of the model takes the rest; the next use finds none.
    model.clear();
    QTRY_COMPARE(delegate->switches().size(), 0);
    delegate->setAutoSelectmodel(true);
    delegate->setKeyTexts(QStringList{"A", "B"});
}

QTEST_MAIN(tst_KTFaceTableDelegates)
#include "tst_ktfacetabledelegates.moc"
