#include "switch/ktremoteswitchsettinglog.h"

#include "core/languagetable.h"
#include "storage/xlsxworkbook.h"
#include "switch/switchlogging.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/headerfit.h"

#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTime>

ktRemoteSwitchSettingLog::ktRemoteSwitchSettingLog(QWidget *parent)
    : QWidget(parent)
    , m_exportFile(QStringLiteral(".xlsx"), QStringLiteral("Export"))
{
    buildForm();

    connect(m_pBtnSearch, &QPushButton::clicked, this, &ktRemoteSwitchSettingLog::SearchSwitchLogReq);
    connect(m_btnexport, &QPushButton::clicked, this, &ktRemoteSwitchSettingLog::exportSwitchLog);
}

void ktRemoteSwitchSettingLog::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktRemoteSwitchSettingLog"));
    resize(796, 571);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    auto *labMainType = new QLabel(LanguageTable::text(1789), this);
    labMainType->setObjectName(QStringLiteral("m_pLabMainType"));
    labMainType->setMinimumSize(100, 23);
    gridLayout->addWidget(labMainType, 0, 0, 2, 1);

    m_pComMainType = new KTXPComboBox(this);
    m_pComMainType->setObjectName(QStringLiteral("m_pComMainType"));
    m_pComMainType->setMinimumHeight(23);
    m_pComMainType->addItems({QStringLiteral("All"), QStringLiteral("System"), QStringLiteral("Operate"),
                              QStringLiteral("Account"), QStringLiteral("Alarm")});
    gridLayout->addWidget(m_pComMainType, 0, 1, 2, 1);

    auto *gap = new QLabel(this);
    gap->setObjectName(QStringLiteral("label"));
    gap->setMinimumWidth(50);
    gridLayout->addWidget(gap, 0, 2);

    m_btnexport = new QPushButton(LanguageTable::text(81), this);
    m_btnexport->setMinimumSize(100, 25);
    m_btnexport->setObjectName(QStringLiteral("tablebtn"));
    gridLayout->addWidget(m_btnexport, 1, 5);

    auto *labStart = new QLabel(LanguageTable::text(267), this);
    labStart->setObjectName(QStringLiteral("m_pLabStartTime"));
    labStart->setMinimumSize(100, 23);
    gridLayout->addWidget(labStart, 2, 0);

    const QDate today = QDate::currentDate();
    m_pDateTimeEditStart = new KtDateTimeEdit(this);
    m_pDateTimeEditStart->setObjectName(QStringLiteral("m_pDateTimeEditStart"));
    m_pDateTimeEditStart->setMinimumSize(130, 23);
    m_pDateTimeEditStart->setCalendarPopup(true);
    m_pDateTimeEditStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    gridLayout->addWidget(m_pDateTimeEditStart, 2, 1);

    auto *labEnd = new QLabel(LanguageTable::text(77), this);
    labEnd->setObjectName(QStringLiteral("m_pLabEndTime"));
    labEnd->setMinimumSize(100, 23);
    gridLayout->addWidget(labEnd, 2, 3);

    m_pDateTimeEditEnd = new KtDateTimeEdit(this);
    m_pDateTimeEditEnd->setObjectName(QStringLiteral("m_pDateTimeEditEnd"));
    m_pDateTimeEditEnd->setMinimumSize(130, 23);
    m_pDateTimeEditEnd->setCalendarPopup(true);
    m_pDateTimeEditEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    gridLayout->addWidget(m_pDateTimeEditEnd, 2, 4);

    m_pBtnSearch = new QPushButton(LanguageTable::text(486), this);
    m_pBtnSearch->setMinimumSize(100, 25);
    m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    gridLayout->addWidget(m_pBtnSearch, 2, 5);

    auto *labPath = new QLabel(LanguageTable::text(2026), this);
    labPath->setObjectName(QStringLiteral("label_2"));
    gridLayout->addWidget(labPath, 3, 0);

    m_linePath = new QLineEdit(this);
    m_linePath->setObjectName(QStringLiteral("line_path"));
    m_linePath->setReadOnly(true);
    gridLayout->addWidget(m_linePath, 3, 1, 1, 4);

    m_pTableViewLog = new QTableView(this);
    m_pTableViewLog->setObjectName(QStringLiteral("m_pTableViewLog"));
    gridLayout->addWidget(m_pTableViewLog, 4, 0, 1, 6);

    m_model = new KTSwitchSettingLogModel(this);
    m_pTableViewLog->setModel(m_model);
    m_pTableViewLog->verticalHeader()->setVisible(false);
    auto *header = new QHeaderView(Qt::Horizontal, m_pTableViewLog);
    header->setStretchLastSection(true);
    m_pTableViewLog->setHorizontalHeader(header);
    m_pTableViewLog->setFocusPolicy(Qt::NoFocus);
    m_pTableViewLog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableViewLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableViewLog->setAlternatingRowColors(true);
    m_pTableViewLog->setShowGrid(false);
    m_pTableViewLog->setMouseTracking(true);
    m_pTableViewLog->setItemDelegate(new QStyledItemDelegate(m_pTableViewLog));
    widenColumnsToHeaders(m_pTableViewLog);
}

