/*
 * Checks the card text that primitive models write for a circuit deck, and what a model holds
 * after reading such text back. Writing tests build a built-in type through NewModel, set
 * parameters, compare the result of WriteDeckModelText with expected strings and end with Release.
 * Reading tests pass a card to ParseModelText on a stack model and then look at its type, values
 * and return code. Trouble shows up in two shared places, the messages gathered by ScriptedUi and
 * the global GlobalErrorFlag, so a ScriptedUi has to exist before the call whose messages are
 * checked. One test hands generated cards to ngspice when that is installed.
 */
#include "behaviors/ModelCardText.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "BuiltInTypes_support.h"
#include "behaviors/PrimitiveModel.h"
#include "behaviors/PrimitiveModelType.h"
#include "platform/ScriptedUi.h"

namespace {

// A model of a registered type, in use, so its deck card is written.
CPrimitiveModel* NewModel(const char* typeName, const std::string& name, int code) {
    // The caller has to end the returned model with Release, as the tests below do.
    CPrimitiveModel* model = NewBuiltInModel(typeName, name, code);
    model->SetInUse(true);
    return model;
}

// Sets up a default tolerance for resistors alone. One part uses the model, which keeps the
// shared-model warning out of the way; a test that wants the warning raises partsUsingModel
// afterwards.
ModelCardCircuit ResistorDefault(const char* percent, const char* distribution, bool tie) {
    ModelCardCircuit circuit;
    McDefaultTolerance& r = circuit.defaults[ModelCardCircuit::kResistor];
    r.inForce = true;
    // The percent goes through Parse, so "5" and "5%" both come out as "DEV 5%" on the card.
    r.percent.Parse(percent);
    r.distribution = distribution;
    r.tie = tie ? 1 : 0;
    circuit.partsUsingModel = 1;
    return circuit;
}

}  // namespace

class ModelCards : public BuiltInTypesTest {};

// The deck form breaks the line after the sixth parameter and starts the next with "+ ", the SPICE
// mark for a continued line. WriteModelText gives the same parameters on one line without a line
// end. Blanks are part of the expected text: the deck form has four after the first value where
// the plain form has three.
TEST_F(ModelCards, EightParametersWrapAfterSix) {
    CPrimitiveModel* q = NewModel("BJT", "Q1", 3);
    SetParam(*q, "npn", "true");
    const char* params[] = {"is", "nf", "vaf", "ikf", "ise", "ne", "br", "nr"};
    for (const char* p : params) SetParam(*q, p, "2");
    EXPECT_EQ(q->WriteDeckModelText(false, 0),
              ".model Q1 npn  is = 2    nf = 2   vaf = 2   ikf = 2   ise = 2   ne = 2  \r\n"
              "+ br = 2   nr = 2  \r\n");
    EXPECT_EQ(q->WriteModelText(),
              ".model Q1 npn  is = 2   nf = 2   vaf = 2   ikf = 2   ise = 2   ne = 2   br = 2   nr "
              "= 2  ");
    // A model that is not in use gives an empty string, not a bare .model line.
    q->SetInUse(false);
    EXPECT_EQ(q->WriteDeckModelText(false, 0), "");
    q->Release();
}

// The level is written although no level parameter was set. Class codes 5, 7 and 10 go with levels
// 1, 3 and 6; the MOS2 row has code -1, which is what ParseModelText leaves behind, so there the
// type alone has to supply level 2.
TEST_F(ModelCards, LevelTextByClassCodeOrTypeLevel) {
    struct Case {
        const char* type;
        int code;
        const char* card;
    } cases[] = {
        {"MOS1", 5, ".model M1 pmos  level = 1 \r\n"},
        {"MOS3", 7, ".model M1 pmos  level = 3 \r\n"},
        {"MOS2", -1, ".model M1 pmos  level = 2 \r\n"},  // read from a card
        {"MOS6", 10, ".model M1 pmos  level = 6 \r\n"},
    };
    for (const Case& c : cases) {
        CPrimitiveModel* m = NewModel(c.type, "M1", c.code);
        // The polarity flag becomes the keyword after the model name, so it appears as "pmos"
        // there and not again among the parameters.
        SetParam(*m, "pmos", "true");
        EXPECT_EQ(m->WriteDeckModelText(false, 0), c.card) << c.type;
        m->Release();
    }
}

