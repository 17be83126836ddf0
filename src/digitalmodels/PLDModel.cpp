/*
 * Turns a logic device's description text into pin names, registers, table cells or equation
 * trees, gives them model pins, and stores or loads the result in an archive. A compile empties
 * the model, upper-cases a copy of the text, hands it to the compiler for the format code, and
 * ends in BuildPins. A table column is a position in pinNames, with the inputs first, so the order
 * in which names are appended decides which side a pin falls on. Faults travel through the shared
 * flag ReaderCompileError, and ReaderLineCount supplies the line numbers in messages.
 */
#include "digitalmodels/PLDModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "digital/ValueRecords.h"
#include "digitalmodels/DigitalModelPin.h"
#include "model/PartBase.h"
#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(TPLDmodel, TDevModel, 0x80000003u)

namespace {

// Both table compilers stop at this limit with a message but without raising ReaderCompileError,
// so the first 1000 rows are kept and still get their pins.
constexpr int kMaxRows = 1000;

// The pattern must take a char, an int and optionally a second int, in that order; a pattern with
// fewer conversions ignores the rest. Text beyond 127 characters is cut off.
std::string Format(const char* pattern, char c, int a, int b = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, c, a, b);
    return buffer;
}

// A cell character's stored value; false for any other character.
bool CellValue(char c, int& value) {
    switch (c) {
        case '0':
            value = 0;
            return true;
        case '1':
            value = 1;
            return true;
        // Values below zero mark cells that are neither 0 nor 1, so the active-low inversion can
        // pass over them by testing for value >= 0. Only the capital X is matched, because the
        // text has been upper-cased by then.
        case '-':
        case '.':
        case 'X':
            value = -1;
            return true;
        case 'Z':
            value = -2;
            return true;
        default:
            return false;
    }
}

// The size test comes first so that an empty or one-letter name is never indexed past its
// characters.
bool IsActiveLowColumn(const std::string& name) {
    return name.size() >= 2 && name[0] == 'L' && name[1] == '-';
}

// The next character on the same line, blanks and tabs passed; a line end
// or the end of the text is answered and left unread.
char NextOnLine(std::string_view text, size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r')) ++pos;
    if (pos >= text.size()) return '\0';
    // Since a line end is no cell value, a short row stops on its own line and cannot borrow cells
    // from the next one.
    if (text[pos] == '\n') return '\n';
    return text[pos++];
}

// Passes the rest of the line and its line end.
void SkipLine(std::string_view text, size_t& pos) {
    while (pos < text.size()) {
        // The line end passed here is counted, so messages about later lines keep the right
        // number. Text that ends without one adds nothing to the count.
        if (text[pos++] == '\n') {
            ++ReaderLineCount;
            return;
        }
    }
}

// The slash and semicolon end a name because the header gives them a meaning of their own. Dots
// and hyphens are allowed, so "L-OE" and "CNT.Q" are each read as one name.
bool IsNameChar(char c) {
    return c != ' ' && c != '\t' && c != '/' && c != ';' && c != '\n' && c != '\r';
}

}  // namespace

TPLDmodel::TPLDmodel() = default;

// Registers, pin names and equations are copied as new objects, because each model frees its own.
// Empty places in ffList stay empty, so positions match the source. declaredPins and textRowId are
// not carried over.
TPLDmodel::TPLDmodel(const TPLDmodel& other)
    : TDevModel(other),
      rebuildSymbol(other.rebuildSymbol),
      formatCode(other.formatCode),
      text(other.text),
      dataFileName(other.dataFileName),
      plaTable(other.plaTable),
      hasClockPin(other.hasClockPin),
      clockPinIndex(other.clockPinIndex) {
    for (const TFFpla* ff : other.ffList) {
        TFFpla* copy = ff != nullptr ? new TFFpla(*ff) : nullptr;
        if (copy != nullptr) copy->model = this;
        ffList.push_back(copy);
    }
    for (const TPinName* entry : other.pinNames) {
        auto* copy = new TPinName(*entry);
        // This is the one reference that FreeCompiled gives back.
        copy->AddRef();
        pinNames.push_back(copy);
    }
    for (const auto& equation : other.equations)
        equations.push_back(std::make_unique<TEquationNode>(*equation));
}

