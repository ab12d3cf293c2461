// Joins a thread named "vi.stuck" under an exit deadline that ends the process once nothing has
// run for a tenth of a second, then returns 0. The thread, by the first word:
//   "fifo PATH"  opens that pipe for reading, which blocks in the kernel until a writer comes
//                (none does);
//   "busy"       works on the processor for 0.3 s of its own time, then ends;
//   "quick"      ends at once.
// The log goes where XDG_STATE_HOME says.
#include "Platform/Desktop/Diag.h"
#include "Platform/Desktop/ExitDeadline.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <thread>

namespace {

// The status the deadline ends the process with: neither 0 nor a crash's.
constexpr int lateStatus = 3;
constexpr auto quietLimit = std::chrono::milliseconds(100);
constexpr double busySeconds = 0.3;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    const std::string how = argc >= 2 ? argv[1] : "";
    if (!(how == "fifo" && argc == 3) && !((how == "busy" || how == "quick") && argc == 2)) return 2;
    std::thread worker([how, argv] {
        pthread_setname_np(pthread_self(), "vi.stuck");
        if (how == "fifo") {
            const int fd = ::open(argv[2], O_RDONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        volatile double sink = 0;
        for (const double start = threadSeconds(); how == "busy" && threadSeconds() - start < busySeconds;) sink = sink + 1;
    });
    {
        const vi::platform::ExitDeadline deadline(quietLimit, lateStatus);
        worker.join();
    }
    vi::platform::Diag::log("joined");
    vi::platform::Diag::flush();
    return 0;
}
