/*
 * Feeds the device's Range and Get replies into two per-channel maps through the shared
 * AiSetupPage readers and writes the Set body from the Get map alone, so no control here alters a
 * value. build creates the label, spacer and button and remembers the page; the two hint methods
 * work on those, and before build they find null pointers and do nothing.
 */
#include "ai/rules/aisetupleastpage.h"

#include "core/languagetable.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

void AiLeastPage::build(QWidget *page, const QString &hintName, const QString &refreshName)
{
    m_page = page;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 15, 0, 20);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 10, 0, 10);
    m_hint.label = new QLabel(page);
    m_hint.label->setObjectName(hintName);
    m_hint.label->hide();
    m_hint.spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addWidget(m_hint.label);
    hintRow->addSpacerItem(m_hint.spacer);
    column->addLayout(hintRow);
    auto *buttonRow = new QHBoxLayout;
    m_refresh = new QPushButton(page);
    m_refresh->setObjectName(refreshName);
    m_refresh->setMinimumSize(60, 25);
    m_refresh->setText(LanguageTable::text(1342));
    buttonRow->addWidget(m_refresh);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    column->addStretch(1);
    AiSetupPage::applyPalette(page);
}

void AiLeastPage::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

void AiLeastPage::parseRangeReply(const QJsonObject &reply)
{
    AiSetupPage::readRangeReply(reply, rangeMap);
}

void AiLeastPage::parseGetReply(const QJsonObject &reply)
{
    // No item name is singled out, so an item this page knows nothing about is kept too.
    AiSetupPage::readGetReply(reply, getMap,
                              [](const QString &, const QJsonValue &value) { return value.toVariant(); });
}

void AiLeastPage::fillForm()
{
    m_hint.hide();
    m_hint.show(AiSetupPage::EmptyHintText, m_page);
}

QJsonObject AiLeastPage::buildSetBody() const
{
    // The inverse of the conversion in parseGetReply: a number kept as a variant goes out as a
    // JSON number again.
    return AiSetupPage::buildSetBody(getMap, [](const QString &, const QVariant &value) {
        return QJsonValue::fromVariant(value);
    });
}

void AiLeastPage::showFailureHint()
{
    m_hint.hide();
    m_hint.show(AiSetupPage::FailureHintText, m_page);
}
