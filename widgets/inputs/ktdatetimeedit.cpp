#include "widgets/inputs/ktdatetimeedit.h"

#include "widgets/inputs/ktdatetimeeditpopup.h"
#include "widgets/inputs/popupgeometry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimeEdit>

namespace {
// A press on the drop-down zone that has just closed the pop-up must not reopen it.
const qint64 reopenGuardMsecs = 300;
} // namespace

KtDateTimeEdit::KtDateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent)
    , m_popup(new KtDateTimeEditPopup)
{
    connect(m_popup, &KtDateTimeEditPopup::currentDateTimeChanged, this, &KtDateTimeEdit::currentDateTimeChanged);
}

KtDateTimeEdit::~KtDateTimeEdit()
{
    delete m_popup;
}

void KtDateTimeEdit::setDateOnly(bool dateOnly)
{
    m_dateOnly = dateOnly;
    if (!dateOnly)
        return;
    m_popup->setDateOnly(true);
    m_popup->timeEdit()->hide();
    m_popup->timeList()->hide();
    if (QLabel *title = m_popup->findChild<QLabel *>(QStringLiteral("title")))
        title->hide();
}

void KtDateTimeEdit::currentDateTimeChanged(const QDateTime &value)
{
    setDateTime(value);
    emit dateChangeEvent(value);
}

void KtDateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->pos().x() <= width() - dropDownWidth()) {
        QDateTimeEdit::mousePressEvent(event);
        return;
    }
    if (m_popup->hiddenWithin(reopenGuardMsecs))
        return;
    QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = shownOn ? shownOn->availableGeometry() : QRect();
    const QRect edit(mapToGlobal(QPoint(0, 0)), size());
    m_popup->setGeometry(PopupGeometry::besideEdit(edit, m_popup->size(), area));
    m_popup->showValue(dateTime());
    m_popup->show();
}
