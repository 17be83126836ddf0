/*
 * Stands in for the real window under a schematic view. Its answers come from plain fields that a
 * test may set, and what the view asks for ends up in a log of calls, a list of rectangles or the
 * last-value fields. ViewOn joins such a window to a view and a document and runs the first
 * update, so what that update asked for is already recorded when a test starts.
 */
#pragma once
// A window that records what the schematic view asks of it and draws on a
// recording surface, and a view set up on a document.
#include <memory>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "platform/RecordingDrawContext.h"

class RecordingWindow : public CktViewWindow {
public:
    CSize GetClientSize() const override { return client; }
    void SetScrollBars(CSize total, CSize thumb, CPoint position) override {
        lastTotal = total;
        lastThumb = thumb;
        lastPosition = position;
    }
    void ScrollContents(int dx, int dy, const CRect& fixed) override {
        calls.push_back("scroll " + std::to_string(dx) + "," + std::to_string(dy));
        lastFixed = fixed;
    }
    void InvalidateDeviceRect(const CRect& rect, bool erase) override {
        invalidated.push_back(rect);
        (void)erase;
    }
    void InvalidateAll(bool) override { calls.push_back("invalidate all"); }
    void SetCapture(bool capture) override { calls.push_back(capture ? "capture" : "release"); }
    void SetCursorShape(int shape) override { calls.push_back("cursor " + std::to_string(shape)); }
    CPoint GetCursorPos() const override { return cursor; }
    void ShowStatusText(const std::string& text) override { calls.push_back("status " + text); }
    void SetFrameMenu(int menuId, bool redraw) override {
        calls.push_back("menu " + std::to_string(menuId) + (redraw ? " redraw" : ""));
    }
    // A new surface replaces the one before, so a pointer from an earlier call dangles.
    DrawContext* GetClientContext() override {
        surface = std::make_unique<RecordingDrawContext>(CSize(client.cx, client.cy));
        return surface.get();
    }
    long long NowMs() const override { return now; }

    CSize client{800, 600};
    CPoint cursor{400, 300};
    long long now = 1000;
    CSize lastTotal, lastThumb;
    CPoint lastPosition;
    CRect lastFixed;
    std::vector<std::string> calls;
    std::vector<CRect> invalidated;
    std::unique_ptr<RecordingDrawContext> surface;
};

// A view on the document with a recording window, first update done.
struct ViewOn {
    explicit ViewOn(CCktDoc& doc) {
        view.SetWindow(&window);
        view.AttachDocument(&doc);
        view.OnInitialUpdate();
    }
    // The caller owns the document, which must outlive this object, as the view is detached from
    // it here.
    ~ViewOn() { view.AttachDocument(nullptr); }
    // Declared before the view, which is given its address, so it is destroyed after the view.
    RecordingWindow window;
    CCktView view;
};
