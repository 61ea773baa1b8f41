#pragma once

#include "ai/occupancy/crosscountengine.h"
#include "ai/rules/aisetuppage.h"

#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

struct ktSetupCCountWidgetForm;

// The cross-counting page of the AI set-up tab: per channel of an AI
// device, the counting settings (switch, sensitivity, dynamic marking,
// target type, alarm threshold, time window) and the one counting rule, a
// line with an area around it, drawn with the mouse over the channel
// picture; a button asks the device to reset the channel's counters. The
// set-up tab feeds it the device's Range and Get replies and posts the Set
// body it builds. Channels are shown by their name in the chosen language.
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

    // Zeroes the current channel's line and area and drops the selection.
    void clearRuleGeometry();
    // Asks the device to reset the current channel's counters with the next
    // Set, stores the form and asks for that Set.
    void requestCountReset();

    // The name a channel is shown by: the device key with "CH" in the chosen
    // language.
    static QString displayNameOf(const QString &deviceKey);

    using RangeRecord = QMap<QString, QJsonObject>;
    const QMap<QString, RangeRecord> &ranges() const { return rangeMap; }
    const QMap<QString, QVariantMap> &values() const { return valueMap; }
    QString currentChannelKey() const { return currentChannel; }
    const CrossCountEngine &engine() const { return m_engine; }

signals:
    void refreshCCReq();
    void saveCCountReq();
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void ruleTypeChange(const QString &curType);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    void setTexts();
    void makeConnections();
    void hideAllOptions();
    void storeForm(const QString &channel);
    void placeDeleteButtons();
    // The display name under which a device key is kept; the key is
    // remembered with it, so the Set goes back under the key as sent.
    QString keepChannel(const QString &deviceKey);
    QVariantMap *currentRecord();
    CrossCountFrame currentFrame() const;

    std::unique_ptr<ktSetupCCountWidgetForm> m_form;
    QString currentChannel;
    CrossCountEngine m_engine;
    QPixmap picture;
    QMap<QString, RangeRecord> rangeMap;
    QMap<QString, QVariantMap> valueMap;
    // Display name to device key.
    QMap<QString, QString> m_deviceKeys;
    // Channels whose counters the next Set body resets; building that body
    // consumes the request, so later saves leave the counters alone.
    mutable QSet<QString> m_resetPending;
};
