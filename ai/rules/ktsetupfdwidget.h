#pragma once

#include "ai/rules/aisetuppage.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

struct ktSetupFDWidgetForm;

// The face-detection page of the AI set-up tab: per channel of an AI device,
// the face-detection switch and options, how faces are snapped and which
// poses count, the face size limits, and one rule drawn over the channel
// picture: a quadrilateral area (or the whole picture) or a directed line.
// The set-up tab feeds it the device's Range and Get replies and posts the
// Set body it builds.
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
    // Stores the form into the channel's record; false when there is no
    // record or the face size limits are refused (minimum not below maximum).
    bool saveFDChannelConfig(const QString &channel);

    const AiSetupPage::RangeMap &ranges() const { return rangeMap; }
    const AiSetupPage::GetMap &values() const { return getMap; }
    QString currentChannelKey() const { return currentChannel; }
    const RuleCanvas &canvas() const { return m_canvas; }
    bool isLineSelected() const { return lineSelected; }
    bool isLineComplete() const { return lineComplete; }
    QRect lineBox() const { return lineSelectBox; }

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
    void buildForm();
    void setTexts();
    void makeConnections();
    void showRow(int row, bool shown);
    void save();
    void setPoseDefaults(int quality, int pitch, int roll, int yaw);

    // Which rule the canvas shows and edits, read from the form's combo boxes.
    bool quadKind() const;
    bool lineKind() const;
    bool fullScreen() const;
    QString ruleTypeShown() const;
    // The picture stands 30 pixels right of the channel combo box.
    int pictureLeft() const;
    RuleFrame quadFrame() const;
    RuleFrame lineFrame() const;

    void paintLine(QPainter &painter, const RuleLine &line, const RuleFrame &frame);
    void pressLine(QPoint p, const RuleFrame &frame);
    // A move at picture pixel p for the edit under way; true when the rule
    // changed.
    bool dragQuad(QPoint p, QJsonObject &rule);
    bool dragLine(QPoint p, QJsonObject &rule);

    std::unique_ptr<ktSetupFDWidgetForm> m_form;
    AiSetupPage::RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QPixmap picture;
    // dragMode 6 draws a new line, 7 and 8 drag end A or B, 9 moves the line.
    RuleCanvas m_canvas;
    bool lineSelected = false;
    bool lineComplete = false;
    QRect lineSelectBox;
};
