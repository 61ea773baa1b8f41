#include "widgets/inputs/widget_playback_checkbox.h"

#include "widgets/inputs/widget_record_color.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

Widget_Playback_CheckBox::Widget_Playback_CheckBox(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Playback_CheckBox"));
    resize(180, 35);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(180, 25);
    setMaximumSize(16777215, 35);
    setWindowTitle(QStringLiteral("Form"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_3"));
    outer->setSpacing(6);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget_2"));
    box->setFixedSize(40, 18);
    auto *grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    m_checkBox = new QCheckBox(box);
    m_checkBox->setFixedSize(16, 16);
    m_colorWidget = new Widget_Record_color(box);
    m_colorWidget->setObjectName(QStringLiteral("m_pColorWidget"));
    m_colorWidget->setMinimumSize(0, 0);
    m_colorWidget->setMaximumSize(30, 16);
    m_colorWidget->setFrameShape(QFrame::StyledPanel);
    m_colorWidget->setFrameShadow(QFrame::Raised);
    inner->addWidget(m_checkBox);
    inner->addWidget(m_colorWidget);
    grid->addLayout(inner, 0, 0);
    row->addWidget(box);
    m_label = new QLabel(QStringLiteral("TextLabel"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(125, 23);
    m_label->setWordWrap(true);
    row->addWidget(m_label);
    outer->addLayout(row);

    m_checkBox->setObjectName(QStringLiteral("HeadercheckBox"));
    connect(m_checkBox, &QCheckBox::clicked, this, &Widget_Playback_CheckBox::sendStatusChanged);
}

void Widget_Playback_CheckBox::setup(const QString &text, const QColor &color, bool isAllBox)
{
    m_allBox = isAllBox;
    m_label->setText(text);
    m_checkBox->setTristate(isAllBox);
    m_colorWidget->setColor(color);
}

int Widget_Playback_CheckBox::oneLineWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    const int label = std::max(m_label->minimumWidth(), m_label->fontMetrics().horizontalAdvance(m_label->text()) + 4);
    return margins.left() + 40 + layout()->spacing() + label + margins.right();
}

bool Widget_Playback_CheckBox::isChecked() const
{
    if (m_allBox)
        return m_checkBox->checkState() == Qt::Checked;
    return m_checkBox->isChecked();
}

Qt::CheckState Widget_Playback_CheckBox::checkState() const
{
    return m_checkBox->checkState();
}

void Widget_Playback_CheckBox::setChecked(bool checked)
{
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setChecked(checked);
}

void Widget_Playback_CheckBox::setCheckState(Qt::CheckState state)
{
    const QSignalBlocker blocker(m_checkBox);
    m_checkBox->setCheckState(state);
}

void Widget_Playback_CheckBox::sendStatusChanged()
{
    Qt::CheckState state = m_checkBox->checkState();
    if (state == Qt::PartiallyChecked) {
        setCheckState(Qt::Checked);
        state = Qt::Checked;
    }
    if (m_allBox)
        emit checkAll(state == Qt::Checked);
    else
        emit checked(state == Qt::Checked);
}

void Widget_Playback_CheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    setCheckState(m_checkBox->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    sendStatusChanged();
}
