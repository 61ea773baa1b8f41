// The face-group alarm policy delegate on its own: channel bit masks and
// output names, which presses it takes, the icons it paints, and how it
// writes editor results back (extending arrays that are too short).
#include "ai/alarms/ktalarmfddelegate.h"
#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QImage>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {

// Editors that answer with fixed results, so the delegate's own write-back
// can be checked.
class FixedFdEditors : public ktAlarmFDEditors
{
public:
    // Serves as the result of both the linkage and the schedule editor.
    QJsonObject linkage;
    int channel = 0;
    QStringList picked;
    QStringList offeredNames;
    QStringList offeredChecked;
    // Holds the callback the delegate hands to connectSave(). It is empty until then, and calling
    // an empty std::function throws, so a test may call it only from inside the dialog run.
    std::function<void()> save;

    Widget_DialogBase *createLinkageEditor(const QJsonObject &, int, const QStringList &names) override
    {
        offeredNames = names;
        // Each call makes a new dialog without a parent and keeps no pointer to it, so its
        // lifetime is up to the caller.
        return new Widget_DialogBase;
    }
    QJsonObject linkageResult(Widget_DialogBase *) override { return linkage; }
    int linkageChannel(Widget_DialogBase *) override { return channel; }
    Widget_DialogBase *createScheduleEditor(const QJsonObject &, const QString &) override
    {
        return new Widget_DialogBase;
    }
    QJsonObject scheduleResult(Widget_DialogBase *) override { return linkage; }
    // Differs from the delegate's starting value CH1, so a test can tell whether the channel was
    // taken over.
    QString scheduleChannel(Widget_DialogBase *) override { return QStringLiteral("CH9"); }
    void connectSave(Widget_DialogBase *, QObject *, std::function<void()> onSave) override { save = onSave; }
    Widget_DialogBase *createChannelPicker(const QStringList &names, const QStringList &checked) override
    {
        offeredNames = names;
        offeredChecked = checked;
        return new Widget_DialogBase;
    }
    QStringList pickedChannels(Widget_DialogBase *) override { return picked; }
};

// One row of eight cells as the policy model gives them (edit role).
QStandardItemModel *fdRowModel(int rows, const QJsonArray &configs, const QJsonArray &channels)
{
    // The caller owns the model; the tests hold it in a QScopedPointer. Columns 2 to 4 stay empty,
    // and column 0 cycles through the policies 0, 1 and 2 by row.
    auto *model = new QStandardItemModel(rows, 8);
    for (int row = 0; row < rows; ++row) {
        model->setData(model->index(row, 0), row % 3, Qt::EditRole);
        model->setData(model->index(row, 1), QStringLiteral("Group %1").arg(row), Qt::EditRole);
        model->setData(model->index(row, 5), configs, Qt::EditRole);
        model->setData(model->index(row, 6), configs, Qt::EditRole);
        model->setData(model->index(row, 7), channels, Qt::EditRole);
    }
    return model;
}

// Sends one mouse event straight to editorEvent(), without a view, and returns whether the
// delegate took it. The cell is 80 by 30, so the press lands at its centre (39, 14) plus the
// offset.
bool fdPress(ktalarmFDdelegate &delegate, QAbstractItemModel *model, const QModelIndex &index, QPoint offset,
             Qt::MouseButton button = Qt::LeftButton, QEvent::Type type = QEvent::MouseButtonPress)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 30);
    QMouseEvent event(type, QPointF(option.rect.center() + offset), button, button, Qt::NoModifier);
    return delegate.editorEvent(&event, model, option, index);
}

} // namespace

class tst_ktalarmFDdelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeIntegers_data();
    void wholeIntegers();
    void channelBits();
    void outputNames();
    void pressesTaken_data();
    void pressesTaken();
    void policyIconsPainted();
    void linkageWriteBack();
    void scheduleWriteBackOnlyOnCancel();
    void pickerExtendsTheMask();
};

void tst_ktalarmFDdelegate::initTestCase()
{
    // The path starts from an environment variable that must point to the source tree.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // A failure here makes Qt Test skip the other test functions, so a wrong path shows as one
    // clear error and not as many wrong channel names such as CH7.
    QCOMPARE(LanguageTable::text(1573), QStringLiteral("CH"));
}

