#pragma once

#include <chrono>
#include <string>
#include <vector>

// Runs a program as a child process in a given working folder, with this process's environment and no
// input, and keeps what it prints on its standard output and its standard error apart.
struct ChildProcessRun
{
    bool started = false;
    bool finished = false; // false: it was still running at the deadline and was killed
    int exitCode = -1;     // -1 unless it exited of itself
    int signal = 0;        // the signal that ended it, if one did
    std::string out;
    std::string err;
};

ChildProcessRun runChildProcess (const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& workingFolder, std::chrono::seconds deadline);
