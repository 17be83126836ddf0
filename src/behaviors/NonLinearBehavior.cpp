#include "behaviors/NonLinearBehavior.h"

#include <cctype>
#include <cstdio>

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

constexpr const char* kLineEnd = "\r\n";
// Samples of the spline between two table points.
constexpr int kSplineSamples = 8;
// Points per deck line of a pwl() call.
constexpr int kPointsPerLine = 8;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

std::vector<std::string> LineTokens(const std::string& line) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSeparator(line[at])) ++at;
        const size_t start = at;
        while (at < line.size() && !IsSeparator(line[at])) ++at;
        if (at > start) tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
}

// The second derivatives of the natural cubic spline through the points.
std::vector<double> SplineMoments(const std::vector<TablePoint>& p) {
    const size_t n = p.size();
    std::vector<double> m(n, 0.0);
    if (n < 3) return m;
    // Tridiagonal system for the inner moments, solved by elimination.
    std::vector<double> diag(n, 0.0), rhs(n, 0.0), upper(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double h0 = p[i].x - p[i - 1].x;
        const double h1 = p[i + 1].x - p[i].x;
        diag[i] = 2.0 * (h0 + h1);
        upper[i] = h1;
        rhs[i] = 6.0 * ((p[i + 1].y - p[i].y) / h1 - (p[i].y - p[i - 1].y) / h0);
        if (i > 1) {
            const double factor = h0 / diag[i - 1];
            diag[i] -= factor * upper[i - 1];
            rhs[i] -= factor * rhs[i - 1];
        }
    }
    for (size_t i = n - 2; i >= 1; --i) {
        m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
        if (i == 1) break;
    }
    return m;
}

void AppendNumber(std::string& out, double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9e", value);
    out += buffer;
}

std::string NodeOfPin(CPart* part, int index) {
    if (part == nullptr) return {};
    const CIntPin* pin = part->GetIntPin(index);
    return pin != nullptr ? pin->nodeName : std::string();
}

void CloseWhenOpen(Recordset& rs) {
    if (rs.IsOpen()) rs.Close();
}

void OpenByParent(CDataTableSet& rs, int32_t parentId) {
    CloseWhenOpen(rs);
    rs.SetFilter(Filter::Equals("ParentID", FieldValue(parentId)));
    rs.SetSort(Sort().By("ID"));
    rs.Open();
}

std::string FixedText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

}  // namespace

// ---- the table ----------------------------------------------------------------------------

CDataTable::CDataTable(const CDataTable& other) : CElementInList(other) { *this = other; }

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

bool ParseTablePoints(const std::string& text, std::vector<TablePoint>& points,
                      std::string& badLine) {
    points.clear();
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(std::string_view(text).substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '*' || line[0] == '\'' || line[0] == ';') continue;
        const std::vector<std::string> tokens = LineTokens(line);
        bool badX = false, badY = false;
        TablePoint point;
        if (tokens.size() == 2) {
            point.x = RezerNumberValue(tokens[0], &badX);
            point.y = RezerNumberValue(tokens[1], &badY);
        }
        if (tokens.size() != 2 || badX || badY || (!points.empty() && point.x <= points.back().x)) {
            badLine = line;
            return false;
        }
        points.push_back(point);
    }
    return true;
}

std::vector<TablePoint> EnginePoints(const std::vector<TablePoint>& points, int order,
                                     bool useBelow, double below, bool useAbove, double above) {
    std::vector<TablePoint> out;
    if (points.empty()) return out;
    const double span = points.size() > 1 ? points.back().x - points.front().x : 1.0;
    const double gap = span * 1e-3;
    if (useBelow) {
        out.push_back({points.front().x - gap - span, below});
        out.push_back({points.front().x - gap, below});
    }
    if (order == CDataTable::kSpline && points.size() > 2) {
        const std::vector<double> m = SplineMoments(points);
        out.reserve(out.size() + points.size() * kSplineSamples + 4);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const TablePoint& a = points[i];
            const TablePoint& b = points[i + 1];
            const double h = b.x - a.x;
            for (int k = 0; k < kSplineSamples; ++k) {
                const double t = h * k / kSplineSamples;
                const double u = h - t;
                const double y = m[i] * u * u * u / (6 * h) + m[i + 1] * t * t * t / (6 * h) +
                                 (a.y / h - m[i] * h / 6) * u + (b.y / h - m[i + 1] * h / 6) * t;
                out.push_back({a.x + t, y});
            }
        }
        out.push_back(points.back());
    } else {
        out.insert(out.end(), points.begin(), points.end());
    }
    if (useAbove) {
        out.push_back({points.back().x + gap, above});
        out.push_back({points.back().x + gap + span, above});
    }
    return out;
}

std::string PwlCall(const std::string& control, const std::vector<TablePoint>& points) {
    std::string out;
    out.reserve(points.size() * 36 + control.size() + 16);
    out += "pwl(" + control;
    for (size_t i = 0; i < points.size(); ++i) {
        out += ", ";
        if (i > 0 && i % kPointsPerLine == 0) {
            out += kLineEnd;
            out += "+ ";
        }
        AppendNumber(out, points[i].x);
        out += ",";
        AppendNumber(out, points[i].y);
    }
    out += ")";
    return out;
}

