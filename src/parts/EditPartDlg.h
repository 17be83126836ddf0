#pragma once
// "Edit Part": one placed part's instance name, symbol, simulation model,
// model pins and catalogue texts. The dialog works on a copy of the part;
// CPart::EditProperties copies the result back only after OK.
#include <string>

#include "platform/Geometry.h"

class CCktDoc;
class CPart;
class DrawContext;
class PartsDatabase;

class CEditPartDlg {
public:
    // `parts` null: the application's database.
    CEditPartDlg(CPart& part, CCktDoc* doc, PartsDatabase* parts = nullptr);
    // The copy's pin wires are cleared and its reference given up.
    ~CEditPartDlg();
    CEditPartDlg(const CEditPartDlg&) = delete;
    CEditPartDlg& operator=(const CEditPartDlg&) = delete;

    // Which package controls show: none, the device fields only, or the
    // device fields with the name-setting button.
    enum PackageControls { kNoPackage, kDeviceFields, kDeviceFieldsAndButton };

    // ---- what the controls do ----
    void OnInitDialog();
    // Whether the model name may be typed (a subcircuit model only while
    // "Use external library model" is ticked).
    bool IsModelNameEditable() const;
    // "Make Model Unique..." and "Select Model from Circuit..." show only for
    // parameterized macro-models.
    bool ShowsMacroModelButtons() const;
    void OnSetNameToDeviceInstance();
    void OnSelectSymbol();
    // True when the dialog is to close with OK (the user agreed to leave).
    bool OnEditSymbol();
    void OnSelectModelFromCircuit();
    void OnSelectModelFromDatabase();
    void OnMakeModelUnique();
    void OnEditModel();
    void OnEditModelPins();
    void OnConnectSymbolPins();
    // True when the dialog may close with OK.
    bool OnOk();
    // The copy's symbol drawn into the preview frame, clipped to it.
    void DrawPreview(DrawContext& dc, const CRect& frame);

    CPart* GetWorkingCopy() const { return m_copy; }
    CPart& GetPart() const { return m_part; }
    bool IsEditSymbolChosen() const { return m_editSymbol; }
    // The origin handed to the symbol editor: the smallest external pin
    // position plus the part position.
    CPoint GetSymbolEditOrigin() const { return m_symbolOrigin; }

    // ---- control values ----
    PackageControls packageControls = kNoPackage;
    std::string instanceName;
    std::string deviceTitle;
    std::string deviceInstance;
    std::string section;
    std::string category;
    std::string manufacturer;
    std::string description;
    std::string symbolName;
    std::string modelName;
    int useExternalModel = 0;
    std::string modelDescription;
    int partsPerPackage = 0;

private:
    PartsDatabase* Parts() const;
    void ShowModel();
    // Records whose symbol pin the new symbol lacks take the pin that
    // matches their model pin's alias, else its name.
    void RematchRecordsToSymbol();

    CPart& m_part;
    CCktDoc* m_doc;
    PartsDatabase* m_parts;
    CPart* m_copy = nullptr;
    std::string m_deviceInstanceName;
    int m_partsInPackage = 0;
    bool m_editSymbol = false;
    CPoint m_symbolOrigin;
};
