#pragma once

#include "support/testtimescale.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// A saved workbook's first sheet read back with unzip, as a spreadsheet shows it.
namespace XlsxCells {

// One member of the workbook's archive; empty when unzip fails.
inline QByteArray member(const QString &path, const QString &name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(TestTimeScale::ms(30000)) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

// Cell reference ("A1") to its shown text: shared and inline strings as their
// text (a shared string's index outside the table as "?"), a number as "#"
// and the value written in the sheet, so a number never passes for a text.
inline QMap<QString, QString> cells(const QString &path)
{
    QStringList shared;
    QXmlStreamReader strings(member(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
            shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
    }

    QMap<QString, QString> cells;
    QXmlStreamReader sheet(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    QString type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (sheet.name() == QLatin1String("c")) {
            reference = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            if (type == QLatin1String("s")) {
                const int index = value.toInt();
                cells[reference] = index >= 0 && index < shared.size() ? shared.at(index) : QStringLiteral("?");
            } else {
                cells[reference] = QLatin1Char('#') + value;
            }
        } else if (sheet.name() == QLatin1String("is")) {
            cells[reference] = sheet.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return cells;
}

// The sheet's rows from row 1 to the last one holding a cell, each as the
// texts of its first `columns` columns (A, B, ...); an empty cell is empty.
inline QList<QStringList> rows(const QString &path, int columns)
{
    const QMap<QString, QString> all = cells(path);
    int last = 0;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        int digits = 0;
        while (digits < it.key().size() && !it.key().at(digits).isDigit())
            ++digits;
        last = qMax(last, it.key().mid(digits).toInt());
    }
    QList<QStringList> rows;
    for (int row = 1; row <= last; ++row) {
        QStringList texts;
        for (int column = 0; column < columns && column < 26; ++column)
            texts << all.value(QString(QChar('A' + column)) + QString::number(row));
        rows << texts;
    }
    return rows;
}

} // namespace XlsxCells
