// Every PCB export and the Eagle schematic script over generated circuits
// of two-pin parts, each in a device instance of its own: pairs joined by
// short nets, and groups of 500 pins hung on one long spine (nets of 1000
// vertices). The 10,000-part circuit should take about ten times the
// 1,000-part one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CktDoc.h"
#include "interchange/EagleSchematic.h"
#include "interchange/PcbExport.h"
#include "interchange/pcb_circuit_support.h"
#include "model/ExtPin.h"
#include "model/segment_support.h"
#include "platform/ScriptedUi.h"

namespace {

std::unique_ptr<CCktDoc> GeneratedBoard(int parts) {
    auto doc = std::make_unique<CCktDoc>();
    CBehavior* model = pcb::Subcircuit("TWO", {"1", "2"});
    model->AddToList(doc->GetBehaviors());
    model->AddRef();
    constexpr int kGroup = 500;
    CVertex* spine = nullptr;
    CPart* previous = nullptr;
    for (int i = 0; i < parts; ++i) {
        const int32_t x = 960 * (i % kGroup), y = 1920 * (i / kGroup);
        CPart* part = pcb::Place(*doc, model, "U" + std::to_string(i + 1), x, y);
        pcb::Instance(*doc, part->m_instanceName, "TWO", {part}, "SIP2", 2,
                      {pcb::Alias("Eagle", "SIP2", "con")},
                      {pcb::Entry("1", "A", "1", "PAS"), pcb::Entry("2", "A", "2", "PAS")}, "");
        // Pin 1 hangs on the group's spine; pin 2 pairs with its neighbour.
        CVertex* pin = part->GetExtPin(0)->GetVertex();
        CVertex* tap = nullptr;
        doc->AddVertexAt(pin->x, y - 480, tap, false, -1);
        AddSegmentBetween(*doc, pin, tap);
        if (i % kGroup != 0 && spine != nullptr) AddSegmentBetween(*doc, spine, tap);
        spine = tap;
        if (i % 2 == 1 && previous != nullptr) pcb::Join(*doc, previous, 1, part, 1);
        previous = part;
    }
    doc->wiringOutOfDate = true;
    return doc;
}

// The parts are shared among `circuits` circuits exported in turn.
void ExportEach(benchmark::State& state, int format, int circuits = 1) {
    ScriptedUi ui;
    std::vector<std::unique_ptr<CCktDoc>> docs;
    for (int k = 0; k < circuits; ++k)
        docs.push_back(GeneratedBoard(static_cast<int>(state.range(0)) / circuits));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("z9_pcb_bench_" + std::to_string(format)))
            .string();
    for (auto _ : state) {
        for (const auto& doc : docs) {
            if (format == 0)
                ExportEagleSchematic(*doc, path + ".scr");
            else
                ExportPCB(*doc, path + ".net", format);
        }
    }
    std::filesystem::remove(path + ".scr");
    std::filesystem::remove(path + ".net");
    std::filesystem::remove(path + ".ref");
    std::filesystem::remove(path + ".plc");
    state.SetComplexityN(state.range(0));
}

void BM_PcbExportEagleBoard(benchmark::State& s) { ExportEach(s, kPcbEagleBoard); }
void BM_PcbExportOrcad(benchmark::State& s) { ExportEach(s, kPcbOrcad); }
void BM_PcbExportPads(benchmark::State& s) { ExportEach(s, kPcbPads); }
void BM_PcbExportSuperPcb(benchmark::State& s) { ExportEach(s, kPcbSuperPcb); }
void BM_PcbExportCopperly(benchmark::State& s) { ExportEach(s, kPcbCopperly); }
void BM_PcbExportUltiboard(benchmark::State& s) { ExportEach(s, kPcbUltiboard); }
void BM_EagleSchematicExport(benchmark::State& s) { ExportEach(s, 0); }

// The reference for the ratio of the two sizes: ten circuits of a tenth of
// the parts each, exported in turn, hold as many parts in memory as the
// large one. A 1,000-part circuit alone stays in the caches, the 10,000-part
// one does not; against this the large export shows what its size costs
// beyond that.
void BM_PcbExportsOfTenCircuits(benchmark::State& s) {
    ExportEach(s, static_cast<int>(s.range(1)), 10);
}

}  // namespace

BENCHMARK(BM_PcbExportEagleBoard)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcbExportOrcad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcbExportPads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcbExportSuperPcb)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcbExportCopperly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcbExportUltiboard)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EagleSchematicExport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcbExportsOfTenCircuits)
    ->ArgsProduct({{10000},
                   {kPcbEagleBoard, kPcbOrcad, kPcbPads, kPcbSuperPcb, kPcbCopperly, kPcbUltiboard,
                    0}})
    ->ArgNames({"parts", "format"})
    ->Unit(benchmark::kMillisecond);
