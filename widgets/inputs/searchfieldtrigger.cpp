#include "widgets/inputs/searchfieldtrigger.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

SearchFieldTrigger::SearchFieldTrigger(QLineEdit *field, QObject *parent)
    : QObject(parent)
    , m_field(field)
{
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(250);
    connect(m_pause, &QTimer::timeout, this, &SearchFieldTrigger::searchNow);
    connect(field, &QLineEdit::textEdited, m_pause, QOverload<>::of(&QTimer::start));
    // The clear button and a cleared text do not wait for the pause.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty() && !m_searched.isEmpty())
            searchNow();
    });
    field->installEventFilter(this);
}

void SearchFieldTrigger::setTypingPause(int ms)
{
    m_pause->setInterval(ms);
}

int SearchFieldTrigger::typingPause() const
{
    return m_pause->interval();
}

void SearchFieldTrigger::searchNow()
{
    m_pause->stop();
    m_searched = m_field->text();
    emit searchRequested();
}

bool SearchFieldTrigger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchNow();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