TPLDmodel::~TPLDmodel() { FreeCompiled(); }

// Pin names are released rather than deleted because they are reference counted, while registers
// belong to this list alone. The lists are emptied as well, so a repeated call does nothing. Table
// cells, declared pins and model pins are left to the caller.
void TPLDmodel::FreeCompiled() {
    for (TFFpla* ff : ffList) delete ff;
    ffList.clear();
    for (TPinName* entry : pinNames) entry->Release();
    pinNames.clear();
    equations.clear();
}

// Returns to an empty custom table without any model pins; the text and the data file name stay as
// they were.
void TPLDmodel::SetDefaults() {
    TDevModel::SetDefaults();
    FreeCompiled();
    plaTable.Reset();
    ReleasePins();
    formatCode = kPLDCustomTable;
}

// Null when the model has no owner part or the part does not take PLD pins, so callers test the
// result before using it.
PLDPinHost* TPLDmodel::PinHost() const { return dynamic_cast<PLDPinHost*>(GetOwnerPart()); }

void TPLDmodel::Clear() {
    FreeCompiled();
    plaTable.Reset();
    // The part drops its pins before the model pins they were made from are released.
    if (PLDPinHost* host = PinHost()) host->ClearPLDPins(rebuildSymbol);
    ReleasePins();
    declaredPins.clear();
    // Line numbers in the next compile's messages start again from 1.
    ReaderLineCount = 1;
}

// The comparison is exact, and compiled names come from upper-cased text, so the name asked for
// must be upper case too. Among duplicates the first entry is returned.
TPinName* TPLDmodel::FindPinName(std::string_view name) const {
    for (TPinName* entry : pinNames)
        if (entry->name == name) return entry;
    return nullptr;
}

TModelPin* TPLDmodel::PinOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(pinNames.size())) return nullptr;
    // Two steps: the column selects a pinNames entry, and the entry's modelPinIndex, set by
    // BuildPins, selects the model pin.
    return GetModelPin(pinNames[static_cast<size_t>(column)]->modelPinIndex);
}

void TPLDmodel::AppendPinName(std::string name) {
    auto* entry = new TPinName(std::move(name));
    entry->AddRef();
    pinNames.push_back(entry);
}

// ---- pins ----------------------------------------------------------------------------------

int TPLDmodel::MakePin(const std::string& name, int32_t kind, bool drawn) {
    const std::string trimmed = Trim(name);
    TModelPin* pin = AddModelPin(trimmed, kind);
    pin->m_alias = trimmed;
    // The new pin is taken to be the last in the list, so its number is the count less one.
    // Registers and pin names keep this number as their link to the pin.
    pin->m_number = GetModelPinCount() - 1;
    // What a read of the pin list gives it, so that a compiled model and
    // its archived copy write the same bytes.
    pin->m_id = pin->m_number;
    // A model without a host part still gets its model pins; only the part's side is left out.
    if (PLDPinHost* host = PinHost()) {
        if (drawn) {
            host->AddDrawnPin(*pin, pin->m_number);
        } else {
            host->AddInternalPin(*pin, pin->m_number);
        }
    }
    return pin->m_number;
}

