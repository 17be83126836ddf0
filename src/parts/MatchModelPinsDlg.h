#pragma once
// "Match Simulation Model Pins with Symbol Pins": which pin of a part's
// simulation model goes to which pin of its symbol, with bit number, pin
// type, shared flag and part pin name. The dialog edits copies of the part's
// model-pin records; the caller takes them after OK.
//
// Rows of the connection list leave out records without a symbol pin and
// duplicate rows, so each row remembers the record it shows: Remove, Modify
// Selected Pin and the row handler act on that record.
#include <memory>
#include <string>
#include <vector>

#include "model/MyObArray.h"
#include "platform/Geometry.h"

class CBehavior;
class CBehPin;
class CMiniPartPin;
class CPart;
class CSymbol;
class DrawContext;

class CMatchModelPinsDlg {
public:
    explicit CMatchModelPinsDlg(const CPart& part);
    ~CMatchModelPinsDlg();
    CMatchModelPinsDlg(const CMatchModelPinsDlg&) = delete;
    CMatchModelPinsDlg& operator=(const CMatchModelPinsDlg&) = delete;

    static const std::vector<std::string>& PinTypes();

    // ---- what the controls do ----
    void OnInitDialog();
    // The connection list's selection moved to `row` (-1: none).
    void OnSelectConnection(int row);
    void OnSelectSymbolPin(const std::string& rowText);
    void OnSelectModelPin(const std::string& rowText);
    void OnShowUsedPins();
    void OnAddNew();
    void OnRemove();
    void OnModifySelectedPin();
    // The symbol copy drawn 5 units inside the frame, clipped to it.
    void DrawSymbol(DrawContext& dc, const CRect& frame) const;

    // The records as edited (null slots kept).
    const CMyObArray& GetRecords() const { return m_records; }
    CMiniPartPin* GetRecord(int position) const;
    // The record the row shows; null for a row that is not there.
    CMiniPartPin* RecordOfRow(int row) const;
    // "name" or "name::alias".
    static std::string ModelPinText(const CBehPin& pin);

    // ---- control values ----
    std::string modelName;
    std::string modelText;
    std::string symbolName;
    std::string partName;
    std::string modelPinName;
    std::string symbolPinName;
    int bitNumber = 0;
    std::string pinType;
    int shared = 0;
    int showUsed = 0;
    std::string partPinName;
    int active = 0;
    std::vector<std::string> modelPinRows;
    std::vector<std::string> symbolPinRows;
    std::vector<std::string> connectionRows;
    int selectedRow = -1;
    // The row texts the two pin lists are to select.
    std::string modelPinSelection;
    std::string symbolPinSelection;

private:
    void FillModelPins();
    void FillSymbolPins();
    void FillConnections();
    void RefillAll();
    void MoveToNextRow();
    int RowOfRecord(int position) const;
    CBehPin* ModelPinOfRecord(const CMiniPartPin& record) const;
    // The model pin whose alias, else whose name, equals the text.
    CBehPin* FindModelPinByText(const std::string& text) const;
    std::string SymbolPinNameOf(const std::string& name) const;
    bool SymbolHasPin(const std::string& name) const;
    bool IsModelPinInUse(const CBehPin& pin) const;
    bool IsSymbolPinInUse(const std::string& name) const;
    void RemoveRecord(int position);

    CMyObArray m_records;
    std::vector<int> m_rowRecords;
    std::unique_ptr<CSymbol> m_symbol;
    CBehavior* m_model = nullptr;
};
