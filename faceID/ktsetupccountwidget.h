#pragma once

#include "faceID/aisetupleastpage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The cross-counting page of the AI set-up tab. Until its editor is built it
// keeps the device's records and shows that it has nothing to edit here.
class ktSetupCCountWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupCCountWidget(QWidget *parent = nullptr);
    ~ktSetupCCountWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);

signals:
    void refreshCCReq();
    void saveCCountReq();
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void ruleTypeChange(const QString &curType);

private:
    AiLeastPage m_least;
};