// Works in passes whose order fixes the pin numbers: plain names, register outputs, register
// controls, outputs for registers that still lack one, then the shared clock. The names and
// registers must be complete beforehand, and the old model pins released.
void TPLDmodel::BuildPins() {
    for (TFFpla* ff : ffList)
        if (ff != nullptr) ff->model = this;
    // Skips names that already have a pin, dotted names, and names of registers, which get their
    // pins in the later passes. With inputs = 2 and the names A, B, Y, positions 0 and 1 become
    // kind 0 and position 2 becomes kind 1.
    auto makePlain = [this](TPinName* entry) {
        if (entry->pinMade != 0 || entry->name.find('.') != std::string::npos ||
            FindFFpla(ffList, entry->name) != nullptr)
            return;
        const auto position = std::find(pinNames.begin(), pinNames.end(), entry) - pinNames.begin();
        entry->modelPinIndex = MakePin(entry->name, position < plaTable.inputs ? 0 : 1);
        entry->pinMade = 1;
    };
    // Names from PIN statements go first, so pin numbers follow the order of declaration; pinMade
    // keeps the next loop from making them again. A declared name that pinNames does not hold gets
    // no pin here.
    for (const auto& declared : declaredPins)
        for (TPinName* entry : pinNames)
            if (entry->name == declared->name) makePlain(entry);
    for (TPinName* entry : pinNames) makePlain(entry);

    std::string base, extension;
    for (TPinName* entry : pinNames) {
        if (!entry->Split(base, extension) || extension != "Q") continue;
        TFFpla* ff = FindFFpla(ffList, base);
        if (ff == nullptr) continue;
        // The output pin carries the register's bare name, so "CNT.Q" yields a pin "CNT". The
        // register and the name entry share its index.
        const int index = MakePin(base, 1);
        ff->controls[kFFOutput].used = 1;
        ff->controls[kFFOutput].pinIndex = index;
        entry->modelPinIndex = index;
        entry->pinMade = 1;
    }
    for (TPinName* entry : pinNames) {
        if (!entry->Split(base, extension) || extension == "Q") continue;
        TFFpla* ff = FindFFpla(ffList, base);
        if (ff == nullptr) continue;
        // Any other extension is a control of the register. Its pin keeps the full dotted name and
        // is internal, so it does not appear on the symbol.
        const int index = MakePin(entry->name, 1, false);
        entry->modelPinIndex = index;
        entry->pinMade = 1;
        ff->SetPin(extension, index);
        ff->MarkUsed(extension);
    }
    for (TFFpla* ff : ffList) {
        if (ff == nullptr || ff->Bound(kFFOutput)) continue;
        // Names are cut to eight characters: "COUNTER12" becomes "COUNTER1", while a name of eight
        // or fewer stays whole.
        const std::string pinName = ff->name.size() > 7 ? ff->name.substr(0, 8) : ff->name;
        ff->controls[kFFOutput].used = 1;
        ff->controls[kFFOutput].pinIndex = MakePin(pinName, 1);
    }
    // Runs after the control pass, since only then is it known which registers have a clock of
    // their own. The rest share a single "Clock" input, made for the first register that needs it.
    for (TFFpla* ff : ffList) {
        if (ff == nullptr || ff->Bound(kFFClock)) continue;
        // The flag must be 0 when a fresh compile gets here; a leftover 1 would bind registers to
        // an index from the previous pin list. CompileText and ReloadDataFile therefore reset it
        // first.
        if (hasClockPin == 0) {
            clockPinIndex = MakePin("Clock", 0);
            hasClockPin = 1;
        }
        ff->controls[kFFClock].used = 1;
        ff->controls[kFFClock].pinIndex = clockPinIndex;
    }
    // Default delays for every pin: 5 ns minimum, 10 ns typical and custom, 20 ns maximum. This
    // loop has to stay last, because a pin made after it would miss them.
    for (int i = 0; i < GetModelPinCount(); ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin == nullptr) continue;
        for (CValue* v : {&pin->tplhMin, &pin->tphlMin}) v->SetReal(5e-9);
        for (CValue* v : {&pin->tplhTyp, &pin->tphlTyp}) v->SetReal(10e-9);
        for (CValue* v : {&pin->tplhMax, &pin->tphlMax}) v->SetReal(20e-9);
        for (CValue* v : {&pin->customTplh, &pin->customTphl}) v->SetReal(10e-9);
    }
}

// Names with the same base share one register, since the lookup sees entries added earlier in this
// loop. It must run before BuildPins, which passes over a dotted name whose register does not
// exist. On failure the entries made so far stay in ffList for the caller to clear.
bool TPLDmodel::CreateFFEntriesForDottedNames() {
    std::string base, extension;
    for (const TPinName* entry : pinNames) {
        if (!entry->Split(base, extension) || FindFFpla(ffList, base) != nullptr) continue;
        if (base.size() > kMaxFFNameLength) {
            ShowLineFault("Register name too long: " + base);
            ReaderCompileError = true;
            return false;
        }
        auto* ff = new TFFpla;
        ff->name = base;
        ff->model = this;
        ffList.push_back(ff);
    }
    return true;
}

// ---- compiling -----------------------------------------------------------------------------

