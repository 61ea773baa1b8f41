#pragma once

#include <QObject>

class QLineEdit;
class QTimer;

// Tells a page when to search with the text of its search field: after a
// short pause in typing, at once at Return or Enter (which the field then
// keeps from the page's own key handling), and at once when the field is
// emptied, by its clear button or by erasing, so that the whole list shows
// again. The page runs the search itself, as it does for its search button.
class SearchFieldTrigger : public QObject
{
    Q_OBJECT
public:
    explicit SearchFieldTrigger(QLineEdit *field, QObject *parent = nullptr);

    // The pause after the last key before typing searches (250 ms).
    void setTypingPause(int ms);
    int typingPause() const;

signals:
    void searchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchNow();

    QLineEdit *m_field = nullptr;
    QTimer *m_pause = nullptr;
    // The text of the last search asked for: an emptied field asks only when
    // a filter is set.
    QString m_searched;
};
