#include "devices/ktdeviceupdatewidget.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

KTDeviceUpdateWidget::KTDeviceUpdateWidget(int mode, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("KTDeviceUpdateWidget"));
    m_pages = new QStackedWidget(this);

    auto *newVersion = new QWidget(m_pages);
    auto *newLayout = new QVBoxLayout(newVersion);
    m_typeLabel = new QLabel(newVersion);
    m_oldLabel = new QLabel(newVersion);
    m_newLabel = new QLabel(newVersion);
    m_noteLabel = new QLabel(newVersion);
    m_noteLabel->setWordWrap(true);
    for (QLabel *label : {m_typeLabel, m_oldLabel, m_newLabel, m_noteLabel})
        newLayout->addWidget(label);
    m_pages->addWidget(newVersion);

    auto *latest = new QWidget(m_pages);
    auto *latestLayout = new QVBoxLayout(latest);
    m_latestLabel = new QLabel(latest);
    m_latestLabel->setAlignment(Qt::AlignCenter);
    latestLayout->addWidget(m_latestLabel);
    m_pages->addWidget(latest);

    m_pages->addWidget(new QWidget(m_pages));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

void KTDeviceUpdateWidget::showLatest(const QString &text)
{
    m_latestLabel->setText(text);
    m_pages->setCurrentIndex(1);
}

void KTDeviceUpdateWidget::setVersionInfo(const QString &typeLine, const QString &oldLine,
                                          const QString &newLine, const QString &note)
{
    m_typeLabel->setText(typeLine);
    m_oldLabel->setText(oldLine);
    m_newLabel->setText(newLine);
    m_noteLabel->setText(note);
    m_pages->setCurrentIndex(0);
}

int KTDeviceUpdateWidget::currentPage() const
{
    return m_pages->currentIndex();
}
