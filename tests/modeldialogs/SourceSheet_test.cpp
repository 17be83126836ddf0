// The source property sheet on a placed source: the pages' lists, editing,
// kinds, points files, the preview and the copy-back.
#include "modeldialogs/SourceSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "behaviors/SourceBehaviors.h"
#include "behaviors/Waveforms.h"
#include "editor/EditTextFieldDlg.h"
#include "model/Value.h"
#include "modeldialogs_support.h"
#include "platform/DialogRegistry.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

class SourceSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPart* part = circuit.Place<CVSourceBehavior>("V1", 2);
        v1 = dynamic_cast<CVSourceBehavior*>(part->GetBehavior());
        ASSERT_NE(v1, nullptr);
    }
    // Runs the sheet with the steps as the user's part.
    void Run(std::function<DialogResult(CSrcSheet&)> steps) {
        ScopedDialogHandler<CSrcSheet> handler(std::move(steps));
        v1->EditProperties(&circuit.doc, v1->GetOwnerPart(), nullptr);
    }

    ScriptedUi ui;
    DeviceCircuit circuit;
    CVSourceBehavior* v1 = nullptr;
};

TEST_F(SourceSheetTest, AConstantSourceOpensWithAnEmptyList) {
    Run([](CSrcSheet& sheet) {
        EXPECT_EQ(sheet.caption, "Voltage Source Properties");
        EXPECT_EQ(sheet.dcPage.kind, kTranConst);
        EXPECT_TRUE(sheet.dcPage.lines.empty());
        EXPECT_EQ(sheet.dcPage.partTitle, "V1");
        EXPECT_EQ(sheet.dcPage.unitText, "V");
        return DialogResult::Cancel;
    });
}

TEST_F(SourceSheetTest, PulseListEditingAndKinds) {
    Run([](CSrcSheet& sheet) {
        CSrcPg3& page = sheet.dcPage;
        page.ChooseKind(kTranPulse);
        EXPECT_EQ(page.lines.size(), 7u);
        if (page.lines.size() != 7u) return DialogResult::Cancel;
        EXPECT_EQ(page.lines[5], "Pw\tPulse Width\t1");
        EXPECT_EQ(page.lines[6], "Period\tPulse Period\t2");
        page.ChooseKind(kTranSin);
        EXPECT_EQ(page.lines[1], "Va\tPeak Amplitude of Voltage...\t1");
        page.Select(2);
        page.valueText = "1meg";
        page.AcceptNewValue();
        EXPECT_EQ(page.currentLine, 3);
        EXPECT_EQ(page.lines[2], "Freq\tFrequency\t1meg");
        page.Select(4);
        page.AcceptNewValue();
        EXPECT_EQ(page.currentLine, 0) << "wraps";
        page.ChooseKind(kTranPulse);
        page.Select(0);
        page.valueText = "2";
        page.Apply();
        page.ChooseKind(kTranSin);
        page.ChooseKind(kTranPulse);
        EXPECT_EQ(page.lines[0], "V1\tInitial Voltage or Current\t2") << "kept across kinds";
        page.dcText = "5";
        return DialogResult::Ok;
    });
    EXPECT_EQ(v1->GetTransientKind(), kTranPulse);
    EXPECT_EQ(v1->GetCurrentTransient()->GetValue(0)->GetRawText(), "2");
    EXPECT_EQ(v1->m_dc.GetRawText(), "5");
    EXPECT_EQ(v1->GetParamText(1), "5");
    EXPECT_TRUE(circuit.doc.IsModified());
}

TEST_F(SourceSheetTest, CancelAndAnUnopenedAcPageChangeNothing) {
    v1->m_acMag.Parse("1");
    Run([](CSrcSheet& sheet) {
        sheet.dcPage.ChooseKind(kTranPulse);
        sheet.dcPage.Select(0);
        sheet.dcPage.valueText = "9";
        sheet.dcPage.Apply();
        return DialogResult::Cancel;
    });
    EXPECT_EQ(v1->GetTransientKind(), kTranConst);
    EXPECT_EQ(v1->GetTransient(kTranPulse)->GetValue(0)->GetRawText(), "0");
    EXPECT_FALSE(circuit.doc.IsModified());
    Run([](CSrcSheet&) { return DialogResult::Ok; });
    EXPECT_EQ(v1->m_acMag.GetRawText(), "1");
    Run([](CSrcSheet& sheet) {
        sheet.acPage.Init();
        sheet.acPage.acMag = "2";
        sheet.acPage.useAc = 1;
        return DialogResult::Ok;
    });
    EXPECT_EQ(v1->m_acMag.GetRawText(), "2");
    EXPECT_EQ(v1->m_acOn, 1);
    EXPECT_EQ(v1->FindParam("acmag")->GetRawText(), "2");
}

TEST_F(SourceSheetTest, ZeroPulseWidthWarnsButStores) {
    Run([](CSrcSheet& sheet) {
        sheet.dcPage.ChooseKind(kTranPulse);
        sheet.dcPage.Select(5);
        sheet.dcPage.valueText = "0";
        sheet.dcPage.Apply();
        sheet.dcPage.OnHide();
        return DialogResult::Ok;
    });
    const std::string warning =
        "Zero pulse width not allowed by Rezer.  Instead, make it very small";
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{warning, warning}));
    EXPECT_EQ(v1->GetCurrentTransient()->FindParam(6)->GetRawText(), "0");
}