// A resistor default applies whether or not res was given. Without a value the card states RES = 1
// in capitals and hangs the deviation on that; with res set to 2 the deviation follows the written
// value. A tie puts "/20" between the percent and the distribution.
TEST_F(ModelCards, ResistorDefaultDeviation) {
    struct Case {
        const char* what;
        const char* res;  // null: not specified
        bool tie;
    } cases[] = {
        {"unspecified", nullptr, false}, {"tied", nullptr, true}, {"specified", "2", false}};
    for (const Case& c : cases) {
        CPrimitiveModel* r = NewModel("R", "R1", 0);
        if (c.res != nullptr) SetParam(*r, "res", c.res);
        const ModelCardCircuit circuit = ResistorDefault("5", "GAUSSIAN", c.tie);
        // The circuit argument is what brings the default tolerance in; the tests above leave it
        // out and get cards without DEV.
        const std::string card = r->WriteDeckModelText(false, 0, &circuit);
        // Every position of a resistor model adds one blank besides.
        EXPECT_NE(card.find(c.res ? "res = 2   DEV 5%  /GAUSSIAN" : "RES = 1 DEV 5%"),
                  std::string::npos)
            << c.what << ": " << card;
        // The search above stops at the percent for both unspecified cases, so the tie number and
        // the distribution are checked here.
        if (c.tie) {
            EXPECT_NE(card.find("RES = 1 DEV 5%  /20  /GAUSSIAN"), std::string::npos) << card;
        } else if (c.res == nullptr) {
            EXPECT_NE(card.find("RES = 1 DEV 5%  /GAUSSIAN"), std::string::npos) << card;
        }
        // The last line break has to be the final two characters, so nothing may follow it and the
        // next deck line can be appended directly.
        EXPECT_EQ(card.rfind("\r\n"), card.size() - 2);
        r->Release();
    }
}

// A deviation set on the parameter itself wins over the circuit's default: 10% stays and the
// default 5% is not added. The letter case tells them apart, since a parameter's own deviation is
// written as "dev" and a default one as "DEV".
TEST_F(ModelCards, ParameterWithItsOwnDeviationKeepsIt) {
    CPrimitiveModel* r = NewModel("R", "R1", 0);
    // This points at the value inside the model, so the changes below show up on the card.
    CValue* res = ParamValue(*r, "res");
    res->Parse("1");
    res->SetDevValue("10%");
    const ModelCardCircuit circuit = ResistorDefault("5", "GAUSSIAN", false);
    const std::string card = r->WriteDeckModelText(false, 0, &circuit);
    EXPECT_NE(card.find("dev 10%"), std::string::npos) << card;
    EXPECT_EQ(card.find("DEV 5%"), std::string::npos) << card;
    r->Release();
}

// Two parts sharing one model cannot deviate independently, so an untied default brings a message.
// The card is still written with its deviation; the message does not stop it.
TEST_F(ModelCards, SharedResistorModelWarnsUnlessTied) {
    CPrimitiveModel* r = NewModel("R", "R1", 0);
    ModelCardCircuit circuit = ResistorDefault("5%", "", false);
    circuit.partsUsingModel = 2;
    ScriptedUi ui;
    const std::string card = r->WriteDeckModelText(false, 0, &circuit);
    EXPECT_NE(card.find("RES = 1 DEV 5% "), std::string::npos) << card;
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "this resistor model R1 is shared.  So you can't have unique "
                              "deviations in the monte-carlo analysis for these models."});
    // Without this the first message would still be listed and the check for silence below would
    // fail.
    ui.Clear();
    circuit.defaults[ModelCardCircuit::kResistor].tie = 1;
    // The count is still 2, so the tie alone has to silence the message. The card text does not
    // matter here.
    r->WriteDeckModelText(false, 0, &circuit);
    EXPECT_TRUE(ui.Texts().empty());
    r->Release();
}

