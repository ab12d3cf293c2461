#include "Support/PrivateTmpdir.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace vi::test {

PrivateTmpdir::PrivateTmpdir() {
    // Pictures for a person go where they went before: without a folder named for them they
    // would go below TMPDIR, and read as left behind.
    if (std::getenv("VI_TEST_OUTPUT") == nullptr) environment_.set("VI_TEST_OUTPUT", outputDirectory().string());
    environment_.set("TMPDIR", folder_.path().string());
}

std::vector<std::string> PrivateTmpdir::leftovers() const {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder_.path(), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        names.push_back(it->path().lexically_relative(folder_.path()).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vi::test