TEST_F(SourceSheetTest, PointsFromAFileAndTheirPreview) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "z9_pwl_test.txt";
    {
        std::ofstream out(file);
        out << "0 0\n1u 5\n2u 5\n3u 0\n\n";
    }
    RecordingDrawContext dc;
    Run([&](CSrcSheet& sheet) {
        sheet.dcPage.ChooseKind(kTranPWL);
        EXPECT_TRUE(sheet.dcPage.pwlShown);
        ui.AnswerFile(file.string());
        sheet.dcPage.LoadFromFile();
        EXPECT_EQ(sheet.dcPage.pointsText, "0 0\n1u 5\n2u 5\n3u 0");
        sheet.dcPage.DrawPreview(dc, CRect(120, 300, 520, 400));
        // A file that cannot be read is named; the points stay.
        ui.AnswerFile("/nonexistent/points.txt");
        sheet.dcPage.LoadFromFile();
        EXPECT_EQ(sheet.dcPage.pointsText, "0 0\n1u 5\n2u 5\n3u 0");
        return DialogResult::Ok;
    });
    std::filesystem::remove(file);
    EXPECT_NE(ui.Texts().back().find("/nonexistent/points.txt"), std::string::npos);
    EXPECT_EQ(v1->GetTransientKind(), kTranPWL);
    EXPECT_EQ(v1->GetCurrentTransient()->GetValue(0)->GetRawText(), "0 0\n1u 5\n2u 5\n3u 0");
    EXPECT_DOUBLE_EQ(v1->GetCurrentTransient()->GetPreviewEnd(), 3e-6);
    const std::string drawn = dc.Dump();
    EXPECT_NE(drawn.find("3.000e-06"), std::string::npos) << drawn.substr(0, 400);
    EXPECT_NE(drawn.find("5.000e+00"), std::string::npos);
}

// The texts the preview wrote, in order.
std::vector<std::string> PreviewTexts(const RecordingDrawContext& dc) {
    std::vector<std::string> texts;
    for (const DrawRecord& r : dc.Drawn())
        if (!r.text.empty()) texts.push_back(r.text);
    return texts;
}

// A constant is previewed at the DC value the page holds, with no time
// span; a PWL without points spans no time either. Neither draws a curve.
TEST_F(SourceSheetTest, PreviewWithoutATimeSpanDrawsLabelsOnly) {
    struct Case {
        int kind;
        const char* dc;
        std::vector<std::string> labels;  // start, end, minimum, maximum
    };
    const Case cases[] = {
        {kTranConst, "1", {"0", "1.000e+00", "1.000e+00"}},
        {kTranConst, "-2.5m", {"0", "-2.500e-03", "-2.500e-03"}},
        {kTranConst, "", {"0", "0.000e+00", "0.000e+00"}},
        {kTranPWL, "1", {"0", "0.000e+00"}},  // start and end; the extremes are its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " at DC '" << c.dc << "'");
        CSrcSheet sheet(*v1);
        sheet.dcPage.Init();
        sheet.dcPage.ChooseKind(c.kind);
        sheet.dcPage.dcText = c.dc;
        if (c.kind == kTranPWL) sheet.copy->GetCurrentTransient()->GetValue(0)->AssignString("");
        RecordingDrawContext dc;
        sheet.dcPage.DrawPreview(dc, CRect(120, 300, 520, 400));
        const std::string drawn = dc.Dump();
        EXPECT_EQ(drawn.find("LineTo"), std::string::npos) << drawn;
        std::vector<std::string> labels = PreviewTexts(dc);
        if (c.kind == kTranPWL && labels.size() > c.labels.size()) labels.resize(c.labels.size());
        EXPECT_EQ(labels, c.labels) << drawn;
    }
}

// "Actual Value :" reads the selected row of the waveform shown: a change
// of waveform, a points file or the table's editor leaves nothing of the
// row before.
TEST_F(SourceSheetTest, TheActualValueFollowsTheWaveformShown) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "z9_actual_points.txt";
    {
        std::ofstream out(file);
        out << "0 0 2u 3\n";
    }
    Run([&](CSrcSheet& sheet) {
        CSrcPg3& page = sheet.dcPage;
        page.OnShow();
        page.ChooseKind(kTranSin);
        page.Select(2);
        EXPECT_NE(page.actualValue, "");
        page.ChooseKind(kTranPWL);
        EXPECT_EQ(page.currentLine, 0);
        EXPECT_EQ(page.actualValue, "0 0");
        EXPECT_EQ(page.pointsText, "0 0");
        ui.AnswerFile(file.string());
        page.LoadFromFile();
        EXPECT_EQ(page.actualValue, "0 0 2u 3");
        ScopedDialogHandler<CEditTextFieldDlg> table([](CEditTextFieldDlg& d) {
            d.text = "0 1 1u 4";
            return DialogResult::Ok;
        });
        page.EditTable();
        EXPECT_EQ(page.actualValue, "0 1 1u 4");
        page.ChooseKind(kTranConst);
        EXPECT_EQ(page.currentLine, -1);
        EXPECT_EQ(page.actualValue, "");
        EXPECT_EQ(page.paramName, "");
        return DialogResult::Cancel;
    });
    std::filesystem::remove(file);
}

}  // namespace
