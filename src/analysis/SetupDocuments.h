#pragma once
// The documents whose sources, parts and nodes a set-up dialog offers.
class CCktDoc;
class CNetlistDoc;

struct SetupDocuments {
    CCktDoc* m_circuitDoc = nullptr;
    CNetlistDoc* m_netlistDoc = nullptr;
};
