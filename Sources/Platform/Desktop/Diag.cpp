/*
 * Keeps one process-wide DiagnosticLog at a fixed name under the XDG state folder and forwards
 * file, log and flush to it. install removes an oversized log, logs the launch line and points the
 * crash record at that same file.
 */
#include "Platform/Desktop/Diag.h"

#include "Platform/Desktop/AppInfo.h"
#include "Platform/Desktop/CrashRecord.h"
#include "Platform/Desktop/DiagnosticLog.h"
#include "Platform/Desktop/XdgFolders.h"

namespace vi::platform::Diag {

namespace {

DiagnosticLog& shared() {
    static DiagnosticLog log(xdgStateHome() / "Vavod Idiriz" / "tevri-record.log");
    return log;
}

} // namespace

std::filesystem::path file() { return shared().file(); }

void log(const std::string& message) { shared().log(message); }

void flush() { shared().flush(); }

std::string launchMessage(const std::string& version, const std::string& system) {
    // With both fallbacks this gives "launch dev Linux Linux".
    return "launch " + version + " Linux " + system;
}

void install() {
    DiagnosticLog& diagnostics = shared();
    diagnostics.removeIfLargerThan(sizeLimit);
    diagnostics.log(launchMessage(shortVersion(infoFile()), operatingSystemText()));
    installCrashRecord(diagnostics.file());
}

} // namespace vi::platform::Diag
