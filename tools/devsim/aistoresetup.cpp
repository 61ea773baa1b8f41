// The rule set-up of the AI functions in the AI face store, as the client's
// AI set-up tab reads and writes it over HTTP: per channel what face
// detection, PVD, LPD, the heat map, RSD, CD, QD, PID, LCD and cross counting
// offer (the Range: each item with its limits or options), their values (the
// Get, rule areas and lines in the device's coordinates) and a Set that
// merges what it sends into the values held, all or nothing. The requests
// share their paths with the alarm settings (aistorealarms.cpp); the body's
// "page_type" "ChannelConfig" tells them apart.
#include "aistore.h"
#include "aistorecodes.h"

#include "devsimlogging.h"
#include "simconfig.h"
#include "simdevice.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Read in isSetupRequest to recognise a set-up request, and sent back as "page_type" in the Range
// and Get answers, so both directions depend on the same text.
const char kSetupPageType[] = "ChannelConfig";
// loadSetup builds a set-up for each of these names, in this order. A name added here needs its
// own branch in setupTemplate, because the last branch there takes whatever no earlier one names
// and would give it the cross counting items.
const char *const kSetupFunctions[] = {"FD", "PVD", "LPD", "HeatMap", "RSD", "CD", "QD", "PID", "LCD", "CrossCount"};
// The names a refused Set gives for the functions that exclude each other,
// and the functions they stand for.
const QPair<const char *, const char *> kExclusionNames[] = {
    {"PD&VD", "PVD"}, {"FD", "FD"}, {"PID", "PID"}, {"LCD", "LCD"}, {"CC", "CrossCount"}};
// checkSetupFunction refuses a function's configuration that has a key outside this list, so a
// misspelt key becomes an error instead of being passed over. A new key must be added here before
// loadSetup can ever see it.
const char *const kSetupFunctionKeys[] = {"channels", "coordinate_max", "range", "get", "refused"};
// The largest range end the configuration may give. Both ends of the product in setupPoints are
// thereby bounded: 1000 per mille times 100000 is 100000000.
constexpr int kMaxCoordinate = 100000;
constexpr int kDefaultCoordinateMax = 1000;
// Stands for each channel in a function's "range" and "get". loadSetup lays it over before the
// channel's own entry, which therefore wins; "refused" does not take it.
const char kAllChannels[] = "all";

// The device's rule coordinates run from 0 to these.
struct CoordinateRange
{
    // Without a configured "coordinate_max" the range is 0..1000, so the per mille figures in
    // setupTemplate come out as coordinates unchanged.
    int x = kDefaultCoordinateMax;
    int y = kDefaultCoordinateMax;
};

// This and the helpers below build descriptions that serve twice: the Range sends them to the
// client, and mergeSetupValue reads them back to check a Set. What it checks follows from "type",
// "items", "min" and "max", so a change of shape here must be matched there.
QJsonObject setupBool()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("bool")}};
}

// Both ends belong to the range, since a value is refused only when it is below "min" or above
// "max": setupNumber(1, 60) takes 1 and 60 but not 0 or 61.
QJsonObject setupNumber(int min, int max)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("int")},
                       {QStringLiteral("min"), min},
                       {QStringLiteral("max"), max}};
}

// "items" as a plain array means one choice: the value sent must equal one of the entries exactly,
// upper and lower case included.
QJsonObject setupTokens(const QJsonArray &items)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("items"), items}};
}

// The array of items decides before the type is looked at, so with 1 to 5 offered the number 3
// passes and the text "3" does not.
QJsonObject setupNumberChoice(const QJsonArray &items)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("int")}, {QStringLiteral("items"), items}};
}

// Without "items" the check asks for a text and nothing more about its content.
QJsonObject setupText()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}};
}

// Here "items" is an object that describes one entry of the list, and the entries offered sit one
// level deeper. That difference is how mergeSetupValue tells a list from a single choice, whose
// "items" is the array itself.
QJsonObject setupList(const QJsonArray &items)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                       {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                             {QStringLiteral("items"), items}}}};
}

// Maps member names to their descriptions. mergeSetupValue steps down through "items" as it steps
// down through the value, so each nested object needs this wrapping for its members to be found.
QJsonObject setupMembers(const QJsonObject &members)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("items"), members}};
}

// The description of a rule's corners "x1", "y1" .. "x<n>", "y<n>".
QJsonObject setupCorners(int corners, const CoordinateRange &range)
{
    QJsonObject members;
    for (int corner = 1; corner <= corners; ++corner) {
        // Corners count from 1 and the limit is inclusive: with a range of 1000, x1 may be 0 to
        // 1000, so a point on the far edge is still accepted.
        members.insert(QStringLiteral("x%1").arg(corner), setupNumber(0, range.x));
        members.insert(QStringLiteral("y%1").arg(corner), setupNumber(0, range.y));
    }
    return setupMembers(members);
}

// Corners as values: pairs of (x, y) per mille of the coordinate range; an
// empty list gives all of them 0, the rule not drawn.
QJsonObject setupPoints(int corners, const CoordinateRange &range, const QList<int> &perMille = {})
{
    // When perMille is not empty it must hold two numbers for each corner, in the order x1, y1,
    // x2, y2 and so on, because it is read by index up to 2 * corners - 1.
    QJsonObject points;
    for (int corner = 1; corner <= corners; ++corner) {
        // Corner 1 reads entries 0 and 1, corner 3 reads entries 4 and 5.
        const int i = 2 * (corner - 1);
        const qint64 x = perMille.isEmpty() ? 0 : perMille.at(i);
        const qint64 y = perMille.isEmpty() ? 0 : perMille.at(i + 1);
        // Multiplied before divided, since the other way round whole-number division would turn a
        // share below 1000 into 0. With a range of 1920, 100 per mille gives 192000 / 1000 = 192;
        // with 704, 200 per mille gives 140.8, cut to 140.
        points.insert(QStringLiteral("x%1").arg(corner), int(x * range.x / 1000));
        points.insert(QStringLiteral("y%1").arg(corner), int(y * range.y / 1000));
    }
    return points;
}

