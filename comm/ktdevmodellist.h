#pragma once

#include "storage/configitem.h"

#include <QString>

// Product names of single models of the maker's line that some capability
// answers treat apart from what the models report about themselves. Each is a
// user setting whose default is the name known at build time, so a deployment
// can follow a renamed or newly listed model without a new build. An empty
// setting lists no model.
class KTDevModelList
{
public:
    // A device with an HTTP API whose remote playback offers no stream choice.
    static QString noPlaybackStreamChoiceModel();
    // A device with an HTTP API that has no alarm inputs.
    static QString noAlarmInputModel();
    // A camera of BRAND_001 builds without the red and blue warning light.
    static QString noRedBlueLightModel();
    // A recorder of BRAND_001 builds whose live channel list offers no stream choice.
    static QString noLiveStreamMenuModel();
    // A camera whose remote playback offers only normal, motion and person records.
    static QString personRecordTypesModel();

    static const ConfigItem &noPlaybackStreamChoiceItem();
    static const ConfigItem &noAlarmInputItem();
    static const ConfigItem &noRedBlueLightItem();
    static const ConfigItem &noLiveStreamMenuItem();
    static const ConfigItem &personRecordTypesItem();
};
