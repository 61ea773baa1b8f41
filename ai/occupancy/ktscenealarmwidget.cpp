/*
 * Builds a form of three rows, buzzer time, alarm outputs and latch time, and hands the choices
 * back as text. The combos start empty; preset() fills them in the order of a value list and
 * valueOf() reads the choice back by its place, so both must be given the same list. The output
 * selection lives in m_selectedOutputs: setAlarmOutputs() fills it, openOutputPopup() passes it to
 * the pop-up, and the toggles the pop-up signals change it at once.
 */
#include "ai/occupancy/ktscenealarmwidget.h"

#include "ai/occupancy/ktscenepopupwidget.h"
#include "core/languagetable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace SceneAlarmForm {

// The expanding spacer takes the spare width, so the control keeps to the left of its cell.
QHBoxLayout *controlRow(QWidget *control)
{
    auto *row = new QHBoxLayout;
    row->addWidget(control);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// The entry texts of a combo: each value with the seconds unit, "0" as off.
QStringList entryTexts(const QStringList &values)
{
    const QString unit = LanguageTable::text(1587);
    QStringList texts;
    for (const QString &value : values)
        texts << (value == QLatin1String("0") ? LanguageTable::text(70) : value + unit);
    return texts;
}

// An empty value returns before clear(), so a combo that was never preset keeps zero entries. A
// value not in the list falls back to the first entry: for the buzzer "20" selects index 2, while
// "30" selects index 0 and reads back as "0".
void preset(QComboBox *combo, const QStringList &values, const QString &value)
{
    if (value.isEmpty())
        return;
    combo->clear();
    combo->addItems(entryTexts(values));
    const int at = values.indexOf(value);
    combo->setCurrentIndex(at < 0 ? 0 : at);
}

// The value of the chosen entry by its place, so that the unit's length and
// the texts of the language play no part.
QString valueOf(const QComboBox *combo, const QStringList &values)
{
    const int at = combo->currentIndex();
    // An unfilled combo has 0 entries against the buzzer's 5 values, and the empty string then
    // says that nothing was chosen.
    if (combo->count() != values.size() || at < 0 || at >= values.size())
        return QString();
    return values.at(at);
}

} // namespace SceneAlarmForm

ktSceneAlarmWidget::ktSceneAlarmWidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktSceneAlarmWidget"));
    resize(257, 174);
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);

    m_LabBuzzer = new QLabel(LanguageTable::text(1051), this);
    m_LabBuzzer->setObjectName(QStringLiteral("m_LabBuzzer"));
    m_CombBuzzer = new QComboBox(this);
    m_CombBuzzer->setObjectName(QStringLiteral("m_CombBuzzer"));
    m_CombBuzzer->setMinimumSize(80, 30);

    m_LabAlarmOut = new QLabel(LanguageTable::text(1689), this);
    m_LabAlarmOut->setObjectName(QStringLiteral("m_LabAlarmOut"));
    m_BtnAlarmOut = new QPushButton(this);
    m_BtnAlarmOut->setObjectName(QStringLiteral("m_BtnAlarmOut"));
    m_BtnAlarmOut->setMinimumSize(80, 30);
    m_BtnAlarmOut->setMaximumSize(65, 25);

    m_LabLatchTime = new QLabel(LanguageTable::text(1575), this);
    m_LabLatchTime->setObjectName(QStringLiteral("m_LabLatchTime"));
    m_CombLatchTime = new QComboBox(this);
    m_CombLatchTime->setObjectName(QStringLiteral("m_CombLatchTime"));
    m_CombLatchTime->setMinimumSize(80, 30);

    const QList<QPair<QLabel *, QWidget *>> rows{
        {m_LabBuzzer, m_CombBuzzer}, {m_LabAlarmOut, m_BtnAlarmOut}, {m_LabLatchTime, m_CombLatchTime}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addItem(new QSpacerItem(37, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), row, 0);
        grid->addWidget(rows.at(row).first, row, 1);
        grid->addLayout(SceneAlarmForm::controlRow(rows.at(row).second), row, 2);
    }

    // Without a parent the pop-up is a window of its own that no other object deletes, so the
    // destructor has to.
    m_popup = new ktScenePopupWidget(nullptr);
    connect(m_BtnAlarmOut, &QPushButton::clicked, this, &ktSceneAlarmWidget::openOutputPopup);
    connect(m_popup, &ktScenePopupWidget::sendCboxReq, this, &ktSceneAlarmWidget::onOutputToggled);
}

ktSceneAlarmWidget::~ktSceneAlarmWidget()
{
    delete m_popup;
}

QStringList ktSceneAlarmWidget::buzzerValues()
{
    return {QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("40"),
            QStringLiteral("60")};
}

QStringList ktSceneAlarmWidget::latchTimeValues()
{
    // No "0" as in the buzzer's list, so an unknown latch time falls back to "10", not to off.
    return {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("40"), QStringLiteral("60")};
}

void ktSceneAlarmWidget::setBuzzerValue(QString seconds)
{
    SceneAlarmForm::preset(m_CombBuzzer, buzzerValues(), seconds);
}

void ktSceneAlarmWidget::setLatchTimeValue(QString seconds)
{
    SceneAlarmForm::preset(m_CombLatchTime, latchTimeValues(), seconds);
}

void ktSceneAlarmWidget::setAlarmOutputs(QString popupName, QStringList allOutputs, QStringList selectedOutputs)
{
    m_popupName = popupName;
    m_alarmOutputs = allOutputs;
    m_selectedOutputs = selectedOutputs;
}

QString ktSceneAlarmWidget::buzzerValue() const
{
    return SceneAlarmForm::valueOf(m_CombBuzzer, buzzerValues());
}

QString ktSceneAlarmWidget::latchTimeValue() const
{
    return SceneAlarmForm::valueOf(m_CombLatchTime, latchTimeValues());
}

QStringList ktSceneAlarmWidget::selectedAlarmOutputs() const
{
    return m_selectedOutputs;
}

// A name already held is not added again, unchecking removes every copy of it, and a partially
// checked state changes nothing.
void ktSceneAlarmWidget::onOutputToggled(QString, QString outputName, int checkState)
{
    if (checkState == Qt::Checked) {
        if (!m_selectedOutputs.contains(outputName))
            m_selectedOutputs << outputName;
    } else if (checkState == Qt::Unchecked) {
        m_selectedOutputs.removeAll(outputName);
    }
}

void ktSceneAlarmWidget::openOutputPopup()
{
    m_popup->hidePopup();
    // Filled afresh at each opening, so that earlier toggles show as selected.
    m_popup->setPopupData(m_popupName, m_alarmOutputs, m_selectedOutputs);
    // pos() is relative to this widget, the button's parent, so the mapping starts here; the
    // button's height then leads to its lower left corner.
    const QPoint corner = mapToGlobal(m_BtnAlarmOut->pos()) + QPoint(0, m_BtnAlarmOut->height());
    m_popup->move(corner);
    m_popup->show();
}
