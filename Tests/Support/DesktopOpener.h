#pragma once

#include "Platform/Desktop/FileManager.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestOutput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vi::test {

// The desktop's opener (xdg-open) as the tests want it, for as long as this lives: a script on
// the PATH that notes each folder it is asked to open and ends with `status`, `seconds` later
// (as one that waits for the program it started does); with no status, none at all, as on a
// desktop without one (folders of the PATH that hold a real one are left out).
class DesktopOpener {
public:
    explicit DesktopOpener(std::optional<int> status, int seconds = 0) {
        std::string path = dir_.path().string();
        const char* before = std::getenv("PATH");
        std::istringstream folders(before ? before : "");
        for (std::string folder; std::getline(folders, folder, ':');) {
            if (!folder.empty() && !std::filesystem::exists(std::filesystem::path(folder) / platform::FileManager::opener))
                path += ":" + folder;
        }
        if (status) {
            const auto script = dir_ / platform::FileManager::opener;
            std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << notes().string() << "'\n"
                                  << (seconds > 0 ? "sleep " + std::to_string(seconds) + "\n" : std::string())
                                  << (*status != 0 ? "echo 'no method available for opening' >&2\n" : "")
                                  << "exit " << *status << "\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        environment_.set("PATH", path);
    }

    // The folders it was asked to open, in order.
    std::vector<std::string> opened() const {
        std::vector<std::string> folders;
        std::ifstream in(notes());
        for (std::string line; std::getline(in, line);) folders.push_back(line);
        return folders;
    }

private:
    std::filesystem::path notes() const { return dir_ / "opened"; }

    TempDir dir_;
    ScopedEnvironment environment_;
};

} // namespace vi::test