QJsonObject ktRemoteSwitchSettingLog::searchBody() const
{
    QJsonObject data;
    data.insert(QStringLiteral("start_date"), m_pDateTimeEditStart->date().toString(QStringLiteral("MM/dd/yyyy")));
    data.insert(QStringLiteral("end_date"), m_pDateTimeEditEnd->date().toString(QStringLiteral("MM/dd/yyyy")));
    data.insert(QStringLiteral("start_time"), m_pDateTimeEditStart->time().toString(QStringLiteral("hh:mm:ss")));
    data.insert(QStringLiteral("end_time"), m_pDateTimeEditEnd->time().toString(QStringLiteral("hh:mm:ss")));
    data.insert(QStringLiteral("main_type"), m_pComMainType->currentText());
    return QJsonObject{{QStringLiteral("data"), data}};
}

QList<SwitchLogRecord> ktRemoteSwitchSettingLog::logRecords(const QJsonObject &reply)
{
    QList<SwitchLogRecord> records;
    const QJsonArray log = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("log")).toArray();
    for (const QJsonValue &value : log) {
        const QJsonObject entry = value.toObject();
        SwitchLogRecord record;
        record.ip = entry.value(QStringLiteral("ip")).toString();
        const QJsonValue port = entry.value(QStringLiteral("port"));
        record.port = port.isUndefined() || port.isNull() ? -1 : port.toInt();
        record.subType = entry.value(QStringLiteral("sub_type")).toString();
        record.mainType = entry.value(QStringLiteral("main_type")).toString();
        record.startDate = entry.value(QStringLiteral("start_date")).toString();
        record.startTime = entry.value(QStringLiteral("start_time")).toString();
        records.append(record);
    }
    return records;
}

void ktRemoteSwitchSettingLog::AnalysisSwitchLog(const QJsonObject &reply)
{
    m_logList.clear();
    // The entries name the addresses that used the switch; only the shape
    // of the reply goes to the log.
    qCDebug(lcSwitch) << "switch log reply, keys" << reply.keys() << "entries"
                      << reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("log")).toArray().size();
    m_logList = logRecords(reply);
    m_model->setLogList(m_logList);
    // Times, types and ports are shown whole; the address takes the rest.
    for (int column = 0; column + 1 < m_model->columnCount(); ++column)
        m_pTableViewLog->resizeColumnToContents(column);
}

QString ktRemoteSwitchSettingLog::exportFilePath(const QString &chosen)
{
    return SaveFileQuestion::pathWithExtension(chosen, QStringLiteral(".xlsx"));
}

bool ktRemoteSwitchSettingLog::writeWorkbook(const QString &path, const QList<SwitchLogRecord> &records)
{
    XlsxWorkbook book;
    book.write(1, 1, LanguageTable::text(157));
    book.write(1, 2, QStringLiteral("Operating time"));
    book.write(1, 3, QStringLiteral("Main type"));
    book.write(1, 4, QStringLiteral("Sub type"));
    book.write(1, 5, QStringLiteral("Port"));
    book.write(1, 6, QStringLiteral("ip"));
    for (int i = 0; i < records.size(); ++i) {
        const SwitchLogRecord &record = records.at(i);
        const int row = i + 2;
        book.write(row, 1, QString::number(i + 1));
        book.write(row, 2, record.startDate + QLatin1Char(' ') + record.startTime);
        book.write(row, 3, record.mainType);
        book.write(row, 4, record.subType);
        if (record.port != -1)
            book.write(row, 5, QString::number(record.port));
        book.write(row, 6, record.ip);
    }
    return book.saveAs(path);
}

void ktRemoteSwitchSettingLog::exportSwitchLog()
{
    if (m_logList.isEmpty())
        return;
    const QString path = m_exportFile.choose();
    if (path.isEmpty())
        return;
    if (writeWorkbook(path, m_logList))
        m_linePath->setText(path);
}
