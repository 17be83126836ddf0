#pragma once
// The processes a test program (or one of its children) started that are
// not yet collected, zombies among them: read from /proc.
#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<pid_t> ChildProcesses(pid_t parent = getpid()) {
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold blanks: the fields after it are
        // the state and the parent.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parentOf = 0;
        rest >> state >> parentOf;
        if (parentOf == parent) children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    closedir(proc);
    return children;
}