// The device's rules of a function: "rule_number1" .. "rule_number<n>", one
// description and one value for each.
void setupRules(int count, const QJsonObject &description, const QJsonObject &value, QJsonObject &range,
                QJsonObject &values)
{
    // The two trees differ in depth. The description of a rule's member lies at rule_info, items,
    // rule_number1, items, member; its value lies at rule_info, rule_number1, member.
    // checkRuleRecords walks both paths, so they must keep the same rule names.
    QJsonObject descriptions;
    QJsonObject rules;
    for (int rule = 1; rule <= count; ++rule) {
        descriptions.insert(QStringLiteral("rule_number%1").arg(rule), setupMembers(description));
        rules.insert(QStringLiteral("rule_number%1").arg(rule), value);
    }
    range.insert(QStringLiteral("rule_info"), setupMembers(descriptions));
    values.insert(QStringLiteral("rule_info"), rules);
}

QJsonArray setupOneToFive()
{
    return QJsonArray{1, 2, 3, 4, 5};
}

// What a channel of a function offers and holds before the configuration
// changes it.
void setupTemplate(const QString &function, const CoordinateRange &coordinates, QJsonObject &range,
                   QJsonObject &values)
{
    const QJsonArray modes{QStringLiteral("StaticMode"), QStringLiteral("MotionMode")};
    const QJsonArray ranges{QStringLiteral("FullScreen"), QStringLiteral("Customize")};
    const QJsonArray directions{QStringLiteral("A->B"), QStringLiteral("B->A"), QStringLiteral("A<-->B")};
    const QJsonArray detectionTypes{QStringLiteral("Off"), QStringLiteral("Pedestrian"), QStringLiteral("Vehicle"),
                                    QStringLiteral("Pedestrian & Vehicle")};
    // Writes the description and the value under one key, so that an item held from the template
    // also has a description for a Set to be checked against. The value given must itself fit the
    // description, as nothing tests it here.
    auto put = [&range, &values](const char *key, const QJsonObject &description, const QJsonValue &value) {
        range.insert(QLatin1String(key), description);
        values.insert(QLatin1String(key), value);
    };
    // Common to the functions whatever branch follows. setupSet and switchedOn look for this key
    // to apply the exclusions, and as it starts false no function keeps another off until the
    // configuration or a Set turns it on.
    put("switch", setupBool(), false);
    if (function == QLatin1String("FD")) {
        put("iva_lines", setupBool(), true);
        put("face_enhance", setupBool(), false);
        put("face_attribute", setupBool(), false);
        put("snap_mode",
            setupTokens(
                {QStringLiteral("RealTimeMode"), QStringLiteral("OptimalMode"), QStringLiteral("IntervalMode")}),
            QStringLiteral("OptimalMode"));
        // The counts are texts because "Unlimited" stands among them; a Set must send "3", as the
        // number 3 is not equal to any entry.
        put("snap_num", setupTokens({"1", "2", "3", "4", "5", "Unlimited"}), QStringLiteral("Unlimited"));
        put("apply_mode",
            setupTokens({QStringLiteral("FrontalView"), QStringLiteral("MultiiView"), QStringLiteral("Customize")}),
            QStringLiteral("FrontalView"));
        put("detection_mode", setupTokens(modes), QStringLiteral("MotionMode"));
        put("snap_frequency", setupNumber(1, 60), 5);
        put("roll_range", setupNumber(0, 180), 30);
        put("pitch_range", setupNumber(0, 180), 30);
        put("yaw_range", setupNumber(0, 180), 45);
        put("picture_quality", setupNumber(0, 100), 100);
        put("min_pixel", setupNumber(20, 1000), 40);
        put("max_pixel", setupNumber(20, 1000), 300);
        // The area is to be drawn; the line lies across the middle.
        setupRules(1,
                   QJsonObject{{QStringLiteral("rule_kind"),
                                setupTokens({QStringLiteral("Rect"), QStringLiteral("Line")})},
                               {QStringLiteral("detection_range"), setupTokens(ranges)},
                               {QStringLiteral("rule_type"), setupTokens(directions)},
                               {QStringLiteral("rule_rect"), setupCorners(4, coordinates)},
                               {QStringLiteral("rule_line"), setupCorners(2, coordinates)}},
                   QJsonObject{{QStringLiteral("rule_kind"), QStringLiteral("Rect")},
                               {QStringLiteral("detection_range"), QStringLiteral("Customize")},
                               {QStringLiteral("rule_type"), QStringLiteral("A->B")},
                               {QStringLiteral("rule_rect"), setupPoints(4, coordinates)},
                               {QStringLiteral("rule_line"), setupPoints(2, coordinates, {0, 500, 1000, 500})}},
                   range, values);
    } else if (function == QLatin1String("PVD") || function == QLatin1String("LPD")) {
        // LPD offers the detection types as a set, PVD as one choice.
        const bool lpd = function == QLatin1String("LPD");
        put("sensitivity", setupNumber(1, 100), lpd ? 70 : 50);
        if (!lpd)
            put("iva_lines", setupBool(), true);
        put("snap_mode",
            setupTokens({QStringLiteral("Default"), QStringLiteral("RealTimeMode"), QStringLiteral("IntervalMode")}),
            QStringLiteral("Default"));
        put("snap_num", setupTokens({"1", "2", "3", "Unlimited"}), QStringLiteral("Unlimited"));
        put("snap_frequency", setupNumber(1, 60), 5);
        put("min_pixel", setupNumber(20, 1000), lpd ? 60 : 32);
        put("max_pixel", setupNumber(20, 1000), lpd ? 600 : 800);
        if (lpd)
            put("detection_type", setupList({QStringLiteral("Motor Vehicle"), QStringLiteral("Non-motorized Vehicle")}),
                QJsonArray{QStringLiteral("Motor Vehicle")});
        else
            put("detection_type", setupTokens(detectionTypes), QStringLiteral("Pedestrian & Vehicle"));
        put("detection_mode", setupTokens(modes), QStringLiteral("MotionMode"));
        // The default area leaves a margin on each side: 200 to 800 per mille for LPD, 100 to 900
        // for PVD. With a range of 1920 in x, the LPD area runs from 384 to 1536. The corners
        // below go round the rectangle, so neighbours in the list share an edge.
        const int low = lpd ? 200 : 100;
        const int high = 1000 - low;
        setupRules(1,
                   QJsonObject{{QStringLiteral("detection_range"), setupTokens(ranges)},
                               {QStringLiteral("rule_rect"), setupCorners(4, coordinates)}},
                   QJsonObject{{QStringLiteral("detection_range"), QStringLiteral("Customize")},
                               {QStringLiteral("rule_rect"),
                                setupPoints(4, coordinates, {low, low, high, low, high, high, low, high})}},
                   range, values);
    } else if (function == QLatin1String("HeatMap")) {
        // The rule's own "rule_switch" starts true while the channel's "switch" is false and the
        // area has its corners at 0. The exclusions look at the channel's switch and not at this
        // one.
        setupRules(1,
                   QJsonObject{{QStringLiteral("rule_switch"), setupBool()},
                               {QStringLiteral("rule_rect"), setupCorners(4, coordinates)}},
                   QJsonObject{{QStringLiteral("rule_switch"), true},
                               {QStringLiteral("rule_rect"), setupPoints(4, coordinates)}},
                   range, values);
    } else if (function == QLatin1String("RSD")) {
        // This branch gives no "rule_info". Unless the configuration adds one, a Set that names a
        // rule for this function is refused by checkRuleRecords, because the channel holds none.
        put("sensitivity", setupNumber(1, 5), 3);
        put("detection_type",
            setupList(
                {QStringLiteral("Pedestrian"), QStringLiteral("Vehicle"), QStringLiteral("Non-motorized Vehicle")}),
            QJsonArray{QStringLiteral("Pedestrian")});
    } else if (function == QLatin1String("CD") || function == QLatin1String("QD")) {
        const bool qd = function == QLatin1String("QD");
        put("iva_lines", setupBool(), true);
        put("sensitivity", setupNumberChoice(setupOneToFive()), 3);
        put("min_pixel", setupNumber(10, 500), 20);
        put("max_pixel", setupNumber(10, 500), 400);
        // This item and the next are where the two functions differ: QD allows 1 to 50 starting at
        // 10, CD 1 to 10 starting at 5. The other items of the branch are the same for both.
        put("max_detection_num", setupNumber(1, qd ? 50 : 10), qd ? 10 : 5);
        put("max_pro_time", setupNumber(1, qd ? 1800 : 3600), qd ? 600 : 300);
        put("detection_range", setupTokens(ranges), QStringLiteral("FullScreen"));
        setupRules(1,
                   QJsonObject{{QStringLiteral("rule_switch"), setupBool()},
                               {QStringLiteral("rule_rect"), setupCorners(8, coordinates)}},
                   QJsonObject{{QStringLiteral("rule_switch"), false},
                               {QStringLiteral("rule_rect"), setupPoints(8, coordinates)}},
                   range, values);
    } else if (function == QLatin1String("PID") || function == QLatin1String("LCD")) {
        // Four rules, areas for PID and lines for LCD.
        const bool pid = function == QLatin1String("PID");
        // A rule holds one of the two keys and not the other. A PID rule sent with corners under
        // "rule_line" is refused in checkRuleRecords, since the corners held under that key are
        // none and the two key lists differ.
        const QString geometry = pid ? QStringLiteral("rule_rect") : QStringLiteral("rule_line");
        put("iva_lines", setupBool(), true);
        put("sensitivity", setupNumberChoice(setupOneToFive()), 3);
        put("scene", setupTokens({QStringLiteral("Indoor"), QStringLiteral("Outdoor")}), QStringLiteral("Outdoor"));
        put("detection_type", setupTokens(detectionTypes), QStringLiteral("Pedestrian & Vehicle"));
        setupRules(4,
                   QJsonObject{{QStringLiteral("rule_switch"), setupBool()},
                               {QStringLiteral("rule_type"), setupTokens(directions)},
                               {geometry, setupCorners(pid ? 4 : 2, coordinates)}},
                   QJsonObject{{QStringLiteral("rule_switch"), false},
                               {QStringLiteral("rule_type"), QStringLiteral("A->B")},
                               {geometry, setupPoints(pid ? 4 : 2, coordinates)}},
                   range, values);
    } else { // CrossCount
        // Reached by any name the earlier branches do not match, not by a test for CrossCount.
        put("iva_lines", setupBool(), true);
        // Sent as true it asks for a reset; setupSet counts that and puts the flag back to false
        // before it holds the values.
        put("reset_count", setupBool(), false);
        put("type", setupTokens({QStringLiteral("Person"), QStringLiteral("Vehicle"), QStringLiteral("Motion")}),
            QStringLiteral("Person"));
        put("sensitivity", setupNumberChoice(setupOneToFive()), 3);
        put("alarm_num", setupNumber(1, 9999), 100);
        put("start_time", setupText(), QStringLiteral("00:00:00"));
        put("end_time", setupText(), QStringLiteral("23:59:59"));
        // The rule holds a line and an area side by side. A Set may send either or both, but each
        // one it sends must be whole.
        setupRules(1,
                   QJsonObject{{QStringLiteral("rule_switch"), setupBool()},
                               {QStringLiteral("rule_type"),
                                setupTokens({QStringLiteral("A->B"), QStringLiteral("B->A")})},
                               {QStringLiteral("rule_line"), setupCorners(2, coordinates)},
                               {QStringLiteral("rule_rect"), setupCorners(4, coordinates)}},
                   QJsonObject{{QStringLiteral("rule_switch"), false},
                               {QStringLiteral("rule_type"), QStringLiteral("A->B")},
                               {QStringLiteral("rule_line"), setupPoints(2, coordinates)},
                               {QStringLiteral("rule_rect"), setupPoints(4, coordinates)}},
                   range, values);
    }
}

