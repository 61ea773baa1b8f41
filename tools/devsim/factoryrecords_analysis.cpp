#include "factoryrecords.h"

#include "analysisrecordparts.h"
#include "paramrecordwriter.h"
#include "simconfig.h"

namespace {

using analysisrecordparts::kPictureSpan;
using analysisrecordparts::writeLinkage;
using analysisrecordparts::writeRect;

// Face (706) and human (705) detection share these 440 bytes: linkage, rule
// (sensitivity 3, rectangle 0 the whole picture, no lines), the outputs at
// 288 and the snapshot settings (one snapshot a second, 40-pixel faces).
void writeAnalysisDetection(ParamRecordWriter &record, int channel)
{
    writeLinkage(record, channel, 288);
    record.u8(26, 3);
    writeRect(record, 32, 0, 0, kPictureSpan, kPictureSpan);
    record.u8(419, 1);   // snapshot interval
    record.u16(428, 40); // minimum size
    record.u8(431, 1);   // snapshots per alarm
}

// The face snapshot settings of a preset: snapshot mode, face type, roll,
// pitch and yaw ranges, blur stage, minimum size, count, enhancement.
struct AnalysisFacePreset
{
    int snapModel;
    int faceType;
    int rollRange;
    int pitchRange;
    int yawRange;
    int blurStage;
    int minPixel;
    int snapNum;
    int faceEnhance;
};

QByteArray analysisFaceRecord(int channel, const AnalysisFacePreset &preset)
{
    ParamRecordWriter record(440);
    writeAnalysisDetection(record, channel);
    record.u8(422, preset.snapModel);
    record.u8(423, preset.faceType);
    record.u8(424, preset.rollRange);
    record.u8(425, preset.pitchRange);
    record.u8(426, preset.yawRange);
    record.u8(427, preset.blurStage);
    record.u16(428, preset.minPixel);
    record.u8(431, preset.snapNum);
    record.u8(434, preset.faceEnhance);
    return record.bytes();
}

// The device's own face detection, and its named default sets: frontal
// faces (873) and faces from every side (874).
const AnalysisFacePreset kAnalysisFaceFactory{0, 0, 30, 30, 45, 2, 40, 1, 0};
const struct
{
    int id;
    AnalysisFacePreset preset;
} kAnalysisFaceDefaultSets[] = {
    {873, {1, 0, 15, 15, 15, 1, 64, 1, 1}},
    {874, {2, 1, 45, 45, 90, 3, 32, 3, 0}},
};

QByteArray analysisHumanRecord(int channel)
{
    ParamRecordWriter record(440);
    writeAnalysisDetection(record, channel);
    record.u8(432, 1); // detect people
    return record.bytes();
}

// Goods lost (568), 432 bytes: linkage, sensitivity 3, the analysis channel
// its own, rectangle 0 on and the whole picture, outputs at 296, the alarm
// lasting 10 s.
QByteArray analysisGoodsLostRecord(int channel)
{
    ParamRecordWriter record(432);
    writeLinkage(record, channel, 296);
    record.u8(27, 3);
    record.u8(29, channel);
    record.u8(32, 1);
    writeRect(record, 40, 0, 0, kPictureSpan, kPictureSpan);
    record.u8(428, 10);
    return record.bytes();
}

// Intrusion detection (725), 200 bytes: the whole picture as a 4-point
// polygon, the detector's thresholds and ratios, enabled.
QByteArray analysisIntrusionRecord(int channel)
{
    ParamRecordWriter record(200);
    record.channelBit(4, channel);
    record.u32(8, 4);
    const int corners[4][2] = {{0, 0}, {kPictureSpan, 0}, {kPictureSpan, kPictureSpan},
                               {0, kPictureSpan}};
    for (int k = 0; k < 4; ++k) {
        record.u32(12 + 8 * k, quint32(corners[k][0]));
        record.u32(16 + 8 * k, quint32(corners[k][1]));
    }
    record.f32(140, 0.5f);  // image resize factor
    record.f32(144, 0.3f);  // minimum person confidence
    record.u32(148, 2);                     // frames skipped
    record.u32(152, 10);                    // background update factor
    record.u32(156, 50);
    record.u32(160, 30);
    record.u32(164, 20);
    record.f32(168, 0.25f); // minimum overlap
    record.f32(172, 0.4f);
    record.f32(176, 0.8f);
    record.f32(180, 0.1f);
    record.f32(184, 0.9f);
    record.u8(188, 1);
    return record.bytes();
}

// Snapshot tuning (826), 208 bytes: counts and sizes, the whole picture as
// the detection rectangle, snapshot frames 1 and 5, pictures saved.
QByteArray analysisTuningRecord(int channel)
{
    ParamRecordWriter record(208);
    record.channelBit(4, channel);
    const quint32 words[10] = {5, 3, 32, 32, 512, 512, 32, 512, 1, 25};
    for (int k = 0; k < 10; ++k)
        record.u32(8 + 4 * k, words[k]);
    record.u16(52, kPictureSpan);
    record.u16(54, kPictureSpan);
    record.u32(68, 1);
    record.u32(72, 5);
    record.u32(76, 1);
    return record.bytes();
}

} // namespace

namespace factoryrecords {

void addAnalysis(const SimDeviceConfig &config, Pages &pages)
{
    ParamStore::Page face;
    ParamStore::Page goodsLost;
    ParamStore::Page human;
    ParamStore::Page intrusion;
    ParamStore::Page tuning;
    for (int channel = 0; channel < channelRecordCount(config); ++channel) {
        face.channelRecords.append(analysisFaceRecord(channel, kAnalysisFaceFactory));
        goodsLost.channelRecords.append(analysisGoodsLostRecord(channel));
        human.channelRecords.append(analysisHumanRecord(channel));
        intrusion.channelRecords.append(analysisIntrusionRecord(channel));
        tuning.channelRecords.append(analysisTuningRecord(channel));
    }
    pages.insert(706, face);
    pages.insert(568, goodsLost);
    pages.insert(705, human);
    pages.insert(725, intrusion);
    pages.insert(826, tuning);
}

void addAnalysisDefaultSets(const SimDeviceConfig &config, Pages &defaults)
{
    for (const auto &set : kAnalysisFaceDefaultSets) {
        if (defaults.contains(set.id))
            continue;
        ParamStore::Page page;
        for (int channel = 0; channel < channelRecordCount(config); ++channel)
            page.channelRecords.append(analysisFaceRecord(channel, set.preset));
        defaults.insert(set.id, page);
    }
}

} // namespace factoryrecords