void tst_ktalarmFDdelegate::wholeIntegers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole number") << QJsonValue(7) << 7;
    QTest::newRow("negative") << QJsonValue(-2) << -2;
    // A fraction is refused, not cut to 1. Since every refused value gives 0, a caller cannot tell
    // it from a real 0.
    QTest::newRow("fraction") << QJsonValue(1.5) << 0;
    QTest::newRow("text") << QJsonValue(QStringLiteral("3")) << 0;
    QTest::newRow("boolean") << QJsonValue(true) << 0;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    // 1e12 is a whole number but lies beyond the int range, which ends at 2147483647.
    QTest::newRow("too large") << QJsonValue(1e12) << 0;
}

void tst_ktalarmFDdelegate::wholeIntegers()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QCOMPARE(AlarmChannelBits::wholeInt(value), expected);
}

void tst_ktalarmFDdelegate::channelBits()
{
    // Each element holds eight channels, lowest bit first: 0x81 sets channels 0 and 7, and bit 1
    // of the second element is channel 8 + 1 = 9. The loop runs on to 23, past the two elements,
    // where channels must read as off.
    const QJsonArray mask{0x81, 0x02};
    QList<int> on;
    for (int c = 0; c < 24; ++c) {
        if (AlarmChannelBits::bit(mask, c))
            on << c;
    }
    QCOMPARE(on, (QList<int>{0, 7, 9}));

    QJsonArray grown;
    // Channel 17 is bit 1 of element 2 (17 = 2 * 8 + 1), so the empty array grows to three
    // elements, the first two filled with 0 and the last with 2.
    AlarmChannelBits::setBit(grown, 17, true);
    QCOMPARE(grown, (QJsonArray{0, 0, 2}));
    // Clearing a bit keeps the length, so the array still has three elements afterwards.
    AlarmChannelBits::setBit(grown, 17, false);
    AlarmChannelBits::setBit(grown, 0, true);
    QCOMPARE(grown, (QJsonArray{1, 0, 0}));

    QCOMPARE(AlarmChannelBits::firstNumber(QStringLiteral("CH12 (3)")), 12);
    // -1 marks a text without digits, which keeps it apart from a real number 0.
    QCOMPARE(AlarmChannelBits::firstNumber(QStringLiteral("none")), -1);
    const QJsonObject one{{"a", 1}};
    // An empty array gains the element, while a filled one has only element 0 replaced and keeps
    // the rest, even when the new object is empty.
    QCOMPARE(AlarmChannelBits::withFirstElement({}, one), QJsonArray{one});
    QCOMPARE(AlarmChannelBits::withFirstElement({1, 2}, QJsonObject()), (QJsonArray{QJsonObject(), 2}));
}

void tst_ktalarmFDdelegate::outputNames()
{
    // Channels count from 0 in the data and from 1 in the names, so Channel 2 becomes IPCH3 and
    // Channel 9 becomes IPCH10. Local names are passed through unchanged and come first.
    const QJsonObject alarmOut = QJsonDocument::fromJson(R"({"Local": ["Local->1", "Local->2"],
        "Ipc": [{"Channel": 2, "AlarmOutCnt": 1}, {"Channel": 9, "AlarmOutCnt": 2}]})").object();
    QCOMPARE(AlarmChannelBits::alarmOutNames(alarmOut),
             (QStringList{"Local->1", "Local->2", "IPCH3->1", "IPCH10->2"}));
    QVERIFY(AlarmChannelBits::alarmOutNames(QJsonObject()).isEmpty());
}

void tst_ktalarmFDdelegate::pressesTaken_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("after");
    const int left = Qt::LeftButton;
    QTest::newRow("row 3 allow becomes deny") << 3 << 0 << QPoint() << left << true << true << 1;
    QTest::newRow("row 4 deny becomes allow") << 4 << 1 << QPoint() << left << true << true << 0;
    // Policy 2 does not switch to another value, but the press still counts as handled.
    QTest::newRow("row 3 stranger taken, unchanged") << 3 << 2 << QPoint() << left << true << true << 2;
    // Row 2 refuses the very press that row 3 takes with the same policy.
    QTest::newRow("row 2 fixed") << 2 << 0 << QPoint() << left << true << false << 0;
    // The press lands at x = 39 + 20 = 59, still inside the 80 pixel wide cell but outside the box
    // that reacts.
    QTest::newRow("outside the box") << 3 << 0 << QPoint(20, 0) << left << true << false << 0;
    QTest::newRow("right button") << 3 << 0 << QPoint() << int(Qt::RightButton) << true << false << 0;
    QTest::newRow("disabled cell") << 3 << 0 << QPoint() << left << false << false << 0;
}

