// The eleven pages of the AI set-up tab: each editor in its stack page, the
// operations the tab calls on it, and its refresh, save and channel signals.
#include "ai/setup/ktsetupwidget.h"

#include "ai/rules/ktsetupcdwidget.h"
#include "ai/rules/ktsetupfdwidget.h"
#include "ai/rules/ktsetuphmwidget.h"
#include "ai/rules/ktsetuplcdwidget.h"
#include "ai/rules/ktsetuppidwidget.h"
#include "ai/rules/ktsetuppvdwidget.h"
#include "ai/rules/ktsetuprsdwidget.h"
#include "ai/setup/ktsetupccountwidget.h"
#include "ai/setup/ktsetupschedulewidget.h"
#include "ai/setup/ktsetupwidget_form.h"

#include <QLayout>

namespace {

// Creates an editor as a child of its stack page and adds it to that page's layout, so Qt deletes
// the editor together with the page. The layout is used without a test: every page must exist and
// have its layout before setupPages() runs, or the call goes through a null pointer.
template <typename Editor>
Editor *placeEditor(QWidget *stackPage, const char *name)
{
    auto *editor = new Editor(stackPage);
    editor->setObjectName(QLatin1String(name));
    stackPage->layout()->addWidget(editor);
    return editor;
}

// The operations every rule and cross-count editor offers.
template <typename Editor>
ktSetupWidget::PageOps channelPageOps(Editor *editor)
{
    // The calls are bound by name when the template is instantiated, so the editors need no common
    // base class, but each must have methods with exactly these names. Each lambda holds the bare
    // editor pointer and owns nothing: the operations may be called only while the editor lives.
    ktSetupWidget::PageOps ops;
    ops.editor = editor;
    ops.clearChannelMaps = [editor] { editor->clearChannelMaps(); };
    ops.parseRangeReply = [editor](const QJsonObject &reply) { editor->parseRangeReply(reply); };
    ops.parseGetReply = [editor](const QJsonObject &reply) { editor->parseGetReply(reply); };
    ops.fillForm = [editor] { editor->fillForm(QString()); };
    ops.buildSetBody = [editor] { return editor->buildSetBody(); };
    ops.showFailureHint = [editor] { editor->showFailureHint(); };
    return ops;
}

// Adds the picture operation to the channel operations. It is a template of its own because an
// editor class without setPicture() would not compile here. showLivePicture() tests setPicture
// before it calls it, so a page bound with channelPageOps() alone is passed over.
template <typename Editor>
ktSetupWidget::PageOps drawingPageOps(Editor *editor)
{
    ktSetupWidget::PageOps ops = channelPageOps(editor);
    ops.setPicture = [editor](const QPixmap &picture) { editor->setPicture(picture); };
    return ops;
}

} // namespace

void Ui_ktSetupWidget::setupPages()
{
    fdWidget = placeEditor<ktSetupFDWidget>(page_FD, "fdWidget");
    pvdWidget = placeEditor<ktSetupPVDWidget>(page_PVD, "pvdWidget");
    pidWidget = placeEditor<ktSetupPidWidget>(page_PID, "pidWidget");
    lcdWidget = placeEditor<ktSetupLcdWidget>(page_LCD, "lcdWidget");
    CCountingWidget = placeEditor<ktSetupCCountWidget>(page_CC, "CCountingWidget");
    heatMapWidget = placeEditor<ktSetupHMWidget>(page_HeatMap, "heatMapWidget");
    // Two editor classes serve two pages each: ktSetupCDWidget here and on page_2,
    // ktSetupPVDWidget on page_PVD and page_3. The class therefore doesn't tell which function an
    // editor belongs to; only the slot in m_pages and the number given in connectPages() do.
    CDWidget = placeEditor<ktSetupCDWidget>(page, "CDWidget");
    QDWidget = placeEditor<ktSetupCDWidget>(page_2, "QDWidget");
    LPDWidget = placeEditor<ktSetupPVDWidget>(page_3, "LPDWidget");
    RSDWidget = placeEditor<ktSetupRSDWidget>(page_4, "RSDWidget");
    scheduleWidget = placeEditor<ktSetupScheduleWidget>(page_Schedule, "scheduleWidget");
}

