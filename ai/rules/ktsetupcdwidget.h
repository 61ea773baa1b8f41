#pragma once

#include "ai/rules/aisetuppage.h"
#include "ai/rules/ktsetupcdwidget_polygon.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

struct ktSetupCDWidgetForm;

// The CD page of the AI set-up tab, which also serves as its QD page (a second
// instance, with its own records and state): per channel of an AI device, the
// function's switch and limits, the detection range, and the one rule polygon
// of eight corners drawn over the channel picture. The set-up tab feeds it the
// device's Range and Get replies and posts the Set body it builds.
class ktSetupCDWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupCDWidget(QWidget *parent = nullptr);
    ~ktSetupCDWidget() override;

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &picture);
    // Clears the polygon of the channel shown.
    void deletePolygon();

    // No edge of the closed polygon c1 ... c8 crosses an edge that shares no
    // corner with it. Parallel and collinear edges and edges of length 0
    // never count as crossing.
    static bool isSimplePolygon(QPoint c1, QPoint c2, QPoint c3, QPoint c4, QPoint c5, QPoint c6, QPoint c7,
                                QPoint c8);
    // Even-odd test of p against the closed polygon c1 ... c8: crossings of
    // the ray from p toward +x, horizontal edges skipped.
    static bool isPointInPolygon(QPoint p, QPoint c1, QPoint c2, QPoint c3, QPoint c4, QPoint c5, QPoint c6,
                                 QPoint c7, QPoint c8);

    const AiSetupPage::RangeMap &ranges() const { return rangeMap; }
    const AiSetupPage::GetMap &values() const { return getMap; }
    QString currentChannelKey() const { return currentChannel; }
    const PolygonCanvas &canvas() const { return m_canvas; }

signals:
    void channelChange(const QString &channel);
    void saveCDReq();
    void refreshCdReq();

public slots:
    void setBtnstatus(bool status);
    void currentChannelChange(const QString &curChannel);
    void ChangeMode(const QString &Mode);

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
    void showRuleWidgets(bool shown);
    bool fullScreenChosen() const;
    void save();
    RuleFrame currentFrame() const;

    std::unique_ptr<ktSetupCDWidgetForm> m_form;
    AiSetupPage::RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QPixmap picture;
    PolygonCanvas m_canvas;
};
