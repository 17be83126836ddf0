/*
 * Moves a model's electrical or timing values into a dialog as texts and writes them back when the
 * user confirms. Both edit functions fill a plain data struct, run the dialog on it and touch the
 * model only after Ok, so a cancelled edit leaves its values as they were.
 */
#include "digitalmodels/PowerDialogs.h"

#include "digital/DynDevModel.h"
#include "platform/DialogRegistry.h"

bool EditPowerParams(CDigitalModel& model) {
    CPowerParamsDlgData dlg;
    dlg.icc = model.staticI.GetText();
    dlg.cpd = model.cpd.GetText();
    dlg.cin = model.capIn.GetText();
    dlg.iih = model.iih.GetText();
    dlg.iil = model.iil.GetText();
    dlg.ioh = model.ioh.GetText();
    dlg.iol = model.iol.GetText();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    model.SetStaticI(dlg.icc);
    model.SetCPD(dlg.cpd);
    model.SetCapIn(dlg.cin);
    model.SetIih(dlg.iih);
    model.SetIil(dlg.iil);
    model.SetIoh(dlg.ioh);
    model.SetIol(dlg.iol);
    return true;
}

bool EditTriggerParams(TDynDevModel& model) {
    CTriggerParamsDlgData dlg;
    dlg.setup = model.setupTime.GetText();
    dlg.hold = model.holdTime.GetText();
    dlg.pulseWidth = model.minPulseWidth.GetText();
    dlg.maxFreq = model.maxFreq.GetText();
    if (RunDialog(dlg) != DialogResult::Ok) return false;
    // The timing values are parsed straight into their fields, whereas the power values above go
    // through the model's setters.
    model.setupTime.Parse(dlg.setup.c_str());
    model.holdTime.Parse(dlg.hold.c_str());
    model.minPulseWidth.Parse(dlg.pulseWidth.c_str());
    model.maxFreq.Parse(dlg.maxFreq.c_str());
    return true;
}

bool TDynDevModel::EditTriggering(CCktDoc*, CPartBase*) { return EditTriggerParams(*this); }
