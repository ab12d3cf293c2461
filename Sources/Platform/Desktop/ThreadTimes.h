#pragma once

#include <map>
#include <optional>
#include <string>

namespace vi::platform {

// Seconds of processor time the calling thread has used so far.
double threadCpuSeconds();
// Seconds of processor time the whole process has used so far.
double processCpuSeconds();
// Seconds of processor time another process (all its threads) has used so far; none when it
// cannot be read (the process is gone, or is not this user's).
std::optional<double> processCpuSeconds(long long processId);

// Processor seconds used by the process's live threads, summed by thread name. Libraries start
// their worker threads under the name of the thread that opens them, so naming that thread
// while it opens a decoder or encoder (see ThreadNameWhile) lets their time be told apart.
std::map<std::string, double> cpuSecondsByThreadName();

// Names the calling thread `name` while it lives and restores its name afterwards.
class ThreadNameWhile {
public:
    explicit ThreadNameWhile(const char* name);
    ~ThreadNameWhile();
    ThreadNameWhile(const ThreadNameWhile&) = delete;
    ThreadNameWhile& operator=(const ThreadNameWhile&) = delete;

private:
    char previous_[16] = {};
    bool restore_ = false;
};

} // namespace vi::platform
