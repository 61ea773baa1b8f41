#pragma once

#include "faceID/aisetupleastpage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The CD page of the AI set-up tab, which also serves as its QD page (a second
// instance). Until its editor is built it keeps the device's records and
// shows that it has nothing to edit here.
class ktSetupCDWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupCDWidget(QWidget *parent = nullptr);
    ~ktSetupCDWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);

signals:
    void saveCDReq();
    void refreshCdReq();
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void ChangeMode(const QString &Mode);

private:
    AiLeastPage m_least;
};