bool isSetupFunction(const QString &name)
{
    for (const char *function : kSetupFunctions) {
        if (name == QLatin1String(function))
            return true;
    }
    return false;
}

// An empty result means the name is not in the table; checkSetup relies on that to refuse unknown
// names. "PD&VD" gives "PVD", while "FD" gives itself.
QString functionOfExclusionName(const QString &name)
{
    for (const auto &named : kExclusionNames) {
        if (name == QLatin1String(named.first))
            return QLatin1String(named.second);
    }
    return QString();
}

// Functions outside the table, LPD for one, give an empty name. checkSetup accepts no empty name
// in "exclusions", so the look-up in setupSet then finds no list and nothing keeps such a function
// off.
QString exclusionNameOfFunction(const QString &function)
{
    for (const auto &named : kExclusionNames) {
        if (function == QLatin1String(named.second))
            return QLatin1String(named.first);
    }
    return QString();
}

// Channels are compared as texts elsewhere, so there must be one spelling for each: "CH1" and
// "CH16" match, while "CH0", "CH01" and "ch1" do not.
bool isChannelKey(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^CH[1-9][0-9]*$"));
    return pattern.match(key).hasMatch();
}

// Takes one number for both axes or an object with both "x" and "y"; an object that lacks one is
// refused, as a missing member is no number. The result tells whether the value was sound.
bool readCoordinateRange(const QJsonValue &value, CoordinateRange &range)
{
    auto bounded = [](const QJsonValue &number, int &out) {
        // The fallback of -1 lies outside the bounds, so a value that is no number fails here as
        // well. A fraction fails the comparison with its floor: 704 passes, 704.5 does not.
        const double given = number.toDouble(-1);
        if (!number.isDouble() || given < 0 || given > kMaxCoordinate || given != std::floor(given))
            return false;
        out = int(given);
        return true;
    };
    // A missing value counts as success and leaves the range as it came in. loadSetup builds on
    // this: a function without a "coordinate_max" of its own keeps the device's.
    if (value.isUndefined())
        return true;
    if (value.isObject())
        return bounded(value.toObject().value(QLatin1String("x")), range.x)
            && bounded(value.toObject().value(QLatin1String("y")), range.y);
    // Read into a variable of its own first, so a refused number leaves both axes untouched.
    int both = 0;
    if (!bounded(value, both))
        return false;
    range.x = both;
    range.y = both;
    return true;
}