bool TPLDmodel::CompileByFormat() {
    // The flag is shared with the readers, so a fault from an earlier compile has to be cleared
    // first.
    ReaderCompileError = false;
    // The compilers match capital keywords, but the stored text keeps its own case. The copy lives
    // until the compile ends, as the compilers only hold a view of it.
    std::string upper = text;
    UpperCaseInPlace(upper);
    switch (formatCode) {
        case kPLDCustomTable:
            CompileCustomTable(upper);
            break;
        case kPLDEspresso:
            CompileEspresso(upper);
            break;
        case kPLDEquations:
            CompileEquations(upper);
            break;
        default:
            break;
    }
    // The compilers' own return values are not used, so a compiler that fails must also raise the
    // flag.
    return !ReaderCompileError;
}

// The clock fields are reset here because Clear does not touch them, and rebuildSymbol makes Clear
// ask the part to drop the symbol's drawing too.
bool TPLDmodel::CompileText() {
    clockPinIndex = -1;
    hasClockPin = 0;
    rebuildSymbol = true;
    Clear();
    const bool compiled = CompileByFormat();
    // A fault can leave names, registers and cells half-built, so everything is emptied a second
    // time.
    if (!compiled) Clear();
    if (PLDPinHost* host = PinHost()) host->RefreshPinLabels();
    return compiled;
}

// The compilers append to the existing lists, so the caller must have cleared the model, as
// ReloadDataFile does. An unreadable file leaves the text unchanged; a readable one replaces it
// even when the compile then fails.
bool TPLDmodel::ReadDataFile(const std::string& path) {
    std::string contents;
    if (!ReadTextFileToString(path, contents)) {
        ShowMessage("null file pointer");
        return false;
    }
    text = std::move(contents);
    if (!CompileByFormat()) return false;
    // The name is recorded only after a successful compile. When ReloadDataFile calls, path is
    // dataFileName itself, and the assignment changes nothing.
    dataFileName = path;
    return true;
}

void TPLDmodel::ReloadDataFile() {
    clockPinIndex = -1;
    rebuildSymbol = true;
    hasClockPin = 0;
    Clear();
    // A file that cannot be read leaves the model as Clear emptied it. A compile fault can leave
    // names and registers behind, and these are dropped here.
    if (!ReadDataFile(dataFileName) && ReaderCompileError) {
        plaTable.inputs = 0;
        plaTable.columns = 0;
        FreeCompiled();
    }
    if (PLDPinHost* host = PinHost()) host->RefreshPinLabels();
}

// For the header "A B / Y" and the row "0 1 / 1", inputs is 2, columns is 3, and the cells become
// 0, 1, 1. Blanks between cells are optional, as each cell is a single character, so "01/1" reads
// the same.
bool TPLDmodel::CompileCustomTable(std::string_view upper) {
    size_t pos = 0;
    // Header: names up to the line end or ";", a "/" after the inputs.
    const int slashAt = ReadLabels(upper, pos);
    // Zero is accepted: a header that starts with the slash has outputs only.
    if (slashAt < 0) {
        ShowMessage("The table's header needs a \"/\" between its inputs and its outputs");
        ReaderCompileError = true;
        return false;
    }
    plaTable.inputs = slashAt;
    plaTable.columns = static_cast<int32_t>(pinNames.size());
    const int columns = plaTable.columns;
    const int inputs = plaTable.inputs;

    int row = 0;
    for (;;) {
        char c = ReadNonBlankChar(upper, pos);
        if (c == '\0') break;
        if (row >= kMaxRows) {
            ShowMessage("Too many rows,  Only 1000 allowed.");
            break;
        }
        // A row without its slash in the right place ends the table with a message but does not
        // raise the flag; the rows completed before it are kept.
        bool rowDone = true;
        for (int col = 0; col < columns; ++col) {
            if (col > 0) c = NextOnLine(upper, pos);
            if (col == inputs) {
                if (c != '/') {
                    ShowMessage("Too many inputs");
                    rowDone = false;
                    break;
                }
                c = NextOnLine(upper, pos);
            }
            int value = 0;
            if (!CellValue(c, value)) {
                ShowMessage(
                    Format("Illegal character %c, column %d, line %d", c, col, ReaderLineCount));
                ReaderCompileError = true;
                plaTable.rows = row;
                return false;
            }
            // In a column named "L-OE" a written 0 is stored as 1 and a written 1 as 0; the
            // negative values stay as they are.
            if (value >= 0 && IsActiveLowColumn(pinNames[static_cast<size_t>(col)]->name))
                value = 1 - value;
            plaTable.SetCell(col, row, value);
        }
        // With no output columns the loop never reaches col == inputs, so the closing slash is
        // checked here instead.
        if (rowDone && inputs == columns && NextOnLine(upper, pos) != '/') {
            ShowMessage("Too many inputs");
            rowDone = false;
        }
        if (!rowDone) break;
        ++row;
    }
    plaTable.rows = row;
    // A half-read row leaves cells past the completed ones.
    plaTable.cells.resize(static_cast<size_t>(row) * static_cast<size_t>(columns));
    if (!CreateFFEntriesForDottedNames()) return false;
    BuildPins();
    // The prefix comes off after BuildPins and only from the pin's m_name, so "L-OE" shows as "OE"
    // while the pinNames entry and the alias keep the full form. CompileText and ReloadDataFile
    // refresh the part's labels afterwards.
    for (int i = 0; i < GetModelPinCount(); ++i) {
        TModelPin* pin = GetModelPin(i);
        if (pin != nullptr && IsActiveLowColumn(pin->m_name)) pin->m_name = pin->m_name.substr(2);
    }
    return !ReaderCompileError;
}

