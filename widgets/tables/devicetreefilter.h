#pragma once

class KtTreeView;
class QAction;
class QLineEdit;
class QObject;
class QString;
class ktTreeModelProxy;

// How a page shows the one device tree with a name filter above it.

// A proxy of the device tree (display mode 1, filter type 1, owned by owner)
// shown in view; null, and nothing shown, without a tree model.
ktTreeModelProxy *attachDeviceTree(KtTreeView *view, QObject *owner);
// The filter field: "Search" placeholder, clear button, and the search icon
// at its end, whose action is returned.
QAction *setUpTreeFilterField(QLineEdit *field);
// Shows the nodes whose names match text as a case-insensitive wildcard
// pattern ("cam*"), and opens the whole tree.
void applyTreeFilter(ktTreeModelProxy *proxy, KtTreeView *view, const QString &text);
