/*
 * Covers a widget with a translucent shade and a caption for as long as the followed watch reports
 * that its data is not current. follow() applies the watch's present state and then lets its lost
 * and back signals call mark() and clear(). Both overlays are children of the target, and an event
 * filter on it keeps them fitted and on top.
 */
#include "widgets/notcurrentmark.h"

#include "comm/devicewatch.h"

#include <QVariant>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QWidget>

NotCurrentMark::NotCurrentMark(QWidget *target) : QObject(target), m_target(target)
{
    // The target is also the parent, so it must not be null and this object goes when it goes.
    target->installEventFilter(this);
}

void NotCurrentMark::follow(DeviceWatch *watch)
{
    // Without this the previous watch could still mark or clear the target.
    if (m_watch != nullptr)
        disconnect(m_watch, nullptr, this, nullptr);
    m_watch = watch;
    if (watch == nullptr) {
        clear();
        return;
    }
    // The text is fetched when the signal arrives, so the caption fits the state at that moment.
    connect(watch, &DeviceWatch::lost, this, [this] {
        if (m_watch != nullptr)
            mark(m_watch->notCurrentText());
    });
    connect(watch, &DeviceWatch::back, this, &NotCurrentMark::clear);
    // The signals tell only of changes, so the state already reached is applied here.
    if (watch->isCurrent())
        clear();
    else
        mark(watch->notCurrentText());
}

void NotCurrentMark::mark(const QString &caption)
{
    if (m_shade == nullptr) {
        m_shade = new QWidget(m_target);
        m_shade->setObjectName(QStringLiteral("notCurrentShade"));
        // Clicks pass through to the page, which stays usable under the shade.
        m_shade->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_shade->setAttribute(Qt::WA_StyledBackground);
        // Fixed colours: the caption reads the same on every skin.
        m_shade->setStyleSheet(QStringLiteral("#notCurrentShade { background: rgba(40, 40, 40, 110); }"));
        m_caption = new QLabel(m_target);
        m_caption->setObjectName(QStringLiteral("notCurrentCaption"));
        m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_caption->setAlignment(Qt::AlignCenter);
        m_caption->setWordWrap(true);
        m_caption->setStyleSheet(QStringLiteral(
            "#notCurrentCaption { background: #8a1f1f; color: #ffffff; padding: 3px 8px; }"));
    }
    // Set after both overlays exist: creating them sends ChildAdded to eventFilter(), which must
    // not raise a caption that is still null.
    m_marked = true;
    m_caption->setText(caption);
    m_caption->setToolTip(caption);
    m_shade->show();
    m_caption->show();
    m_shade->raise();
    // Raised after the shade, or the shade would dim the caption.
    m_caption->raise();
    place();
    m_target->setProperty("notCurrent", true);
    // Style sheet rules that test a property are evaluated anew only when the widget is polished
    // again.
    m_target->style()->unpolish(m_target);
    m_target->style()->polish(m_target);
}

void NotCurrentMark::clear()
{
    m_marked = false;
    if (m_shade != nullptr) {
        m_shade->hide();
        m_caption->hide();
    }
    // Spares the costly restyling when the target was not marked.
    if (m_target->property("notCurrent").toBool()) {
        m_target->setProperty("notCurrent", false);
        m_target->style()->unpolish(m_target);
        m_target->style()->polish(m_target);
    }
}

bool NotCurrentMark::isMarked() const
{
    return m_marked && m_caption != nullptr;
}

QString NotCurrentMark::caption() const
{
    return isMarked() ? m_caption->text() : QString();
}

bool NotCurrentMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && event->type() == QEvent::Resize && isMarked())
        place();
    if (watched == m_target && event->type() == QEvent::ChildAdded && isMarked()) {
        // A child the page adds later stays under the shade.
        m_shade->raise();
        m_caption->raise();
    }
    return QObject::eventFilter(watched, event);
}

void NotCurrentMark::place()
{
    const QRect area = m_target->rect();
    m_shade->setGeometry(area);
    // A narrower target wraps the caption into more lines, so the height follows the width but
    // never drops below the size hint.
    const int height = m_caption->heightForWidth(area.width());
    m_caption->setGeometry(0, 0, area.width(), qMax(height, m_caption->sizeHint().height()));
}
