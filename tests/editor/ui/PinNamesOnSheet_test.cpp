// The pin names of the starter database's digital parts as a user sees
// them on a digital circuit's sheet: each part placed alone, looked at at
// the zoom a new circuit opens with and after each of three clicks of the
// magnifier on it; no pixel of a name lies on or beyond the outline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>
#include <string>

#include "PartsDb_support.h"
#include "QtTestArgs.h"
#include "ScreenPixels.h"
#include "StarterDigitalParts.h"
#include "behaviors/Behavior.h"
#include "digitalmodels/SwitchParts.h"
#include "document/CircuitDefaults.h"
#include "document/CktDoc.h"
#include "editor/SchematicSettings.h"
#include "editor/ui/CktViewWidget.h"
#include "parts/Part.h"
#include "symbols/Pin.h"
#include "symbols/Symbol.h"
#include "symbols/SymbolDisplaySettings.h"
#include "symbols/TextField.h"

namespace {

// A colour nothing else on the sheet is drawn in.
constexpr COLORREF kNameColor = RGB(255, 0, 255);

// A pixel of a name: its colour, or that blended into the white sheet or a
// black line.
bool IsNamePixel(QRgb p) { return qRed(p) > qGreen(p) + 60 && qBlue(p) > qGreen(p) + 60; }

// With Z9_SCREENSHOT_DIR set, the picture for a person to look at.
void Keep(const QImage& shown, const std::string& name) {
    if (const char* folder = std::getenv("Z9_SCREENSHOT_DIR"))
        shown.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

class PinNamesOnSheet : public StoreRoadTest {
protected:
    PinNamesOnSheet() : qapp(g_argc, g_argv) {}
    void SetUp() override {
        StoreRoadTest::SetUp();
        OpenBuiltStarterCopy();
    }

    // The device placed alone on a new circuit, its names drawn in their
    // own colour.
    CPart* PlaceAlone(CCktDoc& doc, const std::string& device) {
        HeldTemplate t(RestorePartTemplateByName(parts, device));
        if (t.t == nullptr || t.t->GetBehavior() == nullptr) return nullptr;
        // A digital circuit, or a mixed one for the parts the engine runs.
        doc.SetCircuitMode(t.t->GetBehavior()->IsDigitalModel() ? 0 : 1);
        CPart* part = t.t->CreatePart(&doc);
        if (part == nullptr) return nullptr;
        part->SetDocument(&doc);
        part->AddToList(doc.GetParts());
        part->AddRef();
        part->SetPosition(960, 960);
        part->CreatePinVertices(&doc);
        doc.AddPartModels(part);
        part->AssignInstanceName("U1", false);
        CSymbol* symbol = part->GetSymbol();
        for (size_t i = 0; symbol != nullptr && i < symbol->GetDrawingListSize(); ++i) {
            TGraphicObject* g = symbol->GetDrawingEntry(i);
            if (g != nullptr && g->IsText() && !g->GetPinName().empty()) g->SetColor(kNameColor);
        }
        return part;
    }

    QApplication qapp;
};

TEST_F(PinNamesOnSheet, NoNameCrossesTheOutlineAtTheOpeningZoomOrThreeMagnifierStepsIn) {
    const std::vector<std::string> devices = DigitalPartsWithFourPinsOrMore(
        parts, Texts("SELECT [Device Name] FROM Parts ORDER BY [Device Name]"));
    ASSERT_GE(devices.size(), 100u);
    int looked = 0;
    for (const std::string& device : devices) {
        SCOPED_TRACE(device);
        CCktDoc doc;
        CPart* part = PlaceAlone(doc, device);
        ASSERT_NE(part, nullptr);
        // A switch shows a picture of its own, not its symbol.
        if (dynamic_cast<TSwitchPort*>(part) != nullptr) continue;
        CktViewWidget widget;
        widget.resize(900, 700);
        widget.View().AttachDocument(&doc);
        widget.show();
        widget.View().OnInitialUpdate();
        widget.View().SetScale(CircuitDefaults().ZoomFactor);
        widget.View().ScrollToPosition(0, 0);
        widget.View().OnMagnifierTool();

        const CSymbol& symbol = *part->GetSymbol();
        std::vector<const TGraphicObject*> graphics;
        for (size_t i = 0; i < symbol.GetDrawingListSize(); ++i)
            graphics.push_back(symbol.GetDrawingEntry(i));
        const CRect body = BodyOutline(graphics);
        double pen = 0;
        for (const TGraphicObject* g : graphics)
            if (g != nullptr && g->GetShapeType() == kShapeRectangle &&
                static_cast<const TRectangle&>(*g).GetRect() == body)
                pen = g->GetThickness() * LineWidthScale;
        const double s = SchematicSettings::Get().SymbolScale();
        const CPoint at = part->GetPosition();
        const CRect outline(at.x + static_cast<int32_t>(body.left * s),
                            at.y + static_cast<int32_t>(body.top * s),
                            at.x + static_cast<int32_t>(body.right * s),
                            at.y + static_cast<int32_t>(body.bottom * s));
        for (int step = 0; step <= 3; ++step) {
            SCOPED_TRACE("magnifier steps " + std::to_string(step));
            if (step > 0) {
                const CPoint centre = widget.View().GetDrawContext()->LPtoDP(outline.CenterPoint());
                const QPoint where(centre.x, centre.y);
                for (const QEvent::Type type :
                     {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent click(
                        type, QPointF(where), widget.viewport()->mapToGlobal(QPointF(where)),
                        Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
                    QApplication::sendEvent(widget.viewport(), &click);
                }
            }
            const QImage shown = screen::Repainted(widget);
            DrawContext* dc = widget.View().GetDrawContext();
            ASSERT_NE(dc, nullptr);
            const CRect d = dc->LPtoDP(outline);
            // Half the outline's line lies inside it.
            const int inset = static_cast<int>(std::ceil(pen * widget.View().GetScale() / 2));
            const QRect inside(QPoint(d.left + inset + 1, d.top + inset + 1),
                               QPoint(d.right - inset - 1, d.bottom - inset - 1));
            int named = 0, outside = 0;
            QRect strays;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    if (!IsNamePixel(shown.pixel(x, y))) continue;
                    ++named;
                    if (inside.contains(x, y)) continue;
                    ++outside;
                    strays |= QRect(x, y, 1, 1);
                }
            EXPECT_GT(named, 0) << "no name drawn";
            if (outside != 0 || step == 2) Keep(shown, device + "-" + std::to_string(step));
            EXPECT_EQ(outside, 0) << "name pixels at (" << strays.left() << "," << strays.top()
                                  << ")-(" << strays.right() << "," << strays.bottom()
                                  << ") against the outline's inside (" << inside.left() << ","
                                  << inside.top() << ")-(" << inside.right() << ","
                                  << inside.bottom() << ")";
        }
        widget.View().AttachDocument(nullptr);
        ++looked;
    }
    EXPECT_GE(looked, 100);
    EXPECT_TRUE(ui.Texts().empty()) << ::testing::PrintToString(ui.Texts());
}

}  // namespace
