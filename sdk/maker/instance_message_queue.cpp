#include "sdk/maker/instance_message_queue.h"

#include <cstdlib>
#include <cstring>

char *instance_message_queue::pop()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_texts.empty())
        return nullptr;
    const std::string text = std::move(m_texts.front());
    m_texts.pop_front();
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
