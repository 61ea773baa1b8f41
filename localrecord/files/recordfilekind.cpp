#include "localrecord/files/recordfilekind.h"

#include "comm/devregistry.h"
#include "comm/qdevdataevent.h"

#include <QCoreApplication>
#include <QFile>

RecordFileKind readRecordFileKind(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return RecordFileUnreadable;
    const QByteArray head = file.read(8);
    if (head.size() < 8 || head == "ALKTFile")
        return RecordFileOwn;
    if (head.startsWith("IMKH"))
        return RecordFileHikvision;
    if (head.startsWith("DHAV"))
        return RecordFileDahua;
    return RecordFileOwn;
}

void playerStatusCallback(const char *text, void *user)
{
    // The lookup and the post happen under the registry's mutex, so a close
    // that frees the context waits for a post that found it.
    withLocalPlayContext(user, [text](DevCallbackContext *context, void *) {
        if (context->receiver != nullptr)
            QCoreApplication::postEvent(context->receiver,
                                        new QDevDataEvent(context->opCode, text, context->user));
    });
}
