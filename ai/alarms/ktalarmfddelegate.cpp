/*
 * Draws and edits the face-group alarm table, and handles the channel bit masks and JSON arrays
 * behind it. Columns 1 to 4 use Qt's usual editor calls: the switch and the similarity box report
 * by signal, while setModelData writes the name and the policy. A left press in the centred box of
 * another column reaches editorEvent, which toggles the policy or opens a modal editor through
 * runFramed. Those editors come from the model or from setEditors, and their results return to the
 * cell by setData. The linkage and schedule channels are remembered for the next opening.
 */
#include "ai/alarms/ktalarmfddelegate.h"

#include "ai/alarms/ktfacealarmenable.h"
#include "ai/alarms/ktfacealarmsimilarity.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOptionButton>

#include <cmath>

namespace AlarmChannelBits {

int wholeInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // The range is tested before the cast because converting a double that does not fit into an
    // int is undefined in C++; such a number reads as 0 too.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX)
        return 0;
    return static_cast<int>(d);
}

bool bit(const QJsonArray &mask, int channel)
{
    if (channel < 0)
        return false;
    const int element = channel / 8;
    if (element >= mask.size())
        return false;
    // Channel 10 is bit 2 of element 1: in the mask [0, 4], 4 >> 2 is 1, so it reads as on.
    return (wholeInt(mask.at(element)) >> (channel % 8)) & 1;
}

void setBit(QJsonArray &mask, int channel, bool on)
{
    if (channel < 0)
        return;
    const int element = channel / 8;
    // Setting channel 10 in an empty mask first makes it [0, 0] and then [0, 4]. Clearing a
    // channel past the end extends the mask as well.
    while (mask.size() <= element)
        mask.append(0);
    int value = wholeInt(mask.at(element));
    if (on)
        value |= 1 << (channel % 8);
    else
        value &= ~(1 << (channel % 8));
    mask[element] = value;
}

// "CH12" gives 12. A run of digits too long for an int also gives -1, so callers need only one
// test for a usable number.
int firstNumber(const QString &name)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = digits.match(name);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const int number = match.captured(0).toInt(&ok);
    return ok ? number : -1;
}

QStringList alarmOutNames(const QJsonObject &alarmOut)
{
    QStringList names;
    for (const QJsonValue &local : alarmOut.value(QStringLiteral("Local")).toArray())
        names << local.toString();
    // Joined to the name after the arg calls, so a percent sign in the language text is not taken
    // for a placeholder. A camera with "Channel" 2 and "AlarmOutCnt" 1 ends in "3->1".
    const QString prefix = QStringLiteral("IP") + LanguageTable::text(1573);
    for (const QJsonValue &ipc : alarmOut.value(QStringLiteral("Ipc")).toArray()) {
        const QJsonObject camera = ipc.toObject();
        names << prefix
                     + QStringLiteral("%1->%2")
                           .arg(wholeInt(camera.value(QStringLiteral("Channel"))) + 1)
                           .arg(wholeInt(camera.value(QStringLiteral("AlarmOutCnt"))));
    }
    return names;
}

// Works on its own copy of the array, so the caller's stays unchanged; the elements from 1 on are
// carried over.
QJsonArray withFirstElement(QJsonArray array, const QJsonObject &object)
{
    if (array.isEmpty())
        array.append(object);
    else
        array[0] = object;
    return array;
}

} // namespace AlarmChannelBits

namespace {

// The model's column numbers. The switches below and the sibling lookups for title and linkage
// rely on them, so a column moved in the model must be moved here too.
enum FdColumn { PolicyIcon = 0, Name = 1, Enable = 2, Policy = 3, Similarity = 4, Linkage = 5, Schedule = 6, Channels = 7 };

QString fdPolicyIconName(int policy)
{
    switch (policy) {
    case 0:
        return QStringLiteral("common/Allow");
    case 1:
        return QStringLiteral("common/Deny");
    case 2:
        return QStringLiteral("common/Stranger");
    default:
        return QString();
    }
}

// The skin's picture of that name: the PNG form when the skin has one, else
// its SVG form (the skins of this build draw their pictures in SVG).
QString fdSkinPicture(const QString &name)
{
    // The disk is asked on each call, and so on each paint of an icon cell. The SVG path is
    // returned without a test that the file exists.
    const QString png = skinImagePath(name, true, QStringLiteral("png"));
    return QFile::exists(png) ? png : skinImagePath(name, true, QStringLiteral("svg"));
}

// The button gets no parent, so whoever calls this has to delete it.
QPushButton *fdHiddenButton(const QString &name)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    return button;
}

} // namespace

