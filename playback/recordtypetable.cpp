#include "playback/recordtypetable.h"

#include <QStringList>

const QVector<RecordTypeTable::RecordType> &RecordTypeTable::types()
{
    static const QColor smart(0, 180, 255);
    static const QVector<RecordType> table = {
        {"m_pChkNormalWidget", 159, QColor(0, 128, 0), Normal, 0, 0},
        {"m_pChkMANUALWidget", 133, QColor(122, 201, 67), Normal, 18, 13},
        {"m_pChkMotionWidget", 146, QColor(255, 255, 0), Alarm, 2, 1},
        {"m_pChkIOWidget", 1946, QColor(255, 55, 55), Alarm, 3, 2},
        {"m_pChkPIRWidget", 1947, QColor(158, 51, 255), Alarm, 16, 10},
        {"m_pChkFDAttrWidget", 1945, smart, Alarm, 22, 14},
        {"m_pChkPEAAreaWidget", 1154, smart, Smart, 9, 6},
        {"m_pChkPEALineWidget", 1155, smart, Smart, 4, 3},
        {"m_pChkHDWidget", 1950, smart, Smart, 12, 7},
        {"m_pChkPCCWidget", 1951, smart, Smart, 14, 9},
        {"m_pChkLPDWidget", 1910, smart, Smart, 25, 17},
        {"m_pChkAVDWidget", 1156, smart, Smart, 5, 4},
        {"m_pChkFDWidget", 1158, smart, Smart, 13, 8},
        {"m_pChkCDWidget", 1944, smart, Smart, 23, 15},
        {"m_pChkQDWidget", 1948, smart, Smart, 24, 16},
        {"m_pChkRSDWidget", 1911, smart, Smart, 26, 18},
        {"m_pChkSoundAlarmWidget", 257, smart, Smart, 17, 12},
        {"m_pChkVideoTampering", 1949, smart, Smart, 20, 20},
    };
    return table;
}

uint RecordTypeTable::typeBit(const RecordType &type, bool ipc)
{
    return 1u << (ipc ? type.ipcBit : type.recorderBit);
}

uint RecordTypeTable::groupBits(Group group, bool ipc)
{
    uint bits = 0;
    for (const RecordType &type : types()) {
        if (type.group == group)
            bits |= typeBit(type, ipc);
    }
    return bits;
}

int RecordTypeTable::groupSize(Group group)
{
    int size = 0;
    for (const RecordType &type : types())
        size += type.group == group ? 1 : 0;
    return size;
}

int RecordTypeTable::countInGroup(uint mask, Group group, bool ipc)
{
    int count = 0;
    for (const RecordType &type : types()) {
        if (type.group == group && (mask & typeBit(type, ipc)))
            ++count;
    }
    return count;
}

uint RecordTypeTable::comboRowBits(ComboRow row, bool ipc)
{
    switch (row) {
    case ComboNormal:
        return ipc ? 0x2001u : 0x40001u;
    case ComboAlarm:
        return ipc ? 0x4406u : 0x41000Cu;
    case ComboIntelligent:
        return ipc ? 0x783F8u : 0x7927270u;
    }
    return 0;
}

int RecordTypeTable::comboMask(bool all, bool normal, bool alarm, bool intelligent, bool ipc)
{
    if (all)
        return -1;
    uint mask = 0;
    if (normal)
        mask |= comboRowBits(ComboNormal, ipc);
    if (alarm)
        mask |= comboRowBits(ComboAlarm, ipc);
    if (intelligent)
        mask |= comboRowBits(ComboIntelligent, ipc);
    return int(mask);
}

QString RecordTypeTable::comboSummary(bool all, bool normal, bool alarm, bool intelligent)
{
    if (all)
        return QStringLiteral("All");
    QString text;
    if (alarm)
        text += QStringLiteral("Alarm; ");
    if (normal)
        text += QStringLiteral("Normal; ");
    if (intelligent)
        text += QStringLiteral("IntelligentAll");
    return text;
}

Qt::CheckState RecordTypeTable::stateOfCount(int count, int total)
{
    if (count <= 0)
        return Qt::Unchecked;
    return count >= total ? Qt::Checked : Qt::PartiallyChecked;
}

Qt::CheckState RecordTypeTable::allStateOfFullGroups(int fullGroups, Qt::CheckState current)
{
    if (fullGroups <= 0)
        return Qt::Unchecked;
    return fullGroups >= 3 ? current : Qt::PartiallyChecked;
}
