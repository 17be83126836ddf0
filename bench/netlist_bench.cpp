// The netlist deck builder over generated netlists: a source, a ladder of
// resistors, diodes and transistors on models of the text, a subcircuit
// called along the way, and the control lines.
#include <benchmark/benchmark.h>

#include <string>

#include "analysis/NetlistDoc.h"
#include "platform/ScriptedUi.h"

namespace {

std::string GeneratedNetlist(int lines) {
    std::string text = "generated\r\nV1 1 0 DC 1 AC 1\r\n";
    text += ".subckt cell a b\r\nR1 a b 1k\r\nC1 b 0 1n\r\n.ends\r\n";
    text += ".model dx D(IS=1e-14)\r\n.model qx NPN(BF=100)\r\n";
    for (int k = 2; k < lines; ++k) {
        const std::string a = std::to_string(k - 1);
        const std::string b = std::to_string(k);
        switch (k % 4) {
            case 0:
                text += "R" + b + " " + a + " " + b + " 1k\r\n";
                break;
            case 1:
                text += "D" + b + " " + a + " " + b + " dx\r\n";
                break;
            case 2:
                text += "Q" + b + " " + b + " " + a + " 0 qx\r\n";
                break;
            default:
                text += "X" + b + " " + a + " " + b + " cell\r\n";
                break;
        }
    }
    text += ".op\r\n.dc V1 0 1 0.1\r\n.tran 1u 1m\r\n.end\r\n";
    return text;
}

void BM_NetlistBuildDeck(benchmark::State& state) {
    ScriptedUi ui;
    CNetlistDoc doc;
    doc.m_text = GeneratedNetlist(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string deck = doc.BuildDeck();
        benchmark::DoNotOptimize(deck);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NetlistBuildDeck)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