namespace {

// A word ended by a blank, tab or line end, which is left unread.
std::string ReadBareWord(std::string_view text, size_t& pos) {
    std::string word;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\n' &&
           text[pos] != '\r')
        word.push_back(text[pos++]);
    return word;
}

// A word that does not start with a number gives 0, which is distinct from the -1 that means no
// count has been given.
int ReadNumberWord(std::string_view text, size_t& pos) {
    char stop = '\0';
    return std::atoi(ReadWordStopAtComment(text, pos, stop).c_str());
}

}  // namespace

// Names are added at the end of pinNames, so a second call continues the column numbering of the
// first. For "A B / Y" the answer is 2; further slashes only separate names.
int TPLDmodel::ReadLabels(std::string_view upper, size_t& pos) {
    int slashAt = -1;
    char c = ReadNonBlankChar(upper, pos);
    while (c != '\0' && c != '\n' && c != ';') {
        if (c == '/' && slashAt < 0) {
            slashAt = static_cast<int>(pinNames.size());
        } else if (IsNameChar(c)) {
            std::string name(1, c);
            while (pos < upper.size() && IsNameChar(upper[pos])) name.push_back(upper[pos++]);
            AppendPinName(std::move(name));
        }
        if (pos >= upper.size()) break;
        c = upper[pos++];
    }
    // The line end was taken by this loop, so it is counted here; after a semicolon SkipLine does
    // the counting.
    if (c == '\n') ++ReaderLineCount;
    if (c == ';') SkipLine(upper, pos);
    return slashAt;
}

