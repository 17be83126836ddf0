#pragma once
// What a circuit document and its elements ask of the schematic view that
// shows it: invalidating an area given in device units, a device context
// prepared for drawing straight onto the view, the view's three result
// display passes and its Run command. The schematic view implements it and
// registers with its document; a document without a view answers with
// nothing drawn.
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

class SchematicViewLink {
public:
    virtual ~SchematicViewLink() = default;

    // The area (device units) is painted again; with erase the background
    // first.
    virtual void InvalidateDeviceRect(const CRect& rect, bool erase) = 0;
    // The area, in logical units as the view maps them now, is painted
    // again. Nothing is drawn here, so a change that many elements report
    // at once costs one paint of the areas they name.
    virtual void InvalidateLogicalRect(const CRect& rect, bool erase) {
        if (DrawContext* dc = GetDrawContext()) InvalidateDeviceRect(dc->LPtoDP(rect), erase);
    }
    // What an element drew, as the element knows it in sheet units: the
    // bounds of its figures' points and the widest pen it drew them with
    // (logical units; 0 is a one-pixel pen). The view, which knows the zoom,
    // paints that area again in pixels with the pen's reach; a view that
    // knows no pens paints the bounds.
    virtual void InvalidateDrawn(const CRect& bounds, int32_t penWidth, bool erase) {
        (void)penWidth;
        InvalidateLogicalRect(bounds, erase);
    }
    // The whole view is painted again.
    virtual void InvalidateAll() = 0;
    // A context mapped and clipped as the view paints, valid until the next
    // call; null when the view cannot draw now.
    virtual DrawContext* GetDrawContext() = 0;

    // The result passes: every part that is not selected draws its levels.
    // `kind` is the analysis kind shown and `option` the raster operation
    // code the passes hand on.
    virtual void DrawOperatingPointValues(DrawContext* dc, int kind, int option) = 0;
    virtual void DrawCurrents(DrawContext* dc, int kind, int option) = 0;
    virtual void DrawResultValues(DrawContext* dc, int kind, int option) = 0;

    // The view's Run command.
    virtual void RunSimulation() = 0;
};
