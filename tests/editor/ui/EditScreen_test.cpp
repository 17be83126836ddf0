// The schematic on the screen after each edit a user makes in the main
// window, against a whole repaint of it, pixel for pixel: parts, labels and
// wires dragged, selections made and undone with the mouse, Delete, paste,
// rotate, Undo and Redo, at the zoom a circuit opens with, at a closer one
// and after View > Fit Circuit in View. A part of the picture that changed
// but that the window was never asked to update keeps its old pixels on the
// screen until the user scrolls.
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/ui/RoadSupport.h"
#include "editor/ui/ScreenPixels.h"
#include "model/Letter.h"
#include "model/Segment.h"
#include "model/Vertex.h"

using namespace road;

namespace {

// The view a circuit is edited at: as it opens, half as close again,
// after Fit Circuit in View, and two notches of Ctrl+wheel out or three in.
enum class Zoom { AsOpened, Closer, FitCircuit, TwoStepsOut, ThreeStepsIn };

// How a road drags the example's R2 so that a wire it pulls is laid again
// along a new route: four grid squares straight down, or one body width to
// the right and half a body down.
enum class RouteDrag { FourSquaresDown, BodyRightHalfDown };

struct ScreenCase {
    const char* example;
    Zoom zoom;
    RouteDrag drag = RouteDrag::FourSquaresDown;
};

std::string Name(const ::testing::TestParamInfo<ScreenCase>& info) {
    std::string name = info.param.example;
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const char* zooms[] = {"AsOpened", "Closer", "FitCircuit", "TwoStepsOut", "ThreeStepsIn"};
    return name + "_" + zooms[static_cast<int>(info.param.zoom)];
}

class EditScreenRoad : public WorkbenchRoad, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void Send(QEvent::Type type, CPoint logical, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPoint at = sheet->Device(logical);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(widget->viewport()->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
        QApplication::sendEvent(widget->viewport(), &event);
    }
    void Click(CPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, p, mods);
        Send(QEvent::MouseButtonRelease, p, mods);
    }
    // Pressed at `from`, moved there in a few steps and let go.
    // Pressed at the first point, moved through the others in a few steps
    // each, the window painting between them as it does under a hand, and
    // let go at the last.
    void Drag(const std::vector<CPoint>& path) {
        Send(QEvent::MouseButtonPress, path.front());
        for (size_t leg = 1; leg < path.size(); ++leg) {
            const CPoint from = path[leg - 1], to = path[leg];
            for (int step = 1; step <= 4; ++step) {
                Send(QEvent::MouseMove,
                     {from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
                QApplication::processEvents();
            }
        }
        Send(QEvent::MouseButtonRelease, path.back());
    }
    void Command(int id) {
        frame->RefreshCommandUI();
        QAction* action = CommandAction(*frame, id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }
    static CPoint Centre(const CRect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    CPoint BodyOf(const char* name) { return Centre(sheet->PartNamed(name)->GetSymbolRect()); }
    std::string LastStep() {
        const auto& steps = sheet->Doc().GetUndoList();
        return steps.empty() ? std::string() : steps.back()->GetLabel();
    }

    // The part picked alone and deleted with the Delete key.
    void DeleteWithTheKey(const char* name) {
        Click(EmptySpot());
        Click(BodyOf(name));
        widget->setFocus();
        PressKey(*frame, widget, Qt::Key_Delete);
    }
    // The part copied, pasted and placed on the empty sheet; `following` runs
    // while the pasted copy still follows the pointer.
    void PasteAndPlace(const char* name, const std::function<void()>& following = {}) {
        Click(EmptySpot());
        Click(BodyOf(name));
        Command(ID_EDIT_COPY);
        Command(ID_EDIT_PASTE);
        const CPoint spot = EmptySpot();
        const int32_t grid = sheet->Doc().m_gridSpacing;
        Send(QEvent::MouseMove, {spot.x - grid, spot.y - grid});
        if (following) following();
        Send(QEvent::MouseMove, spot);
        Click(spot);
    }

    // The sheet as the window shows it now, in logical units.
    CRect Visible() {
        DrawContext* dc = sheet->View().GetDrawContext();
        return dc != nullptr ? sheet->View().ClientLogicalRect(*dc) : CRect();
    }
    bool Near(CPoint p, const CRect& r, int32_t margin) {
        return p.x >= r.left - margin && p.x <= r.right + margin && p.y >= r.top - margin &&
               p.y <= r.bottom + margin;
    }
    // A point of the visible sheet two grid squares from any part, label,
    // wire or vertex.
    CPoint EmptySpot() {
        CCktDoc& doc = sheet->Doc();
        const int32_t margin = 2 * doc.m_gridSpacing;
        const CRect visible = Visible();
        for (int i = 9; i >= 1; --i)
            for (int j = 9; j >= 1; --j) {
                const CPoint p(visible.left + (visible.right - visible.left) * i / 10,
                               visible.top + (visible.bottom - visible.top) * j / 10);
                bool taken = sheet->View().HitTestPartLabel(p).field != nullptr;
                for (CElementInList* e : doc.GetParts())
                    if (auto* part = dynamic_cast<CPart*>(e))
                        taken |= Near(p, part->GetFullRect(), margin);
                for (CElementInList* e : doc.GetSegments())
                    if (auto* s = static_cast<CSegment*>(e)) {
                        const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
                        taken |= Near(p,
                                      CRect(std::min(a.x, b.x), std::min(a.y, b.y),
                                            std::max(a.x, b.x), std::max(a.y, b.y)),
                                      margin);
                    }
                if (!taken) return p;
            }
        ADD_FAILURE() << "no empty spot in the window";
        return {};
    }
    // The middle of where a press picks up the part's label (and no wire).
    CPoint LabelOf(const char* name) {
        CPart* part = sheet->PartNamed(name);
        CCktView& view = sheet->View();
        const int32_t step = std::max(1, sheet->Doc().m_gridSpacing / 8);
        CRect around = part->GetFullRect();
        around.InflateRect(4 * sheet->Doc().m_gridSpacing, 4 * sheet->Doc().m_gridSpacing);
        DrawContext* dc = view.GetDrawContext();
        std::vector<CPoint> hits;
        int64_t x = 0, y = 0;
        for (int32_t py = around.top; py <= around.bottom; py += step)
            for (int32_t px = around.left; px <= around.right; px += step) {
                // Where the press lands, a whole pixel away.
                const CPoint at = dc->DPtoLP(dc->LPtoDP(CPoint(px, py)));
                if (view.HitTestPartLabel(at).part == part && view.HitTestVertex(at) < 0 &&
                    view.HitTestSegment(at) < 0) {
                    hits.push_back(at);
                    x += at.x;
                    y += at.y;
                }
            }
        if (hits.empty()) {
            ADD_FAILURE() << "no label of " << name;
            return {};
        }
        const CPoint centre(static_cast<int32_t>(x / static_cast<int64_t>(hits.size())),
                            static_cast<int32_t>(y / static_cast<int64_t>(hits.size())));
        return *std::min_element(hits.begin(), hits.end(), [&](CPoint a, CPoint b) {
            return std::abs(a.x - centre.x) + std::abs(a.y - centre.y) <
                   std::abs(b.x - centre.x) + std::abs(b.y - centre.y);
        });
    }
    // The middle of the longest straight wire.
    CPoint LongestWire() {
        CPoint best;
        int64_t longest = -1;
        for (CElementInList* e : sheet->Doc().GetSegments())
            if (auto* s = static_cast<CSegment*>(e)) {
                const CPoint a = s->GetEndPosition(0), b = s->GetEndPosition(1);
                const int64_t length = std::abs(a.x - b.x) + std::abs(a.y - b.y);
                if ((a.x == b.x || a.y == b.y) && length > longest) {
                    longest = length;
                    best = Centre(CRect(a.x, a.y, b.x, b.y));
                }
            }
        return best;
    }

    // Notches of the wheel with Ctrl held over the sheet's point: out
    // towards the user (negative), in away.
    void CtrlWheel(CPoint at, int notches) {
        const QPoint device = sheet->Device(at);
        for (int k = 0; k < std::abs(notches); ++k) {
            QWheelEvent wheel(QPointF(device), QPointF(widget->viewport()->mapToGlobal(device)),
                              QPoint(), QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget->viewport(), &wheel);
            QApplication::processEvents();
        }
    }

    void SetZoom(Zoom zoom) {
        const CPoint between((BodyOf("R1").x + BodyOf("R2").x) / 2,
                             (BodyOf("R1").y + BodyOf("R2").y) / 2);
        if (zoom == Zoom::TwoStepsOut) {
            CtrlWheel(between, -2);
        } else if (zoom == Zoom::ThreeStepsIn) {
            CtrlWheel(between, 3);
        } else if (zoom == Zoom::FitCircuit) {
            Command(ID_FIT_CIRCUIT_IN_VIEW);
        } else if (zoom == Zoom::Closer) {
            // Half as close again, typed in View > Zoom..., and the scroll bars
            // dragged so that R1 and R2 stand in the middle.
            const double factor = sheet->View().GetScale() * CCktView::kScrollFactor * 1.5;
            UserHands(*frame, *sheet).Zoom(QString::number(factor, 'f', 4));
            const CPoint r1 = BodyOf("R1"), r2 = BodyOf("R2");
            const CRect visible = Visible();
            const double units = CCktView::kScrollFactor;
            widget->horizontalScrollBar()->setValue(
                static_cast<int>(((r1.x + r2.x) / 2 - (visible.right - visible.left) / 2) / units));
            widget->verticalScrollBar()->setValue(
                static_cast<int>(((r1.y + r2.y) / 2 - (visible.bottom - visible.top) / 2) / units));
        }
        QApplication::processEvents();
    }

    CktViewWidget* widget = nullptr;
    std::unique_ptr<Schematic> sheet;
};

TEST_P(EditScreenRoad, EachEditShowsOnTheScreenAsAWholeRepaintWould) {
    Start();
    const ScreenCase c = GetParam();
    widget = OpenExample(c.example);
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    sheet = std::make_unique<Schematic>(*widget);
    CCktDoc& doc = sheet->Doc();
    SetZoom(c.zoom);
    CPart* r1 = sheet->PartNamed("R1");
    CPart* r2 = sheet->PartNamed("R2");
    ASSERT_TRUE(r1 != nullptr && r2 != nullptr);
    for (const CPoint p : {BodyOf("R1"), BodyOf("R2"), LabelOf("R2"), LongestWire()})
        ASSERT_TRUE(Near(p, Visible(), 0)) << "out of the window: " << p.x << "," << p.y;
    const int32_t grid = doc.m_gridSpacing;
    const CPoint r1At = r1->GetPosition(), r2At = r2->GetPosition();
    const CRect r1Body = r1->GetSymbolRect();
    const int parts = doc.GetParts().GetLiveCount();
    const size_t steps = doc.GetUndoList().size();

    struct Edit {
        const char* name;
        std::function<void()> make;
        std::function<bool()> done;
    };
    const std::vector<Edit> edits = {
        {"R1 dragged one square right",
         [&] {
             Drag({BodyOf("R1"), {BodyOf("R1").x + grid, BodyOf("R1").y}});
         },
         [&] { return r1->GetPosition() == CPoint(r1At.x + grid, r1At.y); }},
        {"a click on the empty sheet", [&] { Click(EmptySpot()); },
         [&] { return !doc.HasSelection(); }},
        {"Undo of the move", [&] { Command(ID_EDIT_UNDO); },
         [&] { return r1->GetPosition() == r1At; }},
        {"Redo of the move", [&] { Command(ID_EDIT_REDO); },
         [&] { return r1->GetPosition() == CPoint(r1At.x + grid, r1At.y); }},
        {"Undo again", [&] { Command(ID_EDIT_UNDO); }, [&] { return r1->GetPosition() == r1At; }},
        {"R2 dragged three squares down and two back up",
         [&] {
             const CPoint from = BodyOf("R2");
             Drag({from, {from.x, from.y + 3 * grid}, {from.x, from.y + grid}});
             Click(EmptySpot());
         },
         [&] { return r2->GetPosition() == CPoint(r2At.x, r2At.y + grid); }},
        {"Undo of that move", [&] { Command(ID_EDIT_UNDO); },
         [&] { return r2->GetPosition() == r2At; }},
        {"a click on R1 selects it", [&] { Click(BodyOf("R1")); },
         [&] { return r1->IsSelected(); }},
        {"Shift+click on R2 adds it", [&] { Click(BodyOf("R2"), Qt::ShiftModifier); },
         [&] { return r1->IsSelected() && r2->IsSelected(); }},
        {"Shift+click on R1 takes it out", [&] { Click(BodyOf("R1"), Qt::ShiftModifier); },
         [&] { return !r1->IsSelected() && r2->IsSelected(); }},
        {"a click on the empty sheet deselects", [&] { Click(EmptySpot()); },
         [&] { return !doc.HasSelection(); }},
        {"a rubber band around R1",
         [&] {
             CRect body = r1->GetSymbolRect();
             body.InflateRect(grid / 2, grid / 2);
             Drag({{body.left, body.top}, {body.right, body.bottom}});
         },
         [&] { return r1->IsSelected() && !r2->IsSelected(); }},
        {"R1 rotated", [&] { Command(ID_ROTATE_CLOCKWISE); },
         [&] { return r1->GetSymbolRect() != r1Body; }},
        {"Undo of the rotation", [&] { Command(ID_EDIT_UNDO); },
         [&] { return r1->GetSymbolRect() == r1Body; }},
        {"R2 selected and deleted", [&] { DeleteWithTheKey("R2"); },
         [&] { return doc.GetParts().GetLiveCount() == parts - 1; }},
        {"Undo of the delete", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetParts().GetLiveCount() == parts; }},
        {"R1 copied and pasted on the empty sheet", [&] { PasteAndPlace("R1"); },
         [&] { return doc.editorState == 4 && doc.GetParts().GetLiveCount() == parts + 1; }},
        {"Undo of the paste", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetParts().GetLiveCount() == parts; }},
        {"R2's label dragged",
         [&] {
             Click(EmptySpot());
             const CPoint label = LabelOf("R2");
             Drag({label, {label.x + grid, label.y + grid}});
         },
         [&] { return LastStep() == "Move"; }},
        {"Undo of the label's move", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetUndoList().size() == steps; }},
        {"a wire dragged one square down",
         [&] {
             Click(EmptySpot());
             const CPoint wire = LongestWire();
             Drag({wire, {wire.x, wire.y + grid}});
             Click(EmptySpot());
         },
         [&] { return LastStep() == "Move"; }},
        {"Undo of the wire's move", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetUndoList().size() == steps; }},
        {"Redo of the wire's move", [&] { Command(ID_EDIT_REDO); },
         [&] { return doc.GetUndoList().size() == steps + 1; }},
    };
    const std::string name = Name({GetParam(), 0});
    QImage before = screen::Repainted(*widget);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.make();
        QImage after;
        const screen::Difference d =
            screen::UnlikeWholeRepaint(*widget, name + "-" + edit.name, &after);
        EXPECT_EQ(d.pixels, 0) << d;
        EXPECT_TRUE(edit.done()) << "the edit did not happen";
        EXPECT_FALSE(after == before) << "the edit changed nothing on the sheet";
        before = after;
    }
    ScreenshotWindow(*frame, "edit-screen-" + name);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

