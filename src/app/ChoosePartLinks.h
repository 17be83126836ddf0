#pragma once
// The circuit's Choose Part commands answered by the application: its
// parts database and settings, and the Select Device browser seeded with
// the initial filters. Placing the chosen part is the schematic view's.
#include "document/ChoosePart.h"

class Z9FrontEndApp;

class AppChoosePartHooks : public ChoosePartHooks {
public:
    explicit AppChoosePartHooks(Z9FrontEndApp& app) : m_app(app) {}

    PartsDatabase* GetParts() override;
    AppSettings* GetSettings() override;
    CPartTemplate* SelectDevice(CCktDoc& doc) override;

private:
    Z9FrontEndApp& m_app;
};
