#pragma once

#include "ai/rules/aisetuppage.h"

#include <QJsonObject>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;
class QSpacerItem;
class QWidget;

// The least form of an AI set-up page whose editor is not built yet: it keeps
// the device's Range and Get records as the set-up tab hands them over and
// shows only the hint that no channel can be edited here, with its refresh
// button. Its Set body gives the device back what it sent.
class AiLeastPage
{
public:
    // Lays out the hint row and the refresh button on page.
    void build(QWidget *page, const QString &hintName, const QString &refreshName);

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    // Shows the empty hint.
    void fillForm();
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &shown) { picture = shown; }

    QPushButton *refreshButton() const { return m_refresh; }
    QLabel *hintLabel() const { return m_hint.label; }

    AiSetupPage::RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QPixmap picture = AiSetupPage::placeholderPicture();

private:
    QWidget *m_page = nullptr;
    AiSetupPage::HintRow m_hint;
    QPushButton *m_refresh = nullptr;
};
