#include "services/boundedxmlreader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

// Named, not anonymous: the folder's sources are compiled in batches.
namespace BoundedXmlScan {

inline ushort unitValue(uchar c)
{
    return c;
}

inline ushort unitValue(QChar c)
{
    return c.unicode();
}

// The markup of the whole file, looked at before Qt's reader parses it:
// that reader expands what a DTD declares and compares the attributes of a
// start tag pairwise, both before it hands out the token a check could
// refuse. Only the characters that structure XML are looked at; the states
// follow tags, quoted values, comments, CDATA sections and processing
// instructions.
template <typename Unit>
XmlRefusal scan(const Unit *text, qint64 size, int maxAttributes)
{
    enum State { Text, Open, Bang, Tag, Quote, Comment, CData, Pi };
    static const char comment[] = "--";
    static const char cdata[] = "[CDATA[";
    State state = Text;
    ushort quote = 0;
    int attributes = 0;
    // After "<!": how much of "--" and "[CDATA[" the following text matches.
    int matched = 0;
    bool commentPossible = false;
    bool cdataPossible = false;
    // The last two characters, for the ends of comments, CDATA and PIs.
    ushort last = 0;
    ushort beforeLast = 0;
    // An entity reference being read: the name so far, -1 when none.
    int nameLength = -1;
    char name[8] = {};
    for (qint64 i = 0; i < size; ++i) {
        const ushort c = unitValue(text[i]);
        if (nameLength >= 0) {
            const bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                                  || c == '_' || c == ':' || c == '.' || c == '-' || c == '#' || c > 0x7f;
            if (nameChar) {
                if (nameLength < int(sizeof(name)) - 1)
                    name[nameLength] = static_cast<char>(c < 0x80 ? c : '?');
                ++nameLength;
                continue;
            }
            if (c == ';') {
                const QByteArray reference(name, qMin(nameLength, int(sizeof(name)) - 1));
                const bool predefined = nameLength < int(sizeof(name)) - 1
                                        && (reference == "amp" || reference == "lt" || reference == "gt"
                                            || reference == "quot" || reference == "apos");
                if (!predefined && !reference.startsWith('#'))
                    return XmlRefusal::Declarations;
            }
            // Anything else is not a reference; the parser judges it.
            nameLength = -1;
            if (c == ';')
                continue;
        }
        switch (state) {
        case Text:
            if (c == '<') {
                state = Open;
            } else if (c == '&') {
                nameLength = 0;
            }
            break;
        case Open:
            if (c == '!') {
                state = Bang;
                matched = 0;
                commentPossible = true;
                cdataPossible = true;
            } else if (c == '?') {
                state = Pi;
                last = beforeLast = 0;
            } else {
                state = Tag;
                attributes = 0;
                --i; // the tag's first character is the tag's
            }
            break;
        case Bang:
            commentPossible = commentPossible && matched < 2 && c == ushort(comment[matched]);
            cdataPossible = cdataPossible && matched < 7 && c == ushort(cdata[matched]);
            ++matched;
            if (commentPossible && matched == 2) {
                state = Comment;
                last = beforeLast = 0;
            } else if (cdataPossible && matched == 7) {
                state = CData;
                last = beforeLast = 0;
            } else if (!commentPossible && !cdataPossible) {
                // <!DOCTYPE, <!ENTITY and the other declarations.
                return XmlRefusal::Declarations;
            }
            break;
        case Tag:
            if (c == '"' || c == '\'') {
                quote = c;
                state = Quote;
            } else if (c == '=') {
                if (++attributes > maxAttributes)
                    return XmlRefusal::TooLarge;
            } else if (c == '>') {
                state = Text;
            }
            break;
        case Quote:
            if (c == quote)
                state = Tag;
            else if (c == '&')
                nameLength = 0;
            break;
        case Comment:
            if (c == '>' && last == '-' && beforeLast == '-')
                state = Text;
            break;
        case CData:
            if (c == '>' && last == ']' && beforeLast == ']')
                state = Text;
            break;
        case Pi:
            if (c == '>' && last == '?')
                state = Text;
            break;
        }
        beforeLast = last;
        last = c;
    }
    return XmlRefusal::None;
}

// The codec of a file whose characters are wider than a byte (by its byte
// order mark or by how its first "<" is written), else null: in UTF-8 and the
// 8-bit encodings the characters of markup are single bytes. markLength: the
// bytes of its byte order mark, which Qt's reader takes for text before the
// document; without it, the reader tells the encoding from the first "<".
QTextCodec *wideCodec(const QByteArray &data, int *markLength)
{
    const auto at = [&data](int i) { return i < data.size() ? uint(uchar(data.at(i))) : 0x100u; };
    const char *name = nullptr;
    *markLength = 0;
    if (at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xfe && at(3) == 0xff) {
        name = "UTF-32BE";
        *markLength = 4;
    } else if (at(0) == 0xff && at(1) == 0xfe && at(2) == 0x00 && at(3) == 0x00) {
        name = "UTF-32LE";
        *markLength = 4;
    } else if (at(0) == 0x00 && at(1) == 0x00 && at(2) == 0x00 && at(3) == 0x3c) {
        name = "UTF-32BE";
    } else if (at(0) == 0x3c && at(1) == 0x00 && at(2) == 0x00 && at(3) == 0x00) {
        name = "UTF-32LE";
    } else if (at(0) == 0xfe && at(1) == 0xff) {
        name = "UTF-16BE";
        *markLength = 2;
    } else if (at(0) == 0xff && at(1) == 0xfe) {
        name = "UTF-16LE";
        *markLength = 2;
    } else if (at(0) == 0x00 && at(1) == 0x3c) {
        name = "UTF-16BE";
    } else if (at(0) == 0x3c && at(1) == 0x00) {
        name = "UTF-16LE";
    }
    return name != nullptr ? QTextCodec::codecForName(name) : nullptr;
}

} // namespace BoundedXmlScan