// Lays configured members over a channel's own, objects member by member:
// null removes a member, anything else replaces it.
void setupLayOver(QJsonObject &held, const QJsonObject &given)
{
    // Lets the configuration name just what differs. Given {"min_pixel": {"max": 500}} over a
    // description of 20 to 1000, the type and the minimum stay and the maximum becomes 500. Lists
    // are not merged but replaced whole.
    for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
        if (it.value().isNull()) {
            held.remove(it.key());
        } else if (it.value().isObject() && held.value(it.key()).isObject()) {
            // toObject gives a copy, so the changed member has to be put back below or the merge
            // would be lost.
            QJsonObject member = held.value(it.key()).toObject();
            setupLayOver(member, it.value().toObject());
            held.insert(it.key(), member);
        } else {
            held.insert(it.key(), it.value());
        }
    }
}

bool isWholeNumber(const QJsonValue &value)
{
    // The test for finite is needed beside the floor: infinity equals its own floor. 5.0 passes as
    // whole, 5.5 does not.
    return value.isDouble() && value.toDouble() == std::floor(value.toDouble()) && std::isfinite(value.toDouble());
}

// Checks a value sent for an item against the value held and the item's
// description (when the Range describes it) and gives what is held after.
// An object merges member by member, only the members held; an empty
// reason: the value is sound.
QString mergeSetupValue(const QJsonValue &sent, const QJsonValue &held, const QJsonValue &description,
                        QJsonValue &merged)
{
    // The held value decides first: where an object is held, its members are merged one at a time
    // and its description serves only to find theirs. The end of the recursion is a held value
    // that is no object.
    if (held.isObject()) {
        if (!sent.isObject())
            return QStringLiteral("an object sent as another type");
        const QJsonObject members = description.toObject().value(QLatin1String("items")).toObject();
        QJsonObject result = held.toObject();
        const QJsonObject given = sent.toObject();
        for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
            // A key the channel does not hold is neither an error nor added, so a Set can change
            // values but never widen what is held.
            if (!result.contains(it.key()))
                continue;
            QJsonValue member;
            const QString why = mergeSetupValue(it.value(), result.value(it.key()), members.value(it.key()), member);
            // Each level puts its key in front, which gives the path to the fault. A bad direction
            // in a first rule ends up in setupSet as "CH1: rule_info: rule_number1: rule_type: not
            // among the items offered".
            if (!why.isEmpty())
                return it.key() + QStringLiteral(": ") + why;
            result.insert(it.key(), member);
        }
        // Written only once each member has passed, and built in a copy, so after a refusal the
        // caller's values are as before.
        merged = result;
        return QString();
    }
    // The order of the tests below matters. Items may be an object (a list) or an array (a
    // choice), and either settles the check before the plain type does, so a number choice with
    // type "int" is checked against its items and needs no "min" or "max".
    const QJsonObject described = description.toObject();
    const QString type = described.value(QLatin1String("type")).toString();
    const QJsonValue items = described.value(QLatin1String("items"));
    if (!description.isObject()) {
        // Held without a description: any value of the held kind.
        if (sent.type() != held.type())
            return QStringLiteral("another type than held");
    } else if (type == QLatin1String("array") || items.isObject()) {
        // One entry may come as a text of its own, as pages send a single
        // choice; it is held as a list all the same.
        const QJsonArray list = sent.isString() ? QJsonArray{sent} : sent.toArray();
        // toArray gives an empty list for anything that is no array, which would pass the loop
        // below; this test is what stops a number or an object from being held as an empty list.
        if (!sent.isArray() && !sent.isString())
            return QStringLiteral("not a list");
        const QJsonObject element = items.toObject();
        // Without an array of entries in the description, any different texts are accepted.
        const bool offered = element.value(QLatin1String("items")).isArray();
        // A type named twice is refused, such as ["Vehicle", "Vehicle"]. An empty list runs
        // through no check and is held as empty.
        QSet<QString> seen;
        for (const QJsonValue &entry : list) {
            if (!entry.isString() || seen.contains(entry.toString()))
                return QStringLiteral("a list entry that is no text or given twice");
            if (offered && !element.value(QLatin1String("items")).toArray().contains(entry))
                return QStringLiteral("a list entry not offered");
            seen.insert(entry.toString());
        }
        // Returns here because the list is to be held, not the value sent: the text "Vehicle" is
        // held as ["Vehicle"]. The common end of the method would store the bare text.
        merged = list;
        return QString();
    } else if (items.isArray()) {
        if (!items.toArray().contains(sent))
            return QStringLiteral("not among the items offered");
    } else if (type == QLatin1String("bool")) {
        if (!sent.isBool())
            return QStringLiteral("no bool");
    } else if (type == QLatin1String("int") || described.contains(QLatin1String("min"))
               || described.contains(QLatin1String("max"))) {
        // A description with limits but no "type" comes here too, since the configuration can add
        // or remove members of a description.
        if (!isWholeNumber(sent))
            return QStringLiteral("no whole number");
        const double number = sent.toDouble();
        // Each limit counts only if the description has it, so one with just a "max" sets no lower
        // bound.
        if ((described.contains(QLatin1String("min")) && number < described.value(QLatin1String("min")).toDouble())
            || (described.contains(QLatin1String("max")) && number > described.value(QLatin1String("max")).toDouble()))
            return QStringLiteral("outside min..max");
    } else if (type == QLatin1String("string")) {
        if (!sent.isString())
            return QStringLiteral("no text");
    } else if (sent.type() != held.type()) {
        return QStringLiteral("another type than held");
    }
    merged = sent;
    return QString();
}

