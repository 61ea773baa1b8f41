#pragma once

#include "faceID/aisetupleastpage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The face-detection page of the AI set-up tab.
class ktSetupFDWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupFDWidget(QWidget *parent = nullptr);
    ~ktSetupFDWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);
    void hideAllOptions();
    // Stores the form into the channel's record; false when the form is refused.
    bool saveFDChannelConfig(const QString &channel);

signals:
    void refreshFDReq();
    void savaFDRrq();
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void ChangeFDmodel(const QString &ComboxText);
    void ChangeFDContorl(const QString &ComboxText);
    void currentFDChannelChange(const QString &curChannel);
    void rKindChange(const QString &curKind);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AiLeastPage m_least;
};
