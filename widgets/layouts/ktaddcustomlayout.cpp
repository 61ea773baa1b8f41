/*
 * Builds the form that asks for a layout name and reports the result through doneRequest. Each
 * edit of the field runs keepFourCharacters, so acceptName and layoutName see a text that is
 * already cut. OK checks the name against customLayoutList: a refusal shows a tool tip and emits
 * nothing, while a good name emits ResultAccepted. The name is not part of that signal; the caller
 * has to read it from the form.
 */
#include "widgets/layouts/ktaddcustomlayout.h"

#include "core/languagetable.h"
#include "widgets/layouts/ktcustomscreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// The layout pop-up's buttons have room for no more.
const int kCustomLayoutNameLength = 4;
} // namespace

KTAddCustomLayout::KTAddCustomLayout(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KTAddCustomLayout"));
    resize(400, 241);
    setMinimumSize(400, 241);

    auto *outer = new QVBoxLayout(this);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *centre = new QHBoxLayout();
    centre->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *form = new QVBoxLayout();
    form->setSpacing(40);

    auto *nameRow = new QHBoxLayout();
    nameRow->setSpacing(30);
    label = new QLabel(LanguageTable::text(1289), this);
    label->setObjectName(QStringLiteral("label"));
    LayName = new QLineEdit(this);
    LayName->setObjectName(QStringLiteral("LayName"));
    LayName->setMinimumSize(150, 20);
    nameRow->addWidget(label);
    nameRow->addWidget(LayName);
    form->addLayout(nameRow);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    BtnOK = new QPushButton(LanguageTable::text(762), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setMinimumSize(75, 20);
    BtnCancel = new QPushButton(LanguageTable::text(755), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setMinimumSize(75, 20);
    buttonRow->addWidget(BtnOK);
    buttonRow->addWidget(BtnCancel);
    form->addLayout(buttonRow);

    centre->addLayout(form);
    centre->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addLayout(centre);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // A widget has one object name, so these calls replace the names set above. Both buttons then
    // share the name of the layout editor's buttons, and a style sheet rule for that name matches
    // them all.
    BtnOK->setObjectName(QStringLiteral("tablebtn"));
    BtnCancel->setObjectName(QStringLiteral("tablebtn"));

    connect(LayName, &QLineEdit::textChanged, this, &KTAddCustomLayout::keepFourCharacters);
    connect(BtnOK, &QPushButton::clicked, this, &KTAddCustomLayout::acceptName);
    connect(BtnCancel, &QPushButton::clicked, this, &KTAddCustomLayout::cancel);
}

QString KTAddCustomLayout::layoutName() const
{
    return LayName->text();
}

// Setting the cut text emits textChanged again, so this slot runs a second time inside itself; the
// early return ends that. Typing "abcde" sets "abcd", and the nested call finds four and stops.
void KTAddCustomLayout::keepFourCharacters()
{
    QString text = LayName->text();
    if (text.size() <= kCustomLayoutNameLength)
        return;
    // Drops characters from the end, so pasted text keeps its beginning.
    while (text.size() > kCustomLayoutNameLength)
        text.chop(1);
    LayName->setText(text);
}

void KTAddCustomLayout::refuse(const QString &text)
{
    m_refusal = text;
    QToolTip::showText(LayName->mapToGlobal(QPoint(0, 0)), text, LayName);
}

// The comparison is exact and respects case, so "Hall" is accepted beside "hall". The refusal text
// is cleared just before a name is accepted; typing or cancelling leaves it as it was.
void KTAddCustomLayout::acceptName()
{
    const QString name = layoutName();
    if (name.isEmpty()) {
        refuse(LanguageTable::text(1292));
        return;
    }
    for (const ktCustomScreen *layout : qAsConst(customLayoutList)) {
        if (layout->name() == name) {
            refuse(LanguageTable::text(1293));
            return;
        }
    }
    m_refusal.clear();
    emit doneRequest(ResultAccepted, nullptr);
}

void KTAddCustomLayout::cancel()
{
    emit doneRequest(ResultCancelled, nullptr);
}
