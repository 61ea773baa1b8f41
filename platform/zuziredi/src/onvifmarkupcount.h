#pragma once

// Counts the elements and attributes of an XML answer as its bytes arrive,
// before the SOAP engine parses them: the engine's attribute handling costs
// far more than linear time on an element with a great many attributes, so
// an answer is refused on the cheap count first. Real cameras' answers hold
// hundreds of elements and attributes, nested a dozen deep; the limits leave
// ample room for them. A document type declaration is refused as well: no
// SOAP message has one, and the engine would otherwise read past it and hand
// back empty fields as an answer.
// Plain code, no Qt and no gSOAP, so that it can be fuzzed on its own.

#include <cstddef>
#include <cstdint>

namespace zuziredi {

class MarkupCount
{
public:
    static constexpr uint32_t kMaxElements = 20000;
    static constexpr uint32_t kMaxAttributes = 20000;
    static constexpr uint32_t kMaxAttributesPerElement = 256;
    static constexpr uint32_t kMaxDepth = 64;

    enum class Refusal { None, Elements, Attributes, AttributesOfOneElement, Depth, DocumentType };

    // Counts bytes, which may cut a tag anywhere; false once a limit is
    // passed (and from then on).
    bool feed(const char *bytes, size_t length);
    void reset() { *this = MarkupCount(); }

    Refusal refusal() const { return m_refusal; }
    uint32_t elements() const { return m_elements; }
    uint32_t attributes() const { return m_attributes; }
    uint32_t depth() const { return m_depth; }

private:
    enum class State { Text, TagOpen, StartTag, Quoted, EndTag, Bang, OtherMarkup };

    State m_state = State::Text;
    char m_quote = 0;
    bool m_slash = false;  // the start tag's last character so far was '/'
    uint32_t m_depth = 0;
    uint32_t m_elements = 0;
    uint32_t m_attributes = 0;
    uint32_t m_elementAttributes = 0;
    Refusal m_refusal = Refusal::None;
};

} // namespace zuziredi
