/*
 * Builds the fixed table of split layouts and hands them out by index through one shared manager.
 * The constructor turns each table row into a child layout, so the row's position becomes the
 * index that layoutAt takes. instance() creates the manager on first use and registers its
 * destruction for program exit.
 */
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include "widgets/layouts/ktvideoscreenlayout.h"

#include <cstdlib>

namespace KTVideoScreenLayoutManagerInstance {
// Plain values: they stay readable while and after static objects are destroyed.
KTVideoScreenLayoutManager *manager = nullptr;
bool destroyed = false;

// The flag and the pointer change before the delete, so a call to instance() from a destructor
// that runs meanwhile gets null, not a half-destroyed manager or a new one.
void destroy()
{
    destroyed = true;
    KTVideoScreenLayoutManager *gone = manager;
    manager = nullptr;
    delete gone;
}
} // namespace KTVideoScreenLayoutManagerInstance

KTVideoScreenLayoutManager::KTVideoScreenLayoutManager(QObject *parent) : QObject(parent)
{
    struct Merge
    {
        quint8 row, column, size;
    };
    struct Preset
    {
        quint8 rows, columns;
        QList<Merge> merges;
    };
    // The order is the index and must agree with the numbers the layout menu emits. Index 9, for
    // example, is 5 x 5 with a 3 x 3 and a 2 x 2 block: 25 - 8 - 3 = 14 windows. mergeCells
    // ignores a block that does not fit, without any message.
    const QList<Preset> presets = {
        {1, 1, {}},
        {2, 2, {}},
        {3, 3, {{0, 0, 2}}},
        {4, 4, {{0, 0, 3}}},
        {3, 3, {}},
        {4, 4, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 4}}},
        {4, 4, {{1, 1, 2}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
        {5, 5, {{0, 0, 3}, {0, 3, 2}}},
        {4, 4, {}},
        {5, 5, {{0, 0, 3}}},
        {5, 5, {{0, 0, 2}, {0, 2, 2}}},
        {5, 5, {{0, 0, 2}}},
        {5, 5, {}},
        {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},
        {6, 8, {}},
        {8, 8, {}},
        {12, 12, {{0, 0, 3}, {0, 3, 3}}},
        {5, 7, {}},
        {7, 8, {}},
        // Slots of the custom layouts until the user's layouts replace them.
        {3, 3, {}},
        {4, 4, {}},
        {5, 5, {}},
        {6, 6, {}},
        {7, 7, {}},
    };
    for (const Preset &preset : presets) {
        auto *layout = new KTVideoScreenLayout(preset.rows, preset.columns, this);
        for (const Merge &merge : preset.merges)
            layout->mergeCells(merge.row, merge.column, merge.size);
    }
}

// Every child counts, so another QObject parented to the manager would be counted as a layout too.
int KTVideoScreenLayoutManager::layoutCount() const
{
    return children().size();
}

KTVideoScreenLayout *KTVideoScreenLayoutManager::layoutAt(int index) const
{
    const QObjectList &layouts = children();
    if (index < 0 || index >= layouts.size())
        return nullptr;
    return qobject_cast<KTVideoScreenLayout *>(layouts.at(index));
}

KTVideoScreenLayoutManager *KTVideoScreenLayoutManager::instance()
{
    namespace shared = KTVideoScreenLayoutManagerInstance;
    if (shared::destroyed)
        return nullptr;
    if (shared::manager == nullptr) {
        shared::manager = new KTVideoScreenLayoutManager;
        // Runs among the destructors of static objects, in reverse order of
        // registration.
        std::atexit(shared::destroy);
    }
    return shared::manager;
}
