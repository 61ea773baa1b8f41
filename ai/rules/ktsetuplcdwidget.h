#pragma once

#include "ai/rules/numberedrulepage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The line-crossing page of the AI set-up tab: per channel of an AI device,
// the line-crossing settings and up to four numbered crossing lines drawn
// over the channel picture, each with its own switch and the direction of
// crossing it watches. The set-up tab feeds it the device's Range and Get
// replies and posts the Set body it builds.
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

    const NumberedRulePage &rules() const { return m_rules; }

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void makeConnections();
    // The edits of a move at picture pixel p by dragMode.
    void dragLines(QPoint p);

    NumberedRulePage m_rules;
};
