#pragma once

#include <QJsonObject>
#include <QObject>

// Requests the pictures of remote picture playback and routes the replies:
// the device sessions deliver it the face-channel messages of the picture
// playback at once.
class KTPicOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit KTPicOperateObj(QObject *parent = nullptr);
    ~KTPicOperateObj() override;

signals:
    void PicPlayBackMessage(QJsonObject message);

protected:
    void customEvent(QEvent *event) override;
};
