#pragma once
// The circuit's title block: the one it owns and draws on its pages, how a
// new circuit gets it, its place in the circuit file and the "Edit Title
// Block..." command.
#include <memory>
#include <string>

class CCktDoc;
class CTitleBox;

// The symbol a new title block is made from.
inline constexpr const char* kTitleBoxSymbolName = "Title Box";

// The circuit's title block; null when it has none.
CTitleBox* GetTitleBox(const CCktDoc& doc);
// Replaces the circuit's title block (null: none) and gives it the
// document; the old one is deleted.
void SetTitleBox(CCktDoc& doc, std::unique_ptr<CTitleBox> box);
// At the circuit's end: the block is deleted.
void ReleaseTitleBox(const CCktDoc& doc);

// A new circuit's title block: the database's "Title Box" symbol when the
// parts database has one, else a symbol of one "[title]" text field.
void CreateTitleBox(CCktDoc& doc);

// "Edit Title Block..." (40388): today's date, then "Title Properties".
void OnEditTitleBlock(CCktDoc& doc);
// The date as the title block shows it: weekday, month name, day, year.
std::string TitleBlockDate();
