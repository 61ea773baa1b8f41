#include "settings/widget_config_general.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "settings/configpagerules.h"
#include "storage/brands.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace GeneralPageLocal {

std::function<bool()> &videoMemoryProbe()
{
    static std::function<bool()> probe;
    return probe;
}

// One left-aligned row closed by an expanding spacer.
QHBoxLayout *addRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    return row;
}

QCheckBox *makeBox(QWidget *parent, QVBoxLayout *column, const char *name, int textId)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(LanguageTable::text(textId));
    column->addWidget(box);
    return box;
}

} // namespace GeneralPageLocal

void Widget_Config_General::setVideoMemoryProbe(std::function<bool()> probe)
{
    GeneralPageLocal::videoMemoryProbe() = std::move(probe);
}

bool Widget_Config_General::hasLargeVideoMemoryAdapter()
{
    const std::function<bool()> &probe = GeneralPageLocal::videoMemoryProbe();
    return probe ? probe() : false;
}

Widget_Config_General::Widget_Config_General(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Config_General"));
    LocalConfig *config = LocalConfig::instance();

    auto *column = new QVBoxLayout(this);

    QHBoxLayout *row = GeneralPageLocal::addRow(column);
    languagelabel = new QLabel(this);
    languagelabel->setObjectName(QStringLiteral("languagelabel"));
    languagelabel->setMinimumSize(245, 23);
    languagecomboBox = new KTXPComboBox(this);
    languagecomboBox->setObjectName(QStringLiteral("languagecomboBox"));
    languagecomboBox->setFixedSize(165, 25);
    row->addWidget(languagelabel);
    row->addWidget(languagecomboBox);
    row->addStretch();

    row = GeneralPageLocal::addRow(column);
    viewlabel_2 = new QLabel(this);
    viewlabel_2->setObjectName(QStringLiteral("viewlabel_2"));
    viewlabel_2->setMinimumSize(245, 23);
    logKTimecomboBox = new KTXPComboBox(this);
    logKTimecomboBox->setObjectName(QStringLiteral("logKTimecomboBox"));
    logKTimecomboBox->setFixedSize(165, 25);
    row->addWidget(viewlabel_2);
    row->addWidget(logKTimecomboBox);
    row->addStretch();

    row = GeneralPageLocal::addRow(column);
    m_pLabDefailtStream = new QLabel(this);
    m_pLabDefailtStream->setObjectName(QStringLiteral("m_pLabDefailtStream"));
    m_pLabDefailtStream->setMinimumSize(155, 23);
    m_pRadioBtnMain = new QRadioButton(this);
    m_pRadioBtnMain->setObjectName(QStringLiteral("m_pRadioBtnMain"));
    m_pRadioBtnSub = new QRadioButton(this);
    m_pRadioBtnSub->setObjectName(QStringLiteral("m_pRadioBtnSub"));
    row->addWidget(m_pLabDefailtStream);
    row->addWidget(m_pRadioBtnMain);
    row->addWidget(m_pRadioBtnSub);
    row->addStretch();

    row = GeneralPageLocal::addRow(column);
    label_GPU = new QLabel(this);
    label_GPU->setObjectName(QStringLiteral("label_GPU"));
    label_GPU->setMinimumWidth(245);
    spinBox_GPUNumber = new QSpinBox(this);
    spinBox_GPUNumber->setObjectName(QStringLiteral("spinBox_GPUNumber"));
    label_num = new QLabel(this);
    label_num->setObjectName(QStringLiteral("label_num"));
    row->addWidget(label_GPU);
    row->addWidget(spinBox_GPUNumber);
    row->addWidget(label_num);
    row->addStretch();

    mAutoOpensound = GeneralPageLocal::makeBox(this, column, "mAutoOpensound", 900);
    logincheckBox = GeneralPageLocal::makeBox(this, column, "logincheckBox", 901);
    logincheckBox->setFixedSize(322, 20);
    statuecheckBox = GeneralPageLocal::makeBox(this, column, "statuecheckBox", 902);
    statuecheckBox->setFixedSize(322, 20);
    autoLivecheckBox = GeneralPageLocal::makeBox(this, column, "autoLivecheckBox", 903);
    autoLivecheckBox->setFixedSize(322, 20);
    streamcheckBox = GeneralPageLocal::makeBox(this, column, "streamcheckBox", 904);
    streamcheckBox->setMinimumSize(322, 20);
    substreamCheckBox = GeneralPageLocal::makeBox(this, column, "substreamCheckBox", 905);
    substreamCheckBox->setMinimumSize(322, 21);
    SynccheckBox = GeneralPageLocal::makeBox(this, column, "SynccheckBox", 1275);
    AutostartcheckBox = GeneralPageLocal::makeBox(this, column, "AutostartcheckBox", 1590);
    column->addStretch();

    // Loading.
    languagelabel->setText(LanguageTable::text(891));
    viewlabel_2->setText(LanguageTable::text(898));
    m_pLabDefailtStream->setText(LanguageTable::text(899));
    m_pRadioBtnMain->setText(LanguageTable::text(839));
    m_pRadioBtnSub->setText(LanguageTable::text(840));

    if (deviceLoginMode != 0) {
        viewlabel_2->hide();
        logKTimecomboBox->hide();
        logincheckBox->hide();
        statuecheckBox->hide();
    }

    const quint32 mask = getSettingUInt(config->languageMask);
    for (quint32 bit : languageEntries(mask))
        languagecomboBox->addItem(LanguageTable::text(languageNameTextId(bit)), bit);
    languagecomboBox->setCurrentIndex(
        languageEntryIndex(mask, getSettingUInt(config->languageCurrent)));

    logKTimecomboBox->addItem(LanguageTable::text(161));
    logKTimecomboBox->addItem(LanguageTable::text(101));
    logKTimecomboBox->addItem(LanguageTable::text(160));
    logKTimecomboBox->setCurrentIndex(getSettingInt(config->logKeepingTime));

    m_loaded.autoOpenSound = readBoolSetting(config->autoOpenSound);
    mAutoOpensound->setChecked(m_loaded.autoOpenSound);
    mAutoOpensound->hide();

    if (const KTUser *user = Model_ServiceLocator::getCurrentUser()) {
        m_loaded.autoLogin = user->AutoLogin;
        logincheckBox->setChecked(user->AutoLogin);
    }

    m_loaded.liveViewStatus = readBoolSetting(config->liveViewStatus);
    statuecheckBox->setChecked(m_loaded.liveViewStatus);
    if (Brands::noLiveViewStatus())
        statuecheckBox->hide();

    m_loaded.synchronize = readBoolSetting(config->synchronize);
    if (Brands::customer020())
        SynccheckBox->hide();
    else
        SynccheckBox->setChecked(m_loaded.synchronize);

    m_loaded.autoLive = readBoolSetting(config->autoLive);
    autoLivecheckBox->setChecked(m_loaded.autoLive);
    autoLivecheckBox->setVisible(Brands::autoLiveChoice());

    m_loaded.autoSwitch = readBoolSetting(config->autoSwitch);
    streamcheckBox->setChecked(m_loaded.autoSwitch);
    streamcheckBox->setVisible(Brands::autoSwitchStreamChoice());

    m_loaded.subStream = readBoolSetting(config->subStream);
    substreamCheckBox->setChecked(m_loaded.subStream);
    substreamCheckBox->setVisible(Brands::subStreamChoice());

    m_loaded.autoStart = readBoolSetting(config->autoStart);
    AutostartcheckBox->setVisible(Brands::customer100());
    AutostartcheckBox->setChecked(m_loaded.autoStart);

    m_loaded.liveDefaultStream = getSettingInt(config->liveDefaultStream);
    const bool streamRowShown = Brands::greyStyle();
    m_pLabDefailtStream->setVisible(streamRowShown);
    m_pRadioBtnMain->setVisible(streamRowShown);
    m_pRadioBtnSub->setVisible(streamRowShown);
    if (streamRowShown) {
        if (m_loaded.liveDefaultStream == 1)
            m_pRadioBtnSub->setChecked(true);
        else
            m_pRadioBtnMain->setChecked(true);
    }

    spinBox_GPUNumber->setRange(0, 32);
    label_GPU->hide();
    spinBox_GPUNumber->hide();
    label_num->hide();
    if (deviceLoginMode == 0 && hasLargeVideoMemoryAdapter()) {
        label_GPU->setText(LanguageTable::text(990));
        label_num->setText(QStringLiteral("0~32"));
        label_GPU->show();
        spinBox_GPUNumber->show();
        label_num->show();
        spinBox_GPUNumber->setValue(getSettingInt(config->gpuNumber));
    }

    connect(languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, box = languagecomboBox] { Languageboxtip(box->currentText()); });
    connect(logKTimecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, box = logKTimecomboBox] { LogKTimeboxtip(box->currentText()); });
}

