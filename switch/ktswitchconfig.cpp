#include "switch/ktswitchconfig.h"

#include "core/languagetable.h"
#include "storage/localconfig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QVBoxLayout>

namespace SwitchConfigForm {

QLabel *label(QWidget *page, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, page);
    label->setObjectName(name);
    label->setMinimumHeight(23);
    return label;
}

QSlider *slider(QWidget *page, const QString &name)
{
    auto *slider = new QSlider(Qt::Horizontal, page);
    slider->setObjectName(name);
    return slider;
}

} // namespace SwitchConfigForm

ktSwitchConfig::ktSwitchConfig(QWidget *parent)
    : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSwitchConfig"));
    resize(498, 134);
    // A popup: a click outside closes it without confirming.
    setWindowFlags(Qt::Popup);

    auto *rows = new QVBoxLayout(this);
    auto *grid = new QGridLayout();
    rows->addLayout(grid);

    QLabel *levelLabel = SwitchConfigForm::label(this, QStringLiteral("m_pLabSetLevel"),
                                                 QStringLiteral("Set the display level"));
    levelLabel->setMinimumSize(100, 23);
    grid->addWidget(levelLabel, 0, 0);
    m_LevelSlider = SwitchConfigForm::slider(this, QStringLiteral("m_pSliderLevel"));
    m_LevelSlider->setMinimumWidth(200);
    grid->addWidget(m_LevelSlider, 0, 1);
    m_LevelLabel = SwitchConfigForm::label(this, QStringLiteral("m_pLabLevelNum"));
    m_LevelLabel->setMinimumSize(80, 23);
    grid->addWidget(m_LevelLabel, 0, 2);

    // The upstream bandwidth alarm rows are kept in the form but never shown
    // nor stored.
    QLabel *oneLabel = SwitchConfigForm::label(this, QStringLiteral("m_pLabOneLevel"),
                             QStringLiteral("Upstream bandwidth level one alarm"));
    grid->addWidget(oneLabel, 1, 0);
    QSlider *oneSlider = SwitchConfigForm::slider(this, QStringLiteral("m_pSliderOne"));
    grid->addWidget(oneSlider, 1, 1);
    m_OneLevelLabel = SwitchConfigForm::label(this, QStringLiteral("m_pLabOneLevelNum"));
    grid->addWidget(m_OneLevelLabel, 1, 2);
    QLabel *twoLabel = SwitchConfigForm::label(this, QStringLiteral("m_pLabTwoLevel"),
                             QStringLiteral("Upstream bandwidth level two alarm"));
    grid->addWidget(twoLabel, 2, 0);
    QSlider *twoSlider = SwitchConfigForm::slider(this, QStringLiteral("m_pSliderTwo"));
    grid->addWidget(twoSlider, 2, 1);
    m_TwoLevelLabel = SwitchConfigForm::label(this, QStringLiteral("m_pLabTwoLevelNum"));
    grid->addWidget(m_TwoLevelLabel, 2, 2);

    auto *buttonRow = new QHBoxLayout();
    buttonRow->addSpacerItem(new QSpacerItem(238, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *ok = new QPushButton(LanguageTable::text(754), this);
    ok->setObjectName(QStringLiteral("m_pBtnOK"));
    ok->setMinimumSize(80, 23);
    buttonRow->addWidget(ok);
    rows->addLayout(buttonRow);

    m_LevelSlider->setMaximum(10);
    m_LevelSlider->setMinimum(1);
    m_LevelSlider->setValue(m_LevelNum);
    m_LevelSlider->setPageStep(1);
    oneSlider->setRange(1, 100);
    twoSlider->setRange(1, 100);
    for (QWidget *hidden : {static_cast<QWidget *>(oneLabel), static_cast<QWidget *>(oneSlider),
                            static_cast<QWidget *>(m_OneLevelLabel), static_cast<QWidget *>(twoLabel),
                            static_cast<QWidget *>(twoSlider), static_cast<QWidget *>(m_TwoLevelLabel)})
        hidden->hide();

    // Only a level of 1 to 10 is taken; anything else keeps 7 and stays stored
    // until the next "OK".
    const int stored = getSettingInt(LocalConfig::instance()->switchLevel);
    m_LevelLabel->setText(QString::number(m_LevelNum));
    if (stored >= 1 && stored <= 10) {
        m_LevelNum = stored;
        m_LevelSlider->setValue(stored);
        m_LevelLabel->setText(QString::number(stored));
    }
    ok->setObjectName(QStringLiteral("tablebtn"));

    connect(m_LevelSlider, &QSlider::valueChanged, this, &ktSwitchConfig::LevelNumChange);
    connect(oneSlider, &QSlider::valueChanged, this, &ktSwitchConfig::OneAlarmChange);
    connect(twoSlider, &QSlider::valueChanged, this, &ktSwitchConfig::TwoAlarmChange);
    connect(ok, &QPushButton::clicked, this, &ktSwitchConfig::OnOKClicked);
}

ktSwitchConfig::~ktSwitchConfig() = default;

void ktSwitchConfig::showLevel()
{
    m_LevelSlider->setValue(m_LevelNum);
    m_LevelLabel->setText(QString::number(m_LevelNum));
}

void ktSwitchConfig::LevelNumChange(int index)
{
    m_LevelLabel->setText(QString::number(index));
}

void ktSwitchConfig::OneAlarmChange(int index)
{
    m_OneLevelLabel->setText(QString::number(index) + QLatin1Char('%'));
}

void ktSwitchConfig::TwoAlarmChange(int index)
{
    m_TwoLevelLabel->setText(QString::number(index) + QLatin1Char('%'));
}

void ktSwitchConfig::OnOKClicked()
{
    m_LevelNum = m_LevelSlider->value();
    getUserSettings()->setValue(LocalConfig::instance()->switchLevel.key, m_LevelNum);
    syncUserSettings();
    hide();
    emit setConfirmlevel();
}
