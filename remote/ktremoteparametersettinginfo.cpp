#include "remote/ktremoteparametersettinginfo.h"

#include "core/languagetable.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ktRemoteParameterSettingInfo::ktRemoteParameterSettingInfo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktRemoteParameterSettingInfo"));
    resize(706, 516);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    int row = 0;
    auto addRow = [this, grid, &row](const char *labelName, int textId, const char *editName,
                               QLabel **label, QLineEdit **edit) {
        *label = new QLabel(LanguageTable::text(textId), this);
        (*label)->setObjectName(QLatin1String(labelName));
        (*label)->setMinimumSize(180, 24);
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(QLatin1String(editName));
        (*edit)->setMinimumSize(200, 24);
        (*edit)->setReadOnly(true);
        grid->addWidget(*label, row, 0);
        grid->addWidget(*edit, row, 1);
        ++row;
    };
    addRow("m_pLabDeviceName", 491, "m_pLineDeviceName", &m_pLabDeviceName, &m_pLineDeviceName);
    addRow("m_pLabHardware", 1802, "m_pLineHardware", &m_pLabHardware, &m_pLineHardware);
    addRow("m_pLabSoftware", 1803, "m_pLineSoftware", &m_pLabSoftware, &m_pLineSoftware);
    addRow("m_pLabSerialNumber", 1804, "m_pLineSerialNumber", &m_pLabSerialNumber, &m_pLineSerialNumber);
    addRow("m_pLabIpAddr", 776, "m_pLineIpAddr", &m_pLabIpAddr, &m_pLineIpAddr);
    addRow("m_pLabWebPort", 1805, "m_pLineWebPort", &m_pLabWebPort, &m_pLineWebPort);
    addRow("m_pLabMACAddress", 749, "m_pLineMACAddress", &m_pLabMACAddress, &m_pLineMACAddress);
    grid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addLayout(grid);
    layout->addStretch(1);
}

ktRemoteParameterSettingInfo::~ktRemoteParameterSettingInfo() = default;

void ktRemoteParameterSettingInfo::setBaseParam(OnvifBaseParam *record)
{
    if (record == nullptr)
        return;
    m_baseParam.reset(record);
    m_pLineDeviceName->setText(record->deviceName);
    m_pLineHardware->setText(record->hardwareVer);
    m_pLineSoftware->setText(record->softwareVer);
    m_pLineSerialNumber->setText(record->serialNumber);
    m_pLineIpAddr->setText(record->ipAddr);
    m_pLineWebPort->setText(QString::number(record->webPort));
    m_pLineMACAddress->setText(record->macAddr);
}
