/*
 * Runs the bytes through a small state machine that tells tags, quoted values and other markup
 * apart, counting elements, attributes and nesting on the way. All progress lives in members, so a
 * tag or value may continue in the next call. The first limit passed is kept in m_refusal and ends
 * the counting until reset().
 */
#include "onvifmarkupcount.h"

namespace zuziredi {

bool MarkupCount::feed(const char *bytes, size_t length)
{
    for (size_t i = 0; i < length && m_refusal == Refusal::None; ++i) {
        const char c = bytes[i];
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::TagOpen;
            break;
        case State::TagOpen:
            if (c == '/') {
                m_state = State::EndTag;
            } else if (c == '!') {
                m_state = State::Bang;
            } else if (c == '?') {
                m_state = State::OtherMarkup;
            } else if (c == '>') {
                m_state = State::Text;
            } else {
                m_state = State::StartTag;
                m_slash = false;
                m_elementAttributes = 0;
                // The limit itself still passes: element 20000 is counted, element 20001 is
                // refused.
                if (++m_elements > kMaxElements)
                    m_refusal = Refusal::Elements;
                else if (++m_depth > kMaxDepth)
                    m_refusal = Refusal::Depth;
            }
            break;
        case State::StartTag:
            if (c == '"' || c == '\'') {
                // Only the same quote character ends the value, so a '>' or '=' inside it counts
                // for nothing.
                m_quote = c;
                m_state = State::Quoted;
            } else if (c == '=') {
                // Every attribute has its '=' outside the quotes, namespace
                // declarations among them.
                if (++m_attributes > kMaxAttributes)
                    m_refusal = Refusal::Attributes;
                else if (++m_elementAttributes > kMaxAttributesPerElement)
                    m_refusal = Refusal::AttributesOfOneElement;
            } else if (c == '>') {
                // An empty element has no end tag, so the level its name opened is closed here.
                // m_slash must still describe the previous character, hence its update after this
                // test.
                if (m_slash && m_depth > 0)
                    --m_depth;
                m_state = State::Text;
            }
            m_slash = c == '/';
            break;
        case State::Quoted:
            if (c == m_quote) {
                m_state = State::StartTag;
                m_slash = false;
            }
            break;
        case State::EndTag:
            // This state lasts one character, so the depth falls once per end tag; OtherMarkup
            // skips the rest.
            if (m_depth > 0)
                --m_depth;
            m_state = c == '>' ? State::Text : State::OtherMarkup;
            break;
        case State::Bang:
            // Comments and character data are skipped up to their next '>'
            // (a '<' inside them may count as an element: a count too high
            // is the safe side); anything else is a declaration.
            if (c == '-' || c == '[')
                m_state = State::OtherMarkup;
            else
                m_refusal = Refusal::DocumentType;
            break;
        case State::OtherMarkup:
            if (c == '>')
                m_state = State::Text;
            break;
        }
    }
    return m_refusal == Refusal::None;
}

} // namespace zuziredi
