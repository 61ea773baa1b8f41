#pragma once

#include "ai/rules/aisetuppage.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

struct ktSetupHMWidgetForm;

// The heat-map page of the AI set-up tab: per channel of an AI device, the
// heat-map switch and the one rule area it covers, drawn as a quadrilateral
// over the channel picture, with the rule's own switch. The set-up tab feeds
// it the device's Range and Get replies and posts the Set body it builds.
class ktSetupHMWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupHMWidget(QWidget *parent = nullptr);
    ~ktSetupHMWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);

    const AiSetupPage::RangeMap &ranges() const { return rangeMap; }
    const AiSetupPage::GetMap &values() const { return getMap; }
    QString currentChannelKey() const { return currentChannel; }
    const RuleCanvas &canvas() const { return m_canvas; }

signals:
    void refreshHMReq();
    void saveHMapReq();
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void deleteRect();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void setTexts();
    void makeConnections();
    void hideAllOptions();
    void storeForm(const QString &channel);
    void placeDeleteButtons();
    void save();
    RuleFrame currentFrame() const;

    std::unique_ptr<ktSetupHMWidgetForm> m_form;
    AiSetupPage::RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QPixmap picture;
    RuleCanvas m_canvas;
};
