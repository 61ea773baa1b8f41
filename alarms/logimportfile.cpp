#include "alarms/logimportfile.h"

namespace LogImportFile {

XmlLimits limits()
{
    XmlLimits limits;
    limits.maxBytes = MaxBytes;
    limits.maxDepth = MaxDepth;
    limits.maxElements = MaxElements;
    limits.maxAttributes = MaxAttributes;
    limits.maxTextLength = MaxFieldLength;
    return limits;
}

// The field a child element of "Log" fills, or null for another name.
QString *logImportField(LogImportRow &row, const QStringRef &name)
{
    if (name == QLatin1String("HappenTime"))
        return &row.happenTime;
    if (name == QLatin1String("Content"))
        return &row.content;
    if (name == QLatin1String("UserName"))
        return &row.userName;
    if (name == QLatin1String("GroupName"))
        return &row.groupName;
    if (name == QLatin1String("GroupChannelName"))
        return &row.channelName;
    if (name == QLatin1String("Type"))
        return &row.type;
    return nullptr;
}

Result readRows(BoundedXmlReader &reader)
{
    Result result;
    // Names as written, prefixes included, as the file was always read.
    reader.setNamespaceProcessing(false);
    bool rowsOpen = false;
    bool inRow = false;
    LogImportRow row;
    QString *field = nullptr;
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const QXmlStreamReader &xml = reader.xml();
        const int depth = reader.depth();
        if (token == QXmlStreamReader::StartElement) {
            const QStringRef name = xml.qualifiedName();
            if (depth == 1) {
                rowsOpen = name == QLatin1String("Logs");
            } else if (depth == 2 && rowsOpen) {
                rowsOpen = name == QLatin1String("Log");
                inRow = rowsOpen;
                if (inRow && result.rows.size() >= MaxRows)
                    reader.refuse(XmlRefusal::TooLarge);
                row = LogImportRow();
            } else if (depth == 3 && inRow) {
                field = logImportField(row, name);
                text.clear();
            }
        } else if (token == QXmlStreamReader::Characters && field != nullptr) {
            // Text of whitespace alone between elements is layout, unless
            // the file marked it as CDATA.
            const QStringRef piece = xml.text();
            if (!xml.isCDATA() && BoundedXmlReader::isBlank(piece.constData(), piece.size()))
                continue;
            if (text.size() + piece.size() > MaxFieldLength)
                reader.refuse(XmlRefusal::TooLarge);
            else
                text += piece;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && field != nullptr) {
                // A field given twice: the later one counts.
                *field = text;
                field = nullptr;
            } else if (depth == 1 && inRow) {
                result.rows.append(row);
                inRow = false;
            }
        }
    }
    result.refusal = reader.refusal();
    if (result.refusal != XmlRefusal::None)
        result.rows.clear();
    return result;
}

Result readFile(const QString &path, const std::atomic<bool> *stop)
{
    BoundedXmlReader reader(limits(), stop);
    reader.openFile(path);
    return readRows(reader);
}

Result readData(const QByteArray &data)
{
    BoundedXmlReader reader(limits());
    reader.setData(data);
    return readRows(reader);
}

} // namespace LogImportFile
