#include "faceID/ktfacealarmreport.h"

#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

KTFaceAlarmReport::KTFaceAlarmReport(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KTFaceAlarmReport"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pBtnPin = new QToolButton(this);
    m_pBtnPin->setObjectName(QStringLiteral("m_pBtnPin"));
    m_pBtnPin->setCheckable(true);
    layout->addWidget(m_pBtnPin, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addStretch();
    connect(m_pBtnPin, &QToolButton::toggled, this, &KTFaceAlarmReport::SetSolidOrDynamic);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(3000);
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_pinned)
            emit HideFaceReport();
    });
    hide();
}

void KTFaceAlarmReport::setHideDelay(int milliseconds)
{
    m_hideTimer->setInterval(milliseconds);
}

void KTFaceAlarmReport::SetSolidOrDynamic(bool pinned)
{
    m_pinned = pinned;
    if (m_pBtnPin->isChecked() != pinned) {
        const QSignalBlocker quiet(m_pBtnPin);
        m_pBtnPin->setChecked(pinned);
    }
    if (pinned)
        m_hideTimer->stop();
    emit Adjustlayout(pinned ? 1 : 0);
}

void KTFaceAlarmReport::enterEvent(QEvent *event)
{
    m_hideTimer->stop();
    QWidget::enterEvent(event);
}

void KTFaceAlarmReport::leaveEvent(QEvent *event)
{
    if (!m_pinned)
        m_hideTimer->start();
    QWidget::leaveEvent(event);
}
