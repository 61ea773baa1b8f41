/*
 * Runs queued device requests as blocking vendor calls on the request thread. Each slot first
 * claims its turn with beginRequest, makes one vendor call and hands the result to finishRequest,
 * which posts it to the receiver. A claimed request has to reach finishRequest, or it would stay
 * marked as running and unregisterDevice would keep waiting for it. A request that is not claimed
 * returns early and gets no answer.
 */
#include "comm/ktmsgwrap.h"

#include "comm/commlogging.h"
#include "comm/devdispatch.h"
#include "comm/devopcode.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/logmask.h"

#include <QDebug>

#include <vector>

namespace ktmsgwrapbuffer {

// 4,194,304 bytes, allocated afresh for each get and passed to the vendor as the buffer's length.
constexpr int ReplyBytes = 4 * 1024 * 1024;

} // namespace ktmsgwrapbuffer

ktMsgWrap::ktMsgWrap(ktDevWrap *wrap)
    : m_wrap(wrap)
{
}

void ktMsgWrap::recvMsg(int vendorType, void *connection, int msgId, QString request, QObject *receiver)
{
    if (!m_wrap->beginRequest(connection))
        return;
    // On the heap because of its size. The zero fill makes the reply an empty text when the vendor
    // call writes nothing.
    std::vector<char> reply(size_t(ktmsgwrapbuffer::ReplyBytes), '\0');
    // The UTF-8 bytes need a named variable: the vendor call reads them through a bare pointer,
    // which has to stay valid until it returns.
    const QByteArray text = request.toUtf8();
    const int result = devQueryParam(vendorType, connection, text.constData(), reply.data(),
                                     ktmsgwrapbuffer::ReplyBytes);
    // The vendor may fill the whole buffer: the reply ends at the buffer's end.
    reply.back() = '\0';
    qCDebug(lcComm) << "ktMsgWrap::recvMsg" << "msg:" << maskSecretsInJson(request);
    auto *answer = new QDevDataEvent(DevOpCode::ParamGetReply, msgId, result, reply.data(), nullptr);
    // A reply holds whatever the page carries (SNMP communities, certificates
    // and keys under the device's own key names): its size only, never its text.
    qCDebug(lcComm) << "ktMsgWrap::recvMsg" << "msgID:" << msgId << "result:" << result
                    << "bytes:" << qstrlen(reply.data());
    m_wrap->finishRequest(receiver, answer);
}

void ktMsgWrap::recvSetMsg(int vendorType, void *connection, int msgId, QString header, QString data,
                           QObject *receiver)
{
    if (!m_wrap->beginRequest(connection))
        return;
    const QByteArray headerText = header.toUtf8();
    const QByteArray dataText = data.toUtf8();
    const int result = devSetParam(vendorType, connection, headerText.constData(), dataText.constData());
    m_wrap->finishRequest(receiver, new QDevDataEvent(DevOpCode::ParamSetReply, msgId, result, nullptr, nullptr));
}

void ktMsgWrap::recvSimpleMsg(int vendorType, void *connection, int command, int value, QObject *receiver)
{
    if (!m_wrap->beginRequest(connection))
        return;
    // Zeroed, so the fields for a data block tell the vendor call that none comes with this
    // command.
    SimpleCommandInput input{};
    // The names cross over here: the caller's command becomes firstWord and its value becomes
    // input.command. An upgrade query sent as command 0, value 615 goes out with the default first
    // word and command 615, and its answer carries 615 as the id.
    input.firstWord = uint32_t(command == 0 ? DevOpCode::DefaultSimpleCommand : command);
    input.command = uint32_t(value);
    const int result = devSendSimpleCommand(vendorType, connection, &input);
    m_wrap->finishRequest(receiver,
                          new QDevDataEvent(DevOpCode::SimpleCommandReply, value, result, nullptr, nullptr));
}

void ktMsgWrap::recvSetSimpleMsg(int vendorType, void *connection, int command, int value, void *data,
                                 int length, QObject *receiver)
{
    // data is the copy made at send: freed here whether the request runs or not.
    char *copy = static_cast<char *>(data);
    if (!m_wrap->beginRequest(connection)) {
        delete[] copy;
        return;
    }
    SimpleCommandInput input{};
    // Unlike recvSimpleMsg, a command of 0 is passed on as 0 and not replaced by the default.
    input.firstWord = uint32_t(command);
    input.command = uint32_t(value);
    // The block travels as an address in a 64-bit field, with its length in param.
    input.param64 = uint64_t(reinterpret_cast<uintptr_t>(copy));
    input.param = uint32_t(length);
    const int result = devSendSimpleCommand(vendorType, connection, &input);
    m_wrap->finishRequest(receiver,
                          new QDevDataEvent(DevOpCode::SimpleCommandReply, value, result, copy, nullptr));
    delete[] copy;
}
