#pragma once

#include <QJsonObject>
#include <QString>

// Speed of a device list import: a file of devices × channels (25 devices to
// a site group, every device on a closed loopback port) imported into a home
// without devices through the device table's reader, the tree's import and
// the device list, timed from the reader's start to the end of the import's
// attaching, while a 1 ms timer on the GUI thread records its longest gap;
// against a bare baseline in the same run: the same file parsed with
// QDomDocument and the same rows (groups, devices, channels, rights, alarm
// defaults) inserted with bound statements in one transaction per database
// on copies of the templates.
namespace ImportListBench {

struct Figures
{
    int devices = 0;
    int channels = 0;
    qint64 fileBytes = 0;
    double importMs = 0;
    double bareMs = 0;
    double bareParseMs = 0;
    double longestGapMs = 0;
    int importedDevices = 0;
    int importedChannels = 0;
    QString error;
};

Figures run(int devices, int channelsPerDevice);
QJsonObject toJson(const Figures &figures);

} // namespace ImportListBench
