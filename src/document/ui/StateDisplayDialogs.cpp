/*
 * Builds the state display options form from the data struct, in a short AC version and a full one
 * with a power group. One protected path does the work for both: each control is created and bound
 * to a member of the struct, and PushMembers is called once all are in place. The members are
 * bound by reference, so the struct must live as long as the form. The log flag for bulge size has
 * no control here and returns as it was loaded.
 */
#include "document/ui/StateDisplayDialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

// The part-colour flag of a form without power group.
int g_unusedPartColor = 0;

}  // namespace

// The shared constructor needs a part colour flag to refer to, and the AC data have none. The
// stand-by variable fills the place and is not bound, as power is false.
ACStateDisplayDialog::ACStateDisplayDialog(CACStateDisplayDlgData& data, QWidget* parent)
    : ACStateDisplayDialog("Circuit State Display Options for AC analysis", data, false,
                           g_unusedPartColor, parent) {}

ACStateDisplayDialog::ACStateDisplayDialog(const char* caption, CACStateDisplayDlgData& data,
                                           bool power, int& logPartColor, QWidget* parent)
    : SetupForm(caption, parent) {
    auto* columns = new QHBoxLayout;
    m_main->addLayout(columns);
    struct Choice {
        const char* text;
        int id;
    };
    // A group of three range choices, its fixed limits and its options.
    const auto group = [&](const char* title, const Choice(&choices)[3], std::string& max,
                           int maxId, std::string& min, int minId) {
        auto* inside = new QVBoxLayout;
        // Each group's buttons get a parent widget of their own. Qt makes radio buttons with the
        // same parent exclude each other, so without it a choice under Current would clear the one
        // under Voltage.
        auto* radios = new QWidget(this);
        auto* radioLayout = new QVBoxLayout(radios);
        radioLayout->setContentsMargins(0, 0, 0, 0);
        std::vector<QRadioButton*> buttons;
        for (const Choice& c : choices) {
            auto* b = new QRadioButton(QString::fromLatin1(c.text), radios);
            // The control id serves as the object name, for example "3023", by which the button
            // can be found.
            b->setObjectName(QString::number(c.id));
            radioLayout->addWidget(b);
            buttons.push_back(b);
        }
        inside->addWidget(radios);
        auto* limits = new QFormLayout;
        AddText(limits, "Fixed Maximum", maxId, max);
        AddText(limits, "Fixed Minimum", minId, min);
        inside->addLayout(limits);
        AddGroup(columns, title, inside);
        // The layout is returned so that the check boxes can follow below the limits, and the
        // buttons so that they can be bound to their member.
        return std::make_pair(inside, buttons);
    };
    auto [voltage, voltageButtons] = group("Voltage",
                                           {{"Use circuit's max and min voltage", 3023},
                                            {"Use wire's max and min voltage", 3080},
                                            {"Use fixed max and min voltage", 2656}},
                                           data.m_voltageMax, 3021, data.m_voltageMin, 3022);
    AddCheck(voltage, "Use zero (ground) as midpoint", 3069, data.m_voltageGroundMid);
    AddCheck(voltage, "Use zero (ground) as minimum", 3074, data.m_voltageZeroMin);
    AddCheck(voltage, "Use Log scale for wire color", 3062, data.m_logWireColor);
    auto [current, currentButtons] = group("Current",
                                           {{"Use circuit's max and min current", 3024},
                                            {"Use branch's max and min current", 3077},
                                            {"Use fixed max and min current", 2662}},
                                           data.m_currentMax, 3025, data.m_currentMin, 3027);
    AddCheck(current, "Use zero for minimum", 3100, data.m_currentZeroMin);
    AddCheck(current, "Use Log scale for size of arrow", 3065, data.m_logArrowSize);
    AddCheck(current, "Use Log scale for arrow color", 3067, data.m_logArrowColor);
    // The member holds a position, not a control id: the buttons were collected in the order
    // listed, so "Use fixed max and min voltage" is index 2. Reordering the choices would change
    // the meaning of stored options.
    BindRadioGroup(voltageButtons, data.m_voltageScaling);
    BindRadioGroup(currentButtons, data.m_currentScaling);
    if (power) {
        // The cast holds only because power is true just for StateDisplayDialog, whose data are a
        // CStateDisplayDlgData. Passing true with plain AC data would be undefined behaviour.
        auto& full = static_cast<CStateDisplayDlgData&>(data);
        auto [powerGroup, powerButtons] = group("Power",
                                                {{"Use circuit's max and min Power", 3032},
                                                 {"Use part's max and min power", 3084},
                                                 {"Use fixed max and min power", 2664}},
                                                full.m_powerMax, 3094, full.m_powerMin, 3092);
        AddCheck(powerGroup, "Use zero for midpoint", 3098, full.m_powerZeroMid);
        AddCheck(powerGroup, "Use zero for minimum", 3087, full.m_powerZeroMin);
        AddCheck(powerGroup, "Use Log scale for part color", 3096, logPartColor);
        BindRadioGroup(powerButtons, full.m_powerScaling);
    }
    QCheckBox* override =
        AddCheck(m_main, "Override Default Scaling Options", 3108, data.m_overrideScaling);
    // The box is hidden, not left out, so its member stays bound whether or not the override is
    // offered.
    override->setVisible(data.m_offerOverride != 0);
    AddOkCancel();
    // Comes last, when every control has been created and bound.
    PushMembers();
}

// The part colour flag is passed separately, since the shared constructor sees the data only as
// the AC type, which lacks it.
StateDisplayDialog::StateDisplayDialog(CStateDisplayDlgData& data, QWidget* parent)
    : ACStateDisplayDialog("Circuit State Display Options", data, true, data.m_logPartColor,
                           parent) {}