void tst_ktalarmFDdelegate::pressesTaken()
{
    QFETCH(int, row);
    QFETCH(int, policy);
    QFETCH(QPoint, offset);
    QFETCH(int, button);
    QFETCH(bool, enabled);
    QFETCH(bool, taken);
    QFETCH(int, after);
    QScopedPointer<QStandardItemModel> model(fdRowModel(5, {}, {}));
    // Replaces the policy that fdRowModel() gave by row number, for example 2 in row 2, with the
    // one under test.
    model->setData(model->index(row, 0), policy, Qt::EditRole);
    // item() returns null for a cell that was never filled; fdRowModel() has set column 0 in each
    // row, so the item exists. As no view stands in between, the delegate itself must refuse the
    // disabled cell.
    model->item(row, 0)->setEnabled(enabled);
    ktalarmFDdelegate delegate;
    QCOMPARE(fdPress(delegate, model.data(), model->index(row, 0), offset, Qt::MouseButton(button)), taken);
    QCOMPARE(model->index(row, 0).data(Qt::EditRole).toInt(), after);
    // A release is never taken.
    QVERIFY(!fdPress(delegate, model.data(), model->index(row, 0), QPoint(), Qt::LeftButton,
                     QEvent::MouseButtonRelease));
}

void tst_ktalarmFDdelegate::policyIconsPainted()
{
    QScopedPointer<QStandardItemModel> model(fdRowModel(1, {}, {}));
    ktalarmFDdelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 40, 30);
    // Stores the value in the only row and paints that cell on a fresh white image, so two results
    // differ only through what the delegate drew.
    const auto render = [&](const QVariant &policy, int column) {
        model->setData(model->index(0, column), policy, Qt::EditRole);
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model->index(0, column));
        return image;
    };
    const QImage allow = render(0, 0);
    const QImage deny = render(1, 0);
    const QImage stranger = render(2, 0);
    // 7 is not one of the known policies; its picture must not be mistaken for allow or for
    // stranger.
    const QImage unknown = render(7, 0);
    QVERIFY(allow != deny && deny != stranger && allow != unknown && stranger != unknown);
    QImage blank(40, 30, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    // A configuration cell shows its icon even when its array is empty.
    QVERIFY(render(QJsonArray(), 5) != blank);
}

void tst_ktalarmFDdelegate::linkageWriteBack()
{
    // The second element is there to show that the write-back replaces element 0 and leaves the
    // others alone.
    const QJsonArray configs{QJsonObject{{"old", 1}}, QJsonObject{{"second", 2}}};
    QScopedPointer<QStandardItemModel> model(fdRowModel(2, configs, {}));
    // The names of the alarm outputs come from a separate role of the same cell, not from its
    // configuration; the editor is offered them as a list.
    model->setData(model->index(0, 5), QJsonDocument::fromJson(R"({"Local": ["Local->1"]})").object(),
                   ktalarmFDdelegate::AlarmOutRole);
    model->setData(model->index(1, 5), QJsonArray(), Qt::EditRole);
    FixedFdEditors editors;
    editors.linkage = QJsonObject{{"new", 1}};
    editors.channel = 3;
    ktalarmFDdelegate delegate;
    // The delegate is given only a pointer, and the editors are declared before it so that they
    // outlive it.
    delegate.setEditors(&editors);
    QSignalSpy saves(&delegate, &ktalarmFDdelegate::SaveAlarm);
    QString title;
    // Stands in for running the dialog modally, which would block the test. The delegate must have
    // set the title and registered the save callback by the time this runs, as both are used here.
    delegate.setDialogExec([&](Dialog_Base *dialog) {
        title = dialog->windowTitle();
        editors.save();
        return -1;
    });
    QVERIFY(fdPress(delegate, model.data(), model->index(0, 5), QPoint()));
    QCOMPARE(saves.count(), 1);
    QCOMPARE(title, QStringLiteral("Group 0"));
    QCOMPARE(editors.offeredNames, QStringList{QStringLiteral("Local->1")});
    QCOMPARE(model->index(0, 5).data(Qt::EditRole).toJsonArray(),
             (QJsonArray{QJsonObject{{"new", 1}}, QJsonObject{{"second", 2}}}));
    // Saving alone does not move the remembered channel; closing does.
    QCOMPARE(delegate.rememberedLinkageChannel(), 0);
    // Closes the dialog without saving. The first stub also returned -1 but never called
    // closeDialog(), and the channel stayed 0, so the returned value alone does not make the
    // delegate remember it.
    delegate.setDialogExec([](Dialog_Base *dialog) {
        dialog->closeDialog();
        return dialog->result();
    });
    QVERIFY(fdPress(delegate, model.data(), model->index(1, 5), QPoint()));
    QCOMPARE(delegate.rememberedLinkageChannel(), 3);
    // A group without element 0 gets one when the editor hands back settings.
    QCOMPARE(model->index(1, 5).data(Qt::EditRole).toJsonArray(), QJsonArray{editors.linkage});
    // The count is still 1: writing back on close changes the model without sending SaveAlarm.
    QCOMPARE(saves.count(), 1);
}

