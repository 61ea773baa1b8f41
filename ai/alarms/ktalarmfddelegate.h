#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

class Dialog_Base;
class QPushButton;
class QComboBox;
class Widget_DialogBase;

// Channel bit masks of the face-group alarm settings: channel c (from 0) is
// bit (c mod 8) of element (c div 8) of a JSON array of 8-bit integers.
namespace AlarmChannelBits {
// A JSON number with a whole value as int; anything else (a fraction, a
// string, a boolean, a missing value) reads as 0.
int wholeInt(const QJsonValue &value);
// Bit c of the mask; an element past the end reads as off.
bool bit(const QJsonArray &mask, int channel);
// Sets or clears bit c; a mask too short for it is extended with zeros.
void setBit(QJsonArray &mask, int channel, bool on);
// The first run of decimal digits in name, or -1 when there is none.
int firstNumber(const QString &name);
// Output names of a group's "AlarmOut": the "Local" strings unchanged, then
// one "IP" + text 1573 + "Channel+1->AlarmOutCnt" per "Ipc" camera.
QStringList alarmOutNames(const QJsonObject &alarmOut);
// Array element 0 replaced by (or, in an empty array, set to) object.
QJsonArray withFirstElement(QJsonArray array, const QJsonObject &object);
}

// The editors that the policy table's buttons open. They live above this
// layer, so the table's model offers them through this interface (the
// delegate finds it by casting the index's model).
class ktAlarmFDEditors
{
public:
    virtual ~ktAlarmFDEditors() = default;

    // The linkage editor on linkage (element 0 of "PolicyConfigs"), showing
    // channel and offering outputNames; it emits SendAlarmInfo() on save.
    virtual Widget_DialogBase *createLinkageEditor(const QJsonObject &linkage, int channel,
                                                   const QStringList &outputNames) = 0;
    virtual QJsonObject linkageResult(Widget_DialogBase *editor) = 0;
    virtual int linkageChannel(Widget_DialogBase *editor) = 0;

    // The week schedule editor on linkage, showing the named channel when it
    // has one of that name; it emits saveRequest() on save.
    virtual Widget_DialogBase *createScheduleEditor(const QJsonObject &linkage, const QString &channel) = 0;
    virtual QJsonObject scheduleResult(Widget_DialogBase *editor) = 0;
    virtual QString scheduleChannel(Widget_DialogBase *editor) = 0;

    // Calls onSave in context whenever the linkage or schedule editor's save
    // button is pressed (the dialog stays open then).
    virtual void connectSave(Widget_DialogBase *editor, QObject *context, std::function<void()> onSave) = 0;

    // The check list of channels; OK ends it with 0.
    virtual Widget_DialogBase *createChannelPicker(const QStringList &names, const QStringList &checked) = 0;
    virtual QStringList pickedChannels(Widget_DialogBase *picker) = 0;
};

// Delegate of the face-group alarm policy table: column 0 the policy icon
// (allow/deny toggled by a press from row 3 on), columns 1 to 4 the name,
// alarm switch, policy combo and similarity editors, columns 5 to 7 icon
// buttons that open the linkage editor, the schedule editor and the channel
// picker. Values are read and written with the edit role; role 264 of
// column 5 carries the group's "AlarmOut".
class ktalarmFDdelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int AlarmOutRole = Qt::UserRole + 8;
    static constexpr int BoxSize = 25;
    // The similarity thresholds a group takes, in percent. The spin box
    // takes whatever number is typed; the page refuses one outside these at
    // Save rather than the box cutting the entry short.
    static constexpr int SimilarityLowest = 0;
    static constexpr int SimilarityHighest = 99;

    explicit ktalarmFDdelegate(QObject *parent = nullptr);
    ~ktalarmFDdelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The 25 x 25 box centred in a cell, where icons are drawn and presses count.
    static QRect boxRect(const QRect &cell);

    // Editors used when the model offers none (tests); the model's win.
    void setEditors(ktAlarmFDEditors *editors) { m_editors = editors; }
    // Runs a framed editor modally; tests answer in place of the user.
    using DialogExec = std::function<int(Dialog_Base *dialog)>;
    void setDialogExec(DialogExec exec) { m_exec = std::move(exec); }

    int rememberedLinkageChannel() const { return m_linkageChannel; }
    QString rememberedScheduleChannel() const { return m_scheduleChannel; }

signals:
    void SaveAlarm();
    void SaveAlarmSchedule();
    void ChangeSimilarityData(int row, int value);
    void ChangeEnableData(int row, int value);

private:
    ktAlarmFDEditors *editorsFor(const QAbstractItemModel *model) const;
    int runFramed(Widget_DialogBase *content, const QString &title, std::function<void(Dialog_Base *)> wire);
    void openLinkageEditor(QAbstractItemModel *model, const QModelIndex &index);
    void openScheduleEditor(QAbstractItemModel *model, const QModelIndex &index);
    void openChannelPicker(QAbstractItemModel *model, const QModelIndex &index);

    QPoint m_lastPress;
    QPushButton *m_statusButton = nullptr;
    QPushButton *m_alarmButton = nullptr;
    QPushButton *m_scheduleButton = nullptr;
    QPushButton *m_channelButton = nullptr;
    QComboBox *m_policyCombo = nullptr;
    int m_linkageChannel = 0;
    QString m_scheduleChannel;
    QJsonObject m_lastLinkage;
    QStringList m_policyNames;
    ktAlarmFDEditors *m_editors = nullptr;
    DialogExec m_exec;
};
