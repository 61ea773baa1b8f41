#include "app/ktcputooltip.h"

#include "core/languagetable.h"

#include <QFormLayout>
#include <QLabel>

KtCpuToolTip::KtCpuToolTip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("KtCpuToolTip"));
    setWindowFlags(Qt::ToolTip);
    m_captionLabel1 = new QLabel(this);
    m_captionLabel2 = new QLabel(this);
    m_valueLabel1 = new QLabel(this);
    m_valueLabel2 = new QLabel(this);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("time"));
    m_timeLabel->setStyleSheet(QStringLiteral("font-size:11px;"));
    m_layout = new QFormLayout(this);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->addRow(m_captionLabel1, m_valueLabel1);
    m_layout->addRow(m_captionLabel2, m_valueLabel2);
    m_layout->addRow(LanguageTable::text(128), m_timeLabel);
    m_captionLabel2->hide();
    m_valueLabel2->hide();
}

void KtCpuToolTip::setLogin(const QString &caption, const QString &value, const QString &loginTime)
{
    m_captionLabel1->setText(caption);
    m_valueLabel1->setText(value);
    m_timeLabel->setText(loginTime);
}

QString KtCpuToolTip::caption() const
{
    return m_captionLabel1->text();
}

QString KtCpuToolTip::value() const
{
    return m_valueLabel1->text();
}

QString KtCpuToolTip::loginTime() const
{
    return m_timeLabel->text();
}
