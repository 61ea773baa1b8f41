#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

struct ktSetupScheduleWidgetForm;
class QRadioButton;

// The weekly AI schedule page of the AI set-up tab: per channel of an AI
// device, in half-hour cells, when each AI alarm kind the device offers is
// armed. The grid edits one kind at a time; days can be copied between
// channels. The tab posts the device's Range and Get, hands the replies over
// and posts the Set body the page builds; edits stay on the page until then.
class ktSetupScheduleWidget : public QWidget
{
    Q_OBJECT
public:
    // One half hour of one kind on one day, bit 0 set when armed; day d's
    // rows lie together: byte ((d x kinds) + row) x 48 + slot.
    using WeekBuffer = std::vector<quint8>;
    enum { Days = 7, Slots = 48, KindBytes = Days * Slots };

    explicit ktSetupScheduleWidget(QWidget *parent = nullptr);
    ~ktSetupScheduleWidget() override;

    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm();
    QJsonObject buildSetBody() const;
    void showFailureHint();

    // Channel names by their number: CH2 before CH10; names without a
    // number keep no order among themselves.
    static bool channelNumberLess(const QString &a, const QString &b);

    // Runs the copy dialog around content with its title; by default a
    // modal Dialog_Base. Tests answer it themselves.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    QStringList scheduleKinds() const { return m_scheduleKinds; }
    int kindCount() const { return m_kindCount; }
    QString kindName() const { return m_kindName; }
    int kindIndex() const { return m_kindIndex; }
    QString currentChannelKey() const { return m_currentChannel; }
    QStringList dayNames() const { return m_dayNames; }
    const QMap<QString, WeekBuffer> &weekBuffers() const { return m_weekBuffers; }
    QRadioButton *kindButton(int fixedIndex) const;

signals:
    void refreshScheReq();
    void saveScheapReq();

public slots:
    void currentChannelChange(const QString &channel);
    void saveScheChannelConfig(quint8 *maps);
    void openCopyDialog();
    void copySchedule(const QString &fromItem, const QStringList &toItems, const QStringList &checkedDays);

private:
    void buildForm();
    void setTexts();
    void makeConnections();
    void hideAllRows();
    void selectKind(int fixedIndex);
    void rebuildWeekBuffers();
    void loadGrid(const QString &channel);
    QStringList sortedChannels() const;

    std::unique_ptr<ktSetupScheduleWidgetForm> m_form;
    int m_kindIndex = 0;
    QString m_kindName = QStringLiteral("fd");
    QString m_currentChannel;
    QStringList m_dayNames;
    QStringList m_scheduleKinds;
    int m_kindCount = 0;
    QMap<QString, WeekBuffer> m_weekBuffers;
    QMap<QString, QMap<QString, QJsonObject>> m_rangeMap;
    QMap<QString, QVariantMap> m_getMap;
    // Handed to the grid, which marks every edit in it.
    quint8 m_modified = 0;
    DialogRunner m_dialogRunner;
};
