/*
 * Models a resistor, conductor, capacitor or inductor whose characteristic is either an expression
 * or a table of points, and writes it as the value of an engine B source. m_isTable says which
 * form is in force; the archive and the parts database both carry either form in the one data text
 * field, so loading has to sort the text into m_table or m_expression. WriteElementText turns the
 * form in force into engine text, and EditProperties edits the table.
 */
#include "behaviors/NonLinearBehavior.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "behaviors/DeckLineName.h"
#include "document/CktDoc.h"
#include "model/IntPin.h"
#include "model/RezerNumber.h"
#include "model/TextUtil.h"
#include "modeldialogs/ModelEditing.h"
#include "parts/Part.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/PartsRecordsets.h"
#include "partsdb/StoreModes.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

Z9_IMPLEMENT_SERIAL(CDataTable, CElementInList, 0x80000000u)
Z9_IMPLEMENT_SERIAL(CPrimitiveBehaviorNL, CPrimitiveBehavior, 0x80000003u)

namespace {

// Gives an empty name when there is no part or no such pin, so callers need no null test.
std::string NodeOfPin(CPart* part, int index) {
    if (part == nullptr) return {};
    const CIntPin* pin = part->GetIntPin(index);
    return pin != nullptr ? pin->nodeName : std::string();
}

// Sorting by ID makes the first row predictable, which matters because both the restore and the
// store look at the first row only.
void OpenByParent(CDataTableSet& rs, int32_t parentId) {
    OpenWhere(rs, Filter::Equals("ParentID", FieldValue(parentId)), "ID");
}

// Six decimals when they read back as the same number; otherwise the
// shortest text that holds the number exactly (the opener keeps a limit
// that was not edited, so the number never drifts through its text).
std::string FixedText(double value) {
    // 0.5 gives "0.500000", which reads back equal and is returned. 1e-9 gives "0.000000", which
    // does not. A huge value such as 1e300 is cut to the buffer by snprintf, so it fails the
    // comparison too and goes on to the loop.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    if (RezerNumberValue(buffer) == value) return buffer;
    // Precision grows until the text converts back exactly: 1e-9 stops at one digit with "1e-09".
    // Seventeen significant digits are enough for any finite double, so the loop needs no failure
    // path.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace

// ---- the table ----------------------------------------------------------------------------

CDataTable::CDataTable(const CDataTable& other) : CElementInList(other) { *this = other; }

// The copy constructor also goes through here, so a new field has to be added in this one place to
// be copied. m_counter is copied although Serialize does not save it.
CDataTable& CDataTable::operator=(const CDataTable& other) {
    m_useAbove = other.m_useAbove;
    m_useBelow = other.m_useBelow;
    m_order = other.m_order;
    m_dataText = other.m_dataText;
    m_above = other.m_above;
    m_below = other.m_below;
    m_title = other.m_title;
    m_counter = other.m_counter;
    return *this;
}

// The archive has no field tags here: reading must follow the order of writing, with m_order last,
// and changing one side alone shifts every later value.
void CDataTable::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteLong(m_useAbove);
        ar.WriteLong(m_useBelow);
        ar.WriteDouble(m_above);
        ar.WriteDouble(m_below);
        ar.WriteString(m_title);
        ar.WriteString(m_dataText);
        ar.WriteShort(m_order);
        return;
    }
    m_useAbove = ar.ReadLong();
    m_useBelow = ar.ReadLong();
    m_above = ar.ReadDouble();
    m_below = ar.ReadDouble();
    m_title = ar.ReadString();
    m_dataText = ar.ReadString();
    m_order = ar.ReadShort();
}

// ---- the behavior ----------------------------------------------------------------------------

CPrimitiveBehaviorNL::CPrimitiveBehaviorNL() { m_group = kGroupNonLinear; }

