#include "results/SimResParent.h"

#include "results/SimulationResult.h"

CSimResParent::~CSimResParent() { SetResult(nullptr); }

void CSimResParent::SetResult(CSimulationResult* result) {
    if (result != nullptr) result->AddRef();
    CSimulationResult* old = m_result;
    m_result = result;
    if (old != nullptr) {
        // The old result must not tell this document about its end.
        if (old->GetDocument() == this) old->SetResultsDocument(nullptr);
        old->Release();
    }
}

void CSimResParent::ForgetResult(const CSimulationResult* result) {
    if (m_result == result) m_result = nullptr;
}

void CSimResParent::NotifySignalAdded(TSignal&) {}
