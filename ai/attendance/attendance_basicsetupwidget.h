#pragma once

#include <QTime>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

// The basic attendance rules page: the working day, the valid sign-in and
// sign-out windows, the weekend days and how late arrivals, early leaving and
// missing sign-ins count. It keeps no copy of the rules; the rules tab fills
// it through the setters and reads the getters when the page's save passes
// its check.
class Attendance_BasicSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Attendance_BasicSetupWidget(QWidget *parent = nullptr);

    int weekendDays() const;
    int lateValue() const;
    int leaveEarlyValue() const;
    int noSignInIndex() const;
    int notSignedOutIndex() const;
    QTime onDutyTime() const;
    QTime offDutyTime() const;
    void inEffectiveTime(QTime &from, QTime &to) const;
    void outEffectiveTime(QTime &from, QTime &to) const;

    void setWeekendDays(int mask);
    void setLateValue(int minutes);
    void setLeaveEarlyValue(int minutes);
    void setNoSignInIndex(int index);
    void setNotSignedOutIndex(int index);
    // A null or invalid time leaves the editor as it is.
    void setOnDutyTime(const QTime &time);
    void setOffDutyTime(const QTime &time);
    // Both ends valid, or neither editor changes.
    void setInEffectiveTime(const QTime &from, const QTime &to);
    void setOutEffectiveTime(const QTime &from, const QTime &to);

    // The save check: the day runs forward within one calendar day, sign-in
    // opens no later than on-duty and sign-out closes no earlier than
    // off-duty. Equal times pass.
    static bool timesInOrder(const QTime &onDuty, const QTime &offDuty, const QTime &inFrom,
                             const QTime &outTo);

    // Shows a notice by its UI text id (the toast service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }

signals:
    void saveDataReq();

private:
    void buildForm();
    void createConnect();
    void onSaveClicked();

    QLabel *m_labWorkTitle = nullptr;
    QLabel *m_labOnWork = nullptr;
    QLabel *m_labOffWork = nullptr;
    QTimeEdit *m_tEditOnWork = nullptr;
    QTimeEdit *m_tEditOffWork = nullptr;
    QLabel *m_labArrive = nullptr;
    QTimeEdit *m_tEditArriveL = nullptr;
    QTimeEdit *m_tEditArriveR = nullptr;
    QLabel *m_labLeave = nullptr;
    QTimeEdit *m_tEditLeaveL = nullptr;
    QTimeEdit *m_tEditLeaveR = nullptr;
    QLabel *m_labWeekTitle = nullptr;
    QLabel *m_labWeekSetup = nullptr;
    QCheckBox *m_chkDays[7] = {};
    QLabel *m_labAbsenceFromDuty = nullptr;
    QSpinBox *m_spinBoxLate = nullptr;
    QSpinBox *m_spinBoxLeaveEarly = nullptr;
    QLabel *m_labDisArrive = nullptr;
    QComboBox *m_cBoxDisArrive = nullptr;
    QLabel *m_labDisLeave = nullptr;
    QComboBox *m_cBoxDisLeave = nullptr;
    QPushButton *m_btnSave = nullptr;
    NoticeSink m_noticeSink;
};