CPrimitiveBehaviorNL::CPrimitiveBehaviorNL(const CPrimitiveBehaviorNL& other)
    : CPrimitiveBehavior(other),
      m_isTable(other.m_isTable),
      m_quantityName(other.m_quantityName),
      m_expression(other.m_expression),
      m_table(other.m_table) {
    m_group = kGroupNonLinear;
}

void CPrimitiveBehaviorNL::Serialize(Archive& ar) {
    CPrimitiveBehavior::Serialize(ar);
    // The expression travels in the data text's place, as in the parts
    // database, so that an expression part keeps its expression.
    if (ar.IsStoring()) {
        ar.WriteShort(static_cast<int16_t>(m_isTable));
        ar.WriteString(m_quantityName);
        // The expression is put into a copy, so saving leaves m_table's own text untouched.
        CDataTable copy(m_table);
        if (m_isTable == 0) copy.m_dataText = m_expression;
        copy.Serialize(ar);
        return;
    }
    m_isTable = ar.ReadShort();
    m_quantityName = ar.ReadString();
    m_table.Serialize(ar);
    // Undoes the swap made when storing. It depends on m_isTable having been read before the
    // table; in table form m_expression is left as it was.
    if (m_isTable == 0) {
        m_expression = m_table.m_dataText;
        m_table.m_dataText.clear();
    }
    m_group = kGroupNonLinear;
}

// WriteElementText uses this name inside I(...), so the element can refer to its own current.
std::string CPrimitiveBehaviorNL::EngineName() const {
    auto* part = dynamic_cast<CPart*>(GetOwnerPart());
    return DeckLineName(*this, part != nullptr ? part->GetDeviceName() : Trim(m_partName));
}

// Fills out with the value part only, starting at " V = " or " I = "; element name and nodes are
// not included. On failure out stays empty and the result is false, with a message only when
// report is set. As a side effect it sets m_quantityName, which Serialize saves.
bool CPrimitiveBehaviorNL::WriteElementText(std::string& out, const ModelCardCircuit*, bool,
                                            bool report) {
    out.clear();
    auto* part = dynamic_cast<CPart*>(GetOwnerPart());
    const std::string first = NodeOfPin(part, 0);
    const std::string second = NodeOfPin(part, 1);
    const std::string name = part != nullptr ? part->GetInstanceName() : Trim(m_partName);

    // The control quantity, and the frame of the B source's value.
    std::string control, prefix, suffix;
    // A resistor gives voltage from current and a conductor current from voltage. Inductor and
    // capacitor are described by flux and charge, so their frame wraps the function in ddt: the
    // voltage is the rate of change of flux, the current that of charge. For a capacitor between
    // nodes a and b the control is V(a,b) and the result has the form " I = ddt(...)".
    switch (m_modelClass) {
        case kClassResistorNL:
            m_quantityName = "V";
            control = "I(" + EngineName() + ")";
            prefix = " V = ";
            break;
        case kClassConductorNL:
            m_quantityName = "I";
            control = "V(" + first + "," + second + ")";
            prefix = " I = ";
            break;
        case kClassInductorNL:
            m_quantityName = "Flux";
            control = "I(" + EngineName() + ")";
            prefix = " V = ddt(";
            suffix = ")";
            break;
        case kClassCapacitorNL:
            m_quantityName = "Q";
            control = "V(" + first + "," + second + ")";
            prefix = " I = ddt(";
            suffix = ")";
            break;
        default:
            if (report) ShowMessage("Part " + name + " is not a non-linear device.");
            return false;
    }
    if (m_isTable != 0) {
        std::vector<TablePoint> points;
        std::string badLine;
        if (!ParseTablePoints(m_table.m_dataText, points, badLine)) {
            if (report)
                ShowMessage("Part " + name + ": the table line \"" + badLine +
                            "\" is not a point whose first number is above the one before.");
            return false;
        }
        // Text that parses without a bad line can still hold no points, so this case needs its own
        // test.
        if (points.empty()) {
            if (report) ShowMessage("Part " + name + ": the table has no points.");
            return false;
        }
        // The limit below the table goes in before the one above it, each as a use flag followed
        // by its value. points is moved from and must not be used afterwards.
        out = PwlCall(control,
                      EnginePoints(std::move(points), m_table.m_order, m_table.m_useBelow != 0,
                                   m_table.m_below, m_table.m_useAbove != 0, m_table.m_above),
                      prefix, suffix);
        return true;
    }
    // An expression of blanks alone counts as empty, since it would leave the frame without a
    // value.
    if (Trim(m_expression).empty()) {
        if (report) ShowMessage("Part " + name + ": the expression is empty.");
        return false;
    }
    out = prefix + SubstituteControl(m_expression, control) + suffix;
    return true;
}