// Alternates between directives and blocks of rows. With labels A B for the inputs and Y for the
// output, the row "01 1" gives the cells 0, 1, 1; no slash is expected, as the split comes from
// the label counts.
bool TPLDmodel::CompileEspresso(std::string_view upper) {
    size_t pos = 0;
    int inputCount = -1;
    int outputCount = -1;
    bool labelsRead = false;
    int row = 0;
    bool reading = true;
    while (reading) {
        char c = ReadNonBlankChar(upper, pos);
        if (c == '\0') break;
        if (c == '#') {
            SkipCommentCountingLines(upper, pos);
            continue;
        }
        if (c == '.') {
            const std::string word = ReadBareWord(upper, pos);
            if (word.rfind("END", 0) == 0) break;
            if (word == "I") {
                inputCount = ReadNumberWord(upper, pos);
            } else if (word == "O") {
                outputCount = ReadNumberWord(upper, pos);
            } else if (word == "P" || word == "TYPE") {
                // The value is read and dropped; the rows actually read set the table's size.
                char stop = '\0';
                ReadWordStopAtComment(upper, pos, stop);
            } else if (word == "ILB" || word == "I1B") {
                if (inputCount < 0) {
                    ShowMessage("haven't specified number of inputs yet: .i <n>");
                    SkipLine(upper, pos);
                } else {
                    ReadLabels(upper, pos);
                    // From here the number of labels replaces the number that .I gave, so the
                    // split always matches the names.
                    inputCount = static_cast<int>(pinNames.size());
                    labelsRead = true;
                }
            } else if (word == "OB") {
                if (outputCount < 0) {
                    ShowMessage("haven't specified number of outputs yet: .o <n>");
                    SkipLine(upper, pos);
                } else if (!labelsRead) {
                    // Output labels are refused until the input labels are in, because both go
                    // into one list and the inputs must hold the lower columns.
                    ShowMessage("haven't read inputs yet: .ilb <n>");
                    SkipLine(upper, pos);
                } else {
                    ReadLabels(upper, pos);
                }
            } else if (word == "PHASE") {
                char stop = '\0';
                const std::string phase = ReadWordCountingLines(upper, pos, stop);
                // Digit i belongs to the name at position i, so "101" marks the second name active
                // low. Names not yet read are not reached, so the labels have to come first.
                for (size_t i = 0; i < phase.size() && i < pinNames.size(); ++i)
                    if (phase[i] == '0') pinNames[i]->activeLow = 1;
                ReadWordCountingLines(upper, pos, stop);
            }
            continue;
        }
        int value = 0;
        if (!CellValue(c, value)) {
            ShowMessage(Format("Illegal character %c at or above line %d", c, ReaderLineCount));
            ReaderCompileError = true;
            break;
        }
        // The row width comes from the labels read so far, so they must stand before the rows.
        plaTable.columns = static_cast<int32_t>(pinNames.size());
        plaTable.inputs = std::max(inputCount, 0);
        const int columns = plaTable.columns;
        // Rows until a directive or the end of the text.
        for (;;) {
            if (row >= kMaxRows) {
                ShowMessage("Too Many rows.  Only 1000 allowed");
                reading = false;
                break;
            }
            // No labels leave no column for a row's first cell.
            int badColumn = columns > 0 ? -1 : 0;
            for (int col = 0; col < columns; ++col) {
                if (col > 0) c = NextOnLine(upper, pos);
                if (!CellValue(c, value)) {
                    badColumn = col;
                    break;
                }
                plaTable.SetCell(col, row, value);
            }
            if (badColumn >= 0) {
                ShowMessage(Format("Illegal character %c, column %d, line %d", c, badColumn,
                                   ReaderLineCount));
                // The half-read row is cut off and reading goes on at the next line, so one
                // compile can report several bad rows. The flag still makes it fail at the end.
                ReaderCompileError = true;
                plaTable.cells.resize(static_cast<size_t>(row) * static_cast<size_t>(columns));
                SkipLine(upper, pos);
                break;
            }
            ++row;
            c = ReadNonBlankChar(upper, pos);
            if (c == '\0') {
                reading = false;
                break;
            }
            if (c == '.') {
                // The dot is put back so that the outer loop reads it as the start of a directive.
                --pos;
                break;
            }
        }
    }
    plaTable.rows = row;
    // Text with labels but no rows never set these above; setting them here still puts its pins on
    // the right sides.
    if (plaTable.columns == 0) {
        plaTable.columns = static_cast<int32_t>(pinNames.size());
        plaTable.inputs = std::max(inputCount, 0);
    }
    if (ReaderCompileError || !CreateFFEntriesForDottedNames()) return false;
    BuildPins();
    return true;
}

// A statement that fails to build does not end the loop; the caller checks the flag once the
// section is read. The token list is reused, so it is emptied after each statement.
void TPLDmodel::ReadEquationsSection(std::string_view upper, size_t& pos) {
    PLDTokenList tokens;
    while (PLDReadStatement(upper, pos, tokens)) {
        auto equation = std::make_unique<TEquationNode>();
        // An equation a fault left half-built is dropped: evaluation must
        // never meet a missing side.
        if (equation->Build(tokens) && !equation->Empty()) equations.push_back(std::move(equation));
        tokens.clear();
    }
}