ktalarmFDdelegate::ktalarmFDdelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    m_statusButton = fdHiddenButton(QStringLiteral("StatusButton"));
    m_alarmButton = fdHiddenButton(QStringLiteral("AlarmButton"));
    m_scheduleButton = fdHiddenButton(QStringLiteral("AlarmScheduleButton"));
    m_channelButton = fdHiddenButton(QStringLiteral("AlarmChannelButton"));
    m_policyCombo = new QComboBox;
    m_policyCombo->setObjectName(QStringLiteral("PolicyComboBox"));
    // The position in this list is the policy value: text 1021 is policy 0 and text 1022 is policy
    // 1. createEditor and setEditorData depend on that order.
    m_policyNames << LanguageTable::text(1021) << LanguageTable::text(1022);
    m_scheduleChannel = LanguageTable::text(1573) + QStringLiteral("1");
}

// These widgets have no parent that would delete them, as the delegate itself is no widget.
ktalarmFDdelegate::~ktalarmFDdelegate()
{
    delete m_statusButton;
    delete m_alarmButton;
    delete m_scheduleButton;
    delete m_channelButton;
    delete m_policyCombo;
}

// Shared by paint and editorEvent, so the area that takes a press is the one that is drawn. A cell
// of 100 x 40 at (0, 0) gives a box at (37, 7), since the halves are cut to whole pixels.
QRect ktalarmFDdelegate::boxRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - BoxSize) / 2, cell.top() + (cell.height() - BoxSize) / 2, BoxSize,
                 BoxSize);
}

void ktalarmFDdelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem cell(option);
    cell.state &= ~QStyle::State_HasFocus;
    // The base class draws the cell's background, selection and text first; the icon then goes on
    // top. The copied option has lost its focus flag, so no focus frame appears.
    QStyledItemDelegate::paint(painter, cell, index);
    const QRect box = boxRect(option.rect);
    switch (index.column()) {
    case PolicyIcon: {
        QStyleOptionButton button;
        button.rect = box;
        button.state = QStyle::State_Enabled;
        const QString icon = fdPolicyIconName(index.data(Qt::EditRole).toInt());
        if (!icon.isEmpty())
            button.icon = QIcon(fdSkinPicture(icon));
        button.iconSize = QSize(19, 19);
        // The hidden button is passed only as the widget the style draws for, which lets the style
        // take that button's look; it is never shown itself.
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_statusButton);
        return;
    }
    case Linkage:
    case Schedule:
    case Channels: {
        const QIcon icon(fdSkinPicture(QStringLiteral("home/Header/SystemTab")));
        icon.paint(painter, box);
        return;
    }
    default:
        return;
    }
}

QWidget *ktalarmFDdelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    switch (index.column()) {
    case Name: {
        auto *edit = new QLineEdit(parent);
        edit->setFocus(Qt::OtherFocusReason);
        return edit;
    }
    case Enable:
        return new ktFaceAlarmEnable(parent);
    case Policy: {
        auto *combo = new QComboBox(parent);
        for (const QString &name : m_policyNames)
            combo->addItem(QIcon(), name);
        return combo;
    }
    case Similarity: {
        auto *similarity = new KTFaceAlarmSimilarity(parent);
        // Wider than the thresholds a group takes: with 0 to 99 the box
        // would drop the third digit of "150" and leave 15, which would then
        // be saved. Three digits stay as typed and Save judges them; a fourth
        // is refused by the box, and what it leaves is still out of range.
        similarity->spinBox()->setRange(0, 999);
        // Row 2 is compared the other way round from the other rows: its threshold is an upper
        // limit.
        similarity->prefixLabel()->setText(index.row() == 2 ? QStringLiteral("<=") : QStringLiteral(">="));
        similarity->suffixLabel()->setText(QStringLiteral("%"));
        return similarity;
    }
    default:
        // The icon columns get no editor; their presses are handled in editorEvent.
        return nullptr;
    }
}

void ktalarmFDdelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    const int row = index.row();
    // This method is const but the signals are not, so the lambdas emit through a non-const
    // pointer. They hold the row number of the latest fill.
    auto *self = const_cast<ktalarmFDdelegate *>(this);
    switch (index.column()) {
    case Name:
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(value.toString());
        return;
    case Enable:
        if (auto *enable = qobject_cast<ktFaceAlarmEnable *>(editor)) {
            // A persistent editor is refilled on every change of its row:
            // connect once per fill, and only after the fill.
            disconnect(enable, &ktFaceAlarmEnable::EnableStatusChanged, this, nullptr);
            enable->switchButton()->setStatus(value.toInt() == 1);
            connect(enable, &ktFaceAlarmEnable::EnableStatusChanged, self,
                    [self, row](int on) { emit self->ChangeEnableData(row, on); });
        }
        return;
    case Policy:
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The combo shows the policy the device holds: a stranger group
            // gets its own name rather than the first entry, and a value the
            // names do not cover shows as none.
            const int policy = value.isValid() ? value.toInt() : -1;
            // The size test adds the third entry only once per editor, however often it is
            // refilled. Policy 2 then finds its name at index 2; a value such as 5 selects
            // nothing.
            if (policy == 2 && combo->count() == m_policyNames.size())
                combo->addItem(QIcon(), LanguageTable::text(1023));
            combo->setCurrentIndex(policy >= 0 && policy < combo->count() ? policy : -1);
        }
        return;
    case Similarity:
        if (auto *similarity = qobject_cast<KTFaceAlarmSimilarity *>(editor)) {
            // Unhooked while the value is filled in, so that the fill does not come out as a
            // user's edit. Without this, a second fill would also add a second connection and one
            // edit would be reported twice.
            disconnect(similarity, &KTFaceAlarmSimilarity::Spinboxchanged, this, nullptr);
            similarity->spinBox()->setValue(value.toInt());
            connect(similarity, &KTFaceAlarmSimilarity::Spinboxchanged, self,
                    [self, row](int v) { emit self->ChangeSimilarityData(row, v); });
        }
        return;
    default:
        return;
    }
}

// Writes nothing for the switch and the similarity box; their edits leave only through
// ChangeEnableData and ChangeSimilarityData, and the receiver has to store them.
void ktalarmFDdelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == Policy) {
        // A combo that shows no policy writes none: the group keeps the one
        // it has.
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (combo != nullptr && combo->currentIndex() >= 0)
            model->setData(index, combo->currentIndex(), Qt::EditRole);
    } else if (index.column() == Name) {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }
}

void ktalarmFDdelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool ktalarmFDdelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    const auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (mouse != nullptr)
        m_lastPress = mouse->pos();
    // Returning false leaves the event to the view's normal handling, for instance selecting the
    // row; true marks it as used up here.
    if (mouse == nullptr || event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton)
        return false;
    if (!boxRect(option.rect).contains(m_lastPress))
        return false;
    switch (index.column()) {
    case Linkage:
        openLinkageEditor(model, index);
        return true;
    case Schedule:
        openScheduleEditor(model, index);
        return true;
    case Channels:
        openChannelPicker(model, index);
        return true;
    case PolicyIcon:
        // The first three rows keep their policy; a press on their icon is passed on to the view.
        if (index.row() <= 2)
            return false;
        {
            const int policy = index.data(Qt::EditRole).toInt();
            // Only 0 and 1 swap. Any other policy stays as it is, though the press still counts as
            // handled.
            if (policy == 0 || policy == 1)
                model->setData(index, policy == 0 ? 1 : 0, Qt::EditRole);
        }
        return true;
    default:
        return false;
    }
}

ktAlarmFDEditors *ktalarmFDdelegate::editorsFor(const QAbstractItemModel *model) const
{
    // A cast across to an unrelated base: it succeeds when the model's class also derives from
    // ktAlarmFDEditors. If not, the result is what setEditors stored, which may be null, and the
    // callers then open nothing.
    if (auto *offered = dynamic_cast<ktAlarmFDEditors *>(const_cast<QAbstractItemModel *>(model)))
        return offered;
    return m_editors;
}

int ktalarmFDdelegate::runFramed(Widget_DialogBase *content, const QString &title,
                                 std::function<void(Dialog_Base *)> wire)
{
    auto *dialog = new Dialog_Base(content, title, nullptr, true, 0);
    // The connections have to be made before the dialog runs, because exec returns only once it is
    // closed and its signals have been sent.
    wire(dialog);
    const int result = m_exec ? m_exec(dialog) : dialog->exec();
    // Ends the connections made from the dialog's own signals, so the wired lambdas read their
    // editor only while the dialog exists.
    delete dialog;
    return result;
}

