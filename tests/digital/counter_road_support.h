#pragma once
// The counter road's stimulus and its Verilog twin, and the running of
// Icarus Verilog: what the hand-wired and the drawn counter circuits are
// checked against.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace counterroad {

namespace fs = std::filesystem;
using Changes = std::vector<std::pair<int64_t, int64_t>>;

inline const char* const kStimulus =
    "Reset\n"
    "Set clrn 0\n"
    "Set en 1\n"
    "Set ldn 1\n"
    "Set clrn 1 120\n"
    "Set en 0 1733\n"
    "Set en 1 2140\n"
    "Set clrn 0 3020\n"
    "Set clrn 1 3075\n"
    "Go 4000\n";

// The same circuit and stimulus in Verilog: outputs follow their inputs
// after 10 ns, the counters count on the clock's rising edge while both
// enables are high, a low clear clears at once.
inline const char* const kVerilog = R"(`timescale 1ns/100ps
module counter161(input ck, input clrn, input ldn, input ent, input enp,
                  output [3:0] q, output carry);
  reg [3:0] cnt;
  always @(posedge ck or negedge clrn)
    if (!clrn) cnt <= 0;
    else if (ldn && ent && enp) cnt <= cnt + 1;
  assign #10 q = cnt;
  assign #10 carry = ent & (cnt == 4'hf);
endmodule
module top;
  reg clk = 0, clrn, en, ldn;
  wire [3:0] q1, q2;
  wire c1, c2, g;
  always begin #50 clk = 1; #50 clk = 0; end
  counter161 u1(clk, clrn, ldn, en, en, q1, c1);
  counter161 u2(clk, clrn, ldn, c1, c1, q2, c2);
  assign #10 g = q1[3] & q2[0];
  initial begin
    clrn = 0; en = 1; ldn = 1;
    #120 clrn = 1;
    #1613 en = 0;
    #407 en = 1;
    #880 clrn = 0;
    #55 clrn = 1;
    #925 $finish;
  end
  initial begin
    $timeformat(-10, 0, "", 1);
    $monitor("%t Q1=%0d Q2=%0d C1=%0d C2=%0d G=%0d CLK=%0d", $realtime, q1, q2, c1, c2, g, clk);
  end
endmodule
)";

class TempDir {
public:
    TempDir() {
        path = fs::temp_directory_path() /
               ("z9road_" + std::to_string(::getpid()) + "_" + std::to_string(++s_count));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string File(const std::string& name, const std::string& text = {}) const {
        const std::string p = (path / name).string();
        if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path path;

private:
    static inline int s_count = 0;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program; its standard output, or nothing when it could not run.
inline std::optional<std::string> Capture(const std::string& command) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

inline bool HaveIverilog() { return Capture("command -v iverilog >/dev/null && echo yes").has_value(); }

// The $monitor lines as edges per signal; x reads -1.
inline std::map<std::string, Changes> ParseMonitor(const std::string& text) {
    std::map<std::string, Changes> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int64_t time = 0;
        if (!(words >> time)) continue;
        std::string field;
        while (words >> field) {
            const size_t eq = field.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = field.substr(0, eq);
            const std::string v = field.substr(eq + 1);
            const int64_t value = v.find_first_of("xXzZ") != std::string::npos ? -1 : std::stoll(v);
            Changes& changes = out[name];
            if (!changes.empty() && changes.back().first == time) changes.pop_back();
            if (!changes.empty() && changes.back().second == value) continue;
            changes.emplace_back(time, value);
        }
    }
    return out;
}

inline Changes Until(const Changes& changes, int64_t end) {
    Changes out;
    for (const auto& change : changes)
        if (change.first <= end) out.push_back(change);
    return out;
}

}  // namespace counterroad
