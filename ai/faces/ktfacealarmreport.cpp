#include "ai/faces/ktfacealarmreport.h"

#include "ai/faces/previewfacelist.h"
#include "core/skinresource.h"
#include "preview/grid/ktvideoscreen.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QIcon pinIcon(bool pinned)
{
    return QIcon(skinImagePath(pinned ? QStringLiteral("Alarm/AutoHide") : QStringLiteral("Alarm/AutoHideDisable"),
                               true, QStringLiteral("svg")));
}

} // namespace

KTFaceAlarmReport::KTFaceAlarmReport(KTVideoScreen *screen) : QWidget(screen)
{
    setObjectName(QStringLiteral("KTFaceAlarmReport"));
    resize(PanelWidth, 190);
    setMinimumWidth(PanelWidth);
    setMaximumWidth(PanelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Window, QColor(213, 230, 239));
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(0);
    m_pbtnFix = new QToolButton(this);
    m_pbtnFix->setObjectName(QStringLiteral("m_pbtnFix"));
    m_pbtnFix->setFixedSize(24, 24);
    m_pbtnFix->setIcon(pinIcon(false));
    bar->addWidget(m_pbtnFix);
    bar->addItem(new QSpacerItem(68, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(bar);
    listWidget = new PreViewFaceList(this);
    listWidget->setFixedWidth(262);
    listWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(listWidget);
    grid->addLayout(column, 0, 0);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &KTFaceAlarmReport::HideFaceReport);
    connect(m_pbtnFix, &QToolButton::clicked, this, &KTFaceAlarmReport::SetSolidOrDynamic);
    installEventFilter(this);
    hide();
}

bool KTFaceAlarmReport::isHideTimerActive() const
{
    return m_hideTimer->isActive();
}

void KTFaceAlarmReport::SetSolidOrDynamic()
{
    if (pinned != 0) {
        m_pbtnFix->setIcon(pinIcon(false));
        pinned = 0;
        emit Adjustlayout(0);
    } else {
        m_pbtnFix->setIcon(pinIcon(true));
        pinned = 1;
        // A pinned panel stays: a hide request already counting would remove
        // it from under the operator.
        m_hideTimer->stop();
        emit Adjustlayout(1);
    }
}

bool KTFaceAlarmReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Leave && pinned == 0)
            m_hideTimer->start(m_hideDelayMs);
        else if (event->type() == QEvent::Enter)
            m_hideTimer->stop();
    }
    return QWidget::eventFilter(watched, event);
}