void FillNonLinearLabels(ModelClass code, CNonLinearPropDlg& dialog) {
    struct Labels {
        ModelClass code;
        const char* nameLabel;
        const char* nameRule;
        const char* definition;
        const char* quantity;
        const char* example;
        const char* heading;
    };
    // Each heading names the controlling quantity first and the resulting one second, the column
    // order of the table's points. A new non-linear class needs a row here as well as a case in
    // WriteElementText.
    static const Labels kLabels[] = {
        {kClassResistorNL, "Resistor Name", "Name must start with 'R'",
         "Resistance for non-linear resistor is defined as d(V)/dI",
         "V = ", "e.g. i^2, or 2 * sin(i)", "I  V"},
        {kClassConductorNL, "Conductor Name", "Name must start with 'R'",
         "Conductance for non-linear conductor is defined as d(I)/dV",
         "I = ", "e.g. v^2, or 2 * sin(v)", "V  I"},
        {kClassCapacitorNL, "Capacitor Name", "Name must start with 'C'",
         "Capacitance for non-linear capacitor is defined as d(Q)/dV",
         "Q = ", "e.g. v^2, or 2 * sin(v)", "V  Q"},
        {kClassInductorNL, "Inductor Name", "Name must start with 'L'",
         "Inductance for non-linear inductor is defined as d(Flux)/dI",
         "Flux = ", "e.g. i^2, or 2 * sin(i)", "I  Flux"},
    };
    // A code without a row leaves the dialog's labels as they were.
    for (const Labels& l : kLabels) {
        if (l.code != code) continue;
        dialog.nameLabel = l.nameLabel;
        dialog.nameRule = l.nameRule;
        dialog.definition = l.definition;
        dialog.quantity = l.quantity;
        dialog.example = l.example;
        dialog.tableHeading = l.heading;
    }
}

void CPrimitiveBehaviorNL::EditProperties(CCktDoc* doc, CPartBase* partBase, CBehavior**) {
    auto* part = dynamic_cast<CPart*>(partBase);
    CNonLinearPropDlg dialog;
    FillNonLinearLabels(m_modelClass, dialog);
    dialog.referenceName = part != nullptr ? part->GetInstanceName() : m_partName;
    dialog.dataText = m_table.m_dataText;
    dialog.aboveText = FixedText(m_table.m_above);
    dialog.belowText = FixedText(m_table.m_below);
    dialog.useAbove = m_table.m_useAbove;
    dialog.useBelow = m_table.m_useBelow;
    dialog.interpolation = m_table.m_order == CDataTable::kLinear ? 0 : 1;
    dialog.tableName = m_table.m_title;
    dialog.tableKind = static_cast<int32_t>(m_modelClass);
    // Kept to tell an edited limit from an untouched one after the dialog closes.
    const std::string shownAbove = dialog.aboveText;
    const std::string shownBelow = dialog.belowText;
    if (RunDialog(dialog) != DialogResult::Ok) return;

    ApplyPartTitle(*this, part, dialog.referenceName);
    // Accepting the dialog always selects the table form, even for a part that had an expression.
    // m_expression keeps its text, but WriteElementText no longer uses it.
    m_isTable = 1;
    m_table.m_order = dialog.interpolation == 0 ? CDataTable::kLinear : CDataTable::kSpline;
    m_table.m_useAbove = dialog.useAbove;
    m_table.m_useBelow = dialog.useBelow;
    // A limit shown and not edited keeps its exact value: not every double
    // survives the trip through a REZER number text.
    if (dialog.aboveText != shownAbove) m_table.m_above = RezerNumberValue(Trim(dialog.aboveText));
    if (dialog.belowText != shownBelow) m_table.m_below = RezerNumberValue(Trim(dialog.belowText));
    m_table.m_title = dialog.tableName;
    m_table.m_dataText = dialog.dataText;
    if (doc != nullptr) doc->SetModifiedFlag(true);
    m_edited = 1;
}

