#pragma once

#include <QList>

class PreviewVideo;
class ktChannelData;

// Every live cell registered now for that channel; empty when none. The live
// cells register with the live view, which lists them here.
QList<PreviewVideo *> previewCellsOfChannel(ktChannelData *channel);
