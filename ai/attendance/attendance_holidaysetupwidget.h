#pragma once

#include "ai/attendance/ktattendanceconfigtable.h"
#include "widgets/dialogs/dialog_base.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class KTHolidaySetupDelegate;
class KTHolidaySetupHeaderView;
class KtHolidayCalendar;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTableView;
class QToolButton;

// The holidays to list for a year, in list order: a yearly holiday from the
// year of its date on, when each of its days exists in that year; any other
// holiday in the year of its date. The records are the stored ones.
QList<HolidayRecord> holidaysOfYear(const QList<HolidayRecord> &holidays, int year);

// Whether the new or changed record, already in the list, shares a day with
// another holiday of the list.
bool overlapsOthers(const HolidayRecord &record, const QList<HolidayRecord> &holidays);

// The holidays of one year as table rows. Check marks go by name (names are
// unique) and survive sorting; the sort state is one per process.
class KTHolidaySetupModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int CheckRole = Qt::UserRole + 1;
    enum Column { CheckColumn, NameColumn, DaysColumn, TypeColumn, DateColumn, YearlyColumn, EditColumn };

    explicit KTHolidaySetupModel(QObject *parent = nullptr);
    ~KTHolidaySetupModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setHolidayList(const QList<HolidayRecord> &rows);
    QList<HolidayRecord> rows() const { return m_rows; }
    QStringList checkedNames() const;

    static int sortColumn() { return s_sortColumn; }
    static int sortFlag(int column);

signals:
    void changeCheckBox(Qt::CheckState state);
    void deleteBtnEnableSig(bool enable);

public slots:
    void changeSubCheckBox(Qt::CheckState state);
    void sortByColumnRes(int column);

private:
    void sortRows();
    void reportCheckState();

    QStringList m_headers;
    QList<HolidayRecord> m_rows;
    QMap<QString, bool> m_checks;

    static int s_sortColumn;
    static int s_sortFlags[4];
};

// The holiday page of the attendance rules: every holiday of every year in
// memory, one year of them in the table, the same in the month calendar with
// the details of the selected day. The rules tab loads and stores the list.
class Attendance_HolidaySetupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit Attendance_HolidaySetupWidget(QWidget *parent = nullptr);
    ~Attendance_HolidaySetupWidget() override;

    QList<HolidayRecord> holidayList() const { return m_holidays; }
    void setHolidayList(const QList<HolidayRecord> &holidays);

    KTHolidaySetupModel *model() const { return m_model; }
    KtHolidayCalendar *calendar() const { return m_calendar; }

    // Tests answer the holiday dialog in place of the user.
    void setDialogRunner(const DialogRunner &runner) { m_dialogRunner = runner; }

public slots:
    void addHoliday();
    void modifyHoliday(QString name);
    void deleteHoliday();
    void curYearChange(int year);
    void calendarDateChange(QDate curDate);
    void clickTableItem(QModelIndex index);
    void OnBtnShowOrHide();

private:
    void buildForm();
    void createConnect();
    // Runs the dialog over the names; true with the entered record on OK.
    bool runHolidayDialog(const HolidayRecord *current, HolidayRecord *entered);
    // Steps common to adding and modifying once the list holds record.
    void showChanged(const HolidayRecord &record);
    void refillTable();
    void selectFirstRow();

    QList<HolidayRecord> m_holidays;
    DialogRunner m_dialogRunner;

    KTHolidaySetupModel *m_model = nullptr;
    KTHolidaySetupHeaderView *m_header = nullptr;
    KTHolidaySetupDelegate *m_delegate = nullptr;
    KtHolidayCalendar *m_calendar = nullptr;

    QToolButton *m_btnAdd = nullptr;
    QToolButton *m_btnDelete = nullptr;
    QSpinBox *m_spinBoxYear = nullptr;
    QTableView *tableView = nullptr;
    QToolButton *m_btnShow = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *widget_Msg = nullptr;
    QLabel *m_labTime = nullptr;
    QLabel *m_labHint = nullptr;
    QToolButton *m_labHint2 = nullptr;
    QLabel *m_labDetails1 = nullptr;
    QLabel *m_labDetails2 = nullptr;
    QLabel *m_labDetails3 = nullptr;
    QLabel *m_labDetails4 = nullptr;
    QLabel *m_labHoliday1 = nullptr;
    QLabel *m_labHoliday2 = nullptr;
    QLabel *m_labHoliday3 = nullptr;
    QLabel *m_labHoliday4 = nullptr;
};
