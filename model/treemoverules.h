#pragma once

#include <QList>
#include <QString>

// Where a dragged group or channel lands and where new rows go under the root:
// the rules over the nodes' item types, rows and names; the model moves the nodes.
namespace TreeMoveRules {

// A group of the tree a group or channel may be moved into: the two fixed
// groups and the user's, custom and device groups; not the rows of the device
// view or of the face pictures.
bool isGroupTarget(int itemType);

// Moving the child at row from to row (numbered before the move) of the same
// parent leaves everything where it is.
bool isNoOpMove(int from, int row);

// A drag of one node onto another, as values: the item types, whether the
// moved node is already a child of the node dropped on, its row there, and the
// row the sorted order gives it among the children of the node dropped on.
struct Drag
{
    int movedType = 0;
    int ontoType = 0;
    bool sameParent = false;
    int movedRow = -1;
    int sortedRow = 0;
};

// What the drop does: nothing, the moved node goes directly after the channel
// dropped on, or it becomes the child at row of the group dropped on.
struct Move
{
    enum Kind { Nothing, AfterChannel, IntoGroup };
    Kind kind = Nothing;
    int row = -1;
};

// Inside the tree: groups and channels go after a channel or into a group in
// sorted order.
Move inTree(const Drag &drag);
// In the destination tree of the channel-add dialog: a group goes into a group
// in sorted order, a channel after a channel or first into a group.
Move inChannelAddTree(const Drag &drag);

// A row under the root, as the order of the root's rows sees it.
struct RootRow
{
    int itemType = 0;
    QString name;
};

// Rows of the device view and of the face pictures go under the root after
// the fixed groups, ordered by name among their own kind: before the first row
// of its kind with a greater name, else after the last of its kind; the first
// of its kind goes last.
int rootInsertRow(const QList<RootRow> &rows, const RootRow &row);

} // namespace TreeMoveRules
