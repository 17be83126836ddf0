/*
 * Gives the circuit's part commands the application's own database and settings, and runs the
 * device browser on them.
 */
#include "app/ChoosePartLinks.h"

#include "app/FrontEndApp.h"
#include "document/CktDoc.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/SelectDeviceDlg.h"
#include "platform/DialogRegistry.h"

PartsDatabase* AppChoosePartHooks::GetParts() { return m_app.m_pPartsDatabase.get(); }

AppSettings* AppChoosePartHooks::GetSettings() { return &m_app; }

CPartTemplate* AppChoosePartHooks::SelectDevice(CCktDoc& doc) {
    PartsDatabase* parts = GetParts();
    if (parts == nullptr) return nullptr;
    CSelectDeviceDlg browser(&doc, *parts);
    browser.m_libraryFilter = parts->GetLibraryFilter();
    browser.m_libraryFilterOn = !browser.m_libraryFilter.empty();
    // The filters only seed the browser; edits made there are not copied back here.
    browser.m_namePattern = m_app.FILTER_TITLE;
    browser.m_category = m_app.FILTER_CAT;
    browser.m_keyword = m_app.FILTER_KEYWORD;
    browser.m_manufacturer = m_app.FILTER_MFR;
    browser.m_showSymbol = 1;
    if (RunDialog(browser) != DialogResult::Ok) return nullptr;
    // The browser is local, so the template must be taken out before it is destroyed.
    return browser.TakeTemplate();
}
