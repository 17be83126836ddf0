#pragma once
// The application's document manager and its three template classes: a
// template may name several extensions, the circuit save dialog offers two
// older file versions, circuit templates reopen autosaved files as
// recovered circuits, and documents without windows have their own.
#include <string>

#include "platform/DocManager.h"
#include "platform/DocTemplate.h"

class CDocManagerEx : public CDocManager {
public:
    // Skips one leading double quote and cuts the text from the last double
    // quote on before opening.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // Adds the two older circuit versions to a circuit save dialog; picking
    // one sets the version pair for that save.
    bool DoPromptFileName(std::string& fileName, const std::string& title, unsigned flags,
                          bool open, CDocTemplate* tmpl) override;
    // Registers each template's file type with the desktop: see
    // ShellRegistration.h.
    void RegisterShellFileTypes(bool compatibility);
};

class CCircuitDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
};

// The engine-session template: its frame and view exist but stay hidden.
class CNoFrameTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
};

// Documents without any window (simulation results files).
class CDocOnlyTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    CFrameWnd* CreateNewFrame(CDocument* doc, bool& windowless) override;
    CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true) override;
};

// The circuit path an autosave file stands for: the autosave path up to the
// "." of its file name's extension, followed by `extension` (".ckt").
std::string CircuitPathOfAutosave(const std::string& autosavePath, const std::string& extension);

// One of the fifteen templates the application registers.
struct TemplateInfo {
    int id;
    const char* docString;
    const char* docClass;
    const char* viewClass;
    enum class Kind { Multi, Circuit, NoFrame } kind;
};
// In the order they are added to the manager (the tie-break of matching).
extern const TemplateInfo kTemplates[15];
// The results-file template, made only for one open.
extern const TemplateInfo kSimResTemplate;
