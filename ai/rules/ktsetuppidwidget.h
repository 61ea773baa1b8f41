#pragma once

#include "ai/rules/numberedrulepage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;

// The perimeter-intrusion page of the AI set-up tab: per channel of an AI
// device, the intrusion settings and up to four numbered areas drawn corner
// by corner over the channel picture, each with its own switch and the
// direction of crossing its edges that it watches. The set-up tab feeds it
// the device's Range and Get replies and posts the Set body it builds.
class ktSetupPidWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupPidWidget(QWidget *parent = nullptr);
    ~ktSetupPidWidget() override;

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
    // The edits of a move by dragMode, at the canvas's current point.
    void dragAreas();
    void paintArea(QPainter &painter, int n, int shownRule);

    NumberedRulePage m_rules;
};
