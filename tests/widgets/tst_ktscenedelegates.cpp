// The delegates of the occupancy set-up's channel and group tables: the
// channel switch toggles only while usable, the rule and alarm buttons report
// their row only while usable, the add-camera picture reports on the press,
// and the editors keep capacities, times and object types in their forms.
#include "ai/occupancy/ktscenechanneldelegate.h"
#include "ai/occupancy/ktscenegroupdelegate.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

namespace SceneDelegateTest {

constexpr int UsableRole = Qt::UserRole + 1;
constexpr int ValueRole = Qt::UserRole + 2;

// One row of columns cells, each with the given roles.
void addRow(QStandardItemModel &model, int columns, const QVariant &usable, const QVariant &value)
{
    QList<QStandardItem *> row;
    for (int column = 0; column < columns; ++column) {
        auto *item = new QStandardItem;
        item->setData(usable, UsableRole);
        item->setData(value, ValueRole);
        row << item;
    }
    model.appendRow(row);
}

QStyleOptionViewItem cellOption()
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 30);
    return option;
}

bool send(QAbstractItemDelegate &delegate, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
          QAbstractItemModel *model, const QModelIndex &index)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, button, held, Qt::NoModifier);
    return delegate.editorEvent(&event, model, cellOption(), index);
}

} // namespace SceneDelegateTest


class tst_KtSceneDelegates : public QObject
{
    Q_OBJECT

private slots:
    void channelSwitchPress_data();
    void channelSwitchPress();
    void channelButtons_data();
    void channelButtons();
    void capacityEditor_data();
    void capacityEditor();
    void groupCameraPress_data();
    void groupCameraPress();
    void groupAlarmButton();
    void groupTimeEditor_data();
    void groupTimeEditor();
    void typedTimeReachesTheModel_data();
    void typedTimeReachesTheModel();
    void groupTypeAndSwitchEditors();
    void paintsEveryColumn();
};

void tst_KtSceneDelegates::channelSwitchPress_data()
{
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("after");
    const QPoint centre(50, 15);
    QTest::newRow("free channel, off to on") << true << false << centre << int(Qt::LeftButton) << true;
    QTest::newRow("free channel, on to off") << true << true << centre << int(Qt::LeftButton) << false;
    QTest::newRow("any button toggles") << true << false << centre << int(Qt::RightButton) << true;
    QTest::newRow("grouped channel keeps its switch") << false << true << centre << int(Qt::LeftButton) << true;
    QTest::newRow("beside the box") << true << false << QPoint(20, 15) << int(Qt::LeftButton) << false;
}

void tst_KtSceneDelegates::channelSwitchPress()
{
    QFETCH(bool, usable);
    QFETCH(bool, before);
    QFETCH(QPoint, at);
    QFETCH(int, button);
    QFETCH(bool, after);
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 5, usable, before);
    ktSceneChannelDelegate delegate;
    const QModelIndex index = model.index(0, 1);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonPress, at, Qt::MouseButton(button), &model, index);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toBool(), after);
    // Only the press toggles: the release of the same click leaves it.
    SceneDelegateTest::send(delegate, QEvent::MouseButtonRelease, at, Qt::MouseButton(button), &model, index);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toBool(), after);
    // A second click close after the first comes as a double click: it
    // flips the switch back like any click (where the press flipped it).
    SceneDelegateTest::send(delegate, QEvent::MouseButtonDblClick, at, Qt::MouseButton(button), &model, index);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toBool(), before);
}

void tst_KtSceneDelegates::channelButtons_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("setups");
    QTest::addColumn<int>("alarms");
    const QPoint centre(50, 15);
    QTest::newRow("rule button") << 3 << true << centre << 1 << 0;
    QTest::newRow("alarm button") << 4 << true << centre << 0 << 1;
    QTest::newRow("rule button, not usable") << 3 << false << centre << 0 << 0;
    QTest::newRow("alarm button, not usable") << 4 << false << centre << 0 << 0;
    QTest::newRow("alarm, released beside the button") << 4 << true << QPoint(80, 15) << 0 << 0;
}

