#pragma once
// "Set the active flag for simulation model pins": each pin of a part's
// simulation model switched active or inactive and given an alias. All edits
// go to a clone of the model; the caller copies the flags and aliases back
// after OK.
#include <string>
#include <vector>

class CBehavior;

class CModelPinFlagsDlg {
public:
    // Takes a clone of the model (null: a model without pins).
    explicit CModelPinFlagsDlg(const CBehavior* model);
    ~CModelPinFlagsDlg();
    CModelPinFlagsDlg(const CModelPinFlagsDlg&) = delete;
    CModelPinFlagsDlg& operator=(const CModelPinFlagsDlg&) = delete;

    // ---- what the controls do ----
    void OnInitDialog();
    // The list's selection moved to `index`.
    void OnSelectPin(int index);
    // "Accept...": the selected pin takes the check box and the alias; the
    // selection moves on to the next pin, or back to the first.
    void OnAccept();
    // A double click inverts the selected pin's active flag and moves on.
    void OnToggleActive();

    // The edited clone; the caller reads its pins after OK.
    CBehavior* GetModel() const { return m_model; }
    // Copies every pin's active flag and alias into the model of the same
    // pins, index by index.
    void CopyFlagsTo(CBehavior& model) const;

    // ---- control values ----
    int active = 0;
    std::string modelName;
    std::string modelText;
    int selected = -1;
    std::string pinName;
    std::string alias;
    // The list rows: "name<tab>alias", inactive pins marked "* ".
    std::vector<std::string> rows;
    // Asks the form to put the focus on the alias and select its text.
    bool focusAlias = false;

private:
    void FillList();
    int PinCount() const;

    CBehavior* m_model = nullptr;
};