// The rule records of a Set as the device checks them: only rules the
// channel holds (PID and LCD rules 1 to 4, the others rule 1), each line or
// area whole (every corner the rule holds, no other) and within the
// coordinate range. The multi-rule pages' current rule ("rule"), "page" and
// "chn_index" are not held, but must name what they stand for.
QString checkRuleRecords(const QString &function, const QString &channel, const QJsonObject &sent,
                         const QJsonObject &held, const QJsonObject &range)
{
    // Runs beside mergeSetupValue because that one is more lenient: it passes over rules not held
    // and takes a lone "x1", which would mix new corners with old ones. Here both are refused,
    // before anything is merged.
    const QJsonObject heldRules = held.value(QLatin1String("rule_info")).toObject();
    const QJsonObject described =
        range.value(QLatin1String("rule_info")).toObject().value(QLatin1String("items")).toObject();
    // Checks the line and the area of one record, whether it comes from "rule_info" or is the
    // page's current rule. A record with neither gives an empty reason, so a Set may change a
    // rule's switch or direction without sending its corners.
    auto geometry = [&](const QString &rule, const QJsonObject &record) -> QString {
        for (const char *kind : {"rule_line", "rule_rect"}) {
            const QLatin1String key(kind);
            if (!record.contains(key))
                continue;
            const QJsonObject heldPoints = heldRules.value(rule).toObject().value(key).toObject();
            // Follows the nesting that setupRules and setupCorners build, down to the limits of
            // the single corners. A step that is absent gives an empty object, and the corners
            // then have no upper limit.
            const QJsonObject limits = described.value(rule)
                                           .toObject()
                                           .value(QLatin1String("items"))
                                           .toObject()
                                           .value(key)
                                           .toObject()
                                           .value(QLatin1String("items"))
                                           .toObject();
            const QString where = rule + QStringLiteral(": ") + key;
            if (!record.value(key).isObject())
                return where + QStringLiteral(" is no object");
            const QJsonObject points = record.value(key).toObject();
            // The keys come sorted, so the order in which the client sent them plays no part. A
            // line must have x1, x2, y1 and y2; leaving out y2 or adding x3 makes the lists
            // differ.
            if (points.keys() != heldPoints.keys())
                return where + QStringLiteral(": every corner of the rule, no other");
            for (auto point = points.constBegin(); point != points.constEnd(); ++point) {
                const QJsonObject limit = limits.value(point.key()).toObject();
                const double value = point.value().toDouble(-1);
                // The lower bound falls back to 0 when the description gives none, so a negative
                // coordinate is refused in that case too. The upper bound applies only where it is
                // described.
                if (!isWholeNumber(point.value()) || value < limit.value(QLatin1String("min")).toDouble(0)
                    || (limit.contains(QLatin1String("max")) && value > limit.value(QLatin1String("max")).toDouble()))
                    return where + QStringLiteral(": ") + point.key()
                        + QStringLiteral(" is no whole number within the coordinate range");
            }
        }
        return QString();
    };

    const QJsonValue info = sent.value(QLatin1String("rule_info"));
    if (!info.isUndefined()) {
        if (!info.isObject())
            return QStringLiteral("\"rule_info\" is no object");
        const QJsonObject rules = info.toObject();
        for (auto rule = rules.constBegin(); rule != rules.constEnd(); ++rule) {
            if (!heldRules.contains(rule.key()))
                return rule.key() + QStringLiteral(": a rule the channel does not hold");
            // A record that is no object is read as an empty one and passes here; where the
            // channel holds an object for the rule, mergeSetupValue then refuses it.
            const QString why = geometry(rule.key(), rule.value().toObject());
            if (!why.isEmpty())
                return why;
        }
    }
    const bool multiRule = function == QLatin1String("PID") || function == QLatin1String("LCD");
    // For the other functions "rule", "page" and "chn_index" are not looked at, and the merge
    // passes over them as long as the channel does not hold such keys.
    if (!multiRule)
        return QString();
    const QJsonValue current = sent.value(QLatin1String("rule"));
    if (!current.isUndefined()) {
        if (!current.isObject())
            return QStringLiteral("\"rule\" is no object");
        const QJsonObject record = current.toObject();
        const QString rule = record.value(QLatin1String("rule_number")).toString();
        // The number may be left out, but then the rule name is empty and no corners are found for
        // it, so a current rule that carries a line or an area must also say which rule it is.
        if (record.contains(QLatin1String("rule_number")) && !heldRules.contains(rule))
            return QStringLiteral("\"rule\": \"rule_number\" names no rule the channel holds");
        const QString why = geometry(rule, record);
        if (!why.isEmpty())
            return QStringLiteral("\"rule\": ") + why;
    }
    const QString page = function == QLatin1String("PID") ? QStringLiteral("chn_pid") : QStringLiteral("chn_lcd");
    // Absent is accepted. Present but no text reads as an empty text, which differs from the page
    // name and is refused; the same goes for "chn_index" below.
    if (sent.contains(QLatin1String("page")) && sent.value(QLatin1String("page")).toString() != page)
        return QStringLiteral("\"page\" is not \"%1\"").arg(page);
    if (sent.contains(QLatin1String("chn_index")) && sent.value(QLatin1String("chn_index")).toString() != channel)
        return QStringLiteral("\"chn_index\" is not the channel's own key");
    return QString();
}

