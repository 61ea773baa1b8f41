#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <Qt>

// The record types of a recording search and their bits in the 32-bit
// record-type mask, which differ between recorders and IP cameras
// (0xFFFFFFFF means every type, 0 none). Both record-type filters build and
// read their masks here.
class RecordTypeTable
{
public:
    enum Group { Normal = 0, Alarm = 1, Smart = 2 };
    // The rows of the compact filter.
    enum ComboRow { ComboNormal = 0, ComboAlarm = 1, ComboIntelligent = 2 };

    struct RecordType
    {
        const char *objectName;
        int textId;
        QColor colour;
        Group group;
        int recorderBit;
        int ipcBit;
    };

    static const QVector<RecordType> &types();

    static uint typeBit(const RecordType &type, bool ipc);
    // The OR of the bits of a group for the device kind.
    static uint groupBits(Group group, bool ipc);
    static int groupSize(Group group);
    // How many types of the group have their bit set in mask.
    static int countInGroup(uint mask, Group group, bool ipc);

    // The bits one row of the compact filter stands for.
    static uint comboRowBits(ComboRow row, bool ipc);
    // The mask the compact filter searches with: -1 when all is checked,
    // else the bits of the checked rows for the device kind (0 when none).
    static int comboMask(bool all, bool normal, bool alarm, bool intelligent, bool ipc);
    // "All", or "Alarm; ", "Normal; " and "IntelligentAll" for the checked rows.
    static QString comboSummary(bool all, bool normal, bool alarm, bool intelligent);

    // Fully checked when count is total, partially for some, unchecked for none.
    static Qt::CheckState stateOfCount(int count, int total);
    // The all box after a mask was shown: partial with one or two full
    // groups, unchecked with none, unchanged with three.
    static Qt::CheckState allStateOfFullGroups(int fullGroups, Qt::CheckState current);
};
