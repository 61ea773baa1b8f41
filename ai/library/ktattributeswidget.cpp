#include "ai/library/ktattributeswidget.h"

#include "core/languagetable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSignalBlocker>

namespace {

QCheckBox *addBox(QWidget *owner, QGridLayout *grid, const char *name, int row, int column)
{
    auto *box = new QCheckBox(owner);
    box->setObjectName(QLatin1String(name));
    box->setText(QStringLiteral("CheckBox"));
    grid->addWidget(box, row, column);
    return box;
}

QLabel *addLabel(QWidget *owner, QGridLayout *grid, const char *name, int row)
{
    auto *label = new QLabel(owner);
    label->setObjectName(QLatin1String(name));
    label->setText(QStringLiteral("TextLabel"));
    grid->addWidget(label, row, 0);
    return label;
}

void appendChecked(QJsonArray &out, const QList<QCheckBox *> &members)
{
    for (int i = 0; i < members.size(); ++i) {
        if (members.at(i)->isChecked())
            out.append(i);
    }
}

} // namespace

KTAttributesWidget::KTAttributesWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    setWindowFlags(Qt::Popup);
    retranslateUi();

    for (QCheckBox *all : {m_CheGenderAll, m_CheAgeAll, m_CheMaskAll, m_CheGlassesAll, m_CheExpressAll})
        all->setTristate(true);

    m_genderBoxes = {m_CheMale, m_CheFemale};
    m_ageBoxes = {m_CheUnder18, m_Che1825, m_Che2630, m_Che3135, m_Che3640, m_Che4150, m_CheOn51};
    m_maskBoxes = {m_CheNoMask, m_CheExistMask};
    m_glassesBoxes = {m_CheNoGlasses, m_CheExistGlasses};
    m_expressBoxes = {m_CheExpress, m_CheSmile, m_CheLaugh};

    connect(m_CheGenderAll, &QCheckBox::clicked, this, &KTAttributesWidget::SelectGenderAll);
    connect(m_CheAgeAll, &QCheckBox::clicked, this, &KTAttributesWidget::SelectAgeAll);
    connect(m_CheMaskAll, &QCheckBox::clicked, this, &KTAttributesWidget::SelectMaskAll);
    connect(m_CheGlassesAll, &QCheckBox::clicked, this, &KTAttributesWidget::SelectGlassesAll);
    connect(m_CheExpressAll, &QCheckBox::clicked, this, &KTAttributesWidget::SelectExpressAll);
    for (QCheckBox *box : qAsConst(m_genderBoxes))
        connect(box, &QCheckBox::clicked, this, &KTAttributesWidget::checkedGenderSingle);
    for (QCheckBox *box : qAsConst(m_ageBoxes))
        connect(box, &QCheckBox::clicked, this, &KTAttributesWidget::checkedAgeSingle);
    for (QCheckBox *box : qAsConst(m_maskBoxes))
        connect(box, &QCheckBox::clicked, this, &KTAttributesWidget::checkedMaskSingle);
    for (QCheckBox *box : qAsConst(m_glassesBoxes))
        connect(box, &QCheckBox::clicked, this, &KTAttributesWidget::checkedGlassesSingle);
    for (QCheckBox *box : qAsConst(m_expressBoxes))
        connect(box, &QCheckBox::clicked, this, &KTAttributesWidget::checkedExpressSingle);
}

void KTAttributesWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTAttributesWidget"));
    resize(400, 293);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    label = addLabel(this, gridLayout, "label", 0);
    m_CheGenderAll = addBox(this, gridLayout, "m_CheGenderAll", 0, 1);
    m_CheMale = addBox(this, gridLayout, "m_CheMale", 0, 2);
    m_CheFemale = addBox(this, gridLayout, "m_CheFemale", 0, 3);

    label_2 = addLabel(this, gridLayout, "label_2", 1);
    m_CheAgeAll = addBox(this, gridLayout, "m_CheAgeAll", 1, 1);
    m_CheUnder18 = addBox(this, gridLayout, "m_CheUnder18", 1, 2);
    m_Che1825 = addBox(this, gridLayout, "m_Che1825", 1, 3);
    m_Che2630 = addBox(this, gridLayout, "m_Che2630", 1, 4);
    m_Che3135 = addBox(this, gridLayout, "m_Che3135", 2, 2);
    m_Che3640 = addBox(this, gridLayout, "m_Che3640", 2, 3);
    m_Che4150 = addBox(this, gridLayout, "m_Che4150", 2, 4);
    m_CheOn51 = addBox(this, gridLayout, "m_CheOn51", 3, 2);

    label_3 = addLabel(this, gridLayout, "label_3", 4);
    m_CheMaskAll = addBox(this, gridLayout, "m_CheMaskAll", 4, 1);
    m_CheNoMask = addBox(this, gridLayout, "m_CheNoMask", 4, 2);
    m_CheExistMask = addBox(this, gridLayout, "m_CheExistMask", 4, 3);

    label_4 = addLabel(this, gridLayout, "label_4", 5);
    m_CheGlassesAll = addBox(this, gridLayout, "m_CheGlassesAll", 5, 1);
    m_CheNoGlasses = addBox(this, gridLayout, "m_CheNoGlasses", 5, 2);
    m_CheExistGlasses = addBox(this, gridLayout, "m_CheExistGlasses", 5, 3);

    label_5 = addLabel(this, gridLayout, "label_5", 6);
    m_CheExpressAll = addBox(this, gridLayout, "m_CheExpressAll", 6, 1);
    m_CheExpress = addBox(this, gridLayout, "m_CheExpress", 6, 2);
    m_CheSmile = addBox(this, gridLayout, "m_CheSmile", 6, 3);
    m_CheLaugh = addBox(this, gridLayout, "m_CheLaugh", 6, 4);
}

