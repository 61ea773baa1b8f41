/*
 * Turns device replies into per-channel maps and maps back into Set bodies, and holds the small
 * pieces of look and layout the pages share. A reply goes through readRangeReply or readGetReply,
 * a form picks its channel with chooseChannel, storeRecord puts the edited values back, and
 * buildSetBody wraps the channels in setEnvelope. The functions keep no state of their own: the
 * maps belong to the caller, and the item conversions come in as callbacks.
 */
#include "ai/rules/aisetuppage.h"

#include "core/languagetable.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QWidget>

namespace AiSetupPage {

QJsonObject requestBody()
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("page_type"), QStringLiteral("ChannelConfig")}}}};
}

QJsonObject setEnvelope(const QJsonObject &channelInfo)
{
    QJsonObject data{{QStringLiteral("page_type"), QStringLiteral("ChannelConfig")},
                     {QStringLiteral("channel_info"), channelInfo}};
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

QJsonObject member(const QJsonObject &object, std::initializer_list<const char *> path)
{
    QJsonObject level = object;
    // toObject gives an empty object for a missing or non-object member, so the walk needs no
    // checks: once one level fails, the later ones are empty too.
    for (const char *name : path)
        level = level.value(QLatin1String(name)).toObject();
    return level;
}

bool readRangeReply(const QJsonObject &reply, RangeMap &map, const RangeItemReader &keep, bool skipReason)
{
    // Tested before the clear, so an empty reply leaves the records of the last good one in place.
    if (reply.isEmpty())
        return false;
    map.clear();
    // A Range reply holds its channels one level deeper than a Get reply, under "items"; each
    // channel object has its own "items" as well.
    const QJsonObject channels = member(reply, {"data", "channel_info", "items"});
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        const QJsonObject channelObject = channel.value().toObject();
        if (skipReason && channelObject.contains(QLatin1String("reason")))
            continue;
        RangeRecord record;
        const QJsonObject items = channelObject.value(QLatin1String("items")).toObject();
        for (auto item = items.begin(); item != items.end(); ++item) {
            const QJsonObject description = item.value().toObject();
            record.insert(item.key(), keep ? keep(item.key(), description) : description);
        }
        map.insert(channel.key(), record);
    }
    return true;
}

QJsonObject ruleLimits(const QJsonObject &description)
{
    return member(description, {"items", "rule_number1", "items"});
}

bool readGetReply(const QJsonObject &reply, GetMap &map, const GetItemReader &convert)
{
    if (reply.isEmpty())
        return false;
    map.clear();
    const QJsonObject channels = member(reply, {"data", "channel_info"});
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        const QJsonObject channelObject = channel.value().toObject();
        if (channelObject.contains(QLatin1String("reason")))
            continue;
        QVariantMap record;
        for (auto item = channelObject.begin(); item != channelObject.end(); ++item) {
            const QVariant value = convert(item.key(), item.value());
            if (value.isValid())
                record.insert(item.key(), value);
        }
        map.insert(channel.key(), record);
    }
    return true;
}

QString chooseChannel(const QString &wanted, const QString &current, const QStringList &keys)
{
    // The wanted name is returned without a look at keys; only the current one is checked against
    // them.
    if (!wanted.isEmpty())
        return wanted;
    if (keys.contains(current))
        return current;
    return keys.isEmpty() ? QString() : keys.first();
}

void storeRecord(GetMap &map, const QString &channel, const QStringList &offered, const FormReader &read)
{
    // find, unlike operator[], adds no entry for an unknown channel, which buildSetBody would
    // otherwise send as an empty object.
    auto entry = map.find(channel);
    if (entry == map.end() || entry->isEmpty())
        return;
    for (auto item = entry->begin(); item != entry->end(); ++item) {
        if (offered.contains(item.key()))
            item.value() = read(item.key(), item.value());
    }
}

QJsonObject buildSetBody(const GetMap &map, const SetItemWriter &write)
{
    QJsonObject channelInfo;
    for (auto channel = map.begin(); channel != map.end(); ++channel) {
        QJsonObject channelObject;
        for (auto item = channel->begin(); item != channel->end(); ++item) {
            const QJsonValue value = write(item.key(), item.value());
            // A channel whose items are all left out still goes into the body, as an empty object.
            if (!value.isUndefined())
                channelObject.insert(item.key(), value);
        }
        channelInfo.insert(channel.key(), channelObject);
    }
    return setEnvelope(channelInfo);
}

QColor pageBackground(bool darkStyle, bool greyStyle)
{
    if (darkStyle)
        return QColor(119, 119, 119);
    if (greyStyle)
        return QColor(185, 185, 185);
    return QColor(214, 226, 236);
}

void applyPalette(QWidget *page)
{
    // The dark and grey looks are the two customer builds' brand flags.
    const bool dark = Brands::darkStyle();
    const bool grey = Brands::greyStyle();
    // Without this a child widget would not paint the Window colour set below.
    page->setAutoFillBackground(true);
    QPalette look = page->palette();
    look.setColor(QPalette::Window, pageBackground(dark, grey));
    page->setPalette(look);
}

QPixmap placeholderPicture()
{
    QPixmap picture(320, 240);
    picture.fill(Qt::gray);
    return picture;
}

QMargins deleteButtonMargins(const QSize &picture)
{
    // 180 is the two 80-pixel buttons plus their 20-pixel gap. A 320 x 240 picture gives sides of
    // (320 - 180) / 2 = 70 and a top of 240 + 36 = 276.
    const int side = (picture.width() - 180) / 2;
    return QMargins(side, picture.height() + 36, side, 0);
}

void HintRow::hide() const
{
    if (label != nullptr)
        label->hide();
    // changeSize alone moves nothing until the layout is invalidated, which show does after
    // opening the row.
    if (spacer != nullptr)
        spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HintRow::show(int textId, QWidget *page) const
{
    if (spacer != nullptr)
        spacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (label != nullptr) {
        label->setText(LanguageTable::text(textId));
        label->show();
    }
    if (page != nullptr) {
        if (page->layout() != nullptr)
            page->layout()->invalidate();
        page->update();
    }
}

QString tokenToText(const QString &token, std::initializer_list<TokenText> table)
{
    for (const TokenText &entry : table) {
        if (token == QLatin1String(entry.token))
            return LanguageTable::text(entry.textId);
    }
    return token;
}

QString textToToken(const QString &text, std::initializer_list<TokenText> table)
{
    for (const TokenText &entry : table) {
        // The match is on the displayed text, and the first entry wins where two texts are equal.
        if (text == LanguageTable::text(entry.textId))
            return QString::fromLatin1(entry.token);
    }
    return text;
}

} // namespace AiSetupPage
