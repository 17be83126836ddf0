#pragma once
// The steps of the circuit file's body, each item under its version gate:
// the writer and the reader keep the same order so the two stay paired.
#include <utility>
#include <vector>

#include "document/CktDoc.h"
#include "model/MyObArray.h"
#include "platform/Geometry.h"

class Archive;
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

class CircuitBodyWriter {
public:
    CircuitBodyWriter(Archive& ar, CCktDoc& doc, CircuitModelLists& lists)
        : m_ar(ar), m_doc(doc), m_lists(lists) {}
    // Items 1 to 28: element arrays, models and settings.
    void WriteLeadingItems();
    // Items 29 to the end: the per-part records and the later settings.
    void WriteTrailingItems();

private:
    void WriteSettings();
    void WriteShowSwitches();
    void WriteV77Block();
    void WriteV124Block(const std::vector<CPart*>& parts);
    void WriteV128Block(const std::vector<CPart*>& parts);
    void WriteV131Block(const std::vector<CPart*>& parts);
    void WriteAnalysisStateFields();
    void WriteV149Block(const std::vector<CPart*>& parts);
    void WriteCopySettings(int which);

    Archive& m_ar;
    CCktDoc& m_doc;
    CircuitModelLists& m_lists;
};

class CircuitBodyReader {
public:
    CircuitBodyReader(Archive& ar, CCktDoc& doc, CircuitModelLists& lists)
        : m_ar(ar), m_doc(doc), m_lists(lists) {}
    void ReadLeadingItems();
    // Item 29, read once the parts hold their models again.
    void ReadPartPackageRecords();
    // Items 30 to the end.
    void ReadTrailingItems();

private:
    void ReadModelList(CMyObArray& list, const ClassRecord* cls);
    void ReadSettings();
    void ReadDigitalOptions();
    void ReadShowSwitches();
    void ReadV77Block();
    void ReadV124Block(const std::vector<CPart*>& parts);
    void ReadV128Block(const std::vector<CPart*>& parts);
    void ReadV131Block(const std::vector<CPart*>& parts);
    void ReadAnalysisStateFields();
    void ReadV149Block(const std::vector<CPart*>& parts);
    void ReadCopySettings(int count, int which);

    Archive& m_ar;
    CCktDoc& m_doc;
    CircuitModelLists& m_lists;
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