BoundedXmlReader::BoundedXmlReader(const XmlLimits &limits, const std::atomic<bool> *stop)
    : m_limits(limits)
    , m_stop(stop)
{
}

void BoundedXmlReader::openFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_refusal = XmlRefusal::Unreadable;
        return;
    }
    // The size the file reports first, then what reading gives: a file that
    // grows, or one without a size, is cut one byte past the limit.
    if (file.size() > m_limits.maxBytes) {
        m_refusal = XmlRefusal::TooLarge;
        return;
    }
    const QByteArray data = file.read(m_limits.maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        m_refusal = XmlRefusal::Unreadable;
        return;
    }
    take(data);
}

void BoundedXmlReader::setData(const QByteArray &data)
{
    take(data);
}

void BoundedXmlReader::take(const QByteArray &data)
{
    if (data.size() > m_limits.maxBytes) {
        m_refusal = XmlRefusal::TooLarge;
        return;
    }
    XmlRefusal markup = XmlRefusal::None;
    int markLength = 0;
    if (QTextCodec *codec = BoundedXmlScan::wideCodec(data, &markLength)) {
        const QString text = codec->toUnicode(data.constData() + markLength, data.size() - markLength);
        markup = BoundedXmlScan::scan(text.constData(), text.size(), m_limits.maxAttributes);
    } else {
        markup = BoundedXmlScan::scan(reinterpret_cast<const uchar *>(data.constData()), data.size(),
                                      m_limits.maxAttributes);
    }
    if (markup != XmlRefusal::None) {
        m_refusal = markup;
        return;
    }
    m_data = markLength > 0 ? data.mid(markLength) : data;
    m_xml.addData(m_data);
}

QXmlStreamReader::TokenType BoundedXmlReader::refused(XmlRefusal why)
{
    refuse(why);
    return QXmlStreamReader::Invalid;
}

void BoundedXmlReader::refuse(XmlRefusal why)
{
    if (m_refusal == XmlRefusal::None)
        m_refusal = why;
    // What was read is of no further use.
    m_xml.clear();
    m_data.clear();
}

QXmlStreamReader::TokenType BoundedXmlReader::readNext()
{
    if (m_refusal != XmlRefusal::None || m_ended)
        return QXmlStreamReader::Invalid;
    if (m_data.isEmpty())
        return refused(XmlRefusal::Malformed);
    if (m_stop != nullptr && m_stop->load(std::memory_order_relaxed))
        return refused(XmlRefusal::Stopped);
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    switch (token) {
    case QXmlStreamReader::Invalid:
        // All of the file is there: an end before its end is an error too.
        return refused(XmlRefusal::Malformed);
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference:
        return refused(XmlRefusal::Declarations);
    case QXmlStreamReader::StartElement: {
        if (++m_depth > m_limits.maxDepth)
            return refused(XmlRefusal::TooDeep);
        if (++m_elements > m_limits.maxElements)
            return refused(XmlRefusal::TooLarge);
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (attributes.size() > m_limits.maxAttributes)
            return refused(XmlRefusal::TooLarge);
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.value().size() > m_limits.maxTextLength)
                return refused(XmlRefusal::TooLarge);
        }
        break;
    }
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    case QXmlStreamReader::Characters: {
        const QStringRef text = m_xml.text();
        if (text.size() > m_limits.maxTextLength && !isBlank(text.constData(), text.size()))
            return refused(XmlRefusal::TooLarge);
        break;
    }
    case QXmlStreamReader::EndDocument:
        m_ended = true;
        m_data.clear();
        break;
    default:
        break;
    }
    return token;
}

bool BoundedXmlReader::isBlank(const QChar *text, int size)
{
    for (int i = 0; i < size; ++i) {
        const ushort c = text[i].unicode();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

int BoundedXmlReader::refusalTextId(XmlRefusal why)
{
    switch (why) {
    case XmlRefusal::Unreadable:
        return 2165;
    case XmlRefusal::Malformed:
    case XmlRefusal::Stopped:
        return 2166;
    case XmlRefusal::Declarations:
        return 2167;
    case XmlRefusal::TooDeep:
        return 2168;
    case XmlRefusal::TooLarge:
        return 2169;
    case XmlRefusal::None:
        break;
    }
    return 0;
}

const char *BoundedXmlReader::refusalName(XmlRefusal why)
{
    switch (why) {
    case XmlRefusal::None:
        return "none";
    case XmlRefusal::Unreadable:
        return "unreadable";
    case XmlRefusal::Malformed:
        return "not well-formed";
    case XmlRefusal::Declarations:
        return "DTD or entity";
    case XmlRefusal::TooDeep:
        return "nested too deep";
    case XmlRefusal::TooLarge:
        return "beyond its size limits";
    case XmlRefusal::Stopped:
        return "stopped";
    }
    return "";
}