// The one form of a failed answer for the three operations; setupSet adds "ch_error_code" to it
// when an exclusion is the cause.
QJsonObject setupRefusal(const QString &reason)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("reason"), reason}}}};
}

// Checks without keeping anything: the first fault sets the error and ends it. loadSetup later
// reads the same members without testing them again, so what it depends on has to be refused here.
bool checkSetupFunction(const QString &name, const QJsonObject &config, int channels, QString &error)
{
    const QString where = QStringLiteral("\"ai_setup\": \"%1\": ").arg(name);
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        bool known = false;
        for (const char *key : kSetupFunctionKeys)
            known = known || it.key() == QLatin1String(key);
        if (!known) {
            error = where + QStringLiteral("unknown key \"%1\"").arg(it.key());
            return false;
        }
    }
    const QJsonValue offered = config.value(QLatin1String("channels"));
    QSet<int> seen;
    // Leaving "channels" out is different from an empty list: loadSetup then offers each channel
    // of the device, whereas an empty list offers none.
    if (!offered.isUndefined() && !offered.isArray()) {
        error = where + QStringLiteral("\"channels\" is a list");
        return false;
    }
    for (const QJsonValue &channel : offered.toArray()) {
        // A text or a fraction reads as 0 and so fails the lower bound. On a device with 8
        // channels, 8 passes and 9 does not; the set catches a channel given twice, which would
        // otherwise be listed twice.
        if (channel.toInt(0) < 1 || channel.toInt(0) > channels || seen.contains(channel.toInt())) {
            error = where + QStringLiteral("\"channels\" count from 1 to the device's channels, each once");
            return false;
        }
        seen.insert(channel.toInt());
    }
    CoordinateRange coordinates;
    if (!readCoordinateRange(config.value(QLatin1String("coordinate_max")), coordinates)) {
        error = where
            + QStringLiteral("\"coordinate_max\" is a whole 0..%1, or {\"x\", \"y\"} of such").arg(kMaxCoordinate);
        return false;
    }
    for (const char *perChannel : {"range", "get"}) {
        const QJsonValue given = config.value(QLatin1String(perChannel));
        if (!given.isUndefined() && !given.isObject()) {
            error = where + QStringLiteral("\"%1\" is an object of channels").arg(QLatin1String(perChannel));
            return false;
        }
        const QJsonObject byChannel = given.toObject();
        for (auto it = byChannel.constBegin(); it != byChannel.constEnd(); ++it) {
            // Only the form of the key is tested. loadSetup looks up the channels the function
            // offers, so an entry for a channel outside them has no effect.
            if ((!isChannelKey(it.key()) && it.key() != QLatin1String(kAllChannels)) || !it.value().isObject()) {
                error = where + QStringLiteral("\"%1\" names channels (\"CH<n>\" or \"all\"), each with an object")
                                    .arg(QLatin1String(perChannel));
                return false;
            }
        }
    }
    const QJsonValue refused = config.value(QLatin1String("refused"));
    if (!refused.isUndefined() && !refused.isObject()) {
        error = where + QStringLiteral("\"refused\" is an object of channels");
        return false;
    }
    const QJsonObject reasons = refused.toObject();
    for (auto it = reasons.constBegin(); it != reasons.constEnd(); ++it) {
        // "all" is not accepted here, and a reason that is no text reads as empty and is refused,
        // so a refused channel has a reason to show.
        if (!isChannelKey(it.key()) || it.value().toString().isEmpty()) {
            error = where + QStringLiteral("\"refused\" names channels (\"CH<n>\"), each with a reason");
            return false;
        }
    }
    return true;
}

} // namespace

QStringList AiStore::setupFunctionNames()
{
    QStringList names;
    for (const char *function : kSetupFunctions)
        names.append(QLatin1String(function));
    return names;
}

bool AiStore::isSetupRequest(const QJsonObject &data)
{
    return data.value(QLatin1String("page_type")).toString() == QLatin1String(kSetupPageType);
}

QString AiStore::requestMsgType(const QString &pathMsgType, const QJsonObject &data)
{
    // Lists and log lines name a set-up request "AI_setup" + operation + "_"
    // + function, apart from the alarm settings of the same path.
    static const QString alarmPrefix = QStringLiteral("AI_alarm");
    // Comes first, so a schedule request gets its name whatever its "page_type" says. The part
    // after the prefix is cut at the first underscore: "AI_alarmGet_X" becomes "AI_scheduleGet".
    if (isScheduleMsgType(pathMsgType))
        return QStringLiteral("AI_schedule") + pathMsgType.mid(alarmPrefix.size()).section(QLatin1Char('_'), 0, 0);
    if (!isSetupRequest(data) || !pathMsgType.startsWith(alarmPrefix))
        return pathMsgType;
    // Swaps the prefix and keeps the rest: "AI_alarmSet_PVD" becomes "AI_setupSet_PVD".
    return QStringLiteral("AI_setup") + pathMsgType.mid(alarmPrefix.size());
}

bool AiStore::checkSetup(const QJsonObject &setup, int channels, QString &error)
{
    for (auto it = setup.constBegin(); it != setup.constEnd(); ++it) {
        const QString &key = it.key();
        if (key == QLatin1String("coordinate_max")) {
            CoordinateRange coordinates;
            if (!readCoordinateRange(it.value(), coordinates)) {
                error = QStringLiteral("\"ai_setup\": \"coordinate_max\" is a whole 0..%1, or {\"x\", \"y\"} of such")
                            .arg(kMaxCoordinate);
                return false;
            }
        } else if (key == QLatin1String("exclusions")) {
            const QJsonObject table = it.value().toObject();
            // A value that is no object reads as an empty table, which the loop would let through,
            // so this is tested by itself. From then on the flag can only fall.
            bool sound = it.value().isObject();
            for (auto entry = table.constBegin(); sound && entry != table.constEnd(); ++entry) {
                sound = !functionOfExclusionName(entry.key()).isEmpty() && entry.value().isArray();
                for (const QJsonValue &other : entry.value().toArray()) {
                    // A function may not exclude itself: "FD": ["FD"] is refused, since it names
                    // no other function to wait for.
                    sound = sound && !functionOfExclusionName(other.toString()).isEmpty()
                        && other.toString() != entry.key();
                }
            }
            if (!sound) {
                error = QStringLiteral("\"ai_setup\": \"exclusions\" maps a name (\"PD&VD\", \"FD\", \"PID\", \"LCD\", "
                                       "\"CC\") to a list of the others that keep it off");
                return false;
            }
        } else if (key == QLatin1String("schedule")) {
            if (!checkSchedule(it.value(), channels, error))
                return false;
        } else if (isSetupFunction(key)) {
            if (!it.value().isObject()) {
                error = QStringLiteral("\"ai_setup\": \"%1\" is an object").arg(key);
                return false;
            }
            if (!checkSetupFunction(key, it.value().toObject(), channels, error))
                return false;
        } else {
            error = QStringLiteral("\"ai_setup\": unknown key \"%1\"").arg(key);
            return false;
        }
    }
    return true;
}

