#include "Platform/Desktop/ExitDeadline.h"

#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/ReadFile.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <system_error>

namespace vi::platform {

namespace {

constexpr const char* watchName = "vi.exit";
// Our threads' names begin so; the libraries' threads (Qt's, the sound server's) say nothing here.
constexpr std::string_view ownPrefix = "vi.";
// The log's writer lives until the very end: it is never what a quit waits for.
constexpr std::string_view logName = "vi.diag";
// How often the threads are looked at.
constexpr auto lookEvery = std::chrono::milliseconds(50);
// The log line is worth a short wait, but a log on the same stuck mount never keeps the process.
constexpr auto flushLimit = std::chrono::milliseconds(500);

// The system calls a thread waits in when it has nothing to do (for a lock, an event, a time),
// as opposed to one that works on a file.
constexpr std::array idleWaits{
    long(SYS_futex),         long(SYS_poll),       long(SYS_ppoll),     long(SYS_epoll_wait), long(SYS_epoll_pwait),
    long(SYS_select),        long(SYS_pselect6),   long(SYS_nanosleep), long(SYS_clock_nanosleep),
    long(SYS_rt_sigtimedwait),
};

struct ThreadLook {
    std::string name;
    char state = '?';  // as proc(5) gives it: R runs or may run, S sleeps, D waits in the kernel
    long call = -1;    // the system call it is in; -1 when it runs or cannot be told
};

std::string firstLine(const std::filesystem::path& file) {
    std::string text = readWholeFile(file).value_or("");
    return text.substr(0, text.find('\n'));
}

// The process's threads but the calling one.
std::vector<ThreadLook> otherThreads() {
    std::vector<ThreadLook> threads;
    const std::string self = std::to_string(::gettid());
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (task.path().filename() == self) continue;
        ThreadLook look;
        look.name = firstLine(task.path() / "comm");
        const std::string stat = firstLine(task.path() / "stat");
        if (const std::size_t nameEnd = stat.rfind(')'); nameEnd != std::string::npos && nameEnd + 2 < stat.size())
            look.state = stat[nameEnd + 2];
        std::istringstream(firstLine(task.path() / "syscall")) >> look.call;
        threads.push_back(std::move(look));
    }
    return threads;
}

bool anyRuns(const std::vector<ThreadLook>& threads) {
    for (const ThreadLook& thread : threads)
        if (thread.state == 'R') return true;
    return false;
}

// Our threads that are left in the kernel on something else than an idle wait: what the quit
// waits for, or else every one of ours still there.
std::vector<std::string> leftBehind(const std::vector<ThreadLook>& threads) {
    std::vector<std::string> ours;
    std::vector<std::string> working;
    for (const ThreadLook& thread : threads) {
        if (!thread.name.starts_with(ownPrefix) || thread.name == logName || thread.name == watchName) continue;
        ours.push_back(thread.name);
        const bool idle = std::find(idleWaits.begin(), idleWaits.end(), thread.call) != idleWaits.end();
        if (thread.state == 'D' || !idle) working.push_back(thread.name);
    }
    return working.empty() ? ours : working;
}

std::string seconds(std::chrono::milliseconds time) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(time.count()) / 1000.0);
    return text;
}

} // namespace

ExitDeadline::ExitDeadline(std::chrono::milliseconds quietLimit, int status, std::chrono::milliseconds longest)
    : watch_([this, quietLimit, status, longest] { watch(quietLimit, status, longest); }) {}

ExitDeadline::~ExitDeadline() {
    {
        const std::lock_guard lock(mutex_);
        disarmed_ = true;
    }
    done_.notify_all();
    watch_.join();
}

void ExitDeadline::watch(std::chrono::milliseconds quietLimit, int status, std::chrono::milliseconds longest) {
    pthread_setname_np(pthread_self(), watchName);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point armed = Clock::now();
    Clock::time_point lastRun = armed;
    std::vector<ThreadLook> threads;
    std::string why;
    std::unique_lock lock(mutex_);
    while (why.empty()) {
        if (done_.wait_for(lock, lookEvery, [this] { return disarmed_; })) return;
        threads = otherThreads();
        const Clock::time_point now = Clock::now();
        if (anyRuns(threads)) lastRun = now;
        if (now - lastRun >= quietLimit) {
            why = "nothing ran for " + seconds(quietLimit) + " s";
        } else if (now - armed >= longest) {
            why = "still working after " + seconds(longest) + " s";
        }
    }
    Diag::log(lateLine(leftBehind(threads), why));
    // Detached on purpose: a flush that hangs is left behind with the rest.
    std::packaged_task<void()> flush([] { Diag::flush(); });
    auto flushed = flush.get_future();
    std::thread(std::move(flush)).detach();
    flushed.wait_for(flushLimit);
    ::_exit(status);
}

std::string ExitDeadline::lateLine(const std::vector<std::string>& threads, const std::string& why) {
    std::map<std::string, int> late;
    for (const std::string& name : threads) ++late[name];
    std::string named;
    for (const auto& [name, count] : late) {
        if (!named.empty()) named += ", ";
        named += count > 1 ? name + " (" + std::to_string(count) + ")" : name;
    }
    if (named.empty()) named = "a thread";
    return "quit: " + named + " did not end (" + why + "); the process ends without waiting for " +
           (threads.size() > 1 ? "them" : "it");
}

} // namespace vi::platform
