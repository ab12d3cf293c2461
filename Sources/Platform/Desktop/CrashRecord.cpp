#include "Platform/Desktop/CrashRecord.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace vi::platform {

namespace {

// Deep enough to see past the runtime's own frames into ours.
constexpr int maximumFrames = 64;

// The record's file, kept where a signal handler can read it without allocating.
std::array<char, 4096> recordPath{};

struct FatalSignal {
    int number;
    const char* heading; // the whole first line, written as is
};

constexpr std::array<FatalSignal, 5> fatalSignals{{
    {SIGSEGV, "EXCEPTION SIGSEGV: invalid memory access\n"},
    {SIGBUS, "EXCEPTION SIGBUS: bus error\n"},
    {SIGILL, "EXCEPTION SIGILL: illegal instruction\n"},
    {SIGFPE, "EXCEPTION SIGFPE: arithmetic error\n"},
    {SIGABRT, "EXCEPTION SIGABRT: aborted\n"},
}};

// Opens the record's file for appending, never creating it.
int openRecord() { return ::open(recordPath.data(), O_WRONLY | O_APPEND | O_CLOEXEC); }

void writeAll(int descriptor, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(descriptor, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void onFatalSignal(int number) {
    const int descriptor = openRecord();
    if (descriptor >= 0) {
        for (const FatalSignal& fatal : fatalSignals) {
            if (fatal.number == number) {
                writeAll(descriptor, fatal.heading, std::strlen(fatal.heading));
            }
        }
        void* frames[maximumFrames];
        const int count = ::backtrace(frames, maximumFrames);
        ::backtrace_symbols_fd(frames, count, descriptor); // one line feed after every frame
        ::close(descriptor);
    }
    // The handler was reset on entry (SA_RESETHAND) and the signal is not blocked inside it
    // (SA_NODEFER): raised again, it does at once what it would have done without us.
    ::raise(number);
}

std::string demangled(const char* name) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

[[noreturn]] void onTerminate() {
    std::string type = "unknown";
    std::string reason;
    if (const std::type_info* thrown = abi::__cxa_current_exception_type()) {
        type = demangled(thrown->name());
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception& exception) {
            reason = exception.what();
        } catch (...) {
        }
    } else {
        type = "std::terminate";
    }
    const int descriptor = openRecord();
    if (descriptor >= 0) {
        std::string record = exceptionHeading(type, reason);
        void* frames[maximumFrames];
        const int count = ::backtrace(frames, maximumFrames);
        if (char** symbols = ::backtrace_symbols(frames, count)) {
            for (int index = 0; index < count; ++index) {
                record.append(symbols[index]).append(1, '\n');
            }
            std::free(symbols);
        }
        writeAll(descriptor, record.data(), record.size());
        ::close(descriptor);
    }
    // The abort below must not leave a second record.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

std::string exceptionHeading(const std::string& type, const std::string& reason) {
    return "EXCEPTION " + type + ": " + reason + "\n";
}

void installCrashRecord(const std::filesystem::path& file) {
    const std::string path = file.string();
    if (path.size() >= recordPath.size()) {
        return;
    }
    std::memcpy(recordPath.data(), path.c_str(), path.size() + 1);
    // The first backtrace() loads the unwinder, which a signal handler must not be the one to do.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    std::set_terminate(onTerminate);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& fatal : fatalSignals) {
        ::sigaction(fatal.number, &action, nullptr);
    }
}

} // namespace vi::platform
