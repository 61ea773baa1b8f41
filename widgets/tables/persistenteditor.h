#pragma once

class QAbstractItemView;
class QModelIndex;

// Opens an editor that stays in its cell, as the tables of names do. The
// view selects the whole text of a new line editor, as for an edit the
// operator starts; a table just filled shows its texts plainly instead.
void openPlainPersistentEditor(QAbstractItemView *view, const QModelIndex &index);
