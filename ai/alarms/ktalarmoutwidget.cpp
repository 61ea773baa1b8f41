/*
 * Shows a list of names as check boxes with a select-all box above them and reports the ticked
 * names. A counter of ticked boxes links the two: each box change updates it and sets select-all
 * from it, and select-all in turn ticks or clears the boxes. Since the handlers trigger each
 * other, the counter has to be right before select-all is touched.
 */
#include "ai/alarms/ktalarmoutwidget.h"

#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kAlarmOutWhiteText = QStringLiteral("color:#ffffff");
}

ktAlarmOutWidget::ktAlarmOutWidget(const QStringList &outputs, const QStringList &checkedOutputs, bool whiteText,
                                   QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktAlarmOutWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);

    m_selectAll = new QCheckBox(LanguageTable::text(795), this);
    m_selectAll->setTristate(false);
    if (whiteText)
        m_selectAll->setStyleSheet(kAlarmOutWhiteText);
    auto *top = new QHBoxLayout;
    top->addWidget(m_selectAll);
    top->addStretch();
    layout->addLayout(top);

    m_grid = new QGridLayout;
    m_grid->setSpacing(5);
    m_grid->setContentsMargins(0, 5, 0, 5);
    for (int i = 0; i < outputs.size(); ++i) {
        auto *box = new QCheckBox(outputs.at(i), this);
        box->setTristate(false);
        box->setStyleSheet(kAlarmOutWhiteText);
        m_boxes << box;
        const QPoint place = gridPlace(i, outputs.size());
        m_grid->addWidget(box, place.x(), place.y());
        // Matching is by text, so names are also the identity of a box. The counter is raised by
        // hand because the box handler is not connected yet.
        if (checkedOutputs.contains(outputs.at(i))) {
            ++m_checkedCount;
            box->setChecked(true);
        }
    }
    layout->addLayout(m_grid);
    // With no outputs at all 0 equals 0, so select-all starts ticked.
    if (m_checkedCount == m_boxes.size())
        m_selectAll->setChecked(true);

    m_ok = new QPushButton(LanguageTable::text(754), this);
    m_cancel = new QPushButton(LanguageTable::text(755), this);
    for (QPushButton *button : {m_ok, m_cancel}) {
        button->setMinimumSize(60, 30);
        button->setStyleSheet(buttonStyle());
    }
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);

    // Connected last: the initial checks above run no handler.
    connect(m_selectAll, &QCheckBox::stateChanged, this, &ktAlarmOutWidget::onSelectAllChanged);
    connect(m_ok, &QPushButton::clicked, this, [this] { emit doneRequest(ResultConfirmed, nullptr); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
    for (QCheckBox *box : qAsConst(m_boxes))
        connect(box, &QCheckBox::stateChanged, this, &ktAlarmOutWidget::onBoxStateChanged);
}

QPoint ktAlarmOutWidget::gridPlace(int i, int count)
{
    // The point carries the row in x and the column in y. Index 9 of 16 lands at row 2, column 1;
    // index 9 of 17 at row 1, column 1.
    const int columns = count <= 16 ? 4 : 8;
    return QPoint(i / columns, i % columns);
}

QString ktAlarmOutWidget::buttonStyle()
{
    if (Brands::orangeStyle())
        return QStringLiteral("background-color:#fa4616");
    if (Brands::greenStyle())
        return QStringLiteral("background-color:#00b450; color:#ffffff");
    return QStringLiteral("background-color:#336ED3");
}

QStringList ktAlarmOutWidget::getCheckedAlarmOuts() const
{
    QStringList checked;
    for (QCheckBox *box : m_boxes) {
        if (box->isChecked())
            checked << box->text();
    }
    return checked;
}

void ktAlarmOutWidget::onBoxStateChanged(int state)
{
    // The counter changes before select-all is set, as onSelectAllChanged() reads it to tell a
    // user's click from an update made here.
    if (state == Qt::Unchecked)
        --m_checkedCount;
    else if (state == Qt::Checked)
        ++m_checkedCount;
    m_selectAll->setChecked(m_checkedCount == m_boxes.size());
}

void ktAlarmOutWidget::onSelectAllChanged(int state)
{
    const int checkedAtStart = m_checkedCount;
    if (state == Qt::Checked) {
        for (QCheckBox *box : qAsConst(m_boxes))
            box->setChecked(true);
    } else if (state == Qt::Unchecked && checkedAtStart == m_boxes.size()) {
        for (QCheckBox *box : qAsConst(m_boxes))
            box->setChecked(false);
    }
}