bool Widget_Config_General::boxValue(const QCheckBox *box, bool loaded)
{
    return box->isHidden() ? loaded : box->isChecked();
}

quint32 Widget_Config_General::languageBit() const
{
    return languagecomboBox->currentData().toUInt();
}

QString Widget_Config_General::languageCodeText() const
{
    return languageCode(languageBit());
}

int Widget_Config_General::logKeepingIndex() const
{
    return logKTimecomboBox->currentIndex();
}

bool Widget_Config_General::autoOpenSound() const
{
    return boxValue(mAutoOpensound, m_loaded.autoOpenSound);
}

bool Widget_Config_General::autoLogin() const
{
    return boxValue(logincheckBox, m_loaded.autoLogin);
}

bool Widget_Config_General::liveViewStatus() const
{
    return boxValue(statuecheckBox, m_loaded.liveViewStatus);
}

bool Widget_Config_General::autoLive() const
{
    return boxValue(autoLivecheckBox, m_loaded.autoLive);
}

bool Widget_Config_General::autoSwitch() const
{
    return boxValue(streamcheckBox, m_loaded.autoSwitch);
}

bool Widget_Config_General::subStream() const
{
    return boxValue(substreamCheckBox, m_loaded.subStream);
}

bool Widget_Config_General::synchronize() const
{
    return boxValue(SynccheckBox, m_loaded.synchronize);
}

