#include "app/widget_cpu.h"

#include "app/ktcputooltip.h"
#include "app/myprogressbar1.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

Widget_Cpu::Widget_Cpu(QWidget *parent, const QString &statPath)
    : QFrame(parent)
    , m_sampler(statPath)
{
    setObjectName(QStringLiteral("Widget_Cpu"));
    setWindowTitle(QStringLiteral("Form"));
    resize(220, 38);
    setMinimumSize(220, 38);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(4);
    outer->setContentsMargins(0, 3, 3, 3);
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    inner->setSpacing(5);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    m_timeLabel = new QLabel(QStringLiteral("09:31:25"), this);
    m_timeLabel->setObjectName(QStringLiteral("m_pLbTime"));
    m_timeLabel->setMinimumSize(50, 17);
    m_timeLabel->setFont(font);
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel = new QLabel(QStringLiteral("1999-01-01"), this);
    m_dateLabel->setObjectName(QStringLiteral("m_pLbDate"));
    m_dateLabel->setFixedSize(76, 17);
    m_dateLabel->setFont(font);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_timeLabel);
    inner->addWidget(m_dateLabel);
    outer->addLayout(inner);
    m_captionLabel = new QLabel(QStringLiteral(" CPU"), this);
    m_captionLabel->setObjectName(QStringLiteral("Cpu_label"));
    m_captionLabel->setFont(font);
    outer->addWidget(m_captionLabel);

    xytimerUpDate();

    m_usageBar = new myProgressBar1(this);
    m_usageBar->setMinimum(0);
    m_usageBar->setMaximum(100);
    m_usageBar->setValue(0);
    m_usageBar->setVisible(true);
    outer->addSpacing(3);
    outer->addWidget(m_usageBar);

    m_detailPanel = new KtCpuToolTip(this);
    m_detailPanel->hide();

    m_last = m_sampler.read();

    m_refreshTimer = new QTimer(this);
    connect(m_refreshTimer, &QTimer::timeout, this, &Widget_Cpu::xytimerUpDate);
    connect(m_refreshTimer, &QTimer::timeout, this, &Widget_Cpu::cpuUpDate);
    m_refreshTimer->start(1000);

    m_captionLabel->setText(LanguageTable::text(670));
}

bool Widget_Cpu::isPanelShown() const
{
    return !m_detailPanel->isHidden();
}

QString Widget_Cpu::timeText() const
{
    return m_timeLabel->text();
}

QString Widget_Cpu::dateText() const
{
    return m_dateLabel->text();
}

void Widget_Cpu::xytimerUpDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_timeLabel->setText(now.toString(QStringLiteral("hh:mm:ss")));
    m_dateLabel->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
}

void Widget_Cpu::cpuUpDate()
{
    const CpuTimes now = m_sampler.read();
    if (!now.valid)
        return;
    quint64 usage = 0;
    if (!CpuLoadSampler::usageBetween(m_last, now, &usage))
        return;
    m_last = now;
    m_usage = usage;
    m_usageBar->setValue(double(usage));
}

void Widget_Cpu::enterEvent(QEvent *event)
{
    if (deviceLoginMode == 1) {
        DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        if (device) {
            m_detailPanel->setLogin(LanguageTable::text(65) + QLatin1Char(':'),
                                    device->LoginType != 0 ? device->P2PID : device->Address,
                                    device->m_LoginTime);
        }
    } else if (KTUser *user = Model_ServiceLocator::getCurrentUser()) {
        m_detailPanel->setLogin(LanguageTable::text(303) + QLatin1Char(':'), user->Name,
                                user->LastLoginTime);
    }
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_detailPanel->setGeometry(topLeft.x() - 5, topLeft.y() + height() - 5, width() + 5,
                               m_detailPanel->height());
    m_detailPanel->show();
    QFrame::enterEvent(event);
}

void Widget_Cpu::leaveEvent(QEvent *event)
{
    m_detailPanel->hide();
    QFrame::leaveEvent(event);
}
