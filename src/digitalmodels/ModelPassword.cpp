/*
 * Passes at once without a circuit or password, or when already unlocked; otherwise asks one time
 * per call, and a match sets the flag that lets later calls through.
 */
#include "digitalmodels/ModelPassword.h"

#include "document/CktDoc.h"
#include "model/TextUtil.h"
#include "platform/DialogRegistry.h"
#include "platform/Ui.h"

bool UnlockProtectedContents(CCktDoc* doc) {
    if (doc == nullptr || doc->m_password.empty() || doc->m_passwordUnlocked) return true;
    CGetPasswordDlgData data;
    if (RunDialog(data) == DialogResult::Ok) {
        if (EqualsNoCase(data.password, doc->m_password)) {
            doc->m_passwordUnlocked = true;
        } else {
            ShowMessage("Password is incorrect.");
        }
    }
    return doc->m_passwordUnlocked;
}
