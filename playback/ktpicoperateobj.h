#pragma once

#include <QObject>

// Requests the pictures of remote picture playback and routes the replies.
class KTPicOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit KTPicOperateObj(QObject *parent = nullptr);
    ~KTPicOperateObj() override;
};