void tst_KtSceneDelegates::channelButtons()
{
    QFETCH(int, column);
    QFETCH(bool, usable);
    QFETCH(QPoint, at);
    QFETCH(int, setups);
    QFETCH(int, alarms);
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 5, false, QVariant());
    SceneDelegateTest::addRow(model, 5, usable, QVariant());
    ktSceneChannelDelegate delegate;
    QSignalSpy setup(&delegate, &ktSceneChannelDelegate::channelCCSetupSig);
    QSignalSpy alarm(&delegate, &ktSceneChannelDelegate::channelCCAlarmSig);
    const QModelIndex index = model.index(1, column);

    SceneDelegateTest::send(delegate, QEvent::MouseMove, at, Qt::NoButton, &model, index);
    QCOMPARE(QGuiApplication::overrideCursor() != nullptr, setups + alarms == 1);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonPress, at, Qt::LeftButton, &model, index);
    QCOMPARE(setup.size() + alarm.size(), 0);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonRelease, at, Qt::LeftButton, &model, index);
    QCOMPARE(setup.size(), setups);
    QCOMPARE(alarm.size(), alarms);
    for (const QSignalSpy *spy : {&setup, &alarm}) {
        if (!spy->isEmpty())
            QCOMPARE(spy->first().at(0).toInt(), 1);
    }
    // Whatever the click opens, the hand is gone by then.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonRelease, at, Qt::RightButton, &model, index);
    QCOMPARE(setup.size() + alarm.size(), setups + alarms);
}

void tst_KtSceneDelegates::capacityEditor_data()
{
    QTest::addColumn<bool>("groupTable");
    QTest::newRow("channel table") << false;
    QTest::newRow("group table") << true;
}

void tst_KtSceneDelegates::capacityEditor()
{
    QFETCH(bool, groupTable);
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, true, 300);
    ktSceneChannelDelegate channels;
    ktSceneGroupDelegate groups;
    QStyledItemDelegate &delegate = groupTable ? static_cast<QStyledItemDelegate &>(groups) : channels;
    const QModelIndex index = model.index(0, groupTable ? 3 : 2);
    QWidget host;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&host, SceneDelegateTest::cellOption(), index));
    auto *spin = qobject_cast<QSpinBox *>(editor.get());
    QVERIFY(spin != nullptr);
    // The box takes more than a scene does, so that an entry outside 1 to
    // 65535 reaches the model as typed and the page refuses it at Apply
    // instead of the box putting another value in its place.
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 999999);
    QCOMPARE(ktSceneChannelDelegate::CapacityLowest, 1);
    QCOMPARE(ktSceneChannelDelegate::CapacityHighest, 65535);
    QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(spin->toolTip(), QStringLiteral("Range: 1~65535"));
    delegate.setEditorData(spin, index);
    QCOMPARE(spin->value(), 300);
    spin->setValue(70000);
    delegate.setModelData(spin, &model, index);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toInt(), 70000);
    spin->setValue(0);
    delegate.setModelData(spin, &model, index);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toInt(), 0);

    delegate.updateEditorGeometry(spin, SceneDelegateTest::cellOption(), index);
    QCOMPARE(spin->height(), 26);
    QCOMPARE(spin->geometry().center().x(), SceneDelegateTest::cellOption().rect.center().x());
    // The name and button columns have no editor.
    QVERIFY(delegate.createEditor(&host, SceneDelegateTest::cellOption(), model.index(0, 0)) == nullptr);
    QVERIFY(delegate.createEditor(&host, SceneDelegateTest::cellOption(), model.index(0, groupTable ? 7 : 4)) == nullptr);
}

void tst_KtSceneDelegates::groupCameraPress_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("emitted");
    QTest::newRow("on the picture") << QPoint(50, 15) << int(Qt::LeftButton) << 1;
    QTest::newRow("beside the picture") << QPoint(5, 15) << int(Qt::LeftButton) << 0;
    QTest::newRow("right button") << QPoint(50, 15) << int(Qt::RightButton) << 0;
}

