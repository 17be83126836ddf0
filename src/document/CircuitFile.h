#pragma once
// The fixed start of a circuit file: a zero DWORD, the format version, the
// signature and a filler block, before the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Archive;
class CCktDoc;

inline constexpr char kCircuitSignature[8] = {'V', '9', 'I', 'V', 'O', 'V', 'A', '\0'};
inline constexpr size_t kCircuitFillerSize = 128;
// Offset of the body in a file written by this program.
inline constexpr size_t kCircuitBodyOffset = 4 + 2 + sizeof(kCircuitSignature) + kCircuitFillerSize;

void WriteCircuitHeader(Archive& ar, uint16_t version);
// Reads byte by byte up to the end of the first whole signature and answers
// the version held by the two bytes before it, so a file with bytes of
// another program in front of its header still opens. An end of file before
// the signature is an ArchiveError.
uint16_t ScanCircuitSignature(Archive& ar);
// The filler after the signature, read and dropped.
void SkipCircuitFiller(Archive& ar);

// What a circuit file keeps beside the circuit itself: the latest results
// and the graph copies. A save whose whole file would not open again writes
// the circuit without them (each kind's result record empty, no copies).
struct CircuitFileExtras {
    bool results = true;
    bool graphCopies = true;
};

// Header and body at FileVersionWritten, the document taken as it stands:
// no wiring update, no older-format conversion and no refusal. Saving goes
// through CCktDoc::Serialize; test fixtures of older versions come here.
void WriteCircuitFile(Archive& ar, CCktDoc& doc, CircuitFileExtras extras = {});

// Whether a circuit file's bytes open: read into a scratch circuit with
// every message held back. `reason`, when given, takes what stopped a read
// that failed.
bool CircuitBytesReopen(const std::vector<uint8_t>& bytes, std::string* reason = nullptr);
