#pragma once
// ngspice's batch program as the reference engine: a deck run with its
// vectors written as an ASCII raw file, read back plot by plot.
#include <cctype>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Patience.h"
#include "platform/Process.h"

// One plot of an ASCII raw file.
struct PeerPlot {
    std::string name;
    std::vector<std::string> variables;
    std::vector<std::vector<std::complex<double>>> values;  // [variable][point]
};

inline std::vector<PeerPlot> ReadRawFile(const std::string& path) {
    std::vector<PeerPlot> plots;
    std::ifstream in(path);
    std::string line;
    int variableCount = 0;
    int pointCount = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Plotname:", 0) == 0) {
            plots.push_back(PeerPlot{line.substr(10), {}, {}});
        } else if (line.rfind("No. Variables:", 0) == 0) {
            variableCount = std::stoi(line.substr(14));
        } else if (line.rfind("No. Points:", 0) == 0) {
            pointCount = std::stoi(line.substr(11));
        } else if (line.rfind("Variables:", 0) == 0) {
            for (int i = 0; i < variableCount && std::getline(in, line); ++i) {
                std::istringstream fields(line);
                std::string index, name;
                fields >> index >> name;
                plots.back().variables.push_back(name);
            }
        } else if (line.rfind("Values:", 0) == 0) {
            PeerPlot& plot = plots.back();
            plot.values.assign(static_cast<size_t>(variableCount), {});
            for (int p = 0; p < pointCount; ++p) {
                for (int v = 0; v < variableCount; ++v) {
                    std::string token;
                    if (v == 0) in >> token;  // the point number
                    in >> token;
                    const size_t comma = token.find(',');
                    const double re = std::stod(token.substr(0, comma));
                    const double im =
                        comma == std::string::npos ? 0.0 : std::stod(token.substr(comma + 1));
                    plot.values[static_cast<size_t>(v)].emplace_back(re, im);
                }
            }
        }
    }
    return plots;
}

// Runs ngspice's batch program on the deck (its ".end" line, if any, is
// replaced by a control block writing the last plot, after the commands
// given) in the folder, which must end in a separator. Empty when it could
// not run.
inline std::vector<PeerPlot> RunPeer(const std::string& folder, std::string deck,
                                     const std::string& afterRun = {}) {
    while (!deck.empty() && std::isspace(static_cast<unsigned char>(deck.back()))) deck.pop_back();
    const size_t lastLine = deck.find_last_of('\n');
    std::string last = deck.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (last == ".end") deck.erase(lastLine == std::string::npos ? 0 : lastLine + 1);
    std::ofstream(folder + "peer.cir") << deck << "\n"
                                       << ".control\nset filetype=ascii\nrun\n"
                                       << afterRun << "\nwrite peer.raw\n.endc\n.end\n";
    std::filesystem::remove(folder + "peer.raw");
    Process ngspice;
    Process::StartOptions options;
    options.workingDir = folder;
    if (!ngspice.Start("ngspice", {"-b", "peer.cir"}, options)) return {};
    ngspice.CloseStdin();
    std::string out, err;
    while (!ngspice.StdoutAtEnd() || !ngspice.StderrAtEnd()) {
        ngspice.WaitForData(kPatienceMs);
        ngspice.ReadStdout(out);
        ngspice.ReadStderr(err);
    }
    ngspice.Wait(kPatienceMs);
    return ReadRawFile(folder + "peer.raw");
}
