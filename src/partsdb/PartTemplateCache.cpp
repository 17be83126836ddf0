/*
 * Hands out part templates by device name, restoring one on a miss and keeping it when the cache
 * is on; list and caller hold separate references.
 */
#include "partsdb/PartTemplate.h"
#include "partsdb/PartsDatabase.h"

CPartTemplate* PartsDatabase::AcquirePartTemplate(const std::string& deviceName) {
    CPartTemplate* found = nullptr;
    if (m_useTemplateCache && FindPartTemplate(m_templateCache, deviceName, found)) {
        found->AddRef();
        return found;
    }
    CPartTemplate* made = RestorePartTemplateByName(*this, deviceName);
    if (made != nullptr && m_useTemplateCache) {
        made->AddRef();
        m_templateCache.push_back(made);
    }
    return made;
}

void PartsDatabase::ClearTemplateCache() {
    std::vector<CPartTemplate*> cached;
    // The list is emptied before the releases, so it holds no pointer to a released template.
    cached.swap(m_templateCache);
    for (CPartTemplate* t : cached) t->Release();
}

void PartsDatabase::AddToTemplateCache(CPartTemplate* t) {
    if (t == nullptr) return;
    t->AddRef();
    m_templateCache.push_back(t);
}
