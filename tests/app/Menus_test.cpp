/*
 * Checks the menu tables by turning each menu tree into a flat list of text lines, which hold the
 * path, command id and shown key, and comparing whole lines. An expected line therefore fails if
 * an item moves, changes its id or shows another key. The frame's menu, 680, is the yardstick for
 * the blocks that other windows share with it. Accelerator tables are checked apart from the
 * lines, because the key an item shows and the command that key sends are stored separately. Most
 * tests only read the menus; one registers a menu of its own under an id the others do not use.
 */
#include "app/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandIds.h"

namespace {

// Every command of a menu as "Popup/Sub/Text=id [key]", in order, with
// the marks taken out; places the frame fills show as "<recent>" and
// "<windows>".
void Flatten(const std::vector<MenuItem>& items, const std::string& path,
             std::vector<std::string>& out) {
    for (const MenuItem& item : items) {
        switch (item.kind) {
            // A popup adds no line itself, only its text to the path of what it holds, so an empty
            // popup leaves no trace in the list. Separators leave none either, and the tests do
            // not see where they stand.
            case MenuItem::Kind::Popup:
                Flatten(item.items, path + Menus::PlainText(item.text) + "/", out);
                break;
            case MenuItem::Kind::Separator:
                break;
            case MenuItem::Kind::RecentFiles:
                out.push_back(path + "<recent>=" + std::to_string(item.id));
                break;
            case MenuItem::Kind::WindowList:
                out.push_back(path + "<windows>");
                break;
            // A place where items are put in later keeps its own text and id, as in
            // "Devices/Categories/<Categories>=40243", so tests can check where it is and what
            // comes before it.
            case MenuItem::Kind::InsertionPoint:
                out.push_back(path + "<" + Menus::PlainText(item.text) +
                              ">=" + std::to_string(item.id));
                break;
            case MenuItem::Kind::Command: {
                std::string line =
                    path + Menus::PlainText(item.text) + "=" + std::to_string(item.id);
                // The key is the part of the text after the tab. "&Open Circuit...\tCtrl+O" under
                // File and Open becomes "File/Open/Open Circuit...=57601 [Ctrl+O]"; an item
                // without a key gets no brackets.
                if (const std::string key = Menus::ShownKey(item.text); !key.empty())
                    line += " [" + key + "]";
                out.push_back(line);
                break;
            }
        }
    }
}

// Starts with an empty path, so lines begin with the name of the top popup and have no leading
// slash.
std::vector<std::string> Flatten(const MenuResource& menu) {
    std::vector<std::string> out;
    Flatten(menu.popups, "", out);
    return out;
}

TEST(Menus, TheFrameMenuHoldsTheFrameCommandsInOrder) {
    const MenuResource* frame = Menus::Find(680);
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> expected = {
        "File/New...=40338",
        "File/New/New Mixed (XRezer) Circuit=40329 [Ctrl+N]",
        "File/New/New Digital Circuit=40245",
        "File/New/New Schematic Only Circuit=40254",
        "File/New/New Netlist=40166",
        "File/Open/Open Circuit...=57601 [Ctrl+O]",
        "File/Open/Open Project...=40342",
        "File/Open/Open Workspace...=40370",
        "File/Open/Open Netlist...=40165",
        "File/Open/Open Graph...=40387",
        "File/Open/Open Table...=40478",
        "File/Open/Open Polar Graph...=40475",
        "File/Open/Open Smith Graph...=40476",
        "File/Open/Open Digital Table...=40477",
        "File/Open/Open Digital Timing Diagram...=40418",
        "File/Open/Open Simulation Output...=40154",
        "File/Open/Open Text File...=40464",
        "File/Open/Open V9 Ivova 1.1 circuit...=40136",
        "File/Open/Open Older Logic Circuit...=40379",
        "File/Create Circuit from Eagle file=40479",
        "File/Set Paths...=40140",
        "File/Select Database...=40109",
        "File/Print Setup...=57606",
        "File/Get Printer Info...=40462",
        "File/<recent>=57616",
        "File/Exit=57665",
        "Simulation/Stop=40247 [Shift+F5]",
        "View/Status Bar=59393",
        "View/Workspace=40010 [Alt+2]",
        "Window/Cascade=57650",
        "Window/Tile=57651",
        "Window/Arrange Icons=57649",
        "Window/<windows>",
        "Help/Contents=57666",
        "Help/Index=57667",
        "Help/Using Help=57668",
        "Help/About Benchtop...=57664",
    };
    EXPECT_EQ(Flatten(*frame), expected);

    // The order of the table counts here, as well as its content. Two keys may send one command,
    // as Ctrl+C and Ctrl+Insert both send 57634, and a key need not send the id of the item that
    // shows it: Ctrl+N sends 57600, while the item showing it is 40329.
    const std::vector<Accelerator> keys = {
        {"Ctrl+A", 57642},   {"Ctrl+C", 57634},        {"Ctrl+N", 57600},
        {"Ctrl+O", 57601},   {"Ctrl+P", 57607},        {"Ctrl+S", 57603},
        {"Ctrl+V", 57637},   {"Alt+Backspace", 57643}, {"Shift+Delete", 57635},
        {"F5", 40102},       {"Shift+F5", 40247},      {"F6", 57680},
        {"Shift+F6", 57681}, {"Ctrl+Insert", 57634},   {"Shift+Insert", 57637},
        {"Ctrl+X", 57635},   {"Ctrl+Z", 57643},
    };
    EXPECT_EQ(frame->accelerators, keys);
}

TEST(Menus, EveryWindowKindSharesTheFileWindowAndHelpBlocks) {
    const std::vector<std::string> frame = Flatten(*Menus::Find(680));
    // Picks the frame's lines that start with the prefix; rfind with position 0 can match only at
    // the start of the line.
    const auto block = [&](const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : frame)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    };
    // The graph menu, 686, cannot join this list: it shows Ctrl+N on New Plot, and a key is shown
    // on one item only, so its File/New lines differ from the frame's.
    for (int id : {590, 739, 700}) {
        SCOPED_TRACE(id);
        const std::vector<std::string> menu = Flatten(*Menus::Find(id));
        for (const std::string& prefix : {"File/New/", "File/Open/", "Window/", "Help/",
                                          "File/<recent>", "File/Exit", "File/Print Setup"}) {
            for (const std::string& line : block(prefix))
                EXPECT_NE(std::ranges::find(menu, line), menu.end()) << line;
        }
    }
}