void AiStore::loadSetup(const QJsonObject &setup)
{
    // Expects a configuration that checkSetup has accepted: the results of readCoordinateRange are
    // not looked at, and missing or odd members simply read as empty.
    CoordinateRange deviceCoordinates;
    readCoordinateRange(setup.value(QLatin1String("coordinate_max")), deviceCoordinates);
    for (const char *named : kSetupFunctions) {
        const QString name = QLatin1String(named);
        const QJsonObject config = setup.value(name).toObject();
        // Starts from the device's range, which stays in place unless the function gives its own.
        CoordinateRange coordinates = deviceCoordinates;
        readCoordinateRange(config.value(QLatin1String("coordinate_max")), coordinates);
        SetupFunction function;
        if (config.contains(QLatin1String("channels"))) {
            for (const QJsonValue &channel : config.value(QLatin1String("channels")).toArray())
                function.channels.append(QStringLiteral("CH%1").arg(channel.toInt()));
        } else {
            for (int channel = 1; channel <= device()->config().channels; ++channel)
                function.channels.append(QStringLiteral("CH%1").arg(channel));
        }
        const QJsonObject ranges = config.value(QLatin1String("range")).toObject();
        const QJsonObject gets = config.value(QLatin1String("get")).toObject();
        for (const QString &channel : qAsConst(function.channels)) {
            QJsonObject range;
            QJsonObject values;
            // The order sets who wins: template, then "all", then the channel. If "all" gives a
            // maximum of 80 and "CH2" one of 100, CH2 has 100 and the others 80. The range and the
            // values are laid over separately, so changing a limit does not move the value held.
            setupTemplate(name, coordinates, range, values);
            setupLayOver(range, ranges.value(QLatin1String(kAllChannels)).toObject());
            setupLayOver(range, ranges.value(channel).toObject());
            setupLayOver(values, gets.value(QLatin1String(kAllChannels)).toObject());
            setupLayOver(values, gets.value(channel).toObject());
            function.range.insert(channel, range);
            function.values.insert(channel, values);
        }
        function.refused = aistore::refusedAmong(config.value(QLatin1String("refused")).toObject(), function.channels);
        // Done for each known function, configured or not, so after this setupReply finds a set-up
        // for each name in kSetupFunctions.
        m_setupFunctions.insert(name, function);
    }
    loadSchedule(setup.value(QLatin1String("schedule")).toObject());
    // The table works one way. "FD": ["PID"] keeps FD from being switched on while PID is on, but
    // PID may still be switched on beside FD unless it has an entry of its own.
    const QJsonObject exclusions = setup.value(QLatin1String("exclusions")).toObject();
    for (auto it = exclusions.constBegin(); it != exclusions.constEnd(); ++it) {
        QStringList others;
        for (const QJsonValue &other : it.value().toArray()) {
            // A name given twice is kept once, or it would appear twice in the "mutual_array" of a
            // refusal.
            if (!others.contains(other.toString()))
                others.append(other.toString());
        }
        m_exclusions.insert(it.key(), others);
    }
}

QJsonObject AiStore::setupReply(const QString &operation, const QString &name, const QJsonObject &data)
{
    // Found as a changeable entry because setupSet below gets it by reference and writes the new
    // values into it.
    const auto function = m_setupFunctions.find(name);
    if (function == m_setupFunctions.end())
        return setupRefusal(QStringLiteral("no set-up of this function"));
    if (operation == QLatin1String("Range")) {
        QJsonObject channels;
        // The Range wraps both the channels and each channel's items in "items", while the Get
        // puts the values directly under the channel.
        for (const QString &channel : qAsConst(function->channels))
            channels.insert(channel, QJsonObject{{QStringLiteral("items"), function->range.value(channel)}});
        return aistore::succeeded(QJsonObject{{QStringLiteral("page_type"), QLatin1String(kSetupPageType)},
                                        {QStringLiteral("channel_info"),
                                         QJsonObject{{QStringLiteral("items"), channels}}}});
    }
    if (operation == QLatin1String("Get")) {
        // A channel the device could not read still names its values, with
        // the reason beside them: the client must leave it alone.
        QJsonObject channels;
        for (const QString &channel : qAsConst(function->channels)) {
            QJsonObject values = function->values.value(channel);
            // Added to the copy that is sent, not to the values held, so the reason never becomes
            // an item a Set could change.
            if (function->refused.contains(channel))
                values.insert(QStringLiteral("reason"), function->refused.value(channel));
            channels.insert(channel, values);
        }
        return aistore::succeeded(QJsonObject{{QStringLiteral("page_type"), QLatin1String(kSetupPageType)},
                                        {QStringLiteral("channel_info"), channels}});
    }
    // Whatever operation is neither Range nor Get is treated as a Set.
    return setupSet(*function, name, data);
}