INSTANTIATE_TEST_SUITE_P(Examples, EditScreenRoad,
                         ::testing::Values(ScreenCase{"inverting-amplifier.ckt", Zoom::AsOpened},
                                           ScreenCase{"inverting-amplifier.ckt", Zoom::Closer},
                                           ScreenCase{"inverting-amplifier.ckt", Zoom::FitCircuit},
                                           ScreenCase{"common-emitter.ckt", Zoom::AsOpened},
                                           ScreenCase{"common-emitter.ckt", Zoom::Closer},
                                           ScreenCase{"common-emitter.ckt", Zoom::FitCircuit}),
                         Name);

// The edits of a zoomed sheet, each compared with a whole repaint: a wire
// with a corner undone and redone, a part with wires dragged through
// several squares (also while the button is held), a drag past the page's
// edge that grows the sheet, turns with "Keep Vertices With Pins" on and
// off, Delete and paste, and a text field placed, moved and undone.
class ZoomedEditScreenRoad : public EditScreenRoad {
protected:
    // The part menu's mirrors.
    static constexpr int kFlipHorizontal = 534;
    static constexpr int kFlipVertical = 536;
    // The screen against a whole repaint, now.
    void ExpectLikeWholeRepaint(const std::string& what) {
        const screen::Difference d =
            screen::UnlikeWholeRepaint(*widget, Name({GetParam(), 0}) + "-" + what);
        EXPECT_EQ(d.pixels, 0) << what << ": " << d;
    }
    // Moves of the held button in four steps a leg, the window painting
    // after each; a leg whose end is off the window first scrolls the
    // sheet after the pointer, as the window's edge does while dragging.
    void DragThrough(const std::vector<CPoint>& legs) {
        CPoint from = legs.front();
        for (size_t leg = 1; leg < legs.size(); ++leg) {
            const CPoint to = legs[leg];
            for (int step = 1; step <= 4; ++step) {
                const CPoint at(from.x + (to.x - from.x) * step / 4,
                                from.y + (to.y - from.y) * step / 4);
                FollowInWindow(at);
                Send(QEvent::MouseMove, at);
                QApplication::processEvents();
            }
            from = to;
        }
    }
    void FollowInWindow(CPoint at) {
        const CRect visible = Visible();
        const int32_t margin = 2 * sheet->Doc().m_gridSpacing;
        const double units = CCktView::kScrollFactor;
        if (at.x > visible.right - margin)
            widget->horizontalScrollBar()->setValue(
                widget->horizontalScrollBar()->value() +
                static_cast<int>((at.x - visible.right + 2 * margin) / units));
        if (at.y > visible.bottom - margin)
            widget->verticalScrollBar()->setValue(
                widget->verticalScrollBar()->value() +
                static_cast<int>((at.y - visible.bottom + 2 * margin) / units));
        QApplication::processEvents();
    }
    // The text tool's click at `at`, the dialog answered with `text`.
    void PlaceText(CPoint at, const QString& text) {
        Command(ID_EDIT_TEXT_FIELD_TOOL);
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* edit = dialog != nullptr ? dialog->findChild<QPlainTextEdit*>() : nullptr;
            if (edit == nullptr) return;
            answered = true;
            edit->setPlainText(text);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        Click(at);
        QApplication::processEvents();
        EXPECT_TRUE(answered) << "no Edit Text Field";
        UserHands(*frame, *sheet).Arrow();
    }
    CLetter* LastLetter() {
        CMyObArray& letters = sheet->Doc().GetLetters();
        for (int i = letters.GetSize() - 1; i >= 0; --i)
            if (auto* letter = dynamic_cast<CLetter*>(letters.GetAt(i))) return letter;
        return nullptr;
    }
};