void tst_KtSceneDelegates::groupCameraPress()
{
    QFETCH(QPoint, at);
    QFETCH(int, button);
    QFETCH(int, emitted);
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, QVariant(), QVariant());
    SceneDelegateTest::addRow(model, 8, QVariant(), QVariant());
    ktSceneGroupDelegate delegate;
    QVERIFY(delegate.cameraRect(SceneDelegateTest::cellOption().rect).width() > 0);
    QSignalSpy added(&delegate, &ktSceneGroupDelegate::groupAddCamera);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonPress, at, Qt::MouseButton(button), &model, model.index(1, 1));
    // On the press already, not on the release.
    QCOMPARE(added.size(), emitted);
    if (emitted == 1)
        QCOMPARE(added.first().at(0).toInt(), 1);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonRelease, at, Qt::MouseButton(button), &model, model.index(1, 1));
    QCOMPARE(added.size(), emitted);
    delegate.restoreCursor();
}

void tst_KtSceneDelegates::groupAlarmButton()
{
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, QVariant(), QVariant());
    SceneDelegateTest::addRow(model, 8, QVariant(), QVariant());
    SceneDelegateTest::addRow(model, 8, QVariant(), QVariant());
    ktSceneGroupDelegate delegate;
    QSignalSpy alarm(&delegate, &ktSceneGroupDelegate::groupAlarmSetup);
    const QModelIndex index = model.index(2, 7);
    SceneDelegateTest::send(delegate, QEvent::MouseMove, QPoint(50, 15), Qt::NoButton, &model, index);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonPress, QPoint(50, 15), Qt::LeftButton, &model, index);
    QVERIFY(alarm.isEmpty());
    SceneDelegateTest::send(delegate, QEvent::MouseButtonRelease, QPoint(50, 15), Qt::LeftButton, &model, index);
    QCOMPARE(alarm.size(), 1);
    QCOMPARE(alarm.first().at(0).toInt(), 2);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    SceneDelegateTest::send(delegate, QEvent::MouseButtonRelease, QPoint(90, 15), Qt::LeftButton, &model, index);
    QCOMPARE(alarm.size(), 1);
}

void tst_KtSceneDelegates::groupTimeEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start time") << 4 << QStringLiteral("09:05:30") << QStringLiteral("09:05:30");
    QTest::newRow("end time") << 5 << QStringLiteral("23:59:59") << QStringLiteral("23:59:59");
    QTest::newRow("hours and minutes only") << 4 << QStringLiteral("09:05") << QStringLiteral("12:34:56");
    QTest::newRow("empty text") << 5 << QString() << QStringLiteral("12:34:56");
}

void tst_KtSceneDelegates::groupTimeEditor()
{
    QFETCH(int, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, QVariant(), stored);
    ktSceneGroupDelegate delegate;
    const QModelIndex index = model.index(0, column);
    QWidget host;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&host, SceneDelegateTest::cellOption(), index));
    auto *time = qobject_cast<QTimeEdit *>(editor.get());
    QVERIFY(time != nullptr);
    QCOMPARE(time->displayFormat(), QStringLiteral("HH:mm:ss"));
    time->setTime(QTime(12, 34, 56));
    const bool malformed = stored.split(QLatin1Char(':')).size() != 3;
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.widgets.scenegroupdelegate.debug=true"));
    if (malformed)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("get time data error!.*time:")));
    delegate.setEditorData(time, index);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(time->time().toString(QStringLiteral("HH:mm:ss")), shown);
    time->setTime(QTime(7, 8, 9));
    delegate.setModelData(time, &model, index);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toString(), QStringLiteral("07:08:09"));
}

void tst_KtSceneDelegates::typedTimeReachesTheModel_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    QTest::newRow("all six digits") << QStringLiteral("093015") << QStringLiteral("09:30:15");
    QTest::newRow("a full hour moves on") << QStringLiteral("805") << QStringLiteral("08:05:00");
    QTest::newRow("two-digit hour") << QStringLiteral("15") << QStringLiteral("15:00:00");
    QTest::newRow("hour and minutes") << QStringLiteral("2359") << QStringLiteral("23:59:00");
    QTest::newRow("hour that cannot take a second digit") << QStringLiteral("3") << QStringLiteral("03:00:00");
}

