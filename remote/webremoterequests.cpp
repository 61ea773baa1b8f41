#include "remote/webremoterequests.h"

#include "core/logmask.h"
#include "params/paramjson.h"
#include "storage/localconfig.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace webremote {

namespace {

const char AutoText[] = "Auto";
// The longest sender text the devices' e-mail records take.
constexpr int MaxSenderChars = 255;
// The largest sheet a workbook holds.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;

// Offsets and widths of the cloud certificate record.
constexpr int EndPointOffset = 16;
constexpr int EndPointBytes = 64;
constexpr int CertificateOffset = 80;
constexpr int CertificateBytes = 4096;
constexpr int PrivateKeyOffset = 4176;
constexpr int PrivateKeyBytes = 4096;
constexpr int ThingNameOffset = 8272;
constexpr int ThingNameBytes = 32;

bool isAuto(const Json::Value &testData, const char *key)
{
    const Json::Value &value = paramjson::member(testData, key);
    return value.isString() && value.asString() == AutoText;
}

// Names whose values are personal data in a test's settings: accounts and
// mail addresses.
bool isPersonalName(const QString &name)
{
    return name.contains(QLatin1String("user"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("mail"), Qt::CaseInsensitive);
}

Json::Value maskedForLog(const Json::Value &value)
{
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            out.append(maskedForLog(value[i]));
        return out;
    }
    if (!value.isObject())
        return value;
    Json::Value out(Json::objectValue);
    for (const std::string &name : value.getMemberNames()) {
        const Json::Value &member = value[name];
        const QString key = QString::fromStdString(name);
        if (!member.isObject() && !member.isArray() && (isSecretName(key) || isPersonalName(key)))
            out[name] = member.isString() && member.asString().empty() ? "" : "***";
        else
            out[name] = maskedForLog(member);
    }
    return out;
}

// A line of the account file without its line end; false when the file has
// no such line or the line is too long.
bool readAccountLine(QFile &file, QString *line)
{
    // Room for the longest line in UTF-8, its line end and one byte more to
    // see that it is longer.
    const QByteArray bytes = file.readLine(qint64(MaxAccountLineChars) * 4 + 3);
    if (bytes.isEmpty())
        return false;
    QString text = QString::fromUtf8(bytes);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (text.size() > MaxAccountLineChars)
        return false;
    *line = text;
    return true;
}

// The value after a line's first "=", up to the next "=" or the end.
bool accountValue(const QString &line, std::string *value)
{
    const int start = line.indexOf(QLatin1Char('='));
    if (start < 0)
        return false;
    const int end = line.indexOf(QLatin1Char('='), start + 1);
    *value = line.mid(start + 1, end < 0 ? -1 : end - start - 1).toStdString();
    return true;
}

// A cell's text: texts as they stand, numbers and booleans as written in
// JSON; nothing for anything else.
bool cellText(const Json::Value &value, QString *text)
{
    if (value.isString()) {
        *text = QString::fromStdString(value.asString());
        return true;
    }
    if (value.isNumeric() || value.isBool()) {
        *text = QString::fromStdString(paramjson::write(value)).trimmed();
        return true;
    }
    return false;
}

void addCell(QVector<WorkbookCell> *cells, int row, int column, const Json::Value &rowData, const char *key)
{
    QString text;
    if (cellText(paramjson::member(rowData, key), &text))
        cells->append(WorkbookCell{row, column, text});
}

} // namespace

MailRelay mailRelayFromSettings()
{
    const LocalConfig *config = LocalConfig::instance();
    MailRelay relay;
    relay.host = getSettingString(config->mailRelayHost).toStdString();
    relay.user = getSettingString(config->mailRelayUser).toStdString();
    relay.password = getSettingString(config->mailRelayPassword).toStdString();
    relay.sender = getSettingString(config->mailRelaySender).toStdString();
    return relay;
}

bool applyMailRelay(Json::Value &testData, const MailRelay &relay)
{
    if (!isAuto(testData, "SMTP") || !isAuto(testData, "username") || !isAuto(testData, "SendEmailPW"))
        return false;
    testData["SMTP"] = relay.host;
    testData["username"] = relay.user;
    testData["SendEmailPW"] = relay.password;
    const Json::Value &sender = paramjson::member(testData, "SendEmail");
    if (sender.isString() && sender.asString().find('@') == std::string::npos) {
        QString text = QString::fromStdString(sender.asString()) + QLatin1Char('<')
            + QString::fromStdString(relay.sender) + QLatin1Char('>');
        if (text.size() > MaxSenderChars)
            text.truncate(text.at(MaxSenderChars - 1).isHighSurrogate() ? MaxSenderChars - 1 : MaxSenderChars);
        testData["SendEmail"] = text.toStdString();
    }
    return true;
}

QString testDataForLog(const Json::Value &testData)
{
    return maskSecretsInJson(QString::fromStdString(paramjson::write(maskedForLog(testData))).trimmed());
}