void KTAttributesWidget::retranslateUi()
{
    setWindowTitle(tr("Form"));
    const struct
    {
        QWidget *widget;
        int textId;
    } texts[] = {
        {label, 1463},           {m_CheGenderAll, 1468},   {m_CheMale, 1469},        {m_CheFemale, 1470},
        {label_2, 1464},         {m_CheAgeAll, 1468},      {m_CheUnder18, 1471},     {m_Che1825, 1472},
        {m_Che2630, 1473},       {m_Che3135, 1474},        {m_Che3640, 1475},        {m_Che4150, 1476},
        {m_CheOn51, 1477},       {label_3, 1465},          {m_CheMaskAll, 1468},     {m_CheNoMask, 158},
        {m_CheExistMask, 1478},  {label_4, 1466},          {m_CheGlassesAll, 1468},  {m_CheNoGlasses, 158},
        {m_CheExistGlasses, 1478}, {label_5, 1467},        {m_CheExpressAll, 1468},  {m_CheExpress, 1479},
        {m_CheSmile, 1480},      {m_CheLaugh, 1481},
    };
    for (const auto &entry : texts) {
        if (auto *box = qobject_cast<QCheckBox *>(entry.widget))
            box->setText(LanguageTable::text(entry.textId));
        else if (auto *text = qobject_cast<QLabel *>(entry.widget))
            text->setText(LanguageTable::text(entry.textId));
    }
}

void KTAttributesWidget::getCheckedAttributes(QJsonArray &gender, QJsonArray &age, QJsonArray &mask,
                                              QJsonArray &glasses, QJsonArray &expression) const
{
    appendChecked(gender, m_genderBoxes);
    appendChecked(age, m_ageBoxes);
    appendChecked(mask, m_maskBoxes);
    appendChecked(glasses, m_glassesBoxes);
    appendChecked(expression, m_expressBoxes);
}

void KTAttributesWidget::selectAll(QCheckBox *all, const QList<QCheckBox *> &members)
{
    // A click can move a tristate box to partly checked; here it means all.
    Qt::CheckState state = all->checkState();
    if (state == Qt::PartiallyChecked) {
        const QSignalBlocker blocker(all);
        all->setCheckState(Qt::Checked);
        state = Qt::Checked;
    }
    for (QCheckBox *box : members)
        box->setChecked(state == Qt::Checked);
}

void KTAttributesWidget::followMembers(QCheckBox *all, const QList<QCheckBox *> &members)
{
    int checked = 0;
    for (QCheckBox *box : members)
        checked += box->isChecked() ? 1 : 0;
    const QSignalBlocker blocker(all);
    if (checked == 0)
        all->setCheckState(Qt::Unchecked);
    else if (checked == members.size())
        all->setCheckState(Qt::Checked);
    else
        all->setCheckState(Qt::PartiallyChecked);
}

void KTAttributesWidget::SelectGenderAll() { selectAll(m_CheGenderAll, m_genderBoxes); }
void KTAttributesWidget::SelectAgeAll() { selectAll(m_CheAgeAll, m_ageBoxes); }
void KTAttributesWidget::SelectMaskAll() { selectAll(m_CheMaskAll, m_maskBoxes); }
void KTAttributesWidget::SelectGlassesAll() { selectAll(m_CheGlassesAll, m_glassesBoxes); }
void KTAttributesWidget::SelectExpressAll() { selectAll(m_CheExpressAll, m_expressBoxes); }
void KTAttributesWidget::checkedGenderSingle() { followMembers(m_CheGenderAll, m_genderBoxes); }
void KTAttributesWidget::checkedAgeSingle() { followMembers(m_CheAgeAll, m_ageBoxes); }
void KTAttributesWidget::checkedMaskSingle() { followMembers(m_CheMaskAll, m_maskBoxes); }
void KTAttributesWidget::checkedGlassesSingle() { followMembers(m_CheGlassesAll, m_glassesBoxes); }
void KTAttributesWidget::checkedExpressSingle() { followMembers(m_CheExpressAll, m_expressBoxes); }