// Fills the table through which the tab reaches its pages, indexed by function number. The editor
// pointers are copied into the lambdas here, so setupPages() must have run before.
void ktSetupWidget::bindPages()
{
    Ui_ktSetupWidget &f = *ui;
    m_pages[FuncFD] = drawingPageOps(f.fdWidget);
    ktSetupFDWidget *fd = f.fdWidget;
    // Has to follow the assignment above, which replaces the whole entry and would drop this
    // operation again. The lambda captures a local copy of the pointer, not the reference to the
    // form.
    m_pages[FuncFD].hideAllOptions = [fd] { fd->hideAllOptions(); };
    m_pages[FuncPVD] = drawingPageOps(f.pvdWidget);
    m_pages[FuncPID] = drawingPageOps(f.pidWidget);
    m_pages[FuncLCD] = drawingPageOps(f.lcdWidget);
    m_pages[FuncCC] = drawingPageOps(f.CCountingWidget);
    m_pages[FuncHM] = drawingPageOps(f.heatMapWidget);
    m_pages[FuncCD] = drawingPageOps(f.CDWidget);
    m_pages[FuncQD] = drawingPageOps(f.QDWidget);
    m_pages[FuncLPD] = drawingPageOps(f.LPDWidget);
    // The sound page draws nothing: the tab hands it no picture.
    m_pages[FuncRSD] = channelPageOps(f.RSDWidget);

    ktSetupScheduleWidget *schedule = f.scheduleWidget;
    // Filled by hand because this editor's fillForm() takes no argument, so channelPageOps() would
    // not compile for it. clearChannelMaps and setPicture are not set for this entry; code that
    // walks all pages has to test them before the call.
    PageOps &ops = m_pages[FuncSchedule];
    ops.editor = schedule;
    ops.parseRangeReply = [schedule](const QJsonObject &reply) { schedule->parseRangeReply(reply); };
    ops.parseGetReply = [schedule](const QJsonObject &reply) { schedule->parseGetReply(reply); };
    ops.fillForm = [schedule] { schedule->fillForm(); };
    ops.buildSetBody = [schedule] { return schedule->buildSetBody(); };
    ops.showFailureHint = [schedule] { schedule->showFailureHint(); };
}

void ktSetupWidget::connectPages()
{
    Ui_ktSetupWidget &f = *ui;
    // A page's refresh does what its button does; its save starts the Set.
    auto pageSignals = [this](auto *editor, auto refresh, auto save, int function) {
        // The function number is captured by value, which keeps editors of one class apart:
        // saveCDReq from CDWidget ends in savePage(FuncCD), the same signal from QDWidget in
        // savePage(FuncQD). With the tab as context object, Qt drops the connection when either
        // side is destroyed.
        connect(editor, refresh, this, [this, function] { openFunction(function); });
        connect(editor, save, this, [this, function] { savePage(function); });
    };
    pageSignals(f.fdWidget, &ktSetupFDWidget::refreshFDReq, &ktSetupFDWidget::savaFDRrq, FuncFD);
    pageSignals(f.pvdWidget, &ktSetupPVDWidget::refreshPVDReq, &ktSetupPVDWidget::savePVDReq, FuncPVD);
    pageSignals(f.pidWidget, &ktSetupPidWidget::refreshReq, &ktSetupPidWidget::saveReq, FuncPID);
    pageSignals(f.lcdWidget, &ktSetupLcdWidget::refreshReq, &ktSetupLcdWidget::saveReq, FuncLCD);
    pageSignals(f.CCountingWidget, &ktSetupCCountWidget::refreshCCReq, &ktSetupCCountWidget::saveCCountReq, FuncCC);
    pageSignals(f.heatMapWidget, &ktSetupHMWidget::refreshHMReq, &ktSetupHMWidget::saveHMapReq, FuncHM);
    pageSignals(f.CDWidget, &ktSetupCDWidget::refreshCdReq, &ktSetupCDWidget::saveCDReq, FuncCD);
    pageSignals(f.QDWidget, &ktSetupCDWidget::refreshCdReq, &ktSetupCDWidget::saveCDReq, FuncQD);
    pageSignals(f.LPDWidget, &ktSetupPVDWidget::refreshPVDReq, &ktSetupPVDWidget::savePVDReq, FuncLPD);
    pageSignals(f.RSDWidget, &ktSetupRSDWidget::refreshRSDReq, &ktSetupRSDWidget::saveRSDReq, FuncRSD);
    pageSignals(f.scheduleWidget, &ktSetupScheduleWidget::refreshScheReq, &ktSetupScheduleWidget::saveScheapReq,
                FuncSchedule);

    // Ten editors share one slot, and the tab has one stream: a new channel from any of them
    // replaces the open video. The slot compares with the last channel and ignores a repeat. For
    // channel number 3 it stores index 2 and opens the video for 2. The schedule editor has no
    // such connection.
    connect(f.fdWidget, &ktSetupFDWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.pvdWidget, &ktSetupPVDWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.pidWidget, &ktSetupPidWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.lcdWidget, &ktSetupLcdWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.CCountingWidget, &ktSetupCCountWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.heatMapWidget, &ktSetupHMWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.CDWidget, &ktSetupCDWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.QDWidget, &ktSetupCDWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.LPDWidget, &ktSetupPVDWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
    connect(f.RSDWidget, &ktSetupRSDWidget::channelChange, this, &ktSetupWidget::channelChangeSlot);
}
