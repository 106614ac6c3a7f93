#pragma once

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Stand-ins for helper programs that misbehave as a broken or hostile one does, and the check that
// nothing they started outlives the run. Each body appends the id of every process it starts, its
// own included, to the file it is given, one a line.
namespace corvantis::hostile {

struct Behaviour {
    const char* name;
    std::string body;
    // Why the tool runner gives such a tool up.
    std::string reason;
};

inline std::vector<Behaviour> behaviours(const std::string& pids) {
    const std::string record = " >> '" + pids + "'";
    return {
        {"prints without end", "echo $$" + record + "; exec yes", "the tool printed too much"},
        {"hangs", "echo $$" + record + "; exec sleep 1000", "the tool did not finish in time"},
        {"leaves children that ignore TERM",
         "trap '' TERM; echo $$" + record + "; for i in 1 2 3; do sleep 1000 & echo $!" + record +
             "; done; echo started; wait",
         "the tool did not finish in time"},
    };
}

// An executable shell script at `path`; returns the path.
inline std::string writeTool(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

// Neither gone nor a zombie waiting for whoever inherited it counts as alive.
inline bool alive(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    const auto state = line.substr(line.rfind(')') + 2, 1);
    return state != "Z" && state != "X";
}

inline std::vector<int> recorded(const std::string& pids) {
    std::vector<int> found;
    std::ifstream file(pids);
    for (int pid = 0; file >> pid;) {
        found.push_back(pid);
    }
    return found;
}

// A killed process closes its files a moment before it turns into a zombie.
inline int survivors(const std::string& pids) {
    int left = 0;
    for (const int pid : recorded(pids)) {
        for (int attempt = 0; attempt < 200 && alive(pid); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        left += alive(pid) ? 1 : 0;
    }
    return left;
}

}  // namespace corvantis::hostile
