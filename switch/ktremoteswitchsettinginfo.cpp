#include "switch/ktremoteswitchsettinginfo.h"

#include "core/languagetable.h"
#include "switch/switchlogging.h"
#include "switch/switchpagebuttons.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char *const InfoHeadingLineStyle = "border-top: 4px solid #336ed3; background-color: #336ed3;";

QHBoxLayout *infoHeadingRow(QWidget *owner, const QString &text)
{
    auto *row = new QHBoxLayout();
    row->addWidget(new QLabel(text, owner));
    auto *line = new QWidget(owner);
    line->setFixedHeight(4);
    line->setStyleSheet(QString::fromLatin1(InfoHeadingLineStyle));
    row->addWidget(line, 1);
    return row;
}

QLabel *infoLabel(QWidget *owner, const char *text, const char *name)
{
    auto *label = new QLabel(QString::fromLatin1(text), owner);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QTableWidgetItem *infoCentredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

ktRemoteSwitchSettingInfo::ktRemoteSwitchSettingInfo(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(infoHeadingRow(this, QStringLiteral("Basic Information")));

    auto *grid = new QGridLayout();
    auto addRow = [&](int row, QLabel *caption, QWidget *value) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
    };
    m_pLabModel = infoLabel(this, "", "m_pLabModel");
    m_pLabPortNum = infoLabel(this, "", "m_pLabPortNum");
    m_pLabSerNum = infoLabel(this, "", "m_pLabSerNum");
    m_pLabVersion = infoLabel(this, "", "m_pLabVersion");
    m_pLabMac = infoLabel(this, "", "m_pLabMac");
    m_pLineName = new QLineEdit(this);
    m_pLineName->setObjectName(QStringLiteral("m_pLineName"));
    addRow(0, infoLabel(this, "Device Model", "m_pLabModelN"), m_pLabModel);
    addRow(1, infoLabel(this, "Port Number", "m_pLabPortNumN"), m_pLabPortNum);
    QLabel *serialCaption = infoLabel(this, "Serial Number", "m_pLabSerNumN");
    addRow(2, serialCaption, m_pLabSerNum);
    addRow(3, infoLabel(this, "Version", "m_pLabVersionN"), m_pLabVersion);
    addRow(4, infoLabel(this, "MAC Address", "m_pLabMacN"), m_pLabMac);
    addRow(5, infoLabel(this, "Device Name", "m_pLabNameN"), m_pLineName);
    // The serial number is not shown but still travels in the body.
    serialCaption->hide();
    m_pLabSerNum->hide();
    outer->addLayout(grid);

    outer->addLayout(infoHeadingRow(this, QStringLiteral("Port Information")));
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("index"), QStringLiteral("Port name"),
                                        QStringLiteral("bandwidth"), QStringLiteral("Port type")});
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    setColumnWidths();
    outer->addWidget(m_table, 1);

    const SwitchPageButtons buttons = switchPageButtons(this);
    m_pBtnSave = buttons.save;
    m_pBtnRefresh = buttons.refresh;
    outer->addLayout(buttons.row);

    connect(m_pBtnSave, &QPushButton::clicked, this, &ktRemoteSwitchSettingInfo::SaveDevInfoSig);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, [this] {
        m_refreshPending = true;
        emit refreshDeviceInfo();
    });
}

QString ktRemoteSwitchSettingInfo::portTypeText(int portType)
{
    switch (portType) {
    case 0:
    case 1:
        return LanguageTable::text(1978);
    case 2:
        return LanguageTable::text(1979);
    default:
        return QString();
    }
}

void ktRemoteSwitchSettingInfo::setColumnWidths()
{
    m_table->setColumnWidth(0, 60);
    m_table->setColumnWidth(1, 100);
    m_table->setColumnWidth(2, 100);
}

void ktRemoteSwitchSettingInfo::setDeviceBasInfo(const QJsonObject &reply)
{
    if (m_refreshPending) {
        m_refreshPending = false;
        if (Model_MsgHelper *helper = Model_MsgHelper::instance())
            helper->showMessage(LanguageTable::text(1987), NoticeKind::Success);
    }
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    qCDebug(lcSwitch) << "switch general info" << QJsonDocument(data).toJson(QJsonDocument::Compact);
    m_pLineName->setText(data.value(QStringLiteral("device_name")).toString());
    m_pLabModel->setText(data.value(QStringLiteral("device_type")).toString());
    m_pLabPortNum->setText(QString::number(data.value(QStringLiteral("port_num")).toInt()));
    m_pLabSerNum->setText(QString::number(data.value(QStringLiteral("device_id")).toInt()));
    m_pLabVersion->setText(data.value(QStringLiteral("firmware_version")).toString());
    m_pLabMac->setText(data.value(QStringLiteral("mac")).toString());
}

void ktRemoteSwitchSettingInfo::setPortInfo(const QJsonObject &reply)
{
    setColumnWidths();
    const QJsonArray ports = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("port")).toArray();
    qCDebug(lcSwitch) << "switch port info," << ports.size() << "ports";
    m_table->setRowCount(ports.size());
    for (int row = 0; row < ports.size(); ++row) {
        const QJsonObject port = ports.at(row).toObject();
        m_table->setItem(row, 0, infoCentredItem(QString::number(port.value(QStringLiteral("index")).toInt())));
        m_table->setItem(row, 1, infoCentredItem(port.value(QStringLiteral("port_name")).toString()));
        m_table->setItem(row, 2,
                         infoCentredItem(QStringLiteral("%1M").arg(port.value(QStringLiteral("bandwidth")).toInt())));
        m_table->setItem(row, 3, infoCentredItem(portTypeText(port.value(QStringLiteral("port_type")).toInt(-1))));
    }
}

QJsonObject ktRemoteSwitchSettingInfo::deviceInfoBody() const
{
    // A label that is empty or not a number reads as 0.
    QJsonObject data;
    data.insert(QStringLiteral("device_name"), m_pLineName->text());
    data.insert(QStringLiteral("device_type"), m_pLabModel->text());
    data.insert(QStringLiteral("port_num"), m_pLabPortNum->text().toInt());
    data.insert(QStringLiteral("device_id"), m_pLabSerNum->text().toInt());
    data.insert(QStringLiteral("firmware_version"), m_pLabVersion->text());
    data.insert(QStringLiteral("mac"), m_pLabMac->text());
    return QJsonObject{{QStringLiteral("data"), data}};
}
