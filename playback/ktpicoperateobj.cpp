#include "playback/ktpicoperateobj.h"

#include "comm/devopcode.h"
#include "comm/qdevdataevent.h"

#include <QJsonDocument>

KTPicOperateObj::KTPicOperateObj(QObject *parent)
    : QObject(parent)
{
}

KTPicOperateObj::~KTPicOperateObj() = default;

void KTPicOperateObj::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::FaceParamSession)
        return;
    auto *message = static_cast<QDevDataEvent *>(event);
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray(message->data() != nullptr ? message->data() : "")).object();
    if (!root.isEmpty())
        emit PicPlayBackMessage(root);
}
