// A part a user stores from a digital circuit, as the user then looks for
// it: File > Create Part From Circuit on a circuit of two ports, then the
// Devices tab of a new digital circuit lists the part, places it from
// there, and lists it again after the program is started anew.
#include "RoadSupport.h"

using namespace road;

namespace stored_part_road {

using StoredPartRoad = RoadTest;

// A new circuit of that command, maximised, its window active.
CktViewWidget* NewCircuit(CMainFrame& frame, int command) {
    CommandAction(frame, command)->trigger();
    QApplication::processEvents();
    QMdiSubWindow* window = frame.MdiArea()->activeSubWindow();
    if (window == nullptr) return nullptr;
    window->showMaximized();
    QApplication::processEvents();
    return dynamic_cast<CktViewWidget*>(window->widget());
}

// The texts of the category tree's top level.
QStringList TopLevel(CMainFrame& frame) {
    QTreeWidget* tree = frame.TabViewBar()->CategoryTree();
    frame.TabViewBar()->SetActivePage(tree);
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(0);
    return texts;
}

std::string Joined(const QStringList& texts) { return texts.join(',').toStdString(); }

}  // namespace stored_part_road

using namespace stored_part_road;

TEST_F(StoredPartRoad, ADigitalPartStoredFromACircuitIsListedInANewDigitalCircuitAndAfterARestart) {
    {
        Workbench workbench;
        ASSERT_TRUE(workbench.Start({}));
        CMainFrame& frame = *workbench.Frame();
        frame.resize(1280, 900);
        frame.show();
        QApplication::processEvents();

        // An input and an output port on a new digital circuit.
        CktViewWidget* widget = NewCircuit(frame, ID_NEW_DIGITAL_CIRCUIT);
        ASSERT_NE(widget, nullptr);
        Schematic sheet(*widget);
        UserHands hands(frame, sheet);
        ASSERT_NE(hands.Place({"Sources and Ports", "Input"}, {480, 480}), nullptr);
        ASSERT_NE(hands.Place({"Sources and Ports", "Output_Port"}, {1440, 480}), nullptr);
        hands.Arrow();

        // Stored without saving first, named in the part-name dialog, with
        // a symbol drawn for it.
        bool named = false;
        AnswerPartName(QStringLiteral("portpair"), named);
        ui.Answer(MsgAnswer::No).Answer(MsgAnswer::Yes).Answer(MsgAnswer::Ok);
        CommandAction(frame, ID_CREATE_PART_FROM_CIRCUIT)->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(named) << "no part-name dialog";
        ASSERT_FALSE(ui.Texts().empty());
        ASSERT_EQ(ui.Texts().back(), "Successfully Created Part portpair")
            << ::testing::PrintToString(ui.Texts());
        EXPECT_TRUE(ui.Problems().empty()) << ::testing::PrintToString(ui.Problems());

        // The Devices tab of a new digital circuit lists it, and it places
        // from there.
        CktViewWidget* next = NewCircuit(frame, ID_NEW_DIGITAL_CIRCUIT);
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(TopLevel(frame).contains("portpair")) << Joined(TopLevel(frame));
        Schematic other(*next);
        UserHands otherHands(frame, other);
        CPart* placed = otherHands.Place({"portpair"}, {960, 960});
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->m_deviceName, "portpair");

        // It leaves the program with File > Exit, nothing saved.
        ui.Clear();
        ui.Answer(MsgAnswer::No).Answer(MsgAnswer::No).Answer(MsgAnswer::No);
        CommandAction(frame, ID_APP_EXIT)->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ui.Clear();
    }

    // Started anew, the database is read again: still listed.
    Workbench again;
    ASSERT_TRUE(again.Start({}));
    CMainFrame& frame = *again.Frame();
    frame.resize(1280, 900);
    frame.show();
    QApplication::processEvents();
    ASSERT_NE(NewCircuit(frame, ID_NEW_DIGITAL_CIRCUIT), nullptr);
    EXPECT_TRUE(TopLevel(frame).contains("portpair")) << Joined(TopLevel(frame));
}
