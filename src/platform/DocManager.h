#pragma once
// The document manager: the ordered list of templates, opening a file
// through the template that fits it best, the open and save prompts, and
// the questions and closes that go over every document.
#include <memory>
#include <string>
#include <vector>

#include "platform/DocTemplate.h"
#include "platform/Ui.h"

class CDocument;

// The framework's answer to a file no template or reader can take.
inline constexpr const char* kFailedToOpenDocument = "Failed to open document.";

class CDocManager {
public:
    CDocManager() = default;
    virtual ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // The manager owns the template; templates with auto-delete off are
    // left to their owner when the manager goes.
    void AddDocTemplate(CDocTemplate* tmpl);
    const std::vector<CDocTemplate*>& GetTemplates() const { return m_templates; }

    // Opens the file through the best fitting template (see MatchDocType),
    // or activates the document that already has it. Null when it failed.
    virtual CDocument* OpenDocumentFile(const std::string& path);
    // The open or save prompt; `fileName` proposes and receives the choice.
    // `tmpl` null offers every template's filter.
    virtual bool DoPromptFileName(std::string& fileName, const std::string& title, unsigned flags,
                                  bool open, CDocTemplate* tmpl);
    // The save question for each modified document; false when one was
    // cancelled.
    bool SaveAllModified();
    void CloseAllDocuments();
    int GetOpenDocumentCount() const;
    std::vector<CDocument*> GetDocuments() const;

protected:
    // The chooser request of a prompt: the template's filter, or every
    // template's, then `moreFilters`, then every file.
    FileChooserRequest PromptRequest(const std::string& fileName, const std::string& title,
                                     unsigned flags, bool open, CDocTemplate* tmpl,
                                     const std::string& moreFilters) const;
    // Text the prompt shows when the caller gave none.
    static std::string DialogTitle(const std::string& title, bool open);
    // An open prompt that proposes nothing starts in the folder of the file
    // last chosen in one.
    void NoteChosenFile(const std::string& path);

private:
    std::vector<CDocTemplate*> m_templates;
    std::vector<std::unique_ptr<CDocTemplate>> m_owned;
    std::string m_lastFolder;
};