QString upgradeChannelList(const Json::Value &data)
{
    const uint32_t low = paramjson::lowWord(paramjson::member(data, "Channelmask"));
    const Json::Value &extended = paramjson::member(data, "Channelmask_EX");
    QStringList channels;
    for (int channel = 0; channel < 256; ++channel) {
        const uint32_t word = channel < 32 ? low : paramjson::lowWord(paramjson::element(extended, channel / 32));
        if (word & (1u << (channel % 32)))
            channels << QString::number(channel);
    }
    return channels.isEmpty() ? QStringLiteral("0") : channels.join(QLatin1Char(' '));
}

QByteArray cloudCertificateRecord(const Json::Value &certificate)
{
    QByteArray record(CloudCertificateBytes, '\0');
    char *bytes = record.data();
    qToLittleEndian<qint32>(CloudCertificateBytes, bytes);
    paramjson::copyText(bytes + EndPointOffset, EndPointBytes, paramjson::text(certificate, "EndPoint"));
    paramjson::copyText(bytes + CertificateOffset, CertificateBytes, paramjson::text(certificate, "CertPem"));
    paramjson::copyText(bytes + PrivateKeyOffset, PrivateKeyBytes, paramjson::text(certificate, "PrivateKey"));
    paramjson::copyText(bytes + ThingNameOffset, ThingNameBytes, paramjson::text(certificate, "ThingName"));
    return record;
}

AccountFileResult readCloudAccountFile(const QString &path, std::string *accessKey, std::string *secretKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AccountFileResult::NotOpened;
    QString first;
    QString second;
    if (!readAccountLine(file, &first) || first.isEmpty() || !readAccountLine(file, &second))
        return AccountFileResult::Malformed;
    if (!accountValue(first, accessKey) || !accountValue(second, secretKey))
        return AccountFileResult::Malformed;
    return AccountFileResult::Read;
}

QString workbookPath(const Json::Value &request)
{
    const Json::Value &folder = paramjson::member(request, "Path");
    const Json::Value &name = paramjson::member(request, "FileName");
    if (!folder.isString() || !name.isString() || paramjson::member(request, "FileData").isNull())
        return QString();
    const QString fullName = QString::fromStdString(name.asString());
    const QString baseName = fullName.left(fullName.indexOf(QLatin1Char('.')));
    // The name stays inside the chosen folder.
    if (baseName.isEmpty() || baseName.contains(QLatin1Char('/')) || baseName.contains(QLatin1Char('\\')))
        return QString();
    return QString::fromStdString(folder.asString()) + QLatin1Char('/') + baseName + QStringLiteral(".xlsx");
}

QVector<WorkbookCell> workbookCells(const Json::Value &request)
{
    QVector<WorkbookCell> cells;
    const Json::Value &data = paramjson::member(request, "FileData");
    const Json::Value &rowMember = paramjson::member(request, "FileRow");
    const Json::Value &columnMember = paramjson::member(request, "FileCol");
    const int type = paramjson::member(request, "ExcelType").isInt() ? paramjson::member(request, "ExcelType").asInt() : 0;
    const int rows = rowMember.isInt() ? rowMember.asInt() : 0;
    const int columns = columnMember.isInt() ? std::min(columnMember.asInt(), MaxSheetColumns) : 0;
    // The last row of a type 3 table is not written.
    const int written = type == 3 ? rows - 1 : rows;
    const int count = int(std::min<std::size_t>({std::size_t(std::max(written, 0)), paramjson::arraySize(data),
                                                 std::size_t(MaxSheetRows)}));
    for (int i = 0; i < count; ++i) {
        const Json::Value &rowData = paramjson::element(data, std::size_t(i));
        const int row = i + 1;
        switch (type) {
        case 1:
            addCell(&cells, row, 1, rowData, "time");
            addCell(&cells, row, 2, rowData, "oper");
            addCell(&cells, row, 3, rowData, "info");
            break;
        case 2:
            addCell(&cells, row, 1, rowData, "ch");
            addCell(&cells, row, 2, rowData, "type");
            addCell(&cells, row, 3, rowData, "time");
            addCell(&cells, row, 4, rowData, "oper");
            addCell(&cells, row, 5, rowData, "rec");
            addCell(&cells, row, 6, rowData, "ip");
            break;
        case 3:
            addCell(&cells, row, 1, rowData, "starttime");
            addCell(&cells, row, 2, rowData, "endtime");
            // The numbered members the row holds, each in its column.
            if (rowData.isObject()) {
                for (const std::string &name : rowData.getMemberNames()) {
                    bool number = false;
                    const int index = QString::fromStdString(name).toInt(&number);
                    if (number && index >= 0 && QString::number(index).toStdString() == name
                        && index <= columns - 5)
                        addCell(&cells, row, index + 3, rowData, name.c_str());
                }
            }
            if (columns - 1 >= 3)
                addCell(&cells, row, columns - 1, rowData, "summary");
            break;
        default:
            addCell(&cells, row, 1, rowData, "time");
            addCell(&cells, row, 2, rowData, "num");
            break;
        }
    }
    return cells;
}

} // namespace webremote
