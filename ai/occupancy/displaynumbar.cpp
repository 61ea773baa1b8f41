#include "ai/occupancy/displaynumbar.h"

#include "core/languagetable.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSpacerItem>

ktDisplayNumbar::ktDisplayNumbar(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    // A window of its own: the video below it is a native window that a
    // plain child could not be drawn over.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The cell's selection border is a style sheet its children inherit; the
    // counts are not framed with it.
    setStyleSheet(QStringLiteral("QLabel { border: none; }"));
    setCompact(0);
}

ktDisplayNumbar::~ktDisplayNumbar() = default;

void ktDisplayNumbar::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktDisplayNumbar"));
    resize(546, 54);
    setMaximumSize(16777215, 70);
    setWindowTitle(QStringLiteral("Form"));

    ui.gridLayout_2 = new QGridLayout(this);
    ui.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui.gridLayout_2->setContentsMargins(0, 0, 0, 0);
    // The cell sizes the band; the layout must not set the window's size
    // limits each time a count changes.
    ui.gridLayout_2->setSizeConstraint(QLayout::SetNoConstraint);
    ui.horizontalLayout = new QHBoxLayout();
    ui.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui.horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.horizontalLayout->addItem(ui.horizontalSpacer);
    ui.gridLayout = new QGridLayout();
    ui.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui.horizontalLayout->addLayout(ui.gridLayout);
    ui.horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.horizontalLayout->addItem(ui.horizontalSpacer_2);
    ui.gridLayout_2->addLayout(ui.horizontalLayout, 0, 0);

    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, QColor(255, 255, 255));

    const QFont valueFont(QStringLiteral("Agency FB"), 9);
    auto makeValue = [&](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setFont(valueFont);
        label->setMinimumSize(0, 0);
        label->setAlignment(Qt::AlignCenter);
        label->setPalette(palette);
        label->setText(QStringLiteral("0"));
        return label;
    };
    auto makeCaption = [&](const char *name, int textId) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setMinimumSize(56, 0);
        label->setMaximumHeight(23);
        label->setAlignment(Qt::AlignCenter);
        label->setPalette(palette);
        label->setText(LanguageTable::text(textId));
        return label;
    };
    ui.m_IntAvailableCnt = makeValue("m_IntAvailableCnt");
    ui.m_IntEnterCnt = makeValue("m_IntEnterCnt");
    ui.m_IntExitCnt = makeValue("m_IntExitCnt");
    ui.m_LabAvailableCnt = makeCaption("m_LabAvailableCnt", 1653);
    ui.m_LabEnterCnt = makeCaption("m_LabEnterCnt", 1649);
    ui.m_LabExitCnt = makeCaption("m_LabExitCnt", 1685);
    ui.m_LabStayCnt = makeCaption("m_LabStayCnt", 1650);
    ui.m_IntStayCnt = makeValue("m_IntStayCnt");

    m_labels = {ui.m_IntAvailableCnt, ui.m_LabAvailableCnt, ui.m_IntEnterCnt, ui.m_LabEnterCnt,
                ui.m_IntExitCnt,      ui.m_LabExitCnt,      ui.m_IntStayCnt,  ui.m_LabStayCnt};
}

void ktDisplayNumbar::setNumbers(const displayNumbar &record)
{
    m_record = record;
    if (m_notCurrent)
        return;
    ui.m_IntAvailableCnt->setText(QString::number(record.available));
    ui.m_IntEnterCnt->setText(QString::number(record.entered));
    ui.m_IntExitCnt->setText(QString::number(record.exited));
    ui.m_IntStayCnt->setText(QString::number(record.stay));
    m_record = record;
}

void ktDisplayNumbar::setNotCurrent(bool on)
{
    if (on == m_notCurrent)
        return;
    m_notCurrent = on;
    if (!on) {
        setNumbers(m_record);
        return;
    }
    const QString none = LanguageTable::text(2135);
    for (QLabel *count : {ui.m_IntAvailableCnt, ui.m_IntEnterCnt, ui.m_IntExitCnt, ui.m_IntStayCnt})
        count->setText(none);
}

void ktDisplayNumbar::setCompact(int mode)
{
    // Cells place their bands on every resize and window move; the grid is
    // only rebuilt when the form changes.
    if (mode == m_compactMode)
        return;
    m_compactMode = mode;
    for (QLabel *label : qAsConst(m_labels))
        ui.gridLayout->removeWidget(label);
    if (mode == 0) {
        for (int pair = 0; pair < 4; ++pair) {
            ui.gridLayout->addWidget(m_labels.at(2 * pair), 0, pair);
            ui.gridLayout->addWidget(m_labels.at(2 * pair + 1), 1, pair);
        }
        for (int index : {0, 1, 6, 7})
            m_labels.at(index)->show();
    } else if (mode == 1) {
        ui.gridLayout->addWidget(ui.m_IntEnterCnt, 0, 0);
        ui.gridLayout->addWidget(ui.m_LabEnterCnt, 1, 0);
        ui.gridLayout->addWidget(ui.m_IntExitCnt, 0, 1);
        ui.gridLayout->addWidget(ui.m_LabExitCnt, 1, 1);
        for (int index : {0, 1, 6, 7})
            m_labels.at(index)->hide();
    }
}

void ktDisplayNumbar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    emit sendTonumber(m_record);
}

void ktDisplayNumbar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(43, 44, 46, 150));
}
