#include "localrecord/files/widget_filesearch_paging.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

SSToolButton *pagingEndButton(QWidget *parent, const char *name, const char *image, int tipId)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(32, 32);
    button->setCheckable(true);
    button->setToolTip(LanguageTable::text(tipId));
    button->setStateImage(skinImagePath(QString::fromLatin1(image), true, QStringLiteral("svg")), 3, 48, 6, 0);
    // Kept for the layout; the spin box does the paging.
    button->hide();
    return button;
}

} // namespace

Widget_FileSearch_Paging::Widget_FileSearch_Paging(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_FileSearch_Paging"));
    resize(191, 36);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QHBoxLayout;
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(15);
    auto *inner = new QHBoxLayout;
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    m_beginBtn = pagingEndButton(this, "beginBtn", "playback/LeftTimeline", 1137);
    m_spinBox = new QSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("spinBox"));
    m_spinBox->setMinimumSize(42, 25);
    m_endBtn = pagingEndButton(this, "endBtn", "playback/faster_nor", 1138);
    inner->addWidget(m_beginBtn);
    inner->addWidget(m_spinBox);
    inner->addWidget(m_endBtn);
    outer->addLayout(inner);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    outer->addWidget(m_label);
    grid->addLayout(outer, 0, 0);

    connect(m_beginBtn, &QToolButton::clicked, this, &Widget_FileSearch_Paging::openFirstPage);
    connect(m_endBtn, &QToolButton::clicked, this, &Widget_FileSearch_Paging::openLastPage);
    connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &Widget_FileSearch_Paging::SpinBoxValueChange);
    setPages(0);
}

void Widget_FileSearch_Paging::setPages(int n)
{
    const QSignalBlocker quiet(m_spinBox);
    if (n <= 0) {
        pageCount = 0;
        firstPage = 0;
        m_label->hide();
        m_spinBox->setMinimum(0);
        m_spinBox->setMaximum(0);
        m_spinBox->setValue(0);
        return;
    }
    pageCount = n;
    firstPage = 1;
    m_spinBox->setMaximum(n);
    m_spinBox->setMinimum(1);
    m_spinBox->setValue(1);
    showPage(1);
    m_label->show();
}

void Widget_FileSearch_Paging::SpinBoxValueChange(int value)
{
    showPage(value);
    emit openPage(value - 1);
}

void Widget_FileSearch_Paging::showPage(int page)
{
    m_label->setText(QStringLiteral("%1/%2").arg(page).arg(pageCount));
}
