#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <atomic>

// Why an outside XML file was not taken.
enum class XmlRefusal {
    None,
    Unreadable,   // the file cannot be opened or read
    Malformed,    // not well-formed XML
    Declarations, // a DTD, or a reference to an entity other than the five predefined ones
    TooDeep,      // elements nested deeper than the format has
    TooLarge,     // the file, its element count, one element's attributes or one text
    Stopped,      // the caller stopped the reading
};

// What one file of a format may hold at most.
struct XmlLimits
{
    qint64 maxBytes = 0;
    int maxDepth = 0;
    int maxElements = 0;
    // Of one element. Qt's reader compares each attribute with every other
    // one of its element, so this bounds the time a start tag takes too.
    int maxAttributes = 0;
    // Characters of one attribute value or one run of text; text of
    // whitespace alone is not counted (it is passed over, and the file's
    // size bounds it).
    int maxTextLength = 0;
};

// Outside XML read as a stream of tokens within the limits of its format:
// the file is read whole (at most maxBytes), its markup checked for
// declarations, entity references and attribute counts before Qt's reader
// sees it, then tokens are handed out one by one while depth, element count
// and text lengths are counted. Nothing is expanded or fetched, nothing is
// recursive. No thread of its own: callers run it on a worker.
class BoundedXmlReader
{
public:
    // stop, when given, is looked at before every token.
    explicit BoundedXmlReader(const XmlLimits &limits, const std::atomic<bool> *stop = nullptr);

    // The content to read; either one, once.
    void openFile(const QString &path);
    void setData(const QByteArray &data);

    // The next token, Invalid once the file is refused or has an error, and
    // EndDocument at its end.
    QXmlStreamReader::TokenType readNext();
    // Namespace prefixes are checked (the default) or taken as part of names.
    void setNamespaceProcessing(bool on) { m_xml.setNamespaceProcessing(on); }

    // The current token, as Qt's reader has it.
    const QXmlStreamReader &xml() const { return m_xml; }
    // Elements open around the current token (1 inside the document element).
    int depth() const { return m_depth; }
    const XmlLimits &limits() const { return m_limits; }

    // Refuses the file from the caller's side: a bound of its format
    // (TooLarge, TooDeep) that only the caller counts.
    void refuse(XmlRefusal why);
    // None while reading and after a complete, accepted file.
    XmlRefusal refusal() const { return m_refusal; }
    bool atEnd() const { return m_refusal != XmlRefusal::None || m_ended; }

    // The refusal in a word, for a warning line.
    static const char *refusalName(XmlRefusal why);
    // The text id of the failure notice of an import that was refused.
    static int refusalTextId(XmlRefusal why);
    // A text of whitespace alone, as XML counts it.
    static bool isBlank(const QChar *text, int size);

private:
    void take(const QByteArray &data);
    QXmlStreamReader::TokenType refused(XmlRefusal why);

    XmlLimits m_limits;
    const std::atomic<bool> *m_stop = nullptr;
    QByteArray m_data;
    QXmlStreamReader m_xml;
    XmlRefusal m_refusal = XmlRefusal::None;
    int m_depth = 0;
    int m_elements = 0;
    bool m_ended = false;
};
