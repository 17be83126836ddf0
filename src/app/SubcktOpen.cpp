/*
 * Supplies the application's way of opening subcircuits through the SubcktOpenHooks interface. One
 * object, owned by g_openers, installs itself when built and puts the earlier hooks back when
 * destroyed. It holds a reference to the application, so RemoveSubcktOpeners must run before the
 * application object goes away.
 */
#include "app/SubcktOpen.h"

#include <memory>

#include "app/FrontEndApp.h"
#include "behaviors/SubcktDoc.h"
#include "digitalmodels/SubcktPropertiesDialog.h"
#include "document/CktDocHooks.h"
#include "platform/DocTemplate.h"

namespace {

constexpr int kSubcktTemplate = 681;

class AppSubcktOpeners : public SubcktOpenHooks {
public:
    explicit AppSubcktOpeners(Z9FrontEndApp& app) : m_app(app), m_previous(Install(this)) {}
    ~AppSubcktOpeners() override {
        // The earlier hooks return only if this object is still the installed one; otherwise a
        // later installation would be undone.
        if (&Get() == this) Install(m_previous);
    }
    AppSubcktOpeners(const AppSubcktOpeners&) = delete;
    AppSubcktOpeners& operator=(const AppSubcktOpeners&) = delete;

    // The application's own open files a circuit under a new project.
    bool OpenCircuitForEditing(const std::string& path) override {
        // An empty path fails here without reaching the application.
        return !path.empty() && m_app.OpenDocumentFile(path) != nullptr;
    }
    CSubcktDoc* OpenSubcktDocument(const std::string& path) override {
        if (path.empty()) return nullptr;
        CDocument* doc = m_app.OpenWithTemplate(m_app.Template(kSubcktTemplate), path);
        auto* subckt = dynamic_cast<CSubcktDoc*>(doc);
        if (doc != nullptr && subckt == nullptr)
            CktDocHooks::Get().FrameworkCloseDocument(*static_cast<CCktDoc*>(doc));
        return subckt;
    }
    void CloseSubcktDocument(CSubcktDoc& doc) override {
        CktDocHooks::Get().FrameworkCloseDocument(doc);
    }

private:
    Z9FrontEndApp& m_app;
    SubcktOpenHooks* m_previous;
};

std::unique_ptr<AppSubcktOpeners> g_openers;

}  // namespace

void InstallSubcktOpeners(Z9FrontEndApp& app) {
    g_openers = std::make_unique<AppSubcktOpeners>(app);
}

void RemoveSubcktOpeners() { g_openers.reset(); }
