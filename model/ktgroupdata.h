#pragma once

#include "model/ktitemdata.h"

// A group node of the device tree: a fixed group, a user's group or the node of
// one configured device (a TGroup row).
class ktGroupData : public ktItemData
{
    Q_OBJECT
public:
    explicit ktGroupData(QObject *parent = nullptr);
    ~ktGroupData() override;

    QIcon icon(int role) override;
    QIcon topologyIcon() override;
    QColor textColor() override;
    bool compare(const QRegExp &expression, int filterType) override;

    // Custom groups are offered (the BRAND_020 or BRAND_100 build).
    static bool customGroupsEnabled();
    // The device of that device group logs in over HTTPS: its nodes are not listed.
    static bool isHttpsDeviceGroup(qulonglong groupId);
    // A custom group (or their root) that the filter type does not show.
    bool hiddenCustomGroup(int filterType) const;

    // Copies id, name, group name and device name; the copy shows online.
    void copyFrom(const ktGroupData *source);

    qulonglong parentId() const { return m_parentId; }
    void setParentId(qulonglong id) { m_parentId = id; }
    int groupType() const { return m_groupType; }
    void setGroupType(int type) { m_groupType = type; }

    QIcon m_icon;
    int m_state = 1;
    bool m_faceCapable = false;
    bool m_vehicleCapable = false;
    bool m_markedCapable = false;
    bool m_bIsHttpDev = false;
    bool m_bIsIpc = false;
    qulonglong m_parentId = 0;
    int m_groupType = 1;
};
