#pragma once

#include "ai/rules/aisetuppage.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
struct ktSetupRSDWidgetForm;

// The RSD page of the AI set-up tab: per channel of an AI device, the RSD
// switch, its sensitivity and the detection types the device offers, one
// check box each. It draws nothing and takes no pictures.
class ktSetupRSDWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupRSDWidget(QWidget *parent = nullptr);
    ~ktSetupRSDWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();

    const AiSetupPage::RangeMap &ranges() const { return rangeMap; }
    const AiSetupPage::GetMap &values() const { return getMap; }
    QString currentChannelKey() const { return currentChannel; }
    const QList<QCheckBox *> &typeBoxes() const { return detectionTypeBoxes; }

signals:
    void saveRSDReq();
    void refreshRSDReq();
    // Declared for the set-up tab like on every page; this page has no
    // picture, so it never emits it.
    void channelChange(const QString &channel);

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);

private:
    void buildForm();
    void setTexts();
    void makeConnections();
    void hideAllOptions();
    void storeForm(const QString &channel);
    void save();

    std::unique_ptr<ktSetupRSDWidgetForm> m_form;
    AiSetupPage::RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QList<QCheckBox *> detectionTypeBoxes;
};
