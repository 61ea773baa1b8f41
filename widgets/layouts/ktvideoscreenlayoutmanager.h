#pragma once

#include <QObject>

class KTVideoScreenLayout;

// The 26 split layouts by index: 0..18 the presets from 1 to 128 windows,
// 19 and 20 two further presets, 21..25 the slots of the custom layouts.
// The layouts are the manager's children in index order.
class KTVideoScreenLayoutManager : public QObject
{
    Q_OBJECT

public:
    explicit KTVideoScreenLayoutManager(QObject *parent = nullptr);

    int layoutCount() const;
    // Null for an index that holds no layout.
    KTVideoScreenLayout *layoutAt(int index) const;

    // The process-wide manager, built on first use; null once the program's
    // static objects are being destroyed (callers then skip their layout work).
    static KTVideoScreenLayoutManager *instance();
};