void tst_KtSceneDelegates::typedTimeReachesTheModel()
{
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    // As on the set-up page: a table that takes no focus, its time cells
    // holding persistent editors the operator types into.
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, QVariant(), QStringLiteral("00:00:00"));
    ktSceneGroupDelegate delegate;
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.setFocusPolicy(Qt::NoFocus);
    view.resize(800, 120);
    const QModelIndex index = model.index(0, 4);
    view.openPersistentEditor(index);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *time = qobject_cast<QTimeEdit *>(view.indexWidget(index));
    QVERIFY(time != nullptr);
    QCOMPARE(time->text(), QStringLiteral("00:00:00"));
    auto *line = time->findChild<QLineEdit *>();
    QVERIFY(line != nullptr);
    // A click between the two digits of the centred hours takes the keyboard there.
    const QFontMetrics metrics(line->font());
    const int textLeft = (line->contentsRect().width() - metrics.horizontalAdvance(time->text())) / 2;
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                      QPoint(line->contentsRect().left() + textLeft + metrics.horizontalAdvance(QStringLiteral("0")),
                             line->height() / 2));
    QTRY_VERIFY(time->hasFocus());
    QCOMPARE(time->currentSection(), QDateTimeEdit::HourSection);
    QVERIFY(!line->hasSelectedText());
    QTest::keyClicks(time, keys);
    QTest::keyClick(time, Qt::Key_Tab);
    QCOMPARE(index.data(SceneDelegateTest::ValueRole).toString(), stored);
}

void tst_KtSceneDelegates::groupTypeAndSwitchEditors()
{
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, QStringList{QStringLiteral("Person"), QStringLiteral("Vehicle")}, QStringLiteral("Vehicle"));
    model.setData(model.index(0, 2), true, SceneDelegateTest::ValueRole);
    ktSceneGroupDelegate delegate;
    QWidget host;

    const QModelIndex type = model.index(0, 6);
    std::unique_ptr<QWidget> typeEditor(delegate.createEditor(&host, SceneDelegateTest::cellOption(), type));
    auto *combo = qobject_cast<QComboBox *>(typeEditor.get());
    QVERIFY(combo != nullptr);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Vehicle"));
    delegate.setEditorData(combo, type);
    QCOMPARE(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    delegate.setModelData(combo, &model, type);
    QCOMPARE(type.data(SceneDelegateTest::ValueRole).toString(), QStringLiteral("Person"));

    const QModelIndex onOff = model.index(0, 2);
    std::unique_ptr<QWidget> switchEditor(delegate.createEditor(&host, SceneDelegateTest::cellOption(), onOff));
    auto *box = qobject_cast<QCheckBox *>(switchEditor.get());
    QVERIFY(box != nullptr);
    QVERIFY(box->text().isEmpty());
    delegate.setEditorData(box, onOff);
    QVERIFY(box->isChecked());
    box->setChecked(false);
    delegate.setModelData(box, &model, onOff);
    QCOMPARE(onOff.data(SceneDelegateTest::ValueRole), QVariant(false));
    delegate.updateEditorGeometry(box, SceneDelegateTest::cellOption(), onOff);
    QCOMPARE(box->width(), 20);
}

void tst_KtSceneDelegates::paintsEveryColumn()
{
    QStandardItemModel model;
    SceneDelegateTest::addRow(model, 8, true, true);
    SceneDelegateTest::addRow(model, 8, false, false);
    ktSceneChannelDelegate channels;
    ktSceneGroupDelegate groups;
    QPixmap canvas(100, 30);
    QPainter painter(&canvas);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (column < 5)
                channels.paint(&painter, SceneDelegateTest::cellOption(), model.index(row, column));
            groups.paint(&painter, SceneDelegateTest::cellOption(), model.index(row, column));
        }
    }
}

QTEST_MAIN(tst_KtSceneDelegates)
#include "tst_ktscenedelegates.moc"
