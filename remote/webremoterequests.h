#pragma once

// The rules behind the built-in pages' remote tests, firmware upgrades, cloud
// provisioning and workbook exports, apart from the page host: each takes the
// page's JSON and returns what goes to the device or the disk. Every value is
// read through the readers that cannot throw; a member of the wrong kind reads
// as missing.

#include <json/value.h>

#include <QByteArray>
#include <QString>
#include <QVector>

#include <string>

namespace webremote {

// The mail relay that e-mail tests with "Auto" server, user and password go
// through, and the address put after a sender text that has none.
struct MailRelay
{
    std::string host;
    std::string user;
    std::string password;
    std::string sender;
};

// The relay account of the settings store.
MailRelay mailRelayFromSettings();

// For an e-mail test whose "SMTP", "username" and "SendEmailPW" are all the
// text "Auto": puts the relay account in their place and a "SendEmail" text
// without "@" becomes the text followed by the relay's sender in angle
// brackets (at most 255 characters). Returns whether the relay was put in;
// any other test data is left as it is.
bool applyMailRelay(Json::Value &testData, const MailRelay &relay);

// The test data for a log line: passwords, keys, user names and addresses
// read "***".
QString testDataForLog(const Json::Value &testData);

// The upgrade's channel list from "Channelmask" (channels 0 to 31) and
// "Channelmask_EX" (element k holds channels 32k to 32k + 31, for k from 1;
// up to channel 255): the numbers in order, one blank apart; "0" for none.
QString upgradeChannelList(const Json::Value &data);

// The cloud certificate record the device takes with command 216, sub-command
// 824: the size, then "EndPoint", "CertPem", "PrivateKey" and "ThingName" each
// cut to its field (a text that fills its field has no terminating zero).
constexpr int CloudCertificateBytes = 8304;
QByteArray cloudCertificateRecord(const Json::Value &certificate);

// The cloud account file: "<name>=<access key>" on the first line and
// "<name>=<secret key>" on the second; each value ends at the next "=" or at
// the line end.
enum class AccountFileResult { Read, NotOpened, Malformed };
constexpr int MaxAccountLineChars = 250;
AccountFileResult readCloudAccountFile(const QString &path, std::string *accessKey, std::string *secretKey);

// One cell of an exported workbook, rows and columns from 1.
struct WorkbookCell
{
    int row = 0;
    int column = 0;
    QString text;
};

// The workbook file of an export request: "Path", "/" and "FileName" up to
// its first "." with ".xlsx"; empty when a member is missing or the name would
// leave the folder.
QString workbookPath(const Json::Value &request);

// The cells of an export request, by "ExcelType": 1 time, oper, info; 2 ch,
// type, time, oper, rec, ip; 3 start and end time, the numbered members "0",
// "1", ... from column 3 up to column "FileCol" - 2 and "summary" in column
// "FileCol" - 1, for all rows but the last of "FileRow"; any other type time
// and num. Only rows that "FileData" holds are read.
QVector<WorkbookCell> workbookCells(const Json::Value &request);

} // namespace webremote
