// Output specifications of analysis lines read against the circuit: which
// nodes or which source an output names, and the engine expression of a
// meter or source.
#include <string>

#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "parts/Part.h"

namespace {

// The next blank-delimited token, trimmed; false when the text has none.
bool NextToken(const std::string& text, size_t& pos, std::string& token) {
    char stop = '\0';
    token = Trim(ReadTokenFromBuffer(text, pos, stop));
    return !token.empty();
}

// With no mark in the text, find gives npos and the whole text comes back.
std::string Before(const std::string& text, char mark) { return text.substr(0, text.find(mark)); }

// With no mark, npos + 1 wraps to 0, so this too returns the whole text.
std::string After(const std::string& text, char mark) {
    return text.substr(text.find(mark) + 1);
}

bool StartsWithSourceLetter(const std::string& name) {
    return !name.empty() && (name[0] == 'I' || name[0] == 'V' || name[0] == 'i' || name[0] == 'v');
}

}  // namespace

// Returns false once the names are settled and true when the text runs out or names nothing known.
// Text that starts with neither v( nor i( also returns false, with all three names empty. The
// token is lower-cased first, so the names come out in lower case.
bool CCktDoc::ParseOutputSpec(const std::string& text, size_t& pos, std::string& firstNode,
                              std::string& secondNode, std::string& sourceName) const {
    firstNode.clear();
    secondNode.clear();
    sourceName.clear();
    std::string token;
    if (!NextToken(text, pos, token)) return true;
    token = ToLower(token);
    if (token.size() < 2 || (token.compare(0, 2, "v(") != 0 && token.compare(0, 2, "i(") != 0))
        return false;
    // A blank may follow the bracket, as in "v( out)", so the name is then in the next token.
    if (token.size() == 2) {
        if (!NextToken(text, pos, token)) return true;
    } else {
        token.erase(0, 2);
    }
    bool sawClose = false;
    if (token.find(',') != std::string::npos) {
        firstNode = Before(token, ',');
        token = After(token, ',');
    } else if (token.find(')') != std::string::npos) {
        sourceName = Before(token, ')');
        // The source or meter is tried before the wire, so a name held by both gives the source.
        if (FindSourceOrMeterPart(sourceName) != nullptr && StartsWithSourceLetter(sourceName))
            return false;
        // A name already in use on a wire is a node measured against ground: "v(out)" gives first
        // node "out" and second node "0".
        if (!IsWireNameFree(sourceName, nullptr)) {
            firstNode = sourceName;
            secondNode = "0";
            sourceName.clear();
            return false;
        }
        return true;
    } else {
        firstNode = token;
        if (!NextToken(text, pos, token)) return true;
        if (token.find(',') != std::string::npos) {
            token = After(token, ',');
        } else if (token.find(')') != std::string::npos) {
            sourceName = firstNode;
            firstNode.clear();
            sawClose = true;
        }
    }
    // The comma stood alone or ended its token, as in "v(a, b)", so the second node is still to be
    // read.
    if (token.empty() && !sawClose) {
        if (!NextToken(text, pos, token)) return true;
    }
    if (token.empty()) return true;
    if (token.find(')') != std::string::npos) {
        secondNode = Before(token, ')');
        return false;
    }
    secondNode = token;
    std::string close;
    // Here the second node came without its bracket, so the next token must be exactly ")".
    return !(NextToken(text, pos, close) && close == ")");
}

// Matches the name without regard to case but keeps the caller's spelling in the result. A name
// that fits no meter or source comes back trimmed and otherwise unchanged.
std::string CCktDoc::MeterToProbeExpression(const std::string& name) const {
    const std::string trimmed = Trim(name);
    for (CElementInList* element : m_parts) {
        auto* part = dynamic_cast<CPart*>(element);
        if (part == nullptr || part->GetBehavior() == nullptr ||
            !EqualsNoCase(part->m_instanceName, trimmed))
            continue;
        if (part->IsAmmeter() || part->IsVoltageSource()) return "i(" + trimmed + ")";
        if (part->IsVoltmeter() || part->IsCurrentSource()) {
            const CIntPin* first = part->GetIntPin(0);
            const CIntPin* second = part->GetIntPin(1);
            const std::string n1 = first != nullptr ? first->nodeName : std::string();
            const std::string n2 = second != nullptr ? second->nodeName : std::string();
            // Ground is left out of the expression: nodes "0" and "5" mean 0 - v(5), written
            // "-v(5)".
            if (n1 == "0") return "-v(" + n2 + ")";
            if (n2 == "0") return "v(" + n1 + ")";
            return "v(" + n1 + "," + n2 + ")";
        }
    }
    return trimmed;
}