std::string SubstituteControl(const std::string& expression, const std::string& control) {
    std::string out;
    size_t at = 0;
    while (at < expression.size()) {
        const char c = expression[at];
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') {
            out += c;
            ++at;
            continue;
        }
        size_t end = at;
        while (
            end < expression.size() &&
            (std::isalnum(static_cast<unsigned char>(expression[end])) || expression[end] == '_'))
            ++end;
        const std::string word = expression.substr(at, end - at);
        size_t next = end;
        while (next < expression.size() && (expression[next] == ' ' || expression[next] == '\t'))
            ++next;
        const bool call = next < expression.size() && expression[next] == '(';
        const bool quantity = EqualsNoCase(word, "i") || EqualsNoCase(word, "v");
        out += quantity && !call ? control : word;
        at = end;
    }
    return out;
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
        CDataTable copy(m_table);
        if (m_isTable == 0) copy.m_dataText = m_expression;
        copy.Serialize(ar);
        return;
    }
    m_isTable = ar.ReadShort();
    m_quantityName = ar.ReadString();
    m_table.Serialize(ar);
    if (m_isTable == 0) {
        m_expression = m_table.m_dataText;
        m_table.m_dataText.clear();
    }
    m_group = kGroupNonLinear;
}

std::string CPrimitiveBehaviorNL::EngineName() const {
    auto* part = dynamic_cast<CPart*>(GetOwnerPart());
    return DeckLineName(*this, part != nullptr ? part->GetDeviceName() : Trim(m_partName));
}

bool CPrimitiveBehaviorNL::WriteElementText(std::string& out, const ModelCardCircuit*, bool,
                                            bool report) {
    out.clear();
    auto* part = dynamic_cast<CPart*>(GetOwnerPart());
    const std::string first = NodeOfPin(part, 0);
    const std::string second = NodeOfPin(part, 1);
    const std::string name = part != nullptr ? part->GetInstanceName() : Trim(m_partName);

    std::string control;
    switch (m_modelClass) {
        case kClassResistorNL:
            m_quantityName = "V";
            control = "I(" + EngineName() + ")";
            break;
        case kClassConductorNL:
            m_quantityName = "I";
            control = "V(" + first + "," + second + ")";
            break;
        case kClassInductorNL:
            m_quantityName = "Flux";
            control = "I(" + EngineName() + ")";
            break;
        case kClassCapacitorNL:
            m_quantityName = "Q";
            control = "V(" + first + "," + second + ")";
            break;
        default:
            if (report) ShowMessage("Part " + name + " is not a non-linear device.");
            return false;
    }

    std::string body;
    if (m_isTable != 0) {
        std::vector<TablePoint> points;
        std::string badLine;
        if (!ParseTablePoints(m_table.m_dataText, points, badLine)) {
            if (report)
                ShowMessage("Part " + name + ": the table line \"" + badLine +
                            "\" is not a point whose first number is above the one before.");
            return false;
        }
        if (points.empty()) {
            if (report) ShowMessage("Part " + name + ": the table has no points.");
            return false;
        }
        body = PwlCall(
            control, EnginePoints(points, m_table.m_order, m_table.m_useBelow != 0, m_table.m_below,
                                  m_table.m_useAbove != 0, m_table.m_above));
    } else {
        if (Trim(m_expression).empty()) {
            if (report) ShowMessage("Part " + name + ": the expression is empty.");
            return false;
        }
        body = SubstituteControl(m_expression, control);
    }

    switch (m_modelClass) {
        case kClassResistorNL:
            out = " V = " + body;
            break;
        case kClassConductorNL:
            out = " I = " + body;
            break;
        case kClassCapacitorNL:
            out = " I = ddt(" + body + ")";
            break;
        default:
            out = " V = ddt(" + body + ")";
            break;
    }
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
    if (RunDialog(dialog) != DialogResult::Ok) return;

    ApplyPartTitle(*this, part, dialog.referenceName);
    m_isTable = 1;
    m_table.m_order = dialog.interpolation == 0 ? CDataTable::kLinear : CDataTable::kSpline;
    m_table.m_useAbove = dialog.useAbove;
    m_table.m_useBelow = dialog.useBelow;
    m_table.m_above = RezerNumberValue(Trim(dialog.aboveText));
    m_table.m_below = RezerNumberValue(Trim(dialog.belowText));
    m_table.m_dataText = dialog.dataText;
    if (doc != nullptr) doc->SetModifiedFlag(true);
    m_edited = 1;
}

bool CPrimitiveBehaviorNL::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    RestoreDBWithOwner(parts, id, onRow);
    m_group = kGroupNonLinear;
    CDataTableSet& rows = *parts.m_pDataTableSet;
    try {
        OpenByParent(rows, id);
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
    if (!CPrimitiveBehavior::StoreDB(parts, mode)) return false;
    Database* db = parts.GetDatabase();
    if (db == nullptr) return false;
    return StoreInTransaction(
        *db, "Failed to store behavior in CMacroBehavior::StoreDB.  Database may be read-only.",
        [&] {
            CDataTableSet& rows = *parts.m_pDataTableSet;
            OpenByParent(rows, m_dbId);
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
                rows.m_dataText = m_expression;
                rows.m_order = 0;
            }
            rows.Update();
            rows.Close();
            return true;
        });
}
