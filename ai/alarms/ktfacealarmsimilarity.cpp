/*
 * Lays out label, number field and label in one row and passes the field's value changes on as the
 * widget's own signal; label texts, range and start value are set from outside through the
 * accessors.
 */
#include "ai/alarms/ktfacealarmsimilarity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

KTFaceAlarmSimilarity::KTFaceAlarmSimilarity(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KTFaceAlarmSimilarity"));
    // A cell editor fills its cell: thin margins, the three parts side by side.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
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
    // valueChanged also fires when code sets a different value, not only on typing.
    connect(m_spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &KTFaceAlarmSimilarity::Spinboxchanged);
}
