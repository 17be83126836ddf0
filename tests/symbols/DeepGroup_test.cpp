// A symbol whose group nests 200,000 deep, as the editor can build it by
// grouping again and again: it saves and opens again on the deep stack, and
// is freed without running out of stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Archive.h"
#include "platform/DeepStack.h"
#include "platform/FileVersion.h"
#include "symbols/GroupObject.h"
#include "symbols/Line.h"
#include "symbols/Symbol.h"

namespace {

constexpr int kDepth = 200000;

// The depth of the first member chain under a group, walked without recursion.
int ChainDepth(const TGraphicObject* g) {
    int depth = 0;
    while (g != nullptr && g->IsGroup()) {
        const auto* group = static_cast<const TGroupObject*>(g);
        ++depth;
        g = group->GetMemberCount() > 0 ? group->GetMember(0) : nullptr;
    }
    return depth;
}

TEST(DeepGroup, AGroupNested200000DeepSavesAndOpensAgain) {
    FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);
    std::vector<uint8_t> bytes;
    RunWithDeepStack([&] {
        auto top = std::make_unique<TGroupObject>();
        TGroupObject* innermost = top.get();
        for (int i = 1; i < kDepth; ++i) {
            auto inner = std::make_unique<TGroupObject>();
            TGroupObject* next = inner.get();
            innermost->AddMember(std::move(inner));
            innermost = next;
        }
        auto line = std::make_unique<TLine>();
        line->SetPoint1(0, 0);
        line->SetPoint2(96, 0);
        innermost->AddMember(std::move(line));
        CSymbol symbol;
        symbol.AddObject(-1, std::move(top), false);
        Archive ar;
        ar.WriteObject(&symbol);
        symbol.StoreObjectExtras(ar);
        bytes = ar.Bytes();
    });

    std::unique_ptr<CSymbol> loaded;
    RunWithDeepStack([&] {
        Archive in(bytes);
        loaded.reset(in.ReadObjectAs<CSymbol>());
        in.Adopt(loaded.get());
        loaded->LoadObjectExtras(in);
        in.FinishLoad();
        EXPECT_TRUE(in.AtEnd());
    });
    ASSERT_NE(loaded, nullptr);
    // The group took the first id the symbol gave out.
    EXPECT_EQ(ChainDepth(loaded->GetObjectById(0)), kDepth);
    loaded.reset();
}

}  // namespace
