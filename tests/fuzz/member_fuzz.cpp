// Workspace member files: a kind byte (0 a text window, 1 a graph, 2 a
// results file, 3 the circuit), then the member file's bytes. A project
// listing that one member is read, and its loader opens the file through
// the document templates as reopening a workspace does.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/CircuitProject.h"
#include "app/DocTemplates.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz_scratch.h"
#include "platform/Application.h"
#include "platform/Archive.h"
#include "platform/DocManager.h"
#include "platform/FileVersion.h"
#include "platform/ScriptedUi.h"

namespace {

constexpr int kKinds = 4;
const char* const kNames[kKinds] = {"member.txt", "member.gra", "member.zsr", "member.ckt"};

std::filesystem::path MemberFile(int kind) {
    static const std::filesystem::path folder =
        FuzzScratchFile("z9-member", "project.z9p").parent_path();
    return folder / kNames[kind];
}

void AddTemplate(CApplication& app, const TemplateInfo& info) {
    CDocTemplate* made =
        info.kind == TemplateInfo::Kind::Circuit
            ? new CCircuitDocTemplate(info.id, info.docString, info.docClass, info.viewClass)
            : new CDocTemplate(info.id, info.docString, info.docClass, info.viewClass);
    app.GetDocManager()->AddDocTemplate(made);
}

void WriteMembers(Archive& ar, int kind, int wanted, const std::string& path) {
    ar.WriteShort(kind == wanted ? 1 : 0);
    if (kind != wanted) return;
    ar.WriteString(path);
    ar.WriteString(kNames[kind]);
    ar.WriteShort(1);
}

}  // namespace

Z9_FUZZ_ENTRY(member)(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % kKinds;
    const std::filesystem::path member = MemberFile(kind);
    WriteFuzzInput(member, data + 1, size - 1);
    ScriptedUi ui;  // takes the messages a damaged member shows; Yes reads on
    for (int i = 0; i < 8; ++i) ui.Answer(MsgAnswer::Yes);
    const FileVersionScope versions(kFileVersionCurrent, kFileVersionCurrent);

    CApplication app;
    for (const TemplateInfo& info : kTemplates)
        if (info.id == 708 || info.id == 686 || info.id == 739) AddTemplate(app, info);
    AddTemplate(app, kSimResTemplate);

    Archive project;
    project.WriteString("P");
    project.WriteShort(1);
    project.WriteString(kind == 3 ? member.string() : std::string());
    project.WriteString(kind == 3 ? kNames[3] : "");
    for (int i = 0; i < 3; ++i) project.WriteString("");
    project.WriteShort(kind == 3 ? 1 : 0);
    project.WriteShort(0);
    WriteMembers(project, 1, kind, member.string());
    WriteMembers(project, 2, kind, member.string());
    WriteMembers(project, 0, kind, member.string());
    {
        CCircuitProject loaded;
        Archive in(project.Bytes());
        try {
            in.ReadWhole([&] { loaded.Serialize(in); });
        } catch (const ArchiveError&) {
            return 0;
        }
        Archive out;
        loaded.Serialize(out);
    }
    return 0;
}