void ktalarmFDdelegate::openLinkageEditor(QAbstractItemModel *model, const QModelIndex &index)
{
    ktAlarmFDEditors *editors = editorsFor(model);
    if (editors == nullptr)
        return;
    // The model may change while the dialog is open, for instance after a Save. A persistent index
    // follows its cell and turns invalid when the row is removed, which the write-back tests.
    const QPersistentModelIndex cell(index);
    // A snapshot taken at opening: each write-back replaces element 0 in this copy, so the later
    // elements return as they were then. For an empty array, at(0) gives an empty object to the
    // editor.
    const QJsonArray configs = index.data(Qt::EditRole).toJsonArray();
    const QJsonObject alarmOut = index.data(AlarmOutRole).toJsonObject();
    const QString title = index.sibling(index.row(), Name).data(Qt::EditRole).toString();
    Widget_DialogBase *editor = editors->createLinkageEditor(configs.at(0).toObject(), m_linkageChannel,
                                                             AlarmChannelBits::alarmOutNames(alarmOut));
    if (editor == nullptr)
        return;
    // A group without "PolicyConfigs" gets element 0 only when the editor
    // hands back something; an empty result leaves the array as it was.
    auto writeBack = [this, editors, editor, configs, cell, model]() {
        m_lastLinkage = editors->linkageResult(editor);
        if ((configs.isEmpty() && m_lastLinkage.isEmpty()) || !cell.isValid())
            return;
        model->setData(cell, AlarmChannelBits::withFirstElement(configs, m_lastLinkage), Qt::EditRole);
    };
    runFramed(editor, title, [&](Dialog_Base *dialog) {
        connect(dialog, &Dialog_Base::sendCloseReq, this, [this, editors, editor, writeBack]() {
            // Kept for the whole table, not per row: the next linkage editor opens on this channel
            // whichever group is pressed.
            m_linkageChannel = editors->linkageChannel(editor);
            writeBack();
        });
        editors->connectSave(editor, this, [this, writeBack]() {
            // The model is written first, so a directly connected receiver of SaveAlarm already
            // finds the new values there. Save can run several times before the dialog closes.
            writeBack();
            emit SaveAlarm();
        });
    });
}

void ktalarmFDdelegate::openScheduleEditor(QAbstractItemModel *model, const QModelIndex &index)
{
    ktAlarmFDEditors *editors = editorsFor(model);
    if (editors == nullptr)
        return;
    const QPersistentModelIndex cell(index);
    const QJsonArray configs = index.data(Qt::EditRole).toJsonArray();
    const QString title = index.sibling(index.row(), Name).data(Qt::EditRole).toString();
    Widget_DialogBase *editor = editors->createScheduleEditor(configs.at(0).toObject(), m_scheduleChannel);
    if (editor == nullptr)
        return;
    auto writeBack = [editors, editor, configs, cell, model]() {
        const QJsonObject schedule = editors->scheduleResult(editor);
        if ((configs.isEmpty() && schedule.isEmpty()) || !cell.isValid())
            return;
        model->setData(cell, AlarmChannelBits::withFirstElement(configs, schedule), Qt::EditRole);
    };
    runFramed(editor, title, [&](Dialog_Base *dialog) {
        connect(dialog, &QDialog::finished, this, [this, editors, editor, writeBack](int result) {
            // Only an end with -1 writes back here and remembers the channel. Save writes on its
            // own through connectSave below.
            if (result != -1)
                return;
            m_scheduleChannel = editors->scheduleChannel(editor);
            writeBack();
        });
        editors->connectSave(editor, this, [this, writeBack]() {
            writeBack();
            emit SaveAlarmSchedule();
        });
    });
}

void ktalarmFDdelegate::openChannelPicker(QAbstractItemModel *model, const QModelIndex &index)
{
    ktAlarmFDEditors *editors = editorsFor(model);
    if (editors == nullptr)
        return;
    const QPersistentModelIndex cell(index);
    const QJsonArray configs = index.sibling(index.row(), Linkage).data(Qt::EditRole).toJsonArray();
    const QString title = index.sibling(index.row(), Name).data(Qt::EditRole).toString();
    // The number of channels is the length of "ChnAlarmOut" in the row's linkage data, not the
    // length of the mask, which may be shorter.
    const int count = configs.at(0).toObject().value(QStringLiteral("ChnAlarmOut")).toArray().size();
    const QJsonArray bits = index.data(Qt::EditRole).toJsonArray();
    QStringList names;
    QStringList checked;
    for (int n = 1; n <= count; ++n) {
        const QString name = LanguageTable::text(1573) + QString::number(n);
        names << name;
        // Names count from 1 and mask bits from 0, so the name ending in 1 belongs to bit 0.
        if (AlarmChannelBits::bit(bits, n - 1))
            checked << name;
    }
    Widget_DialogBase *picker = editors->createChannelPicker(names, checked);
    if (picker == nullptr)
        return;
    runFramed(picker, title, [&](Dialog_Base *dialog) {
        connect(dialog, &QDialog::finished, this, [editors, picker, names, cell, model](int result) {
            if (result != 0 || !cell.isValid())
                return;
            const QStringList picked = editors->pickedChannels(picker);
            // Starts from the mask the cell holds now and changes only the listed channels; bits
            // beyond them are kept. With ten channels and an empty mask, picking 1 and 10 gives
            // [1, 2].
            QJsonArray mask = cell.data(Qt::EditRole).toJsonArray();
            for (const QString &name : names) {
                // Recovers the channel from its name, which works as long as text 1573 holds no
                // digits of its own, since the first run of digits counts.
                const int number = AlarmChannelBits::firstNumber(name);
                if (number > 0)
                    AlarmChannelBits::setBit(mask, number - 1, picked.contains(name));
            }
            model->setData(cell, mask, Qt::EditRole);
        });
    });
}