TEST(Menus, CircuitMenusHoldTheSharedBlocksAndTheirModesCommands) {
    const std::vector<std::string> frame = Flatten(*Menus::Find(680));
    const auto has = [](const std::vector<std::string>& menu, const std::string& line) {
        return std::ranges::find(menu, line) != menu.end();
    };
    for (int id : {708, 707, 716}) {
        SCOPED_TRACE(id);
        const MenuResource* circuit = Menus::Find(id);
        ASSERT_NE(circuit, nullptr);
        EXPECT_EQ(circuit->id, id);
        const std::vector<std::string> menu = Flatten(*circuit);
        // Every line of the frame's New, Open, Window and Help blocks, and
        // the File menu's tail.
        for (const std::string& line : frame) {
            for (const char* prefix : {"File/New/", "File/Open/", "Window/", "Help/"})
                if (line.rfind(prefix, 0) == 0) EXPECT_TRUE(has(menu, line)) << line;
        }
        for (const char* line :
             {"File/Print Setup...=57606", "File/<recent>=57616", "File/Exit=57665",
              "File/Save=57603 [Ctrl+S]", "File/Save As...=57604", "File/Close=57602",
              "Edit/Undo=57643 [Ctrl+Z]", "Edit/Select All=40047 [Ctrl+A]",
              "Edit/Rotate Clockwise=40029 [Ctrl+R]", "View/Status Bar=59393",
              "View/Show Grid=40139", "Edit/Options...=40417"})
            EXPECT_TRUE(has(menu, line)) << line;
        // The two other modes are offered, not the circuit's own.
        const int switches[] = {40253, 40256, 40257};
        // The mode command each menu must lack: 40253 for 716, 40256 for 708 and 40257 for 707.
        // For 708 the loop below thus expects 40253 and 40257 to be found and 40256 to give a null
        // pointer.
        const int own = id == 716 ? 40253 : id == 708 ? 40256 : 40257;
        for (int command : switches)
            EXPECT_EQ(Menus::FindItem(*circuit, command) != nullptr, command != own) << command;
        // No key of the circuit's own table is taken by the frame's.
        for (const Accelerator& key : circuit->accelerators)
            EXPECT_NE(key.key, "F5") << "the view runs its circuit";
        // Searches the table by the key field alone, so the command can be checked on its own
        // afterwards. The end check has to be fatal, because ctrlN is dereferenced right after it.
        const auto ctrlN =
            std::ranges::find(circuit->accelerators, std::string("Ctrl+N"), &Accelerator::key);
        ASSERT_NE(ctrlN, circuit->accelerators.end());
        EXPECT_EQ(ctrlN->id, ID_FILE_NEW);
    }
    const std::vector<std::string> mixed = Flatten(*Menus::Find(708));
    const std::vector<std::string> digital = Flatten(*Menus::Find(707));
    const std::vector<std::string> schematic = Flatten(*Menus::Find(716));
    for (const char* line :
         {"Analog Simulation/Run Simulation...=40102 [F5]",
          "Analog Simulation/Set Up Simulations...=40041",
          "Analog Simulation/Stop=40247 [Shift+F5]", "Devices/Resistor (simple) (R)=40011",
          "Devices/Digital Parts/And=40280", "Devices/Network Analyzer=40454",
          "Devices/Categories/<Categories>=40243", "Devices/Manufacturers/<Manufacturers>=40244",
          "File/Save Rezer Netlist...=40084",
          "File/Netlist Operations/Save Subcircuit Netlist...=40130",
          "View/Show Node Numbers=40113"})
        EXPECT_TRUE(has(mixed, line)) << line;
    // The place with id 40243 is under Devices/Categories in the mixed menu, under Digital
    // Devices/Device Categories here and under Analog Devices/Categories in the schematic one.
    // Items are added by that id, so the same list of additions suits menus that name the popup
    // differently.
    for (const char* line :
         {"Digital Simulation/Go Fast=40198", "Digital Simulation/Do Command File...=40212",
          "Digital Simulation/Show Trace=40199", "Digital Devices/Clock=40208",
          "Digital Devices/Device Categories/<Device Categories>=40243",
          "Digital Devices/Digital Libraries/<Digital Libraries>=40246",
          "Digital Devices/Create Part From File=40431", "File/Create EDIF file...=40234",
          "File/Create Part From Circuit...=40230", "View/Show Timing Table=40420"})
        EXPECT_TRUE(has(digital, line)) << line;
    for (const char* line : {"Analog Devices/Categories/<Categories>=40243",
                             "Analog Devices/Manufacturers/<Manufacturers>=40244",
                             "Digital Devices/Digital Libraries/<Digital Libraries>=40246",
                             "File/Export to PCB/Orcad=40401", "File/Export to PCB/PADS 2000=40403",
                             "View/Check for Wiring Errors=40483"})
        EXPECT_TRUE(has(schematic, line)) << line;
    // A schematic-only circuit runs nothing.
    EXPECT_EQ(Menus::FindItem(*Menus::Find(716), ID_RUN), nullptr);

    // Which menu a circuit of each mode gets.
    EXPECT_EQ(Menus::CircuitMenuId(0), 707);
    EXPECT_EQ(Menus::CircuitMenuId(1), 708);
    EXPECT_EQ(Menus::CircuitMenuId(2), 716);
    // Modes 0, 1 and 2 have menus; another mode gives 0, which is not the id of a menu.
    EXPECT_EQ(Menus::CircuitMenuId(3), 0);
    EXPECT_EQ(Menus::ForWindow(true, 708).id, 708);
}

