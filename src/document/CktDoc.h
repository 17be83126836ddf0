#pragma once
// The circuit document: it owns the element arrays of one circuit and the
// wiring, editing and display state that the elements read and write.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/MyObArray.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

class CUndoGroup;
class CVertex;
class CSegment;
class CWire;
class CLetter;
class CModelLink;
class CCktView;

class CCktDoc {
public:
    CCktDoc();
    virtual ~CCktDoc();
    CCktDoc(const CCktDoc&) = delete;
    CCktDoc& operator=(const CCktDoc&) = delete;

    // ---- element lists ----
    // The part, wire, vertex and segment lists hold one counted reference
    // on each element (as AddVertexAt and NewWire take it), so an element
    // outlives the links that come and go; a loader takes the same
    // reference for every element it reads into these lists.
    CMyObArray& GetParts() { return m_parts; }
    CMyObArray& GetWires() { return m_wires; }
    CMyObArray& GetVertices() { return m_vertices; }
    CMyObArray& GetSegments() { return m_segments; }
    CMyObArray& GetLetters() { return m_letters; }
    CMyObArray& GetNodes() { return m_nodes; }
    CMyObArray& GetDevModels() { return m_devModels; }
    CMyObArray& GetSelection() { return m_selection; }

    // ---- editing state ----
    // The group that element operations append undo actions to, or none.
    CUndoGroup* GetUndoGroup() const { return m_undoGroup; }
    void SetUndoGroup(CUndoGroup* group) { m_undoGroup = group; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    // The schematic view showing this document, or none.
    virtual CCktView* GetCktView() const { return nullptr; }

    // ---- drawn wiring edits ----
    void AddVertexAt(int32_t x, int32_t y, CVertex*& vertex, bool recordUndo, int slot);
    void DetachSegment(CSegment* segment, bool recordUndo);
    void MergeSegments(CSegment* kept, CSegment* removed, CVertex* joint);
    void DeleteSegment(int drawArg, CSegment* segment, bool clearNames);
    void RemoveSegment(CSegment* segment, bool recordUndo);
    void RemoveVertex(CVertex* vertex, bool recordUndo);

    // ---- after loading ----
    // Takes the list's counted reference on every element read into the
    // part, wire, vertex and segment lists and gives it this document.
    void AdoptLoadedElements();
    // Turns the list indexes of files written before object links (pin
    // vertices and wires, vertex segments, segment ends) into links. An
    // index that names no element of its list is a load error.
    void LinkOldIndexes();
    // Checks the pin indexes the loaded wiring holds: each external pin's
    // run of internal pins, each internal pin's external pin and each pin
    // reference of a vertex to a part that exists. A bad one is a load error.
    void CheckPinIndexes();

    // ---- wires, nodes and names ----
    void NewWire(CWire*& wire);
    int RebuildNodes();
    virtual void NumberNodes();
    bool IsNodeNumberFree(int n) const;
    int NextFreeNodeNumber(int start) const;
    bool IsWireNameFree(const std::string& name, const CWire* exceptWire) const;
    std::string MakeUniqueName(int start) const;
    std::string MakeUniqueNameFrom(const std::string& base) const;
    bool AllWiresOwned() const;
    CWire* FindWireByName(const std::string& name) const;
    // Appends the model to the models to evaluate unless listed.
    void AddToEvalList(CModelLink* model);
    const std::vector<CModelLink*>& GetEvalList() const { return m_evalList; }

    // Wiring state.
    bool wiringOutOfDate = false;
    bool redrawNeeded = false;
    bool partChanged = false;
    bool rewireNeeded = false;
    int nextFreeNodeNumber = 0;
    // Upper-case wire names and node names of marker, probe and source pins.
    std::map<std::string, std::string> netNameMap;
    // Pick size in schematic units.
    double pickSize = 3.0;

    // Digital simulation settings.
    bool colorWiresByValue = false;
    bool showHighZAsHigh = false;

    // Display settings the text letters draw with.
    LogFont textFont;
    COLORREF textColor = RGB(0, 0, 0);
    LogFont pinNameFont;
    COLORREF pinNameColor = RGB(0, 0, 0);
    LogFont pinLabelFont;
    COLORREF pinLabelColor = RGB(0, 0, 0);
    LogFont nodeFont;
    COLORREF nodeColor = RGB(0, 0, 0);
    LogFont partLabelFont;
    COLORREF partLabelColor = RGB(0, 0, 0);

private:
    void ReleaseElements();

    CMyObArray m_parts;
    CMyObArray m_wires;
    CMyObArray m_vertices;
    CMyObArray m_segments;
    CMyObArray m_letters;
    CMyObArray m_nodes;
    CMyObArray m_devModels;
    CMyObArray m_selection;
    CUndoGroup* m_undoGroup = nullptr;
    bool m_modified = false;
    std::vector<CModelLink*> m_evalList;
};

// The document whose file is being read, for records that name the
// document's lists by index; set by the document's loader.
inline CCktDoc* DocumentBeingLoaded = nullptr;

// Moves the segment's ends to the given vertices, recording every step.
void ReattachSegmentEnds(CSegment* segment, CVertex* end0, CVertex* end1);
