#include "firmwarefileupload.h"

#include "firmwareupgrade.h"

FirmwareFileUpload::FirmwareFileUpload(FirmwareUpgrade *upgrade, int id, qint64 size, QObject *parent)
    : QObject(parent)
    , m_upgrade(upgrade)
    , m_id(id)
    , m_size(size)
{
}

FirmwareFileUpload::~FirmwareFileUpload()
{
    if (!m_finished)
        finish(QStringLiteral("aborted"));
}

QString FirmwareFileUpload::digestHex() const
{
    return QString::fromLatin1(m_hash.result().toHex());
}

bool FirmwareFileUpload::take(const char *data, qint64 length)
{
    if (m_finished || length < 0 || length > m_size - m_received)
        return false;
    m_hash.addData(data, int(length));
    m_received += length;
    if (m_upgrade)
        m_upgrade->updateFileUpload(m_id, m_received, QString(), QStringLiteral("uploading"));
    return true;
}

bool FirmwareFileUpload::held() const
{
    if (m_finished || !m_upgrade)
        return false;
    const qint64 hold = m_upgrade->holdAtBytes();
    return hold >= 0 && m_received >= hold;
}

void FirmwareFileUpload::finish(const QString &state, int code)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_upgrade)
        m_upgrade->updateFileUpload(m_id, m_received, digestHex(), state, code);
}
