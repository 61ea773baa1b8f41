#include "core/languagetable.h"

#include <QFile>
#include <QXmlStreamReader>

LanguageTable &LanguageTable::instance()
{
    static LanguageTable table;
    return table;
}

void LanguageTable::load(const QString &path)
{
    QStringList &texts = instance().m_texts;
    texts.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;

    // The reader takes the encoding from the XML declaration. A "string" element
    // holding a child element is an error: its text so far still counts, and
    // reading ends there.
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("string")) {
            texts.append(reader.readElementText());
            if (reader.hasError())
                break;
        }
    }
}

QString LanguageTable::text(int id)
{
    const QStringList &texts = instance().m_texts;
    if (id < 0 || id >= texts.size())
        return QString();
    return texts.at(id);
}

int LanguageTable::count()
{
    return instance().m_texts.size();
}
