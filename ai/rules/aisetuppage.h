#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <initializer_list>

class QLabel;
class QSpacerItem;
class QWidget;

// What every AI rule editor page of the AI set-up tab does alike: the JSON
// envelopes of the device's Range, Get and Set requests, the per-channel
// records read from the replies, the choice of the channel a form shows, the
// write-back of a form into its channel's record, the page colour, the hint
// row and the placement of the delete buttons under the channel picture.
// Each page supplies only what is its own: which items it keeps and how it
// converts them, as small functions handed to these helpers.
namespace AiSetupPage {

// Per channel key ("CH1", "CH10", "CH2" in string order), item key to the
// item's Range description.
using RangeRecord = QMap<QString, QJsonObject>;
using RangeMap = QMap<QString, RangeRecord>;
// Per channel key, item key to the item's current value.
using GetMap = QMap<QString, QVariantMap>;

// UI texts of the two hints: a request of the page failed; no channel offers
// the function.
constexpr int FailureHintText = 378;
constexpr int EmptyHintText = 1147;

// Body of a Range or Get request.
QJsonObject requestBody();
// Body of a Set request around the channel objects.
QJsonObject setEnvelope(const QJsonObject &channelInfo);

// The object reached through the members named by path; an empty object
// where a level is missing or not an object.
QJsonObject member(const QJsonObject &object, std::initializer_list<const char *> path);

// What a page keeps of one Range item: by default the description itself.
using RangeItemReader = std::function<QJsonObject(const QString &item, const QJsonObject &description)>;
// Replaces map with the reply's channels. An empty reply changes nothing and
// gives false. A channel is stored also when it offers nothing; skipReason
// leaves out a channel object that holds "reason".
bool readRangeReply(const QJsonObject &reply, RangeMap &map, const RangeItemReader &keep = {},
                    bool skipReason = false);
// The description of a rule item one level down: "items"."rule_number1"."items".
QJsonObject ruleLimits(const QJsonObject &description);

// The value a page keeps of one Get item; an invalid variant keeps nothing.
using GetItemReader = std::function<QVariant(const QString &item, const QJsonValue &value)>;
// Replaces map with the reply's channels; a channel whose object holds
// "reason" is left out. An empty reply changes nothing and gives false.
bool readGetReply(const QJsonObject &reply, GetMap &map, const GetItemReader &convert);

// The channel a form shows: the wanted one when given, else the current one
// while the keys hold it, else the first key (empty when there is none).
QString chooseChannel(const QString &wanted, const QString &current, const QStringList &keys);

// The control's value for one item of the channel's record; stored is what
// the record holds now. Return stored for an item the page does not edit.
using FormReader = std::function<QVariant(const QString &item, const QVariant &stored)>;
// Writes the form back into the channel's record: only keys the record holds,
// and of them only keys the channel's Range record offers. A key the Range
// record does not offer has no filled control on the form, so it keeps the
// value the device sent. No record, or an empty one: nothing happens.
void storeRecord(GetMap &map, const QString &channel, const QStringList &offered, const FormReader &read);

// The JSON value sent for one item; an undefined value leaves the item out.
using SetItemWriter = std::function<QJsonValue(const QString &item, const QVariant &value)>;
// The Set body for every channel of map.
QJsonObject buildSetBody(const GetMap &map, const SetItemWriter &write);

// The page background: dark, else grey, else the light default.
QColor pageBackground(bool darkStyle, bool greyStyle);
// Fills the page's background with the colour its build's style asks for.
void applyPalette(QWidget *page);

// The picture shown until the first snapshot: 320 x 240 grey.
QPixmap placeholderPicture();

// Margins of the delete-button row under the picture: its two 80-pixel
// buttons and their 20-pixel gap centred under the picture, the row 36
// pixels below it.
QMargins deleteButtonMargins(const QSize &picture);

// The hint label of a page with the spacer of its row.
struct HintRow
{
    QLabel *label = nullptr;
    QSpacerItem *spacer = nullptr;

    // Hides the label and collapses the row.
    void hide() const;
    // Shows UI text textId in the label, opens the row to 0 x 5 and repaints
    // page.
    void show(int textId, QWidget *page) const;
};

// A device option token and the UI text a combo box shows for it.
struct TokenText
{
    const char *token;
    int textId;
};
// The text shown for a token: its UI text where the table has it, else the
// token itself.
QString tokenToText(const QString &token, std::initializer_list<TokenText> table);
// The token for a shown text: the table's token where its UI text equals the
// text, else the text itself.
QString textToToken(const QString &text, std::initializer_list<TokenText> table);

} // namespace AiSetupPage