// A transistor default works on BF only while bf is not given: the card then states BF = 100 with
// DEV 10%. Once bf is set to 50 the default deviation disappears, unlike a resistor, whose given
// res still receives it.
TEST_F(ModelCards, TransistorBetaDeviation) {
    ModelCardCircuit circuit;
    McDefaultTolerance& bf = circuit.defaults[ModelCardCircuit::kTransistor];
    bf.inForce = true;
    bf.percent.Parse("10");
    circuit.partsUsingModel = 1;

    CPrimitiveModel* q = NewModel("BJT", "Q1", 3);
    SetParam(*q, "npn", "true");
    EXPECT_EQ(q->WriteDeckModelText(false, 0, &circuit), ".model Q1 npn BF = 100 DEV 10%  \r\n");
    SetParam(*q, "bf", "50");
    EXPECT_EQ(q->WriteDeckModelText(false, 0, &circuit), ".model Q1 npn  bf = 50 \r\n");
    q->Release();
}

// One model object reads three cards in a row, so each successful read also has to replace the
// type and values left by the one before. Keywords are matched without regard to case, and the
// name is stored in lower case, QX becoming qx.
TEST_F(ModelCards, ReadingACardSetsTypeNameFlagAndValues) {
    CPrimitiveModel model;
    ScriptedUi ui;
    EXPECT_EQ(model.ParseModelText(".MODEL QX NPN BF=50"), 1);
    EXPECT_EQ(model.GetName(), "qx");
    EXPECT_EQ(model.GetModelType(), Registry().FindByName("BJT"));
    // A card names a type but no class code, so a successful read leaves both the class code and
    // the device class at -1.
    EXPECT_EQ(model.m_modelClassCode, -1);
    EXPECT_EQ(model.m_deviceClass, -1);
    EXPECT_EQ(model.m_origin, 3);
    // A flag given by its bare keyword reads as "True" with a capital, while numbers keep the
    // spelling of the card, as 2e-5 does below.
    EXPECT_EQ(ParamText(model, "npn"), "True");
    EXPECT_EQ(ParamText(model, "bf"), "50");
    EXPECT_EQ(model.GetTypeKeyword(), "npn");
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(GlobalErrorFlag, 0);

    // Continuations, an alias, "=" after blanks, parentheses and a level.
    EXPECT_EQ(model.ParseModelText(".model m2 pmos (level=2 vt0 = -0.8\r\n+ kp=2e-5 +gamma=0.4)"),
              1);
    // The level picks the type: pmos belongs to several MOS types, and level=2 settles it on MOS2.
    EXPECT_EQ(model.GetModelType(), Registry().FindByName("MOS2"));
    // The card says vt0, and the value is found under vto.
    EXPECT_EQ(ParamText(model, "vto"), "-0.8");
    EXPECT_EQ(ParamText(model, "kp"), "2e-5");
    // The plus before gamma stands in the middle of a line, not at its start, and is skipped there
    // too. The closing parenthesis must not end up in the value.
    EXPECT_EQ(ParamText(model, "gamma"), "0.4");
    EXPECT_EQ(model.GetTypeKeyword(), "pmos");
    EXPECT_TRUE(ui.Texts().empty());

    // The resistor's keyword leaves its real "r" alone.
    EXPECT_EQ(model.ParseModelText(".model rm r r=2k tc1=0.001"), 1);
    // The first r selects the resistor type and the second, with its "=", is a value that is
    // stored under res.
    EXPECT_EQ(ParamText(model, "res"), "2k");
    EXPECT_EQ(ParamText(model, "tc1"), "0.001");
    EXPECT_TRUE(ui.Texts().empty());
}

