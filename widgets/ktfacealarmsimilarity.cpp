#include "widgets/ktfacealarmsimilarity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

KTFaceAlarmSimilarity::KTFaceAlarmSimilarity(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KTFaceAlarmSimilarity"));
    auto *layout = new QHBoxLayout(this);
    m_prefix = new QLabel(this);
    m_prefix->setObjectName(QStringLiteral("m_labPrefix"));
    m_spinBox = new QSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("m_spinSimilarity"));
    m_spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_suffix = new QLabel(this);
    m_suffix->setObjectName(QStringLiteral("m_labSuffix"));
    layout->addWidget(m_prefix);
    layout->addWidget(m_spinBox);
    layout->addWidget(m_suffix);
    connect(m_spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &KTFaceAlarmSimilarity::Spinboxchanged);
}
