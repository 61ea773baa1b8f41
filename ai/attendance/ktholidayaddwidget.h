#pragma once

#include "ai/attendance/ktattendanceconfigtable.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QDate>
#include <QStringList>

class KtDateTimeEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The n-th (0 the first) weekday (1 Monday to 7 Sunday) of a month; a null
// date when the month has no such occurrence, or for arguments out of range.
QDate nthWeekdayOfMonth(int year, int month, int occurrence, int weekday);

// The form of one holiday, new or to be changed: either on a fixed start date
// or on the n-th weekday of a month. OK passes only with a name no other
// holiday has and, for a weekday holiday, an occurrence the month has.
class ktHolidayAddWidget : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int FirstYear = 2000;
    static constexpr int LastYear = 2050;

    explicit ktHolidayAddWidget(const QStringList &names, QWidget *parent = nullptr);
    ~ktHolidayAddWidget() override;

    void setHolidayRecord(const HolidayRecord &record);
    HolidayRecord holidayRecord() const;

public slots:
    void changeType(int id);
    void okBtnClicked();
    void cancelBtnClicked();

private:
    void buildForm();
    QDate weekdayDate() const;

    QString m_formerName;
    QStringList m_names;
    QButtonGroup *m_typeGroup = nullptr;

    QLabel *m_labType = nullptr;
    QRadioButton *m_rBtnRegular = nullptr;
    QRadioButton *m_rBtnIrregular = nullptr;
    QLabel *m_labName = nullptr;
    QLineEdit *m_lineName = nullptr;
    QLabel *m_labStartTime = nullptr;
    KtDateTimeEdit *m_editStartTime = nullptr;
    QLabel *m_labStartTime1 = nullptr;
    QComboBox *m_comBoxYear = nullptr;
    QComboBox *m_comBoxMon = nullptr;
    QLabel *m_labDay = nullptr;
    QComboBox *m_comBoxWeekNum = nullptr;
    QComboBox *m_comBoxWeek = nullptr;
    QLabel *m_labDays = nullptr;
    QSpinBox *m_sBoxDays = nullptr;
    QLabel *m_labLevel = nullptr;
    QComboBox *m_comBoxLevel = nullptr;
    QCheckBox *m_chkLoop = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
