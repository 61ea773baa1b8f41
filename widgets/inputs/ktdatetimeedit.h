#pragma once

#include <QDateTimeEdit>

class KtDateTimeEditPopup;

// A date-time edit whose rightmost 18 pixels open KtDateTimeEditPopup (month
// calendar, half-hours and time) instead of Qt's calendar pop-up. The pages
// set the display format, range and initial value.
class KtDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit KtDateTimeEdit(QWidget *parent = nullptr);
    ~KtDateTimeEdit() override;

    // Width of the zone at the right edge that opens the pop-up.
    static int dropDownWidth() { return 18; }

    // True also hides the pop-up's time list and editor; false changes only
    // the edit's own flag.
    void setDateOnly(bool dateOnly);
    bool dateOnly() const { return m_dateOnly; }

    KtDateTimeEditPopup *popup() const { return m_popup; }

signals:
    void dateChangeEvent(const QDateTime &value);

public slots:
    void currentDateTimeChanged(const QDateTime &value);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_dateOnly = false;
    KtDateTimeEditPopup *m_popup = nullptr;
};
