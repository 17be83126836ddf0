// The parameter tables of the analysis cards. Ids and flags are stored with
// circuit files and read by the set-up dialogs, so they stay as they are.
#include "analysis/AnalysisInfo.h"

namespace {

// Takes the text first and the units second, the reverse of the order in the struct, because
// nearly every default has a text or nothing and no units.
constexpr AnalysisParamDefault D(const char* text = "", const char* units = "") {
    return {units, text, 0};
}

// Used by both DC and ParamDC, so a row added here needs an entry in both default arrays below.
// Rows stand in display order rather than id order: name1 comes first but has id 4. Defaults are
// matched to rows by position, never by id.
const AnalysisParamInfo kDcRows[] = {
    {"name1", 4, 0x3040,
     "name of source to step, or [device].[param], or temp, or [device].[model param]"},
    {"start1", 1, 0x3004, "starting voltage/current"},
    {"stop1", 2, 0x3004, "ending voltage/current"},
    {"step1", 3, 0x3004, "voltage/current step"},
    {"name2", 9, 0x3040, "name of source to step"},
    {"start2", 6, 0x3004, "starting voltage/current"},
    {"stop2", 7, 0x3004, "ending voltage/current"},
    {"step2", 8, 0x3004, "voltage/current step"},
    {"type1", 5, 0x2002, "type of source to step"},
    {"type2", 10, 0x2002, "type of source to step"},
    {"graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"table", 102, 0x1001, "Show Table (T/F)?"},
};
// Position decides the match: the third entry, "5", belongs to the third row, stop1, whose id is
// 2. Together the first source runs from 0 to 5 in steps of .1, which is 51 points. The second
// source has no defaults.
const AnalysisParamDefault kDcDefaults[] = {
    D(), D("0"), D("5"), D(".1"), D(), D(), D(), D(), D(), D(), D("TRUE"), D("FALSE"),
};
// The parameter-based sweep gives no range, since a range that suits a voltage need not suit a
// device parameter or a temperature. Only the graph and table choices are preset.
const AnalysisParamDefault kParamDcDefaults[] = {
    D(), D(), D(), D(), D(), D(), D(), D(), D(), D(), D("TRUE"), D("FALSE"),
};

// Here too the ids do not follow the rows: outname is third but has id 5, and the two sources
// after it have 3 and 4.
const AnalysisParamInfo kTfRows[] = {
    {"outpos", 1, 0x3010, "Positive output node"},
    {"outneg", 2, 0x3010, "Negative output node"},
    {"outname", 5, 0x3020, "Name of output variable"},
    {"outsrc", 3, 0x3040, "Output source"},
    {"insrc", 4, 0x3040, "Input source"},
};
const AnalysisParamDefault kTfDefaults[] = {D(), D(), D(), D(), D()};

// The id constants in the sensitivity code repeat these numbers, so change both together. Note
// that mag has 29 and ph has 28, the reverse of their order here.
const AnalysisParamInfo kSensRows[] = {
    {"outpos", 2, 0x3010, "output positive node"},
    {"outneg", 3, 0x3010, "output negative node"},
    {"outsrc", 4, 0x3040, "output current"},
    {"outname", 5, 0x3020, "Name of output variable"},
    {"start", 10, 0x3004, "starting frequency"},
    {"stop", 11, 0x3004, "ending frequency"},
    {"numsteps", 12, 0x3002, "number of frequencies"},
    {"step_by", 27, 0x3100, "step by decades, octaves, or linearly"},
    {"dec", 13, 0x2001, "step by decades"},
    {"oct", 14, 0x2001, "step by octaves"},
    {"lin", 15, 0x2001, "step linearly"},
    {"dc", 16, 0x3001, "analysis at DC"},
    {"mag", 29, 0x3001, "true for db"},
    {"ph", 28, 0x3001, "true for degrees"},
};
// The step type has no default, unlike in the AC, noise and distortion tables.
// CACsens::GetCardText counts how many of the four sweep fields are given and refuses one to
// three, so a step type preset here would make an otherwise empty sweep count as 1 and block the
// plain DC card.
const AnalysisParamDefault kSensDefaults[] = {
    D(), D(), D(), D(), D(), D(), D(), D(), D(), D(), D(), D(), D(), D(),
};

// Ids 1 to 9 mean the same as in the AC table, but graph and table are 10 and 11 here instead of
// 101 and 102. Code that handles both analyses cannot share those two ids.
const AnalysisParamInfo kNaRows[] = {
    {"dec", 1, 0x2001, "step by decades"},
    {"oct", 2, 0x2001, "step by octaves"},
    {"lin", 3, 0x2001, "step linearly"},
    {"step_by", 7, 0x3100, "step by decade, octave, or linear"},
    {"start", 4, 0x3004, "starting frequency"},
    {"stop", 5, 0x3004, "ending frequency"},
    {"numsteps", 6, 0x3002, "number of frequencies"},
    {"results_mode", 12, 0x3002, "S, H, Z or Y"},
    {"graph_type", 13, 0x3002, "graph amplitude, phase,or smith chart or polar"},
    {"use_DB", 8, 0x3001, "DB for probes?  false -> mag"},
    {"use_Degrees", 9, 0x3001, "Degrees for probes?  false -> rad."},
    {"Z0", 14, 0x3004, "Reference Impedance"},
    {"graph", 10, 0x1001, "Show Graph (T/F)?"},
    {"table", 11, 0x1001, "Show Table (T/F)?"},
};
// The "1meg" spelling matters: SPICE number suffixes ignore case, so "1M" would be read as one
// thousandth. Counting by position, "50" is the twelfth entry and falls on Z0.
const AnalysisParamDefault kNaDefaults[] = {
    D(),    D(),    D(),       D("dec"),  D("1k"), D("1meg"), D("20"),
    D("0"), D("0"), D("TRUE"), D("TRUE"), D("50"), D("TRUE"), D("FALSE"),
};

// CACsweep reaches the sweep through ids 7, 6, 4 and 5 and the plot units through 8 and 9. The
// single dec, oct and lin rows sit beside step_by, which is the one the card is built from.
const AnalysisParamInfo kAcRows[] = {
    {"dec", 1, 0x2001, "step by decades"},
    {"oct", 2, 0x2001, "step by octaves"},
    {"lin", 3, 0x2001, "step linearly"},
    {"step_by", 7, 0x3100, "step by decade, octave, or linear"},
    {"start", 4, 0x3004, "starting frequency"},
    {"stop", 5, 0x3004, "ending frequency"},
    {"numsteps", 6, 0x3002, "number of frequencies"},
    {"use_DB", 8, 0x3001, "DB for probes?  false -> mag"},
    {"use_Degrees", 9, 0x3001, "Degrees for probes?  false -> rad."},
    {"graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"table", 102, 0x1001, "Show Table (T/F)?"},
};
// All four sweep fields are preset, so a set-up holding these defaults has what
// CACsweep::GetCardText asks for. The sweep covers 1k to 1meg, three decades, and SPICE counts the
// 20 per decade, giving about 60 points.
const AnalysisParamDefault kAcDefaults[] = {
    D(),     D(),       D(),       D("dec"),  D("1k"),    D("1meg"),
    D("20"), D("TRUE"), D("TRUE"), D("TRUE"), D("FALSE"),
};

// The ids differ from the AC table: step_by is 11 rather than 7, and dec, oct and lin are 8 to 10
// rather than 1 to 3. Id 7 is the summary interval here. Start, stop and numsteps do keep 4, 5 and
// 6.
const AnalysisParamInfo kNoiseRows[] = {
    {"output", 1, 0x3020, "output noise summation node"},
    {"outputref", 2, 0x3020, "output noise reference node"},
    {"input", 3, 0x3020, "input noise source"},
    {"step_by", 11, 0x3100, "step by decades, octaves, or linearly"},
    {"dec", 8, 0x2001, "step by decades"},
    {"oct", 9, 0x2001, "step by octaves"},
    {"lin", 10, 0x2001, "step linearly"},
    {"numsteps", 6, 0x3002, "number of frequencies"},
    {"start", 4, 0x3004, "starting frequency"},
    {"stop", 5, 0x3004, "ending frequency"},
    {"ptspersum", 7, 0x3002, "frequency points per summary report"},
};
// Only the step type is preset. It is the fourth entry because step_by is the fourth row, although
// its id is 11.
const AnalysisParamDefault kNoiseDefaults[] = {
    D(), D(), D(), D("dec"), D(), D(), D(), D(), D(), D(), D(),
};

// Id 7 is the F2/F1 ratio, which pushes step_by to 8. The other sweep ids match the AC table.
const AnalysisParamInfo kDistoRows[] = {
    {"start", 4, 0x3004, "starting frequency"},
    {"stop", 5, 0x3004, "ending frequency"},
    {"numsteps", 6, 0x3002, "number of frequencies"},
    {"step_by", 8, 0x3100, "step by decades, octaves, or linearly"},
    {"dec", 1, 0x2001, "step by decades"},
    {"oct", 2, 0x2001, "step by octaves"},
    {"lin", 3, 0x2001, "step linearly"},
    {"f2overf1", 7, 0x3004, "ratio of F2 to F1"},
};
// Start, stop and the count are left empty, so the distortion card is refused until the user fills
// them in.
const AnalysisParamDefault kDistoDefaults[] = {D(), D(), D(), D("dec"), D(), D(), D(), D()};

// The positive input node is listed first but has id 2, and its reference has id 1. The vol and
// cur rows form one choice and pol, zer and pz another; the pole-zero dialog keeps one flag true
// in each group.
const AnalysisParamInfo kPzRows[] = {
    {"nodeg", 2, 0x3010, "input node (positive)"},
    {"nodei", 1, 0x3010, "input node (reference)"},
    {"nodej", 3, 0x3010, "output node (positive)"},
    {"nodek", 4, 0x3010, "output node (reference)"},
    {"vol", 5, 0x3001, "output voltage / input voltage"},
    {"cur", 6, 0x3001, "output voltage / input current"},
    {"pol", 7, 0x3001, "poles only"},
    {"zer", 8, 0x3001, "zeros only"},
    {"pz", 9, 0x3001, "poles & zeros"},
};
// No choice is preset. The card then carries no keyword, and the dialog opens on its first button
// in both groups.
const AnalysisParamDefault kPzDefaults[] = {D(), D(), D(), D(), D(), D(), D(), D(), D()};

const AnalysisParamInfo kTranRows[] = {
    {"tstart", 1, 0x3004, "starting time"},
    {"tstop", 2, 0x3004, "ending time"},
    {"tstep", 3, 0x3004, "time step"},
    {"tmax", 4, 0x3004, "maximum time step"},
    {"uic", 5, 0x3001, "use initial conditions (T/F)?"},
    {"linearize", 6, 0x3001, "linearize results (T/F)?"},
    {"graph", 101, 0x3001, "Show Graph (T/F)?"},
    {"table", 102, 0x3001, "Show Table (T/F)?"},
};
// A stop time of 1m with a step of 10u gives 100 output steps, and the 1u limit makes the
// simulator take at least ten internal steps for each. When changing one of the three, keep the
// others in proportion.
const AnalysisParamDefault kTranDefaults[] = {
    D("0"), D("1m"), D("10u"), D("1u"), D("TRUE"), D("FALSE"), D("TRUE"), D("FALSE"),
};

const AnalysisParamInfo kFourRows[] = {
    {"freq", 1, 0x3004, "fundamental frequency"},
    {"output", 2, 0x3020, "output value"},
    {"outpos", 3, 0x3020, "output positive node"},
    {"outneg", 4, 0x3020, "output reference node"},
};
// The only default in these tables that carries units.
const AnalysisParamDefault kFourDefaults[] = {D("1K", "Hz"), D(), D(), D()};

const AnalysisParamInfo kShowRows[] = {
    {"list", 1, 0x3020, "list of device parameters to display (ALL)"},
};
const AnalysisParamInfo kShowModRows[] = {
    {"list", 1, 0x3020, "list of model parameters to display (ALL)"},
};
const AnalysisParamInfo kLinearizeRows[] = {
    {"list", 1, 0x3020, "list of outputs to linearize (ALL)"},
};
// Shared by the three tables that have a single row. Adding a row to one of them means giving it a
// default array of its own, or the size check in Info stops the build.
const AnalysisParamDefault kOneEmptyDefault[] = {D()};

// Ids are not unique in this table: 101 and 102 each occur three times, once for AC, DC and
// transient. An id alone cannot tell those rows apart, so their names or positions are needed. The
// transient point count has id 1, away from the 51 to 53 of the other three counts.
const AnalysisParamInfo kMcRows[] = {
    {"npoints_OP", 51, 0x3002, "name of device or temp"},
    {"npoints_DC", 52, 0x3002, "name of device or temp"},
    {"npoints_AC", 53, 0x3002, "name of device or temp"},
    {"npoints_Tran", 1, 0x3002, "name of device or temp"},
    {"ac", 2, 0x2001, "ac monte carlo analysis?"},
    {"dc", 3, 0x2001, "dc monte carlo analysis?"},
    {"op", 4, 0x2001, "operating point monte carlo analysis?"},
    {"tran", 5, 0x2001, "transient monte carlo analysis?"},
    {"outvar", 6, 0x3004, "starting value"},
    {"function", 7, 0x3004, "collating function"},
    {"tstart", 11, 0x3004, "starting time"},
    {"tstop", 12, 0x3004, "ending time"},
    {"tstep", 13, 0x3004, "time step"},
    {"tmax", 14, 0x3004, "maximum time step"},
    {"uic", 15, 0x3001, "use initial conditions"},
    {"name", 24, 0x3040,
     "name of source to step, or [device].[param], or temp, or [device].[model param]"},
    {"property", 26, 0x3040,
     "name of source to step, or [device].[param], or temp, or [device].[model param]"},
    {"dcstart", 21, 0x3004, "dc start"},
    {"dcstop", 22, 0x3004, "ending dc value"},
    {"dcstep", 23, 0x3004, "dc step"},
    {"dec", 31, 0x2001, "step by decades"},
    {"oct", 32, 0x2001, "step by octaves"},
    {"lin", 33, 0x2001, "step linearly"},
    {"step_by", 37, 0x3100, "step by decade, octave, or linear"},
    {"acstart", 34, 0x3004, "starting frequency"},
    {"acstop", 35, 0x3004, "ending frequency"},
    {"acnumsteps", 36, 0x3002, "number of frequencies"},
    {"use_DB", 38, 0x3001, "DB for probes?  false -> mag"},
    {"use_Degrees", 39, 0x3001, "Degrees for probes?  false -> rad."},
    {"ac_graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"ac_table", 102, 0x1001, "Show Table (T/F)?"},
    {"dc_graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"dc_table", 102, 0x1001, "Show Table (T/F)?"},
    {"tran_graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"tran_table", 102, 0x1001, "Show Table (T/F)?"},
};
// With 35 entries it pays to count before inserting. The fifteenth, "TRUE", falls on uic, the
// twenty-first on dec and the twenty-fourth, "DEC", on step_by. An entry put in the wrong place
// still compiles as long as the total stays 35, and shifts the defaults after it.
const AnalysisParamDefault kMcDefaults[] = {
    D("5"),    D("5"),    D("5"),    D("5"),     D(),       D(),        D(),       D(),        D(),
    D(),       D(),       D(),       D(),        D(),       D("TRUE"),  D(),       D(),        D(),
    D(),       D(),       D("TRUE"), D(),        D(),       D("DEC"),   D(),       D(),        D(),
    D("TRUE"), D("TRUE"), D("TRUE"), D("FALSE"), D("TRUE"), D("FALSE"), D("TRUE"), D("FALSE"),
};

// The property row comes second but has id 13, while start, stop and step take 2 to 4.
const AnalysisParamInfo kStepTranRows[] = {
    {"device", 1, 0x3040, "name of device or temp"},
    {"property", 13, 0x3040, "name of property to step"},
    {"start", 2, 0x3004, "starting value"},
    {"stop", 3, 0x3004, "ending value"},
    {"step", 4, 0x3004, "value step"},
    {"tstart", 5, 0x3004, "starting time"},
    {"tstop", 6, 0x3004, "ending time"},
    {"tstep", 7, 0x3004, "time step"},
    {"tmax", 8, 0x3004, "maximum time step"},
    {"uic", 9, 0x3001, "use initial conditions (T/F)?"},
    {"linearize", 10, 0x1001, "linearize results (T/F)?"},
    {"graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"table", 102, 0x1001, "Show Table (T/F)?"},
};
const AnalysisParamDefault kStepTranDefaults[] = {
    D(), D(), D(), D(), D(), D(), D(), D(), D(), D("TRUE"), D("FALSE"), D("TRUE"), D("FALSE"),
};

// Property is 2 here and start, stop and step are 3 to 5, one higher than in the stepped transient
// table. Ids therefore cannot be carried over between the two stepped analyses.
const AnalysisParamInfo kStepAcRows[] = {
    {"device", 1, 0x3040, "name of device or temp"},
    {"property", 2, 0x3040, "name of property to step"},
    {"start", 3, 0x3004, "starting value"},
    {"stop", 4, 0x3004, "ending value"},
    {"step", 5, 0x3004, "value step"},
    {"ac_start", 14, 0x3004, "starting frequency"},
    {"ac_stop", 15, 0x3004, "ending frequency"},
    {"ac_numsteps", 16, 0x3002, "number of frequencies"},
    {"dec", 11, 0x2001, "step by decades"},
    {"oct", 12, 0x2001, "step by octaves"},
    {"lin", 13, 0x2001, "step linearly"},
    {"step_by", 17, 0x3100, "step by decade, octave, or linear"},
    {"use_DB", 18, 0x3001, "DB for probes?  false -> mag"},
    {"use_Degrees", 19, 0x3001, "Degrees for probes?  false -> rad."},
    {"graph", 101, 0x1001, "Show Graph (T/F)?"},
    {"table", 102, 0x1001, "Show Table (T/F)?"},
};
// The step type appears twice, as "TRUE" for dec and as "Decade" for step_by, and the two must
// agree. The spelling differs from the "dec" of AC and the "DEC" of Monte Carlo, so code comparing
// this text cannot count on one form.
const AnalysisParamDefault kStepAcDefaults[] = {
    D(),       D(),        D(),        D(),         D(),       D(),       D(),       D(),
    D("TRUE"), D("FALSE"), D("FALSE"), D("Decade"), D("TRUE"), D("TRUE"), D("TRUE"), D("FALSE"),
};

// Takes the arrays by reference so that their lengths are deduced and the row count cannot drift
// from the table. The result keeps pointers to the arrays, not copies, so they must have static
// storage as the ones above do.
template <size_t N, size_t M>
constexpr AnalysisInfo Info(const char* card, const char* description,
                            const AnalysisParamInfo (&rows)[N],
                            const AnalysisParamDefault (&defaults)[M]) {
    // Catches a row added without its default, say 13 DC rows against 12 defaults. It compares
    // only the lengths, so entries in the wrong order pass.
    static_assert(N == M, "one default per parameter row");
    return {card, description, static_cast<int32_t>(N), rows, defaults, 0};
}

}  // namespace

namespace AnalysisDescriptors {
// Written out by hand because it has no parameters and an array of length zero is not allowed in
// C++. Code that walks the rows must go by the count of 0 and not touch the null pointers.
const AnalysisInfo OP = {"OP", "D.C. Operating point analysis", 0, nullptr, nullptr, 0};
const AnalysisInfo DC = Info("DC", "D.C. Transfer curve analysis", kDcRows, kDcDefaults);
const AnalysisInfo ParamDC =
    Info("*QK*DC", "D.C. Parameter-based Transfer curve analysis", kDcRows, kParamDcDefaults);
const AnalysisInfo TF = Info("TF", "transfer function analysis", kTfRows, kTfDefaults);
const AnalysisInfo SENS = Info("SENS", "Sensitivity analysis", kSensRows, kSensDefaults);
const AnalysisInfo NA = Info("NA", "Network Analysis", kNaRows, kNaDefaults);
const AnalysisInfo AC = Info("AC", "A.C. Small signal analysis", kAcRows, kAcDefaults);
const AnalysisInfo NOISE = Info("NOISE", "Noise analysis", kNoiseRows, kNoiseDefaults);
const AnalysisInfo DISTO =
    Info("DISTO", "Small signal distortion analysis", kDistoRows, kDistoDefaults);
const AnalysisInfo PZ = Info("PZ", "pole-zero analysis", kPzRows, kPzDefaults);
const AnalysisInfo TRAN = Info("TRAN", "Transient analysis", kTranRows, kTranDefaults);
const AnalysisInfo FOUR = Info("FOUR", "Fourier analysis", kFourRows, kFourDefaults);
const AnalysisInfo SHOW = Info("SHOW", "device parameter results", kShowRows, kOneEmptyDefault);
const AnalysisInfo SHOWMOD =
    Info("SHOWMOD", "model parameter results", kShowModRows, kOneEmptyDefault);
const AnalysisInfo LINEARIZE =
    Info("LINEARIZE", "Linearized Transient Results", kLinearizeRows, kOneEmptyDefault);
const AnalysisInfo MC = Info("MC", "Monte Carlo Results", kMcRows, kMcDefaults);
const AnalysisInfo StepTran =
    Info("steptran", "Parameterized Transient analysis", kStepTranRows, kStepTranDefaults);
const AnalysisInfo StepAC = Info("stepAC", "Stepped AC Analysis", kStepAcRows, kStepAcDefaults);

// Lists the descriptors in the order they are defined above. A new one must be added here and the
// 18 raised: an extra entry without that fails to compile, but a larger size without an entry
// leaves a null pointer at the end.
const AnalysisInfo* const All[18] = {&OP,   &DC,      &ParamDC,   &TF, &SENS,     &NA,
                                     &AC,   &NOISE,   &DISTO,     &PZ, &TRAN,     &FOUR,
                                     &SHOW, &SHOWMOD, &LINEARIZE, &MC, &StepTran, &StepAC};
}  // namespace AnalysisDescriptors
