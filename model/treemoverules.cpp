#include "model/treemoverules.h"

namespace TreeMoveRules {

bool isGroupTarget(int itemType)
{
    return itemType >= 1 && itemType <= 3;
}

bool isNoOpMove(int from, int row)
{
    return row == from || row == from + 1;
}

Move inTree(const Drag &drag)
{
    if (drag.movedType != 3 && drag.movedType != 4)
        return {};
    if (drag.ontoType == 4)
        return {Move::AfterChannel, -1};
    if (!isGroupTarget(drag.ontoType))
        return {};
    if (drag.sameParent && drag.movedRow == 0)
        return {};
    if (drag.sameParent && isNoOpMove(drag.movedRow, drag.sortedRow))
        return {};
    return {Move::IntoGroup, drag.sortedRow};
}

Move inChannelAddTree(const Drag &drag)
{
    if (drag.movedType == 3) {
        // A group is never placed among channels here.
        if (!isGroupTarget(drag.ontoType))
            return {};
        if (drag.sameParent && isNoOpMove(drag.movedRow, drag.sortedRow))
            return {};
        return {Move::IntoGroup, drag.sortedRow};
    }
    if (drag.movedType != 4)
        return {};
    if (drag.ontoType == 4)
        return {Move::AfterChannel, -1};
    if (!isGroupTarget(drag.ontoType))
        return {};
    // Dropped on a group, the channel becomes its first child.
    if (drag.sameParent && drag.movedRow == 0)
        return {};
    return {Move::IntoGroup, 0};
}

int rootInsertRow(const QList<RootRow> &rows, const RootRow &row)
{
    int afterKind = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const RootRow &other = rows.at(i);
        if (other.itemType != row.itemType)
            continue;
        if (row.name < other.name)
            return i;
        afterKind = i + 1;
    }
    return afterKind >= 0 ? afterKind : rows.size();
}

} // namespace TreeMoveRules