// Reads one keyword line at a time. PIN lines create registers and declared names, and the
// equations section then resolves its trees against them, so the declarations need to come first.
bool TPLDmodel::CompileEquations(std::string_view upper) {
    size_t pos = 0;
    bool sawEquations = false;
    char stop = '\0';
    for (;;) {
        const std::string word = ReadWordCountingLines(upper, pos, stop);
        if (word.empty()) break;
        if (word == "CHIP") {
            m_partName = ReadWordStopAtComment(upper, pos, stop);
            m_partName2 = ReadWordStopAtComment(upper, pos, stop);
        } else if (word == "PIN") {
            const std::string number = ReadWordStopAtComment(upper, pos, stop);
            std::string name = ReadWordStopAtComment(upper, pos, stop);
            const std::string storageWord = ReadWordStopAtComment(upper, pos, stop);
            auto entry = std::make_unique<TPinName>();
            // A question mark or a missing number means no package pin is assigned, stored as -1.
            entry->pinNumber = number == "?" || number.empty() ? -1 : std::atoi(number.c_str());
            // "/OE" is stored as the name "OE" with activeLow set, so lookups work without the
            // slash.
            if (!name.empty() && name[0] == '/') {
                name.erase(0, 1);
                entry->activeLow = 1;
            }
            entry->name = name;
            // Only the first letter of the storage word counts: R gives 1, L gives 2, and anything
            // else leaves storage alone.
            if (!storageWord.empty() && storageWord[0] == 'R') entry->storage = 1;
            if (!storageWord.empty() && storageWord[0] == 'L') entry->storage = 2;
            if (entry->storage != 0 && !name.empty()) {
                if (name.size() > kMaxFFNameLength) {
                    ShowLineFault("Register name too long: " + name);
                    ReaderCompileError = true;
                    return false;
                }
                auto* ff = new TFFpla;
                ff->name = name;
                ff->model = this;
                ff->latch = entry->storage == 2 ? 1 : 0;
                ffList.push_back(ff);
                // A stored pin "CNT" is listed as "CNT.Q", the form BuildPins recognises as a
                // register's output. pinNames gets its own counted copy because declaredPins keeps
                // sole ownership of the first.
                entry->name = name + ".Q";
                auto* listed = new TPinName(*entry);
                listed->AddRef();
                pinNames.push_back(listed);
            }
            if (!entry->name.empty()) declaredPins.push_back(std::move(entry));
        } else if (word == "EQUATIONS") {
            sawEquations = true;
            ReadEquationsSection(upper, pos);
            if (ReaderCompileError) return false;
            std::string fault;
            // Registers are created for both sides of all equations before anything is resolved,
            // so an expression can refer to a register that a later equation defines. The first
            // fault ends both loops and is the one reported.
            for (const auto& e : equations) {
                if (!e->expression->CreateFFEntries(ffList, fault)) break;
            }
            for (const auto& e : equations) {
                if (!fault.empty() || !e->target->CreateFFEntries(ffList, fault)) break;
            }
            if (!fault.empty()) {
                ShowLineFault(fault);
                ReaderCompileError = true;
                return false;
            }
            for (TFFpla* ff : ffList) ff->model = this;
            for (const auto& e : equations) e->expression->ResolveFeedback(ffList);
            for (const auto& e : equations) e->target->ResolveRegisteredTarget(ffList);
            // Expressions are bound before targets, and the count is taken in between. Names
            // already listed by then count as inputs; names the targets add fall in the output
            // columns.
            for (const auto& e : equations) e->expression->BindPinNames(pinNames);
            plaTable.inputs = static_cast<int32_t>(pinNames.size());
            for (const auto& e : equations) e->target->BindPinNames(pinNames);
            plaTable.columns = static_cast<int32_t>(pinNames.size());
        }
        if (stop != '\n' && pos < upper.size()) SkipLine(upper, pos);
    }
    // This is a message only; registers declared on PIN lines still get their pins below.
    if (!sawEquations)
        ShowMessage("A line of text starting with EQUATIONS must precede the equations");
    if (ReaderCompileError) return false;
    BuildPins();
    // Model pin indexes exist only after BuildPins, so the trees are tied to them last.
    for (const auto& e : equations) e->BindPinIndexes();
    return true;
}

// ---- records -------------------------------------------------------------------------------

