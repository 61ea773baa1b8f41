/*
 * Holds the period as two moments that the pop-up overwrites through two private handlers, one for
 * each change and one for closing.
 */
#pragma once

#include <QDateTime>
#include <QLineEdit>

class QAction;
class periodDateTimePopup;

// A read-only edit that shows one period inside one day as
// "yyyy-MM-dd hh:mm:ss -- hh:mm:ss"; its drop-down action opens
// periodDateTimePopup.
class periodDateTimeEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit periodDateTimeEdit(QWidget *parent = nullptr);
    ~periodDateTimeEdit() override;

    static QString periodText(const QDateTime &start, const QDateTime &end);

    QDateTime start() const { return m_start; }
    QDateTime end() const { return m_end; }
    QString startTimeText() const;
    QString endTimeText() const;

    periodDateTimePopup *popup() const { return m_popup; }
    QAction *dropDownAction() const { return m_action; }

private:
    void dropDownToggled();
    void periodChanged(const QDateTime &start, const QDateTime &end);
    void periodClosed(const QDateTime &start, const QDateTime &end);

    QDateTime m_start;
    QDateTime m_end;
    QAction *m_action = nullptr;
    // Owned without a QObject parent; the destructor deletes it.
    periodDateTimePopup *m_popup = nullptr;
    // Can outlast the pop-up's closing until the next toggle, which then only clears it.
    bool m_popupShown = false;
};
