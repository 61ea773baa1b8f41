#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// One element of a log type list: the stored code and its text.
struct LogTypeItem
{
    int type = 0;
    QString text;
};

// The catalogue of log types: the three type lists the log page offers (the
// first element of each stands for all types) and the texts the searches show
// for the stored codes. The process-wide object is built once, on the GUI
// thread, from the language loaded then; afterwards it is only read, also by
// the search tasks on the database thread.
class KTLogTypeInfo : public QObject
{
    Q_OBJECT
public:
    // extendedAlarmTypes adds the four device log alarm types to alarmTypes.
    explicit KTLogTypeInfo(bool extendedAlarmTypes, QObject *parent = nullptr);

    static KTLogTypeInfo *instance();

    // Codes of the "all types" element of each list.
    static constexpr int allAlarmTypes = 20;
    static constexpr int allOperationTypes = 13;
    static constexpr int allSystemTypes = 8;

    QList<LogTypeItem> alarmTypes;
    QList<LogTypeItem> operationTypes;
    QList<LogTypeItem> systemTypes;

    // Display texts of stored codes; empty for a code without a text.
    QString alarmTypeText(int type) const;
    // The comment when there is one, else the type's own text.
    QString alarmDescription(int type, const QString &comment) const;
    QString operationTypeText(int mainType) const;
    // What an operation entry did (the device name follows for device and
    // remote configuration entries); empty for an unknown combination.
    QString operationText(int mainType, int subType, const QString &deviceName) const;
    QString systemTypeText(int kind) const;
    // The comment when there is one, else "<user>: <text of the kind>".
    QString systemDescription(int kind, const QString &userName, const QString &comment) const;

private:
    QHash<int, QString> m_alarmTypeTexts;
    QHash<int, QString> m_alarmDescriptions;
    QHash<int, QString> m_operationTypeTexts;
    QHash<int, QString> m_operationTexts; // key: main type * 16 + sub type; sub type 15 stands for any
    QHash<int, QString> m_systemTypeTexts;
    QHash<int, QString> m_systemTexts;
};
