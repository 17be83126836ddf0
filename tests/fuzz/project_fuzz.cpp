// Workspace and project files: a mode byte (even: a workspace, odd: a
// project read while a workspace that already holds a project titled "Amp"
// is being loaded), then the file's bytes as opening the document reads
// them. What reads whole is written back. Member files are never opened:
// the fuzzing process has no application to open them with.
#include <cstdint>
#include <span>

#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "fuzz/fuzz_entry.h"
#include "platform/Archive.h"
#include "platform/ScriptedUi.h"

namespace {

void ReadAndWriteBack(CDocument& doc, std::span<const uint8_t> bytes) {
    try {
        Archive in(bytes);
        in.ReadWhole([&] { doc.Serialize(in); });
    } catch (const ArchiveError&) {
        doc.DeleteContents();
        return;
    }
    Archive out;
    doc.Serialize(out);
}

}  // namespace

Z9_FUZZ_ENTRY(project)(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ScriptedUi ui;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        CCircuitWorkspace workspace;
        ReadAndWriteBack(workspace, bytes);
        return 0;
    }
    CCircuitWorkspace loading;
    auto* amp = new CCircuitProject();
    amp->SetTitle("Amp");
    loading.AddProject(amp);
    CCircuitProject project;
    WorkspaceBeingLoaded = &loading;
    ReadAndWriteBack(project, bytes);
    WorkspaceBeingLoaded = nullptr;
    return 0;
}
