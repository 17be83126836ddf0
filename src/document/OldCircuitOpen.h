#pragma once
// Opening the older binary circuits: version 1.1 circuits and those of the
// older logic simulator. The open commands raise a flag for the length of
// the open; the circuit reader then hands the file to the loader the
// interchange installs instead of reading the current format.
#include <functional>

class Archive;
class CCktDoc;

// How the read of an older circuit ended.
enum class OldCircuitRead {
    // Every section was read.
    Whole,
    // The user answered No to a question: the open is abandoned.
    Declined,
    // The reader could not follow the file and said so; the document holds
    // what was read before that.
    Broken,
};

struct OldCircuitOpen {
    // The file is a version 1.1 circuit.
    bool version11 = false;
    // The file is a circuit of the older logic simulator (its vertices
    // carry pin references of the simulator's own numbering).
    bool oldLogic = false;
    // Reads the rest of the file after the version word; reports its own
    // failures, keeps what it read and tells how the read ended.
    std::function<OldCircuitRead(Archive& ar, CCktDoc& doc, bool oldLogic)> load;

    bool Active() const { return (version11 || oldLogic) && load != nullptr; }
    static OldCircuitOpen& Get();
};

// Raises one of the flags for the life of the object.
class OldCircuitOpenScope {
public:
    explicit OldCircuitOpenScope(bool oldLogic) : m_flag(oldLogic ? OldCircuitOpen::Get().oldLogic
                                                                  : OldCircuitOpen::Get().version11) {
        m_flag = true;
    }
    ~OldCircuitOpenScope() { m_flag = false; }
    OldCircuitOpenScope(const OldCircuitOpenScope&) = delete;
    OldCircuitOpenScope& operator=(const OldCircuitOpenScope&) = delete;

private:
    bool& m_flag;
};