// Writes a diode card, reads it into a fresh model and expects no difference. The reader lowers
// the name and clears the class code, so both are put back before the comparison.
TEST_F(ModelCards, CardRoundTrip) {
    CPrimitiveModel* d = NewModel("D", "D1N4148", 2);
    SetParam(*d, "is", "2.52n");
    SetParam(*d, "rs", "0.568");
    SetParam(*d, "n", "1.752");
    SetParam(*d, "cjo", "4p");
    SetParam(*d, "bv", "100");
    SetParam(*d, "ibv", "100u");
    SetParam(*d, "tt", "20n");
    SetParam(*d, "d", "true");  // the reader sets the flag of the card keyword
    CPrimitiveModel back;
    ASSERT_EQ(back.ParseModelText(d->WriteDeckModelText(false, 0)), 1);
    EXPECT_EQ(back.GetName(), "d1n4148");
    EXPECT_EQ(back.GetModelType(), d->GetModelType());
    // DiffersFrom is asked after the name and class code are restored, so a difference it reports
    // would come from what the card itself carries.
    back.SetName(d->GetName());
    back.m_modelClassCode = 2;
    EXPECT_FALSE(back.DiffersFrom(*d)) << d->WriteDeckModelText(false, 0);
    d->Release();
}

// For a diode the level is an ordinary parameter, not a choice between types. A card with level =
// 3 must therefore still find type D and keep the 3 as a value.
TEST_F(ModelCards, ADiodeCardWithItsLevelReadsBack) {
    CPrimitiveModel* d = NewModel("D", "dl", 2);
    SetParam(*d, "level", "3");
    SetParam(*d, "is", "1e-14");
    const std::string card = d->WriteDeckModelText(false, 0);
    ScriptedUi ui;
    CPrimitiveModel back;
    ASSERT_EQ(back.ParseModelText(card), 1) << card;
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(back.GetModelType(), d->GetModelType());
    EXPECT_EQ(ParamText(back, "level"), "3");
    EXPECT_EQ(ParamText(back, "is"), "1e-14");
    // Types with levels of their own still ask for an exact one.
    EXPECT_EQ(back.ParseModelText(".model m1 nmos level=8"), 0);
    // The list holds this one message because the diode card before it was read silently.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Model Class invalid"});
    d->Release();
}