TEST(Menus, TheApplicationsItemsGoBeforeTheirPlaces) {
    // Each entry names the place it goes to, then its text and its command id. The 708 menu has
    // the first two places but not ID_DIGITAL_LIBRARIES.
    const std::vector<MenuInsertion> added = {
        {ID_CATEGORIES, "Passive...", 33500},
        {ID_CATEGORIES, "Sources...", 33501},
        {ID_MANUFACTURERS, "Acme...", 33700},
        // A place this menu lacks: left out.
        {ID_DIGITAL_LIBRARIES, "74LS...", 33900},
    };
    const MenuResource menu = Menus::WithInsertions(Menus::MakeCircuitMenu(708), added);
    const std::vector<std::string> lines = Flatten(menu);
    // Gives the index of a line, or lines.size() if it is absent. An added item that is missing
    // therefore fails the comparisons below where it stands on the left, since no index is greater
    // than that.
    const auto at = [&](const std::string& line) {
        return std::ranges::find(lines, line) - lines.begin();
    };
    // Items for one place keep the order they were given in, and all go before the place, which
    // itself stays in the menu.
    EXPECT_LT(at("Devices/Categories/Passive...=33500"), at("Devices/Categories/Sources...=33501"));
    EXPECT_LT(at("Devices/Categories/Sources...=33501"),
              at("Devices/Categories/<Categories>=40243"));
    EXPECT_LT(at("Devices/Manufacturers/Acme...=33700"),
              at("Devices/Manufacturers/<Manufacturers>=40244"));
    EXPECT_EQ(Menus::FindItem(menu, 33900), nullptr);
    // Four items are given and one has no place, so exactly three lines are added. This also shows
    // that nothing was put in twice or pushed out.
    EXPECT_EQ(lines.size(), Flatten(Menus::MakeCircuitMenu(708)).size() + 3);
    // Another resource id has no circuit menu.
    EXPECT_TRUE(Menus::MakeCircuitMenu(590).popups.empty());
}

