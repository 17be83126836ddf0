#pragma once
// What opening a circuit's timing diagram or timing table asks of the
// windows: the schematic frame's size, a new graph document with its
// window, frames placed and raised, and the open request handed to the
// next idle pass. The Qt side installs the real answers; the stand-in
// opens no window and runs the request at once, so the commands run
// headless.
#include <string>

#include "platform/Geometry.h"

class CCktDoc;
class CDigitalSimResDoc;
class CGraphDoc;
class CView;

class TraceWindowHost {
public:
    virtual ~TraceWindowHost() = default;

    static TraceWindowHost& Get();
    // Installs `host` (not owned) and returns the one it replaces; null puts
    // the stand-in back.
    static TraceWindowHost* Install(TraceWindowHost* host);

    // The schematic frame maximized (before the diagram opens).
    virtual void MaximizeSchematic(CCktDoc&) {}
    // The schematic frame restored to its normal size; its window
    // rectangle in the main window's work area.
    virtual CRect RestoreSchematic(CCktDoc&) { return {0, 0, 0, 0}; }
    // A new graph document of the template (702 diagram, 741 table), shown
    // in its window; none when it cannot be made.
    virtual CGraphDoc* NewGraphDocument(int templateId);
    // The frame of the view (the circuit's schematic view when `view` is
    // null) moved to the rectangle and shown.
    virtual void PlaceFrame(CCktDoc&, CView*, const CRect&) {}
    // The view's frame on top, not moved or sized.
    virtual void RaiseFrame(CView& view);
    // Runs the circuit's OpenTraceWindow at the next idle pass.
    virtual void PostOpenTrace(CCktDoc& circuit);
    // Whether the main window has an active document window.
    virtual bool HasActiveChild() const { return true; }
};

// A new graph document of the template (702 diagram, 741 table) on the
// results, sharing their traces, titled after the circuit (else the
// results) with `ending`; none when no window could be made.
CGraphDoc* OpenDigitalResultsGraph(CDigitalSimResDoc& results, int templateId,
                                   const std::string& ending);
