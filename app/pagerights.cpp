/*
 * Decides whether a page may open, in two steps: the page number is mapped to a right, then the
 * rights object is asked for that right. Both switches have to stay in step with the PageRight
 * enum.
 */
#include "app/pagerights.h"

#include "services/ktcuruserright.h"

PageRight pageRequiredRight(int page)
{
    switch (page) {
    case 3:
        return PageRight::Log;
    case 6:
        return PageRight::Device;
    case 7:
        return PageRight::AlarmConfig;
    case 13:
        return PageRight::Emap;
    case 15:
        return PageRight::AISearch;
    case 16:
        return PageRight::Attendance;
    case 18:
        return PageRight::AIConfig;
    case 19:
        return PageRight::DataAnalyze;
    case 20:
        return PageRight::AIScene;
    case 21:
        return PageRight::Topology;
    // A page number without a case counts as free for everyone, so a page that needs a right must
    // be listed above.
    default:
        return PageRight::None;
    }
}

bool canOpenPage(int page, const KTCurUserRight *rights)
{
    const PageRight needed = pageRequiredRight(page);
    // Tested before the null check, so that pages without a required right open even when there is
    // no rights object.
    if (needed == PageRight::None)
        return true;
    if (!rights)
        return false;
    switch (needed) {
    case PageRight::Log:
        return rights->hasLogRight();
    case PageRight::Device:
        return rights->hasDeviceRight();
    case PageRight::AlarmConfig:
        return rights->hasAlarmConfigRight();
    case PageRight::Emap:
        return rights->hasEmapRight();
    case PageRight::AISearch:
        return rights->hasAISearchRight();
    case PageRight::DataAnalyze:
        return rights->hasDataAnalyzeRight();
    case PageRight::Topology:
        return rights->hasTopologyRight();
    case PageRight::Attendance:
        return rights->hasAttendanceRight();
    case PageRight::AIScene:
        return rights->hasAISceneRight();
    case PageRight::AIConfig:
        return rights->hasAIConfigRight();
    // Already answered at the top; the case only completes the enum. A value without its own case
    // would also end at the final return and be allowed.
    case PageRight::None:
        break;
    }
    return true;
}