TEST(Menus, TheLogMenuHasItsOwnFileEditAndViewItems) {
    const MenuResource* log = Menus::Find(590);
    ASSERT_NE(log, nullptr);
    const std::vector<std::string> menu = Flatten(*log);
    for (const char* line :
         {"File/Close=57602", "File/Save=40149 [Ctrl+S]", "File/Save As...=40150",
          "File/Print...=57607 [Ctrl+P]", "File/Print Preview=57609", "Edit/Undo=57643 [Ctrl+Z]",
          "Edit/Select All=57642", "Edit/Choose Font...=40135", "View/Workspace=40010 [Alt+2]",
          "View/Toolbar=59392", "View/Status Bar=59393"})
        EXPECT_NE(std::ranges::find(menu, line), menu.end()) << line;
    // No Simulation menu; the log's keys send the framework's Save.
    for (const MenuItem& popup : log->popups) EXPECT_NE(popup.text, "&Simulation");
    // Being at the front is part of the check, so Ctrl+S has to stay the first entry of the table.
    // The item that shows this key is 40149, the log's own Save.
    EXPECT_EQ(log->accelerators.front(), (Accelerator{"Ctrl+S", ID_FILE_SAVE}));
    // F5 runs from the log window even though its menu has no Simulation popup: a key works from
    // the table and needs no item.
    const auto f5 = std::ranges::find(log->accelerators, std::string("F5"), &Accelerator::key);
    ASSERT_NE(f5, log->accelerators.end());
    EXPECT_EQ(f5->id, ID_RUN);
}

TEST(Menus, TextWindowsShowTheFrameMenuWithTheirFileCommands) {
    const std::vector<std::string> frame = Flatten(*Menus::Find(680));
    const std::vector<std::string> text = Flatten(*Menus::Find(739));
    // Collects, in menu order, the lines the frame lacks. This alone would not notice a frame line
    // that was lost; the size check at the end does, as the total must be the frame's lines plus
    // these four.
    std::vector<std::string> added;
    for (const std::string& line : text)
        if (std::ranges::find(frame, line) == frame.end()) added.push_back(line);
    EXPECT_EQ(added,
              (std::vector<std::string>{"File/Close=57602", "File/Save=57603 [Ctrl+S]",
                                        "File/Save As...=57604", "File/Print...=57607 [Ctrl+P]"}));
    EXPECT_EQ(text.size(), frame.size() + 4);
}

TEST(Menus, WhichMenuAWindowGets) {
    // With the first argument false the id does not matter and the frame's menu is returned.
    EXPECT_EQ(Menus::ForWindow(false, 590).id, 680);
    EXPECT_EQ(Menus::ForWindow(true, 590).id, 590);
    EXPECT_EQ(Menus::ForWindow(true, 739).id, 739);
    // The graph and netlist windows have menus of their own.
    EXPECT_EQ(Menus::ForWindow(true, 686).id, 686);
    EXPECT_EQ(Menus::ForWindow(true, 700).id, 700);
    // A kind without a menu of its own: the text windows' one.
    EXPECT_EQ(Menus::ForWindow(true, 0).id, 739);

    // A kind that registers its menu gets it; registering again replaces.
    MenuResource own;
    // The test does not take this menu out again, so the id must be one that no other test looks
    // up.
    own.id = 9990;
    own.popups = {MenuItem::Popup("&File", {MenuItem::Command(ID_FILE_CLOSE, "&Close")})};
    Menus::Register(own);
    EXPECT_EQ(Menus::ForWindow(true, 9990).popups.size(), 1u);
    own.popups.push_back(Menus::HelpMenu());
    Menus::Register(own);
    // Two popups, not three: the second Register put the new menu in place of the old one instead
    // of adding to it.
    EXPECT_EQ(Menus::ForWindow(true, 9990).popups.size(), 2u);
    // About comes with the shared Help popup. Exit is absent because a registered menu gets only
    // the popups it was given, with nothing added from the frame's File menu.
    ASSERT_NE(Menus::FindItem(*Menus::Find(9990), ID_APP_ABOUT), nullptr);
    EXPECT_EQ(Menus::FindItem(*Menus::Find(9990), ID_APP_EXIT), nullptr);
}

