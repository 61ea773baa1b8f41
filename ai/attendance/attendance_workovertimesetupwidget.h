#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ktAttendanceScheduleFrame;

// The overtime page: which of the three levels are used, their spans on each
// weekday (the schedule grid), their hour multipliers and whether weekend
// work counts as normal work or as overtime of a level. The rules tab loads
// and stores it; the page itself checks nothing.
class Attendance_WorkOvertimeSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Attendance_WorkOvertimeSetupWidget(QWidget *parent = nullptr);

    bool isLevelEnabled(int level) const;
    // The level's span on a day (1 Monday .. 7 Sunday) as "start-end" hours.
    QString levelTimeText(int level, int day) const;
    double hourRatio(int level) const;
    // The weekend rule: 0 normal work, 1..3 overtime of that level.
    int currentLevel() const;

    // Sets the check box and the grid's flag without adjusting any span.
    void setLevelEnabled(int level, bool on);
    // Malformed texts change nothing.
    void setLevelTime(int level, int day, const QString &text);
    void setHourRatio(int level, double value);
    void setWeekendOvertimeMode(int mode);

    ktAttendanceScheduleFrame *scheduleFrame() const { return m_scheduleFrame; }

    // "start-end" with each hour in at most six significant digits.
    static QString spanText(double start, double end);
    // The two hours of a span text; false unless it has exactly two parts.
    static bool parseSpanText(const QString &text, double *start, double *end);

signals:
    void saveDataReq();

protected:
    // Drags go on, or begin, beside the grid.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void forwardToGrid(QMouseEvent *event);
    QCheckBox *levelBox(int level) const;
    QDoubleSpinBox *ratioBox(int level) const;

    QLabel *m_labGradeTitle = nullptr;
    QLabel *m_labGrade = nullptr;
    QCheckBox *m_chkGrade[3] = {};
    ktAttendanceScheduleFrame *m_scheduleFrame = nullptr;
    QLabel *m_labMagnification = nullptr;
    QLabel *m_labGradeRatio[3] = {};
    QDoubleSpinBox *m_sBoxGrade[3] = {};
    QLabel *m_labWeekTitle = nullptr;
    QLabel *m_labCalculation = nullptr;
    QButtonGroup *m_weekendGroup = nullptr;
    QRadioButton *m_rBtnNormal = nullptr;
    QRadioButton *m_rBtnGrade[3] = {};
    QPushButton *m_btnSave = nullptr;
};
