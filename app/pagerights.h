#pragma once

class KTCurUserRight;

// Which feature right a page needs. Every way of opening a page (home tile,
// hot key, layout restore, menu, quick open) goes through the page factory,
// which asks this before it creates a page.
enum class PageRight {
    None,
    Log,
    Device,
    AlarmConfig,
    Emap,
    AISearch,
    DataAnalyze,
    Topology,
    Attendance,
    AIScene,
    AIConfig
};

PageRight pageRequiredRight(int page);

// True when the current user may open the page. Without a rights object only
// the pages that need no right open.
bool canOpenPage(int page, const KTCurUserRight *rights);