void tst_ktalarmFDdelegate::scheduleWriteBackOnlyOnCancel()
{
    const QJsonArray configs{QJsonObject{{"old", 1}}};
    QScopedPointer<QStandardItemModel> model(fdRowModel(1, configs, {}));
    FixedFdEditors editors;
    editors.linkage = QJsonObject{{"AlarmSchedule", QJsonArray{}}};
    ktalarmFDdelegate delegate;
    delegate.setEditors(&editors);
    QCOMPARE(delegate.rememberedScheduleChannel(), QStringLiteral("CH1"));
    // A dialog that ends with 0 is dropped: neither the cell nor the remembered channel takes the
    // editor's values.
    delegate.setDialogExec([](Dialog_Base *dialog) {
        dialog->done(0);
        return 0;
    });
    QVERIFY(fdPress(delegate, model.data(), model->index(0, 6), QPoint()));
    QCOMPARE(model->index(0, 6).data(Qt::EditRole).toJsonArray(), configs);
    QCOMPARE(delegate.rememberedScheduleChannel(), QStringLiteral("CH1"));
    // Closing through closeDialog() with -1 is the case that writes back, replacing element 0 and
    // moving the channel from CH1 to CH9.
    delegate.setDialogExec([](Dialog_Base *dialog) {
        dialog->closeDialog();
        return -1;
    });
    QVERIFY(fdPress(delegate, model.data(), model->index(0, 6), QPoint()));
    QCOMPARE(model->index(0, 6).data(Qt::EditRole).toJsonArray(), QJsonArray{editors.linkage});
    QCOMPARE(delegate.rememberedScheduleChannel(), QStringLiteral("CH9"));
}

void tst_ktalarmFDdelegate::pickerExtendsTheMask()
{
    QJsonArray outputs;
    // Ten outputs in the configuration are what make the picker offer ten channels.
    for (int i = 0; i < 10; ++i)
        outputs.append(QJsonArray());
    const QJsonArray configs{QJsonObject{{"ChnAlarmOut", outputs}}};
    // 0x40 is bit 6, channel 6 counted from 0, which the picker shows as CH7 and ticks at the
    // start.
    QScopedPointer<QStandardItemModel> model(fdRowModel(1, configs, QJsonArray{0x40}));
    FixedFdEditors editors;
    // CH10 is channel 9 counted from 0, bit 1 of the second element. The mask has one element, so
    // it must grow, and since CH7 is no longer picked its bit is cleared: 0x40 becomes 0, 2.
    editors.picked = QStringList{QStringLiteral("CH10")};
    ktalarmFDdelegate delegate;
    delegate.setEditors(&editors);
    delegate.setDialogExec([](Dialog_Base *dialog) {
        // Here a result of 0 does write back, whereas the schedule editor drops its changes on the
        // same result.
        dialog->done(0);
        return 0;
    });
    QVERIFY(fdPress(delegate, model.data(), model->index(0, 7), QPoint()));
    QCOMPARE(editors.offeredNames.size(), 10);
    QCOMPARE(editors.offeredChecked, QStringList{QStringLiteral("CH7")});
    QCOMPARE(model->index(0, 7).data(Qt::EditRole).toJsonArray(), (QJsonArray{0, 2}));
}

QTEST_MAIN(tst_ktalarmFDdelegate)
#include "tst_ktalarmfddelegate.moc"