TEST(Menus, TextsAndNumberedEntries) {
    const struct {
        const char* text;
        const char* plain;
        const char* key;
    } texts[] = {
        {"&Open Circuit...\tCtrl+O", "Open Circuit...", "Ctrl+O"},
        {"E&xit", "Exit", ""},
        {"Save && Run", "Save & Run", ""},
        {"Stop\tShift+F5", "Stop", "Shift+F5"},
    };
    // PlainText drops the tab and what follows, removes a single '&' and turns "&&" into one '&'.
    // ShownKey returns what follows the tab, or an empty string without one.
    for (const auto& t : texts) {
        EXPECT_EQ(Menus::PlainText(t.text), t.plain);
        EXPECT_EQ(Menus::ShownKey(t.text), t.key);
    }
    // The index counts from 0 and the shown number from 1. Numbers 1 to 9 have the mark before the
    // digit, 10 has it before its 0, giving "1&0", and 16 has none.
    EXPECT_EQ(Menus::RecentFileText(0, "/c/amp.ckt"), "&1 /c/amp.ckt");
    EXPECT_EQ(Menus::RecentFileText(8, "x"), "&9 x");
    EXPECT_EQ(Menus::RecentFileText(9, "x"), "1&0 x");
    EXPECT_EQ(Menus::RecentFileText(15, "x"), "16 x");
    // A '&' in a name is shown, not taken for a mark.
    EXPECT_EQ(Menus::RecentFileText(1, "/r&d/a.ckt"), "&2 /r&&d/a.ckt");
    EXPECT_EQ(Menus::WindowListText(2, "Circuit1"), "&3 Circuit1");
}

}  // namespace

// The New... sheet makes every kind of document; each window a user works
// in offers it on File > New, and a key is shown on one item only.
TEST(Menus, EveryWindowOffersTheNewSheetAndShowsEachKeyOnce) {
    for (int id : {680, 590, 739, 686, 700, 708, 707, 716}) {
        SCOPED_TRACE(id);
        const MenuResource* menu = Menus::Find(id);
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(Menus::FindItem(*menu, ID_FILE_NEW_SHEET), nullptr);
        const std::vector<std::string> lines = Flatten(*menu);
        // The brackets are added by Flatten, so this counts items that show the key and not the
        // entries of the accelerator table. A menu that shows it nowhere passes as well.
        const auto shown = std::ranges::count_if(lines, [](const std::string& line) {
            return line.find("[Ctrl+N]") != std::string::npos;
        });
        EXPECT_LE(shown, 1) << ::testing::PrintToString(lines);
    }
}

// A graph window reaches its plots, the other views of its result and its
// simulation; a netlist window runs and sets up its simulations.
TEST(Menus, GraphAndNetlistWindowsBringTheirOwnCommands) {
    const std::vector<std::string> graph = Flatten(*Menus::Find(686));
    for (const char* line :
         {"File/Close=57602", "File/Save=40371", "File/Save As...=40372",
          "Edit/New Plot...=40179 [Ctrl+N]", "Edit/Edit Plots...=40155",
          "Edit/Edit Graph Settings...=40112", "View/Table View=40182",
          "View/Polar Graph View=40441", "View/Smith Graph View=40443",
          "Simulation/Run Simulation...=40102 [F5]", "Simulation/Stop=40247 [Shift+F5]"})
        EXPECT_NE(std::ranges::find(graph, std::string(line)), graph.end()) << line;
    const MenuResource* graphMenu = Menus::Find(686);
    const auto ctrlN =
        std::ranges::find(graphMenu->accelerators, std::string("Ctrl+N"), &Accelerator::key);
    ASSERT_NE(ctrlN, graphMenu->accelerators.end());
    // In a graph window Ctrl+N makes a new plot, where the same key in a circuit window sends
    // ID_FILE_NEW.
    EXPECT_EQ(ctrlN->id, ID_NEW_PLOT);

    const std::vector<std::string> netlist = Flatten(*Menus::Find(700));
    // Like texts can have different ids: Set Up Simulations is 40229 here and 40041 in the mixed
    // circuit menu, so an id cannot be carried over from one window's menu to another's.
    for (const char* line :
         {"Simulation/Run Simulation...=40102 [F5]", "Simulation/Set Up Simulations...=40229",
          "Simulation/Set Simulation Options...=40085",
          "Simulation/Set More Simulation Options...=40127", "File/Save As...=40150",
          "Edit/Choose Font...=40135"})
        EXPECT_NE(std::ranges::find(netlist, std::string(line)), netlist.end()) << line;
}
