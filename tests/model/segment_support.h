#pragma once
// Drawing a segment between two vertices of a document, for the tests and
// benchmarks that draw wiring; no test doubles come with it.
#include "document/CktDoc.h"
#include "model/Segment.h"
#include "model/Vertex.h"

// A segment from a to b in the document's list, both ends linked both ways.
inline CSegment* AddSegmentBetween(CCktDoc& doc, CVertex* a, CVertex* b) {
    auto* segment = new CSegment(&doc);
    segment->AddToList(doc.GetSegments());
    segment->AddRef();
    segment->SetEnd(0, a, false);
    segment->SetEnd(1, b, false);
    a->AddSegment(segment, false);
    b->AddSegment(segment, false);
    return segment;
}