// A result of 0 means no type was found and the model is left as it was. A result of 1 means the
// card was taken although something in it was reported, and values read before the trouble stay.
// The error flag is separate from the result: an unknown zz=1 raises it, while a bare zz is
// reported but leaves it at 0.
TEST_F(ModelCards, ReadingErrors) {
    struct Case {
        const char* card;
        int result;
        const char* message;
        int errorFlag;
    } cases[] = {
        {".model m1 nmos vto=1", 0, "Model Class invalid", 0},
        {".model x1 bogus", 0, "Model Class invalid", 0},
        {".model q1 npn bf=50 zz=1", 1, "Parameter not found: zz", 1},
        {".model q1 npn bf=50 zz", 1, "Parameter not found: zz", 0},
        {".model q1 npn bf 50", 1, "Misplaced =", 1},
        {".model q1 npn bf", 1, "Misplaced =", 1},
        {".model q1 npn bf=", 1, "Illegal Value after parameter", 1},
        // An "=" where a name belongs stops the reading with a message.
        {".model q1 npn bf=50 = 2", 1, "Misplaced =", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        ScriptedUi ui;
        CPrimitiveModel model;
        // The name, class code and device class are filled in beforehand so that a refused card
        // can be shown to leave them alone.
        model.SetName("keep");
        model.m_modelClassCode = 3;
        model.UpdateDeviceClass();
        // Starting from 7, a value no row expects, shows that the reader sets the flag itself, to
        // 0 or to 1, and does not merely leave it.
        GlobalErrorFlag = 7;
        EXPECT_EQ(model.ParseModelText(c.card), c.result);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(GlobalErrorFlag, c.errorFlag);
        if (c.result == 0) {
            EXPECT_EQ(model.GetName(), "keep");
            // No type was set before the call, so a refused card must not leave a half-chosen one
            // behind.
            EXPECT_EQ(model.GetModelType(), nullptr);
            EXPECT_EQ(model.m_modelClassCode, 3);
            // UpdateDeviceClass derived 26 from class code 3 above; a successful read would have
            // replaced it with -1.
            EXPECT_EQ(model.m_deviceClass, 26);
        } else {
            // For "bf=50 = 2" the 50 was stored before the stray "=" and stays. For "bf 50", "bf"
            // and "bf=" no value was accepted, so the text is empty.
            EXPECT_EQ(ParamText(model, "bf"),
                      std::string(c.card).find("bf=50") != std::string::npos ? "50" : "");
        }
    }
}

// --- the engine accepts every card ----------------------------------------

namespace {

// Runs one deck in ngspice batch mode and returns all it printed. The pipe carries standard
// output, so 2>&1 is needed to catch messages written to standard error. The path enters the shell
// command as it stands and has to be a single plain word.
std::string RunEngine(const std::string& deckPath, int& status) {
    const std::string command = "ngspice -b " + deckPath + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (pipe == nullptr) {
        // -1 marks a command that could not be started; otherwise status is what pclose returns,
        // which is a wait status and not a plain exit code.
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The pipe is read to its end first, since closing it early could cut the engine off while it
    // is still writing.
    status = pclose(pipe);
    return out;
}

// The shell returns a nonzero status when the command is missing, so this is true only if ngspice
// ran and exited with 0.
bool EngineInstalled() { return std::system("ngspice --version >/dev/null 2>&1") == 0; }

}  // namespace

// Fills in a model's parameters, puts its card in a small deck with one device that uses it, and
// searches the engine's output for complaints. This catches parameter names that our own reader
// would accept but ngspice does not know.
TEST_F(ModelCards, EngineAcceptsACardOfEveryBuiltInType) {
    if (!EngineInstalled()) GTEST_SKIP() << "ngspice is not installed";
    struct Case {
        const char* type;
        int code;
        const char* flag;  // the polarity flag to set, or null
        // A printf format whose %s receives the model name, because its place differs between
        // devices: it comes before the value for C and L and after it for R.
        const char* instance;
    } cases[] = {
        {"R", 0, nullptr, "R1 1 0 1k %s"},        {"C", 1, nullptr, "C1 1 0 %s 1p"},
        {"L", 19, nullptr, "L1 1 0 %s 1u"},       {"D", 2, nullptr, "D1 1 0 %s"},
        {"BJT", 3, "pnp", "Q1 1 2 0 %s"},         {"JFET", 4, "njf", "J1 1 2 0 %s"},
        {"Mos1", 5, "nmos", "M1 1 2 0 0 %s"},     {"Mos2", 6, "pmos", "M1 1 2 0 0 %s"},
        {"MOS3", 7, "nmos", "M1 1 2 0 0 %s"},     {"BSIM1", 8, "nmos", "M1 1 2 0 0 %s"},
        {"BSIM2", 9, "pmos", "M1 1 2 0 0 %s"},    {"Mos6", 10, "nmos", "M1 1 2 0 0 %s"},
        {"MES", 11, "nmf", "Z1 1 2 0 %s"},        {"CSwitch", 12, nullptr, "W1 1 0 V1 %s"},
        {"S", 13, nullptr, "S1 1 0 2 0 %s"},      {"LTRA", 14, nullptr, "O1 1 0 2 0 %s"},
        {"URC", 16, nullptr, "U1 1 2 0 %s l=1u"},
    };
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/z9cardsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CPrimitiveModel* model = NewModel(c.type, "pm", c.code);
        // Every parameter the card can carry, flags set and numbers given.
        for (int n = 0; n < model->GetValueCount(); ++n) {
            // Definition n and value n belong together: both count the settable parameters of the
            // type.
            const CParmDefn* defn = model->GetModelType()->GetSettableDefn(n);
            CValue* value = model->GetValue(n);
            const std::string& name = defn->m_name;
            // With flag "pnp" the npn flag stays unset, since a card can name one polarity. With a
            // null flag each flag that is also an identifier of the type is set. Flags that are no
            // identifiers are left alone.
            if (defn->GetValueType() == kValueBool) {
                // Only the chosen polarity of a pair and the type's own keyword.
                if (model->GetModelType()->HasIdentifier(name) &&
                    (c.flag == nullptr || name == c.flag))
                    value->SetBool(1);
                continue;
            }
            // Integers get 1 and reals 1.5, so a real has a fraction to write. Values of other
            // kinds stay unset.
            if (defn->GetValueType() == kValueInteger) {
                value->Parse("1");
            } else if (defn->GetValueType() == kValueReal) {
                value->Parse("1.5");
            }
        }
        const std::string card = model->WriteDeckModelText(false, 0);
        ASSERT_FALSE(card.empty());
        char instance[64];
        std::snprintf(instance, sizeof instance, c.instance, "pm");
        const std::string path = std::string(dir) + "/" + c.type + ".cir";
        {
            // The braces close the stream, and so flush the deck to disk, before the engine opens
            // it. Binary mode keeps the line ends as written.
            std::ofstream deck(path, std::ios::binary);
            // SPICE takes the first line of a deck as its title, so without this one the .model
            // line would be lost. V1 also serves as the controlling source that the CSwitch device
            // names.
            deck << "card of " << c.type << "\r\n"
                 << card << instance << "\r\nV1 1 0 1\r\nV2 2 0 0.5\r\n.end\r\n";
        }
        int status = 0;
        const std::string out = RunEngine(path, status);
        EXPECT_EQ(out.find("unrecognized parameter"), std::string::npos) << card << out;
        EXPECT_EQ(out.find("valid modelname"), std::string::npos) << card << out;
        // Leaving out the first letter matches both "Error" and "error".
        EXPECT_EQ(out.find("rror"), std::string::npos) << card << out;
        // The deck has to go before the directory does, because rmdir removes an empty directory
        // only.
        std::remove(path.c_str());
        model->Release();
    }
    rmdir(dir);
}

// Compares whole cards, blanks included, for the four kinds that take a default tolerance here.
// Each is written twice with two parts using the model, first untied with a warning and then tied
// without one. The number a tie adds depends on the kind: 20, 21, 22 and 23 in the order of the
// table.
TEST_F(ModelCards, DefaultDeviationOfEveryKind) {
    struct Case {
        const char* type;
        int code;
        int record;
        const char* flag;  // polarity to set, or null
        // Each position of a resistor, capacitor or inductor model adds a
        // blank; a transistor's only after BF.
        const char* card;
        const char* tiedCard;
        const char* kind;
    } cases[] = {
        {"R", 0, ModelCardCircuit::kResistor, nullptr,
         ".model M7 r            RES = 1 DEV 5%  /GAUSSIAN     \r\n",
         ".model M7 r            RES = 1 DEV 5%  /20  /GAUSSIAN     \r\n", "resistor"},
        {"C", 1, ModelCardCircuit::kCapacitor, nullptr,
         ".model M7 C CAP = 1 DEV 5%  /GAUSSIAN               \r\n",
         ".model M7 C CAP = 1 DEV 5%  /21  /GAUSSIAN               \r\n", "capacitor"},
        {"L", 19, ModelCardCircuit::kInductor, nullptr,
         ".model M7 l IND = 1 DEV 5%  /GAUSSIAN          \r\n",
         ".model M7 l IND = 1 DEV 5%  /22  /GAUSSIAN          \r\n", "inductor"},
        {"BJT", 3, ModelCardCircuit::kTransistor, "npn",
         ".model M7 npn BF = 100 DEV 5%  /GAUSSIAN \r\n",
         ".model M7 npn BF = 100 DEV 5%  /23  /GAUSSIAN \r\n", "transistor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CPrimitiveModel* model = NewModel(c.type, "M7", c.code);
        if (c.flag != nullptr) SetParam(*model, c.flag, "true");
        ModelCardCircuit circuit;
        // A reference into circuit, so setting the tie further down changes what the second write
        // sees.
        McDefaultTolerance& tolerance = circuit.defaults[c.record];
        tolerance.inForce = true;
        tolerance.percent.Parse("5");
        tolerance.distribution = "GAUSSIAN";
        circuit.partsUsingModel = 2;
        ScriptedUi ui;
        EXPECT_EQ(model->WriteDeckModelText(false, 0, &circuit), c.card);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                                  std::string("this ") + c.kind +
                                  " model M7 is shared.  So you can't have unique deviations in "
                                  "the monte-carlo analysis for these models."});
        ui.Clear();
        tolerance.tie = 1;
        EXPECT_EQ(model->WriteDeckModelText(false, 0, &circuit), c.tiedCard);
        EXPECT_TRUE(ui.Texts().empty());
        model->Release();
    }
}

