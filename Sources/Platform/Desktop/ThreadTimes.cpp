#include "Platform/Desktop/ThreadTimes.h"

#include "Platform/Desktop/ReadFile.h"

#include <pthread.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace vi::platform {

namespace {

double secondsOf(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Nanoseconds on a processor, the first field of a task's schedstat.
constexpr double kSchedstatUnit = 1e-9;
// Where a process's user and then system time (in clock ticks) stand among its stat fields,
// counted from 1 as proc(5) counts them.
constexpr int kUserTimeField = 14;

} // namespace

double threadCpuSeconds() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }

double processCpuSeconds() { return secondsOf(CLOCK_PROCESS_CPUTIME_ID); }

std::optional<double> processCpuSeconds(long long processId)
{
    const std::optional<std::string> stat = readWholeFile("/proc/" + std::to_string(processId) + "/stat");
    // The command name in parentheses may hold blanks and parentheses itself: the fields
    // counted here come after its last ")", the process state first.
    const std::size_t nameEnd = stat ? stat->rfind(')') : std::string::npos;
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat->substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < kUserTimeField && fields >> skipped; ++field) {
    }
    double user = 0;
    double system = 0;
    if (!(fields >> user >> system))
        return std::nullopt;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

std::map<std::string, double> cpuSecondsByThreadName()
{
    std::map<std::string, double> seconds;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::optional<std::string> comm = readWholeFile(task.path() / "comm");
        const std::optional<std::string> schedstat = readWholeFile(task.path() / "schedstat");
        if (!comm || !schedstat)
            continue; // the thread ended meanwhile
        std::string name = *comm;
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        std::istringstream fields(*schedstat);
        double nanoseconds = 0;
        if (fields >> nanoseconds)
            seconds[name] += nanoseconds * kSchedstatUnit;
    }
    return seconds;
}

ThreadNameWhile::ThreadNameWhile(const char* name)
{
    restore_ = pthread_getname_np(pthread_self(), previous_, sizeof previous_) == 0;
    pthread_setname_np(pthread_self(), name);
}

ThreadNameWhile::~ThreadNameWhile()
{
    if (restore_)
        pthread_setname_np(pthread_self(), previous_);
}

} // namespace vi::platform