// Reads the base record first, then the data row that has this id as its parent. The recordset
// belongs to the parts database and is shared, so every way out closes it. False means no row was
// found or a database error was caught.
bool CPrimitiveBehaviorNL::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    RestoreDBWithOwner(parts, id, onRow);
    m_group = kGroupNonLinear;
    CDataTableSet& rows = *parts.m_pDataTableSet;
    try {
        OpenByParent(rows, id);
        // Without a data row the behavior falls back to expression form with its table text
        // cleared; m_expression and the limits keep their earlier values.
        if (rows.IsEOF()) {
            rows.Close();
            m_isTable = 0;
            m_table.m_dataText.clear();
            m_detailId = -1;
            return false;
        }
        m_table.m_useAbove = rows.m_useAbove;
        m_table.m_useBelow = rows.m_useBelow;
        m_table.m_above = rows.m_above;
        m_table.m_below = rows.m_below;
        m_table.m_title = rows.m_title;
        m_detailId = -1;
        m_table.m_order = rows.m_order;
        // The order doubles as the form marker: 0 means the text is an expression, anything else a
        // table with that interpolation. StoreDB writes by the same rule, so a table stored with
        // order 0 would come back as an expression.
        if (rows.m_order != 0) {
            m_table.m_dataText = rows.m_dataText;
            m_expression.clear();
            m_isTable = 1;
        } else {
            m_table.m_dataText.clear();
            m_expression = rows.m_dataText;
            m_isTable = 0;
        }
        rows.Close();
        return true;
    } catch (const DatabaseError&) {
        CloseWhenOpen(rows);
        ShowMessage("exception in CPrimitiveBehaviorNL::RestoreDB");
        return false;
    }
}

bool CPrimitiveBehaviorNL::StoreDB(PartsDatabase& parts, int mode) {
    // The base record is stored first because the data row refers to it through m_dbId.
    if (!CPrimitiveBehavior::StoreDB(parts, mode)) return false;
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    return StoreInTransaction(
        *db, "Failed to store behavior in CMacroBehavior::StoreDB.  Database may be read-only.",
        [&] {
            CDataTableSet& rows = *parts.m_pDataTableSet;
            OpenByParent(rows, m_dbId);
            // An existing row is edited in place, so storing again does not add a second row for
            // the same parent.
            if (rows.IsEOF()) {
                rows.AddNew();
            } else {
                rows.Edit();
            }
            rows.m_ParentID = m_dbId;
            rows.m_title = m_table.m_title;
            if (m_isTable != 0) {
                rows.m_dataText = m_table.m_dataText;
                // The order chosen is kept: a linear table stays linear.
                rows.m_order = m_table.m_order;
                rows.m_useAbove = m_table.m_useAbove;
                rows.m_useBelow = m_table.m_useBelow;
                rows.m_above = m_table.m_above;
                rows.m_below = m_table.m_below;
            } else {
                // The limits are not assigned for an expression. The 0 is what makes RestoreById
                // put the text back into m_expression.
                rows.m_dataText = m_expression;
                rows.m_order = 0;
            }
            rows.Update();
            rows.Close();
            return true;
        });
}
