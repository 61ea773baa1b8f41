#pragma once

#include <QString>
#include <QStringList>

// The UI texts of the chosen language, numbered from 0 in the order of the
// "string" elements of the language file. Every page fetches its captions,
// labels and messages from here by number.
class LanguageTable
{
public:
    // Reads the language file into the process-wide table, replacing what an
    // earlier load read. A missing or unreadable file leaves the table empty.
    static void load(const QString &path);

    // The text with that number; empty for a number the file does not have.
    static QString text(int id);

    // Number of texts read by the last load.
    static int count();

private:
    static LanguageTable &instance();

    QStringList m_texts;
};
