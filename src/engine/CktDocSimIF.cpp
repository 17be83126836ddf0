// The circuit document's engine interface.
#include "document/CktDoc.h"
#include "engine/SimIF.h"

// Creates the interface when m_simIF is empty, handing it this document before storing it there.
CSimIF& CCktDoc::GetSimIF() const {
    if (!m_simIF) {
        auto simIF = std::make_shared<CSimIF>();
        simIF->SetCircuit(const_cast<CCktDoc*>(this));
        m_simIF = std::move(simIF);
    }
    return *m_simIF;
}
