#pragma once

#include "ai/rules/aisetuppage.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QVBoxLayout;
struct ktSetupPVDWidgetForm;

// The pedestrian and vehicle detection page of the AI set-up tab, which also
// serves as its LPD page (a second instance): per channel of an AI device,
// the detection switch, sensitivity, snapshot mode, object sizes, detection
// type and mode, and the one detection area drawn over the channel picture.
// Which rows show, which options the combo boxes offer and whether the
// detection type is one choice or a set of check boxes all follow the
// device's Range reply. The page has no way to delete the area: while the
// detection range covers the whole picture the area is hidden and cannot be
// edited.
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

    const AiSetupPage::RangeMap &ranges() const { return rangeMap; }
    const AiSetupPage::GetMap &values() const { return getMap; }
    QString currentChannelKey() const { return currentChannel; }
    const RuleCanvas &canvas() const { return m_canvas; }
    const QPixmap &currentPicture() const { return picture; }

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
    void buildForm();
    void setTexts();
    void makeConnections();
    void hideAllOptions();
    void storeForm(const QString &channel);
    void save();
    void showDetectionTypeChoice();
    void showDetectionTypeBoxes(const QJsonObject &description, const QStringList &checked);
    // While the detection range covers the whole picture no area is shown
    // or edited.
    bool wholePicture() const;
    RuleFrame currentFrame() const;

    std::unique_ptr<ktSetupPVDWidgetForm> m_form;
    AiSetupPage::RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QPixmap picture;
    RuleCanvas m_canvas;
    QCheckBox *pedestrianCheck = nullptr;
    QCheckBox *motorVehicleCheck = nullptr;
    QCheckBox *nonMotorizedCheck = nullptr;
    // Belongs to no widget until a channel offers the detection types as a
    // set; the page deletes it while it sits outside the form.
    QVBoxLayout *detectionTypeLayout = nullptr;
};