void TPLDmodel::Serialize(Archive& ar) {
    // The base record comes first: LoadFields checks its indexes against the model's pin count and
    // reads no pins itself.
    TDevModel::Serialize(ar);
    GuardRecord(ar, "exception in TPLDmodel::Serialize", this, &TPLDmodel::StoreFields,
                &TPLDmodel::LoadFields);
}

// The order and widths here must match LoadFields exactly. The arrays of raw pointers are only for
// writing, and ownership does not move.
void TPLDmodel::StoreFields(Archive& ar) {
    ar.WriteLong(hasClockPin);
    ar.WriteLong(clockPinIndex);
    ar.WriteObjArray(std::vector<Persistent*>(ffList.begin(), ffList.end()));
    std::vector<Persistent*> eqs;
    for (const auto& e : equations) eqs.push_back(e.get());
    ar.WriteObjArray(eqs);
    ar.WriteObjArray(std::vector<Persistent*>(pinNames.begin(), pinNames.end()));
    plaTable.Serialize(ar);
    ar.WriteString(dataFileName);
    // The format code and text exist in records from version 45 on; LoadFields tests the same
    // limit against the version being read.
    if (FileVersionWritten >= 45) {
        ar.WriteShort(static_cast<int16_t>(formatCode));
        ar.WriteString(text);
    }
}

void TPLDmodel::LoadFields(Archive& ar) {
    FreeCompiled();
    hasClockPin = ar.ReadLong();
    clockPinIndex = ar.ReadLong();
    for (TFFpla* ff : ar.ReadObjArrayAs<TFFpla>()) {
        // Each place in ffList owns its register, so one object listed twice would be deleted
        // twice by FreeCompiled. Adopting it takes it over from the archive.
        if (ff != nullptr && !ar.IsHeldByLoad(ff)) ar.Fail("register entry listed twice");
        ar.Adopt(ff);
        if (ff != nullptr) ff->model = this;
        ffList.push_back(ff);
    }
    for (TEquationNode* equation : ar.ReadObjArrayAs<TEquationNode>()) {
        // Empty equation places are dropped, unlike empty register places, which are kept.
        if (equation == nullptr) continue;
        if (!ar.IsHeldByLoad(equation)) ar.Fail("equation listed twice");
        ar.Adopt(equation);
        equations.emplace_back(equation);
    }
    for (TPinName* entry : ar.ReadObjArrayAs<TPinName>()) {
        // Loops over pinNames use the entries without a null test, so an empty one is refused
        // here.
        if (entry == nullptr) ar.Fail("empty pin name entry");
        // Pin names are counted, so the same entry may be listed more than once: it is adopted the
        // first time, and each place adds its own reference.
        if (ar.IsHeldByLoad(entry)) ar.Adopt(entry);
        entry->AddRef();
        pinNames.push_back(entry);
    }
    plaTable.Serialize(ar);
    dataFileName = ar.ReadString();
    if (FileVersionRead >= 45) {
        formatCode = ar.ReadShort();
        text = ar.ReadString();
    } else {
        // Older records hold the compiled table but not its source, so the text stays empty and
        // the custom form is assumed.
        formatCode = kPLDCustomTable;
        text.clear();
    }
    // Indexes a file gives must name pins this model has.
    const int pinCount = GetModelPinCount();
    // With four model pins, indexes 0 to 3 pass, while -1 and 4 are refused.
    auto within = [pinCount](int index) { return index >= 0 && index < pinCount; };
    if (hasClockPin != 0 && !within(clockPinIndex)) ar.Fail("clock pin outside the pin list");
    for (const TFFpla* ff : ffList) {
        if (ff == nullptr) continue;
        // Only bound slots are checked, so a register may leave its other controls without a valid
        // pin index.
        for (int slot = 0; slot < kFFSlotCount; ++slot)
            if (ff->Bound(slot) && !within(ff->controls[static_cast<size_t>(slot)].pinIndex))
                ar.Fail("register control outside the pin list");
    }
    for (const auto& e : equations) {
        if ((e->expression != nullptr && !e->expression->PinIndexesWithin(pinCount)) ||
            (e->target != nullptr && !e->target->PinIndexesWithin(pinCount)))
            ar.Fail("equation pin outside the pin list");
        if (e->Empty()) ar.Fail("equation without both sides");
    }
}
