#pragma once

#include <QString>
#include <QStringList>

// The order in which channel lists are shown: by channel number, so that a
// sixteen-channel device reads CH1, CH2, ..., CH10, ..., CH16 and not in
// text order (CH1, CH10, ..., CH16, CH2, ...). Devices key their channels by
// name ("CH3", "IP_CH12") and maps keyed by those names hold them in text
// order; every channel picker passes its names through here.
namespace ChannelOrder {

// a before b: the first run of decimal digits of each name is its number,
// compared as a number; names with a number come before names without one;
// equal numbers (and two names without one) by their text. A strict order
// for any pair of names.
bool channelNumberLess(const QString &a, const QString &b);

// The names in channel-number order.
QStringList sorted(QStringList names);

// The keys of a map keyed by channel name, in channel-number order.
template <typename Map>
QStringList keysOf(const Map &map)
{
    return sorted(map.keys());
}

} // namespace ChannelOrder
