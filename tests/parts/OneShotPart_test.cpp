// The placed one-shot: its model edit is the pulse-width dialog, and the
// circuit file holds it as a plain part whose model keeps its width.
#include "parts/OneShotPart.h"

#include <gtest/gtest.h>

#include "digitalmodels/OneShot.h"
#include "parts_support.h"
#include "platform/Archive.h"
#include "platform/DialogRegistry.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

// The extra reference protects the model while the part is being constructed. After the Release it
// lives on through the part, so a test may use its raw pointer only as long as the part exists.
std::unique_ptr<TOneShot> OneShotPart(T74123* model) {
    model->AddRef();
    auto part =
        std::make_unique<TOneShot>(MakeSymbolNamed({"A", "B", "Clr", "Q", "Q'"}), model, nullptr);
    model->Release();
    part->m_instanceName = "U1";
    return part;
}

TEST(OneShotPart, EditModelIsThePulseWidthDialog) {
    struct Case {
        const char* entered;
        bool ok;
        std::vector<std::string> messages;
        int64_t ticks;
    };
    // The initial 100ns is 1000 ticks, ten per nanosecond, so "2u" gives 20000. Zero brings the
    // message and ends at 500 ticks, not at the former 1000. A cancelled dialog keeps 1000
    // although the text was changed.
    const Case cases[] = {
        {"0", true, {"Pulse Width value out of range."}, 500},
        {"2u", true, {}, 20000},
        {"2u", false, {}, 1000},
    };
    for (const Case& k : cases) {
        auto* model = new T74123;
        auto part = OneShotPart(model);
        // Plays the user: checks the width offered, types the new one and closes with the button
        // of the case.
        ScopedDialogHandler<CPulseWidthDlgData> handler([&](CPulseWidthDlgData& d) {
            EXPECT_EQ(d.pulseWidth, "100ns");
            d.pulseWidth = k.entered;
            return k.ok ? DialogResult::Ok : DialogResult::Cancel;
        });
        ScriptedUi ui;
        part->EditModel(nullptr, 0);
        EXPECT_EQ(ui.Texts(), k.messages) << k.entered;
        EXPECT_EQ(model->PulseTicks(), k.ticks) << k.entered;
    }
}

TEST(OneShotPart, ReadsBackAsAPlainPartKeepingTheWidth) {
    auto* model = new T74123;
    model->minPulseWidth.Parse("2u");
    auto part = OneShotPart(model);
    // The class record names the plain class, which is why reading creates a CPart below.
    EXPECT_STREQ(part->GetClassRecord()->name, "CPart");
    std::vector<uint8_t> bytes;
    {
        FileVersionScope scope(kFileVersionCurrent, kFileVersionCurrent);
        Archive out;
        out.WriteObject(part.get());
        bytes = out.Bytes();
    }
    FileVersionScope scope(kFileVersionCurrent, kFileVersionCurrent);
    Archive in(bytes);
    CPart* read = in.ReadObjectAs<CPart>();
    in.Adopt(read);
    in.FinishLoad();
    std::unique_ptr<CPart> owned(read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<TOneShot*>(read), nullptr) << "a plain part";
    // The model, unlike the part, comes back as its own class, and with it the width: 2u is 20000
    // ticks.
    auto* readModel = dynamic_cast<T74123*>(read->GetBehavior());
    ASSERT_NE(readModel, nullptr);
    EXPECT_EQ(readModel->PulseTicks(), 20000);
}

}  // namespace
