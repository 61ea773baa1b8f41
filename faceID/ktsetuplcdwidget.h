#pragma once

#include "faceID/aisetupleastpage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The line-crossing page of the AI set-up tab. Until its editor is built it keeps
// the device's records and shows that it has nothing to edit here.
class ktSetupLcdWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupLcdWidget(QWidget *parent = nullptr);
    ~ktSetupLcdWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);

signals:
    void saveReq();
    void refreshReq();
    void channelChange(const QString &channel);

public slots:
    void OnEnableBtnClicked(bool state);
    void curChannelChange(const QString &curChannel);
    void OnDeleteBtnClicked();
    void OnDeleteAllBtnClicked();
    void rNumberItemChange(const QString &curItem);
    void rTypeChange(const QString &curType);

private:
    AiLeastPage m_least;
};
