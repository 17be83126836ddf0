#pragma once
// Non-linear resistors, conductors, capacitors and inductors whose
// characteristic is a table of points or an expression. The engine has no
// usable table element, so each part becomes a B source: the table goes
// inline as a pwl() of the controlling current or voltage (a cubic spline
// sampled into it for order 3), the capacitor's and inductor's quantities
// differentiated by ddt().
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "behaviors/NonLinearTable.h"
#include "behaviors/PrimitiveBehavior.h"
#include "model/ElementInList.h"

class PartsDatabase;

// A table of points with its bounds and interpolation order.
class CDataTable : public CElementInList {
    Z9_DECLARE_SERIAL(CDataTable)

public:
    static constexpr int16_t kLinear = 2;
    static constexpr int16_t kSpline = kSplineOrder;

    CDataTable() = default;
    CDataTable(const CDataTable& other);
    CDataTable& operator=(const CDataTable& other);
    CElementInList* Clone() const override { return new CDataTable(*this); }

    // The fields in their circuit-file order: both switches, both bounds,
    // title, data text, order.
    void Serialize(Archive& ar) override;

    int32_t m_useAbove = 0;
    int32_t m_useBelow = 0;
    int16_t m_order = kSpline;
    std::string m_dataText;
    double m_above = 0.0;
    double m_below = 0.0;
    std::string m_title;
    int32_t m_counter = 0;
};

class CPrimitiveBehaviorNL : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CPrimitiveBehaviorNL)

public:
    CPrimitiveBehaviorNL();
    CPrimitiveBehaviorNL(const CPrimitiveBehaviorNL& other);
    CPrimitiveBehaviorNL& operator=(const CPrimitiveBehaviorNL&) = delete;

    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CPrimitiveBehaviorNL(*this); }
    ModelGroup GetModelGroup() const override { return kGroupNonLinear; }
    // The table is written inline in the element line: no table section.
    int HasTableDefinition() const override { return 0; }
    std::string GetSubcktText(int) override { return {}; }
    std::string DeckNamePrefix() const override { return "B"; }
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    // The primitive restore, then the [DataTable] row of the behavior: an
    // order of 0 there marks the expression form.
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;
    // The [DataTable] row of the behavior, after the primitive store.
    bool StoreDB(PartsDatabase& parts, int mode) override;

    bool IsTable() const { return m_isTable != 0; }
    // The line name the engine knows this element by.
    std::string EngineName() const;

    int32_t m_isTable = 1;
    std::string m_quantityName;
    std::string m_expression;
    CDataTable m_table;
};

// "Non-linear Properties" (671).
struct CNonLinearPropDlg {
    std::string referenceName;
    std::string nameLabel;
    std::string nameRule;
    std::string definition;
    std::string quantity;
    std::string example;
    std::string tableHeading;
    std::string dataText;
    std::string aboveText;
    std::string belowText;
    int32_t useAbove = 0;
    int32_t useBelow = 0;
    // 0 "Piece-wise Linear", 1 "Cubic Spline".
    int32_t interpolation = 1;
    // Neither is shown: the table's name comes back as it went in, the
    // kind (the behavior's device kind) only tells the form what it edits.
    std::string tableName;
    int32_t tableKind = -1;
};

// The labels of the dialog for a device kind (60, 61, 62 or 64).
void FillNonLinearLabels(ModelClass code, CNonLinearPropDlg& dialog);
