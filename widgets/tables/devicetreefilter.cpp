/*
 * Puts a filtering proxy between the shared tree model and a view, and builds the field for its
 * pattern. attachDeviceTree comes first, as applyTreeFilter works on the proxy it returns and does
 * nothing with a null one.
 */
#include "widgets/tables/devicetreefilter.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "widgets/tables/kttreeview.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>

ktTreeModelProxy *attachDeviceTree(KtTreeView *view, QObject *owner)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return nullptr;
    // The proxy belongs to owner, not to the view, so owner has to live as long as the view shows
    // the tree.
    auto *proxy = new ktTreeModelProxy(1, owner);
    proxy->setFilterType(ktTreeModelProxy::REXTYPE_TREE);
    proxy->setSourceModel(tree);
    proxy->setDynamicSortFilter(true);
    view->setModel(proxy);
    view->setProxyModel(proxy);
    return proxy;
}

QAction *setUpTreeFilterField(QLineEdit *field)
{
    field->setPlaceholderText(LanguageTable::text(764));
    field->setClearButtonEnabled(true);
    // The field is the action's parent and deletes it; callers only connect to it.
    auto *action = new QAction(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
                               QString(), field);
    field->addAction(action, QLineEdit::TrailingPosition);
    return action;
}

void applyTreeFilter(ktTreeModelProxy *proxy, KtTreeView *view, const QString &text)
{
    if (proxy == nullptr)
        return;
    proxy->setMatchRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard));
    proxy->refilter();
    // Expanding comes after the refilter, so that rows the new pattern brings back are opened too.
    view->expandAll();
}
