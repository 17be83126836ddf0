#pragma once
// The steps of the circuit file's body, each item under its version gate:
// the writer and the reader keep the same order so the two stay paired.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/CircuitFile.h"
#include "document/CktDoc.h"
#include "model/MyObArray.h"
#include "platform/Geometry.h"

class Archive;
class CBehavior;
class CExtPin;
class CLetter;
class CPart;
class CVertex;

// The model lists of one read or write: process models, behaviors (the
// subcircuit behaviors before version 53) and, before 53, the macro
// behaviors. Writing, they only name the document's models; reading, each
// holds one reference on what it read until the load is done.
struct CircuitModelLists {
    CMyObArray processModels;
    CMyObArray behaviors;
    CMyObArray macros;
    CircuitModelLists();
    ~CircuitModelLists();
    // Empties the lists without touching their models.
    void Forget();
};

// The parts of the document's part list, in order, holes skipped.
std::vector<CPart*> CircuitParts(CCktDoc& doc);

void WriteColorToArchive(Archive& ar, COLORREF color);
void ReadColorFromArchive(Archive& ar, COLORREF& color);

// One walk over the body for both directions: each step writes when the
// archive stores and reads otherwise, under the version written or read.
class CircuitBody {
public:
    // `extras` tells a writer what it keeps beside the circuit; a reader
    // takes what the file holds.
    CircuitBody(Archive& ar, CCktDoc& doc, CircuitModelLists& lists, CircuitFileExtras extras = {});
    // Items 1 to 28: element arrays, models and settings.
    void LeadingItems();
    // Item 29; a reader takes it once the parts hold their models again.
    void PartPackageRecords();
    // Items 30 to the end.
    void TrailingItems();

private:
    bool Storing() const { return m_ar.IsStoring(); }
    // A field of the width its type gives.
    template <class T>
    void Field(T& value);
    // A 16-bit field held in a wider member.
    template <class T>
    void Word(T& value);
    void Long(bool& value);
    void Dword(COLORREF& value);
    // Words a writer fills with a fixed value and a reader drops.
    void Placeholder16(uint16_t written);
    void Placeholder32();
    void Strings(std::vector<std::string>& strings);
    void Font(LogFont& font);
    void Color(COLORREF& color);
    void OverrideFlag(int32_t& flag);
    // A record of another owner, by direction.
    void Record(const std::function<void(Archive&, CCktDoc&)>& write,
                const std::function<void(Archive&, CCktDoc&)>& read);
    void EachPart(const std::function<void(CPart&)>& write,
                  const std::function<void(CPart&)>& read);
    // A record of every part's model, for the parts that have one.
    void EachModel(void (CBehavior::*write)(Archive&) const, void (CBehavior::*read)(Archive&));
    void ModelList(CMyObArray& list);
    void Settings();
    void ResultsAndView();
    void DigitalOptions();
    void ShowSwitches();
    void InductorTolerance();
    void V77Block();
    void V124Block();
    void V128Block();
    void V131Block();
    void AnalysisStateFields();
    void StateFields(int kind, bool second);
    void V149Block();
    void CopySettings(int which, bool exact);

    Archive& m_ar;
    CCktDoc& m_doc;
    CircuitModelLists& m_lists;
    const CircuitFileExtras m_extras;
    const uint16_t m_v;
    std::vector<CPart*> m_parts;
    // For each graph copy of the file, in file order: the index of the copy
    // the engine interface holds for it, or -1 when the reader kept none.
    std::vector<int> m_copyAt;
    bool m_copiesRead = false;
};

// Exact positions and view settings from before an older-format write.
struct CCktDoc::OldFormatSnapshot {
    std::vector<std::pair<CVertex*, CPoint>> vertices;
    std::vector<std::pair<CLetter*, CRect>> letters;
    std::vector<std::pair<CPart*, CPoint>> parts;
    std::vector<std::pair<CExtPin*, CPoint>> pins;
    double zoomFactor = 0;
    int32_t gridSpacing = 0;
};
