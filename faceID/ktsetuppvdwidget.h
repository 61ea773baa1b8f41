#pragma once

#include "faceID/aisetupleastpage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The pedestrian and vehicle detection page of the AI set-up tab, which also
// serves as its LPD page (a second instance).
class ktSetupPVDWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupPVDWidget(QWidget *parent = nullptr);
    ~ktSetupPVDWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);

signals:
    void refreshPVDReq();
    void savePVDReq();
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void ChangePVDmodel(const QString &ComboxText);
    void currentChannelChange(const QString &curChannel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AiLeastPage m_least;
};