TEST_P(ZoomedEditScreenRoad, EachEditShowsOnTheScreenAsAWholeRepaintWould) {
    Start();
    const ScreenCase c = GetParam();
    widget = OpenExample(c.example);
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    sheet = std::make_unique<Schematic>(*widget);
    CCktDoc& doc = sheet->Doc();
    CCktView& view = sheet->View();
    SetZoom(c.zoom);
    CPart* r1 = sheet->PartNamed("R1");
    CPart* r2 = sheet->PartNamed("R2");
    ASSERT_TRUE(r1 != nullptr && r2 != nullptr);
    for (const CPoint p : {BodyOf("R1"), BodyOf("R2")})
        ASSERT_TRUE(Near(p, Visible(), 0)) << "out of the window: " << p.x << "," << p.y;
    const int32_t grid = doc.m_gridSpacing;
    const CPoint r1At = r1->GetPosition(), r2At = r2->GetPosition();
    const CRect r1Body = r1->GetSymbolRect();
    const int parts = doc.GetParts().GetLiveCount();
    const int segments = doc.GetSegments().GetLiveCount();
    const int letters = doc.GetLetters().GetLiveCount();
    const int scrollX = widget->horizontalScrollBar()->value();
    const int scrollY = widget->verticalScrollBar()->value();
    Z9FrontEndApp& app = workbench.App();

    struct Edit {
        const char* name;
        std::function<void()> make;
        std::function<bool()> done;
        // A scroll back to where the sheet already stands changes nothing.
        bool changes = true;
    };
    auto turned = [&](int command, bool keep) {
        return [&, command, keep] {
            app.KeepVerticesWithPins = keep ? 1 : 0;
            Click(EmptySpot());
            Click(BodyOf("R1"));
            Command(command);
        };
    };
    auto undoneTurn = [&] {
        Command(ID_EDIT_UNDO);
        Click(EmptySpot());
    };
    const std::vector<Edit> edits = {
        {"a wire drawn with a corner",
         [&] {
             const CPoint from = EmptySpot();
             UserHands(*frame, *sheet).Wire(from, {from.x + 2 * grid, from.y + 2 * grid}, false);
             UserHands(*frame, *sheet).Arrow();
         },
         [&] { return doc.GetSegments().GetLiveCount() >= segments + 2; }},
        {"Undo of the wire", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetSegments().GetLiveCount() == segments; }},
        {"Redo of the wire", [&] { Command(ID_EDIT_REDO); },
         [&] { return doc.GetSegments().GetLiveCount() >= segments + 2; }},
        {"Undo of the wire again", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetSegments().GetLiveCount() == segments; }},
        {"R2 with its wires dragged through several squares",
         [&] {
             const CPoint from = BodyOf("R2");
             Send(QEvent::MouseButtonPress, from);
             DragThrough(
                 {from, {from.x, from.y + 3 * grid}, {from.x + 2 * grid, from.y + 3 * grid}});
             ExpectLikeWholeRepaint("R2 held mid-drag");
             DragThrough({{from.x + 2 * grid, from.y + 3 * grid}, {from.x + grid, from.y + grid}});
             Send(QEvent::MouseButtonRelease, {from.x + grid, from.y + grid});
             ExpectLikeWholeRepaint("R2 let go");
             Click(EmptySpot());
         },
         [&] { return r2->GetPosition() == CPoint(r2At.x + grid, r2At.y + grid); }},
        {"Undo of the drag", [&] { Command(ID_EDIT_UNDO); },
         [&] { return r2->GetPosition() == r2At; }},
        {"R1 dragged past the page's edge",
         [&] {
             const CPoint from = BodyOf("R1");
             const int32_t edge =
                 view.m_pageExtentX * static_cast<int32_t>(CCktView::kScrollFactor);
             const CPoint to(edge + 3 * grid - (r1Body.left - from.x), from.y);
             Send(QEvent::MouseButtonPress, from);
             DragThrough({from, to});
             Send(QEvent::MouseButtonRelease, to);
             Click(EmptySpot());
         },
         [&] { return view.m_lastPageCol >= 2; }},
        {"Undo of the drag past the edge", [&] { Command(ID_EDIT_UNDO); },
         [&] { return r1->GetPosition() == r1At && view.m_lastPageCol == 1; }},
        {"the sheet scrolled back",
         [&] {
             widget->horizontalScrollBar()->setValue(scrollX);
             widget->verticalScrollBar()->setValue(scrollY);
         },
         [&] { return Near(BodyOf("R1"), Visible(), 0); }, false},
        {"R1 rotated, wires kept on its pins", turned(ID_ROTATE_CLOCKWISE, true),
         [&] { return r1->GetSymbolRect() != r1Body; }},
        {"Undo of that rotation", undoneTurn, [&] { return r1->GetSymbolRect() == r1Body; }},
        {"R1 flipped, wires kept on its pins", turned(kFlipVertical, true),
         [&] { return LastStep() == "Flip Vertical"; }},
        {"Undo of that flip", undoneTurn, [&] { return r1->GetPosition() == r1At; }},
        {"R1 rotated, pins given new vertices", turned(ID_ROTATE_CLOCKWISE, false),
         [&] { return r1->GetSymbolRect() != r1Body; }},
        {"Undo of the rotation", undoneTurn, [&] { return r1->GetSymbolRect() == r1Body; }},
        {"R1 flipped, pins given new vertices", turned(kFlipHorizontal, false),
         [&] { return LastStep() == "Flip Horizontal"; }},
        {"Undo of the flip", undoneTurn, [&] { return r1->GetPosition() == r1At; }},
        {"R2 deleted", [&] { DeleteWithTheKey("R2"); },
         [&] { return doc.GetParts().GetLiveCount() == parts - 1; }},
        {"Undo of the delete", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetParts().GetLiveCount() == parts; }},
        {"R1 pasted and placed",
         [&] {
             PasteAndPlace("R1", [&] {
                 QApplication::processEvents();
                 ExpectLikeWholeRepaint("R1 pasted, following the pointer");
             });
         },
         [&] { return doc.editorState == 4 && doc.GetParts().GetLiveCount() == parts + 1; }},
        {"Undo of the paste", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetParts().GetLiveCount() == parts; }},
        {"a text field placed",
         [&] { PlaceText(EmptySpot(), QStringLiteral("Gain ten amplifier")); },
         [&] { return doc.GetLetters().GetLiveCount() == letters + 1; }},
        {"the text field moved",
         [&] {
             CLetter* text = LastLetter();
             ASSERT_NE(text, nullptr);
             const CPoint from = Centre(text->rect);
             Drag({from, {from.x + grid, from.y + grid}});
             Click(EmptySpot());
         },
         [&] { return LastStep() == "Move"; }},
        {"Undo of the text's move", [&] { Command(ID_EDIT_UNDO); },
         [&] { return LastStep() == "Create Text Field"; }},
        {"Undo of the text field", [&] { Command(ID_EDIT_UNDO); },
         [&] { return doc.GetLetters().GetLiveCount() == letters; }},
    };
    QImage before = screen::Repainted(*widget);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.make();
        QImage after;
        const screen::Difference d =
            screen::UnlikeWholeRepaint(*widget, Name({GetParam(), 0}) + "-" + edit.name, &after);
        EXPECT_EQ(d.pixels, 0) << d;
        EXPECT_TRUE(edit.done()) << "the edit did not happen";
        if (edit.changes) EXPECT_FALSE(after == before) << "the edit changed nothing on the sheet";
        before = after;
    }
    app.KeepVerticesWithPins = 0;
    ScreenshotWindow(*frame, "zoomed-edit-screen-" + Name({GetParam(), 0}));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

