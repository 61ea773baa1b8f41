#pragma once

#include "faceID/aisetupleastpage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The weekly AI schedule page of the AI set-up tab. Until its editor is built it
// keeps the device's records and shows that it has nothing to edit here.
class ktSetupScheduleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktSetupScheduleWidget(QWidget *parent = nullptr);
    ~ktSetupScheduleWidget() override;

    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm();
    QJsonObject buildSetBody() const;
    void showFailureHint();

signals:
    void refreshScheReq();
    void saveScheapReq();

public slots:
    void currentChannelChange(const QString &channel);

private:
    AiLeastPage m_least;
};
