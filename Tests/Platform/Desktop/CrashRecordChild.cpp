// Installs the crash record for the file named first, then dies the way the second word says:
// "throw" (an uncaught std::runtime_error), "throw-int" (an uncaught int) or "segv".
#include "Platform/Desktop/CrashRecord.h"

#include <csignal>
#include <cstring>
#include <stdexcept>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    vi::platform::installCrashRecord(argv[1]);
    if (std::strcmp(argv[2], "throw") == 0) {
        throw std::runtime_error("the disk is on fire");
    }
    if (std::strcmp(argv[2], "throw-int") == 0) {
        throw 7;
    }
    if (std::strcmp(argv[2], "segv") == 0) {
        std::raise(SIGSEGV);
    }
    return 3;
}