// Builds a small type by hand and writes and reads it under two device letters. The xcm flag
// serves as the keyword, so it stands after the name and is not repeated as a parameter.
TEST_F(ModelCards, CodeModelFlagsAndRequiredParameters) {
    // Flags of a type whose devices have the letter "A" are written with a
    // value unless marked otherwise; a required parameter is written even
    // when it is not specified.
    ModelParamTable table{"X", "Xcm", "", "", {}};
    table.rows.push_back({"xcm", 1, 0x3001, "keyword", "", ""});
    table.rows.push_back({"invert", 2, 0x3001, "a flag", "", ""});
    // The extra 0x20000 bit is the mark that keeps this flag bare under the letter "A" as well.
    table.rows.push_back({"plain", 3, 0x23001, "a bare flag", "", ""});
    table.rows.push_back({"gain", 4, 0x3004, "required", "", "2"});
    table.rows.push_back({"limit", 5, 0x3004, "optional", "", "3"});
    for (const char* letter : {"A", "B"}) {
        SCOPED_TRACE(letter);
        auto* type = new CPrimitiveModelType;
        type->InitFromTable(table, letter);
        type->m_identifiers = {"xcm"};
        // Definition 3 is gain. Being required, it is written as "gain = 2" from its default,
        // while limit, equally unset, is left out.
        type->GetDefn(3)->m_isRequired = 1;
        CPrimitiveModel model;
        model.SetModelType(type);
        // The values are made from the type, so the type has to be set first and the values filled
        // in afterwards.
        model.InitValuesFromType();
        model.SetName("cm1");
        model.m_modelClassCode = 50;
        model.SetInUse(true);
        for (int n : {0, 1, 2}) model.GetValue(n)->SetBool(1);
        for (int n : {0, 1, 2}) model.GetValue(n)->SetSpecified(true);
        const std::string card = model.WriteDeckModelText(false, 0);
        EXPECT_EQ(card, *letter == 'A' ? ".model cm1 xcm  invert = true  plain   gain = 2  \r\n"
                                       : ".model cm1 xcm  invert   plain   gain = 2  \r\n");

        // The reader takes the card back, a flag written with its value too.
        Registry().BuildBuiltIn(BuiltInTables());  // only this letter's type
        // ParseModelText looks types up in the registry, so the handmade type has to be entered
        // before the card is read. The same object is then expected back as the model's type.
        Registry().Reconcile(type);
        CPrimitiveModel back;
        ScriptedUi ui;
        ASSERT_EQ(back.ParseModelText(card), 1);
        EXPECT_EQ(back.GetModelType(), type);
        EXPECT_TRUE(ui.Texts().empty());
        EXPECT_EQ(GlobalErrorFlag, 0);
        // The capital shows how the flag was read: "invert = true" keeps the card's own text,
        // while a bare "invert" is turned on by the reader and gives "True".
        EXPECT_EQ(ParamText(back, "invert"), *letter == 'A' ? "true" : "True");
        EXPECT_EQ(ParamText(back, "plain"), "True");
        EXPECT_EQ(ParamText(back, "gain"), "2");
        // limit was not on the card, so its default of 3 must not count as a given value.
        EXPECT_FALSE(back.GetValue(4)->IsSpecified());
    }
}