bool Widget_Config_General::autoStart() const
{
    return boxValue(AutostartcheckBox, m_loaded.autoStart);
}

int Widget_Config_General::liveDefaultStream() const
{
    if (m_pRadioBtnMain->isHidden())
        return m_loaded.liveDefaultStream;
    return m_pRadioBtnMain->isChecked() ? 0 : 1;
}

bool Widget_Config_General::decoderRowShown() const
{
    return !spinBox_GPUNumber->isHidden();
}

int Widget_Config_General::gpuNumber() const
{
    return spinBox_GPUNumber->value();
}

void Widget_Config_General::setDefaults()
{
    const LocalConfig *config = LocalConfig::instance();
    const quint32 mask = getSettingUInt(config->languageMask);
    languagecomboBox->setCurrentIndex(
        languageEntryIndex(mask, getSettingUInt(config->languageDefault)));
    logKTimecomboBox->setCurrentIndex(0);
    mAutoOpensound->setChecked(false);
    logincheckBox->setChecked(false);
    autoLivecheckBox->setChecked(false);
    SynccheckBox->setChecked(false);
    statuecheckBox->setChecked(!Brands::noLiveViewStatus());
    streamcheckBox->setChecked(true);
    m_pRadioBtnSub->setChecked(true);
}

void Widget_Config_General::Languageboxtip(QString)
{
    languagecomboBox->setToolTip(languagecomboBox->currentText());
}

void Widget_Config_General::LogKTimeboxtip(QString)
{
    logKTimecomboBox->setToolTip(logKTimecomboBox->currentText());
}
