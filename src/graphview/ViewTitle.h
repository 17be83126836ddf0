#pragma once
// The caption of a window that shows one analysis of a run: the base name
// (used whole), "-", the analysis kind's display name, "-", the run number.
#include <string>
#include <string_view>

class CView;

// The display name of an analysis kind in window titles; empty for a kind
// with no name (16, 28 and any value outside 0..29).
std::string_view ViewTitleKindName(int kind);
std::string BuildViewTitle(std::string_view base, int runNumber, int kind);
// Stores the text as the table title of the view's graph document; nothing
// without one.
void SetViewTableTitle(CView* view, const std::string& text);
