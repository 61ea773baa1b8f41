/*
 * Shows the chosen period as text and opens the pop-up in which it is chosen. The action's toggled
 * signal leads to dropDownToggled, which places and shows the pop-up; while that is open its
 * changes go straight into m_start and m_end, and its closing also rewrites the text. m_popupShown
 * tells a toggle that should open the pop-up from one whose press has just closed it.
 */
#include "playback/perioddatetimeedit.h"

#include "core/skinresource.h"
#include "playback/perioddatetimepopup.h"
#include "widgets/inputs/popupgeometry.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

periodDateTimeEdit::periodDateTimeEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new periodDateTimePopup)
{
    m_popup->setFixedSize(207, 320);
    m_action = new QAction(this);
    m_action->setCheckable(true);
    m_action->setIcon(QIcon(skinImagePath(QStringLiteral("common/datetime-drop-down"), true, QStringLiteral("svg"))));
    addAction(m_action, QLineEdit::TrailingPosition);

    connect(m_popup, &periodDateTimePopup::periodClose, this, &periodDateTimeEdit::periodClosed);
    connect(m_popup, &periodDateTimePopup::curTimeChange, this, &periodDateTimeEdit::periodChanged);
    connect(m_action, &QAction::toggled, this, &periodDateTimeEdit::dropDownToggled);

    setReadOnly(true);
    // The same defaults as the pop-up's own, so both agree before the first signal.
    const QDate today = QDate::currentDate();
    m_start = QDateTime(today, QTime(0, 0, 0));
    m_end = QDateTime(today, QTime(23, 59, 59));
    setText(periodText(m_start, m_end));
}

periodDateTimeEdit::~periodDateTimeEdit()
{
    // Created without a parent, so no QObject tree frees it.
    delete m_popup;
}

QString periodDateTimeEdit::periodText(const QDateTime &start, const QDateTime &end)
{
    return QStringLiteral("%1 -- %2").arg(start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                          end.toString(QStringLiteral("hh:mm:ss")));
}

QString periodDateTimeEdit::startTimeText() const
{
    return m_start.time().toString(QStringLiteral("hh:mm:ss"));
}

QString periodDateTimeEdit::endTimeText() const
{
    return m_end.time().toString(QStringLiteral("hh:mm:ss"));
}

// Runs on either flip of the action, so the checked state is not consulted.
void periodDateTimeEdit::dropDownToggled()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QPoint topLeft = parent->mapToGlobal(pos());
    QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = shownOn ? shownOn->availableGeometry() : QRect();
    m_popup->move(PopupGeometry::aboveEdit(topLeft, width(), m_popup->size(), area));
    if (m_popupShown) {
        // The press on the action has just closed the pop-up.
        m_popupShown = false;
        return;
    }
    m_popup->show();
    m_popupShown = true;
}

// The text waits for closing, so start() and end() can be ahead of what is shown.
void periodDateTimeEdit::periodChanged(const QDateTime &start, const QDateTime &end)
{
    m_start = start;
    m_end = end;
}

void periodDateTimeEdit::periodClosed(const QDateTime &start, const QDateTime &end)
{
    m_start = start;
    m_end = end;
    setText(periodText(start, end));
    QRect onScreen = geometry();
    if (parentWidget())
        onScreen.moveTopLeft(parentWidget()->mapToGlobal(onScreen.topLeft()));
    // With the cursor over the edit the flag stays set, so the toggle from that same press does
    // not reopen the pop-up; closing from elsewhere clears it.
    if (!onScreen.contains(QCursor::pos()))
        m_popupShown = false;
}