// The common-emitter two steps out, as opened, three steps in and fitted,
// then `more`.
std::vector<ScreenCase> CommonEmitterZoomsAnd(std::initializer_list<ScreenCase> more) {
    std::vector<ScreenCase> cases;
    for (Zoom zoom : {Zoom::TwoStepsOut, Zoom::AsOpened, Zoom::ThreeStepsIn, Zoom::FitCircuit})
        cases.push_back({"common-emitter.ckt", zoom});
    cases.insert(cases.end(), more);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomedEditScreenRoad,
    ::testing::ValuesIn(CommonEmitterZoomsAnd({{"inverting-amplifier.ckt", Zoom::TwoStepsOut},
                                               {"inverting-amplifier.ckt", Zoom::ThreeStepsIn}})),
    Name);

// R2 dragged so that a wire it stretches is laid again along a new route
// that ends inside another wire, where a new junction dot appears: the
// screen against a whole repaint while R2 stays selected, after an Undo
// right away, and after the click that ends the selection, an Undo then
// and its Redo.
class RouteScreenRoad : public ZoomedEditScreenRoad {
protected:
    CPoint DragOffset(CPart& part) {
        const int32_t grid = sheet->Doc().m_gridSpacing;
        if (GetParam().drag == RouteDrag::FourSquaresDown) return {0, 4 * grid};
        const CRect body = part.GetSymbolRect();
        return {body.right - body.left, (body.bottom - body.top) / 2};
    }
    // The vertices that show a junction dot, by place.
    std::vector<CPoint> Junctions() {
        std::vector<CPoint> at;
        for (CElementInList* e : sheet->Doc().GetVertices())
            if (auto* v = static_cast<CVertex*>(e); v != nullptr && v->IsJunction())
                at.push_back(v->GetPosition());
        std::sort(at.begin(), at.end(),
                  [](CPoint a, CPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return at;
    }
};

TEST_P(RouteScreenRoad, ARerouteAndItsUndoShowAsAWholeRepaintWould) {
    Start();
    widget = OpenExample(GetParam().example);
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    sheet = std::make_unique<Schematic>(*widget);
    SetZoom(GetParam().zoom);
    CPart* r2 = sheet->PartNamed("R2");
    ASSERT_NE(r2, nullptr);
    const CPoint r2At = r2->GetPosition();
    const CPoint offset = DragOffset(*r2);
    const std::vector<CPoint> junctions = Junctions();
    // Where the grid puts R2.
    std::optional<CPoint> dropped;
    const auto dragR2 = [&] {
        const CPoint from = BodyOf("R2");
        Drag({from, {from.x + offset.x, from.y + offset.y}});
        ASSERT_NE(r2->GetPosition(), r2At);
        if (!dropped) dropped = r2->GetPosition();
        ASSERT_EQ(r2->GetPosition(), *dropped);
        ASSERT_TRUE(r2->IsSelected());
        EXPECT_NE(Junctions(), junctions) << "the route made no junction";
    };
    const auto undo = [&] {
        Command(ID_EDIT_UNDO);
        ASSERT_EQ(r2->GetPosition(), r2At);
        EXPECT_EQ(Junctions(), junctions);
    };

    dragR2();
    ExpectLikeWholeRepaint("R2 let go, still selected");
    undo();
    ExpectLikeWholeRepaint("Undo while R2 is selected");
    dragR2();
    ExpectLikeWholeRepaint("R2 let go again");
    Click(EmptySpot());
    ASSERT_FALSE(sheet->Doc().HasSelection());
    ExpectLikeWholeRepaint("a click on the empty sheet");
    undo();
    ExpectLikeWholeRepaint("Undo after the click");
    Command(ID_EDIT_REDO);
    ASSERT_EQ(r2->GetPosition(), *dropped);
    ExpectLikeWholeRepaint("Redo");
    ScreenshotWindow(*frame, "route-screen-" + Name({GetParam(), 0}));
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, RouteScreenRoad,
    ::testing::ValuesIn(CommonEmitterZoomsAnd({{"inverting-amplifier.ckt", Zoom::FitCircuit,
                                                RouteDrag::BodyRightHalfDown}})),
    Name);

// The rows and columns of `picture` within `area` that hold anything but
// the white sheet and the grey grid dots.
QRect Ink(const QImage& picture, const QRect& area) {
    QRect ink;
    const QRect within = area & picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (p != qRgb(255, 255, 255) && p != qRgb(128, 128, 128)) ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// A free text placed at zoom 1.0 in a new circuit, whose free-text font is
// the program's 12-point one, reads as 12-point text about as tall as a
// part's label, and Fit Circuit in View takes in all of it.
TEST_F(ZoomedEditScreenRoad, FreeTextIsTwelvePointTextThatFitShowsWhole) {
    Start();
    widget = OpenExample("common-emitter.ckt");
    ASSERT_NE(widget, nullptr);
    widget->parentWidget()->showMaximized();
    QApplication::processEvents();
    sheet = std::make_unique<Schematic>(*widget);
    UserHands(*frame, *sheet).Zoom(QStringLiteral("1"));
    // R1's label, measured where a press picks it up.
    CPart* r1 = sheet->PartNamed("R1");
    ASSERT_NE(r1, nullptr);
    CRect picked(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    CRect around = r1->GetFullRect();
    around.InflateRect(4 * sheet->Doc().m_gridSpacing, 4 * sheet->Doc().m_gridSpacing);
    for (int32_t y = around.top; y <= around.bottom; y += 2)
        for (int32_t x = around.left; x <= around.right; x += 2)
            if (sheet->View().HitTestPartLabel({x, y}).part == r1)
                picked = CRect(std::min(picked.left, x), std::min(picked.top, y),
                               std::max(picked.right, x), std::max(picked.bottom, y));
    ASSERT_LT(picked.top, picked.bottom) << "no label of R1";
    const CRect labelBox = sheet->View().GetDrawContext()->LPtoDP(picked);
    const int label = Ink(widget->Picture(), QRect(QPoint(labelBox.left, labelBox.top),
                                                   QPoint(labelBox.right, labelBox.bottom)))
                          .height();

    Schematic fresh = NewCircuitWindow(*frame, ID_NEW_MIXED_CIRCUIT);
    widget = fresh.Widget();
    sheet = std::make_unique<Schematic>(*widget);
    CCktView& view = sheet->View();
    UserHands(*frame, *sheet).Zoom(QStringLiteral("1"));
    ASSERT_DOUBLE_EQ(view.GetScale() * CCktView::kScrollFactor, 1.0);
    PlaceText(EmptySpot(), QStringLiteral("Gain ten amplifier"));
    CLetter* text = LastLetter();
    ASSERT_NE(text, nullptr);
    auto shown = [&] {
        const CRect r = view.GetDrawContext()->LPtoDP(text->rect);
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    };
    // 12 points at 96 pixels an inch are 16 pixels; a line of text stands
    // a little taller.
    QRect box = shown();
    EXPECT_GE(box.height(), 16);
    EXPECT_LE(box.height(), 24);
    // From the capital's top to the descender's foot, about as tall as the
    // label's letters and digits.
    const QRect ink = Ink(widget->Picture(), box.adjusted(-4, -4, 4, 4));
    EXPECT_GE(ink.height(), 12) << "ink " << ink.width() << "x" << ink.height();
    EXPECT_GE(ink.width(), 5 * ink.height());
    EXPECT_GT(ink.height(), 0.4 * label) << "label " << label;
    EXPECT_LT(ink.height(), 1.6 * label) << "label " << label;

    Command(ID_FIT_CIRCUIT_IN_VIEW);
    QApplication::processEvents();
    // Every letter stands inside the window, clear of its edges.
    box = shown();
    const QRect client = widget->viewport()->rect();
    const QRect fitted = Ink(widget->Picture(), box.adjusted(-4, -4, 4, 4));
    EXPECT_TRUE(client.adjusted(1, 1, -1, -1).contains(fitted))
        << "ink " << fitted.left() << "," << fitted.top() << " " << fitted.width() << "x"
        << fitted.height() << " in " << client.width() << "x" << client.height();
    EXPECT_GE(fitted.width(), 5 * fitted.height());
    EXPECT_GT(fitted.height(), 5 * ink.height());
    ScreenshotWindow(*frame, "free-text-fit");
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
