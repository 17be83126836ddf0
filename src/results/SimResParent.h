#pragma once
// The results document: one simulation result shown in its own window and
// kept in a results file. It is never modified: saving writes what the
// result holds.
#include <string>
#include <vector>

class CCktDoc;
class CNetlistDoc;
class CSimulationResult;
class TSignal;

class CSimResParent {
public:
    CSimResParent() = default;
    virtual ~CSimResParent();
    CSimResParent(const CSimResParent&) = delete;
    CSimResParent& operator=(const CSimResParent&) = delete;

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    CCktDoc* GetCircuitDoc() const { return m_circuitDoc; }
    void SetCircuitDoc(CCktDoc* doc) { m_circuitDoc = doc; }
    CNetlistDoc* GetNetlistDoc() const { return m_netlistDoc; }
    void SetNetlistDoc(CNetlistDoc* doc) { m_netlistDoc = doc; }
    CSimulationResult* GetResult() const { return m_result; }
    // Holds a count on the result.
    void SetResult(CSimulationResult* result);
    // A result that is going away leaves the document.
    void ForgetResult(const CSimulationResult* result);
    // Tells the workspace that a signal joined the result.
    virtual void NotifySignalAdded(TSignal& signal);
    bool IsModified() const { return false; }

private:
    std::string m_title;
    CCktDoc* m_circuitDoc = nullptr;
    CNetlistDoc* m_netlistDoc = nullptr;
    CSimulationResult* m_result = nullptr;
};