QJsonObject AiStore::setupSet(SetupFunction &function, const QString &name, const QJsonObject &data)
{
    const QJsonValue info = data.value(QLatin1String("channel_info"));
    if (!info.isObject())
        return setupRefusal(QStringLiteral("no \"channel_info\""));
    // The changes gather in this copy, and the held values are replaced only at the end. If CH1 is
    // sound and CH2 is not, the refusal for CH2 leaves CH1 as it was too.
    QMap<QString, QJsonObject> merged = function.values;
    const QJsonObject channels = info.toObject();
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        const QString &channel = it.key();
        if (!function.channels.contains(channel))
            return setupRefusal(QStringLiteral("%1: a channel not offered").arg(channel));
        if (function.refused.contains(channel))
            return setupRefusal(QStringLiteral("%1: a channel the device could not read").arg(channel));
        if (!it.value().isObject())
            return setupRefusal(QStringLiteral("%1: the channel's items are no object").arg(channel));
        const QString ruleWhy = checkRuleRecords(name, channel, it.value().toObject(), function.values.value(channel),
                                                 function.range.value(channel));
        if (!ruleWhy.isEmpty())
            return setupRefusal(channel + QStringLiteral(": ") + ruleWhy);
        // Keys the channel does not hold ("chn_index", "page", a rule's
        // "rule_number") are passed over.
        QJsonValue values;
        // The channel's range is a bare map of items, so it is wrapped to look like the
        // description of an object; without that no item would find its description and only the
        // kind of value would be compared.
        const QString why = mergeSetupValue(it.value(), merged.value(channel),
                                            setupMembers(function.range.value(channel)), values);
        if (!why.isEmpty())
            return setupRefusal(channel + QStringLiteral(": ") + why);
        merged.insert(channel, values.toObject());
    }

    // A function switched on where a function that excludes it is on.
    QJsonArray errors;
    // Looked up under the exclusion name, not the function name: for PVD the table is asked for
    // "PD&VD".
    const QStringList excluding = m_exclusions.value(exclusionNameOfFunction(name));
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        const QString &channel = it.key();
        const bool was = function.values.value(channel).value(QLatin1String("switch")).toBool(false);
        const bool now = merged.value(channel).value(QLatin1String("switch")).toBool(false);
        // Only going from off to on is tested. A Set that changes the sensitivity of a function
        // already on passes even if an excluding function is on, and switching off is never held
        // back.
        if (was || !now)
            continue;
        QJsonArray on;
        for (const QString &other : excluding) {
            // Asked for the same channel, so FD on in CH1 does not keep PID off in CH2. The names
            // collected are the exclusion names, as the client is given them.
            if (switchedOn(functionOfExclusionName(other), channel))
                on.append(other);
        }
        if (!on.isEmpty())
            errors.append(QJsonObject{{QStringLiteral("chn_index"), channel}, {QStringLiteral("mutual_array"), on}});
    }
    // One channel with a conflict refuses the whole Set, but only after the loop, so the answer
    // lists each channel concerned, for example CH1 with "mutual_array" ["PID"].
    if (!errors.isEmpty()) {
        QJsonObject refusal = setupRefusal(QStringLiteral("excluded by a function that is on"));
        refusal.insert(QStringLiteral("ch_error_code"), errors);
        return refusal;
    }
    // A counter reset is something the device does, not a setting it keeps:
    // it is counted and the flag held stays false.
    if (name == QLatin1String("CrossCount")) {
        // Stands after the last possible refusal, so a Set that fails counts no reset.
        for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
            if (!it.value().toObject().value(QLatin1String("reset_count")).toBool(false))
                continue;
            QJsonObject values = merged.value(it.key());
            values.insert(QStringLiteral("reset_count"), false);
            merged.insert(it.key(), values);
            // A channel not counted before is added with 0 and so becomes 1; setupCommand reports
            // the counts.
            ++m_crossCountResets[it.key()];
            qCDebug(lcDevsim, "devsim: %s: cross counting of %s reset", qPrintable(device()->config().id),
                    qPrintable(it.key()));
        }
    }
    // The single place where a Set takes effect, for its channels together.
    function.values = merged;
    return aistore::succeeded();
}

bool AiStore::switchedOn(const QString &name, const QString &channel) const
{
    // An unknown or empty function name, a channel that is not held and a missing switch each
    // count as off, so callers need not test for them first.
    const auto function = m_setupFunctions.constFind(name);
    return function != m_setupFunctions.constEnd()
        && function->values.value(channel).value(QLatin1String("switch")).toBool(false);
}

QJsonObject AiStore::setupCommand(const QJsonObject &command)
{
    const QString name = command.value(QLatin1String("function")).toString();
    const auto function = m_setupFunctions.find(name);
    if (function == m_setupFunctions.end())
        return aistore::commandError(QStringLiteral("give a \"function\": %1")
                                     .arg(setupFunctionNames().join(QStringLiteral(", "))));
    // Optional: without it the command changes nothing and just reports the state below.
    if (command.contains(QLatin1String("get"))) {
        const QJsonObject replaced = command.value(QLatin1String("get")).toObject();
        if (!command.value(QLatin1String("get")).isObject())
            return aistore::commandError(QStringLiteral("\"get\" is an object of channels"));
        // A pass of its own before any change, so that one bad channel leaves the values of the
        // others as they were.
        for (auto it = replaced.constBegin(); it != replaced.constEnd(); ++it) {
            if (!function->channels.contains(it.key()) || !it.value().isObject())
                return aistore::commandError(QStringLiteral("\"get\" names channels the function offers (\"CH<n>\"), "
                                                        "each with an object"));
        }
        for (auto it = replaced.constBegin(); it != replaced.constEnd(); ++it)
            function->values.insert(it.key(), it.value().toObject());
    }
    // Read after the replacement above, so the answer shows the values now held, under the same
    // keys the configuration uses.
    QJsonArray channels;
    QJsonObject range;
    QJsonObject values;
    for (const QString &channel : qAsConst(function->channels)) {
        channels.append(channel);
        range.insert(channel, function->range.value(channel));
        values.insert(channel, function->values.value(channel));
    }
    QJsonObject refused;
    for (auto it = function->refused.constBegin(); it != function->refused.constEnd(); ++it)
        refused.insert(it.key(), it.value());
    QJsonObject state{{QStringLiteral("ok"), true}, {QStringLiteral("function"), name},
                      {QStringLiteral("channels"), channels}, {QStringLiteral("range"), range},
                      {QStringLiteral("get"), values}, {QStringLiteral("refused"), refused}};
    if (name == QLatin1String("CrossCount")) {
        QJsonObject resets;
        // Holds the channels that have been reset at least once; a channel without an entry has
        // had none.
        for (auto it = m_crossCountResets.constBegin(); it != m_crossCountResets.constEnd(); ++it)
            resets.insert(it.key(), it.value());
        state.insert(QStringLiteral("reset_count"), resets);
    }
    return state;
}
