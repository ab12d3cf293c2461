#include "RecordCore/Editor/FolderClaim.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vi::FolderClaim {
namespace {

namespace fs = std::filesystem;

// A file's identity on disk: it stays when the file is moved or renamed within its file system.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    return Identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The path as the naming file keeps it: absolute, so the same video opened from elsewhere matches.
std::string pathText(const fs::path& source) {
    std::error_code error;
    const fs::path absolute = fs::absolute(source, error);
    return (error ? source : absolute).lexically_normal().string();
}

// Whether the naming file in `folder` names `source`; none when there is no usable naming file.
std::optional<bool> names(const fs::path& folder, const fs::path& source) {
    const auto bytes = platform::readWholeFile(folder / fileName);
    if (!bytes) return std::nullopt;
    try {
        const nlohmann::json document = coding::parse(*bytes);
        coding::object(document, "source");
        if (coding::text(document, "path") == pathText(source)) return true;
        const auto identity = identityOf(source);
        return identity && document.at("device").get<std::uint64_t>() == identity->device &&
               document.at("inode").get<std::uint64_t>() == identity->inode;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

bool serves(const fs::path& folder, const fs::path& source) {
    std::error_code error;
    if (!fs::exists(folder, error)) return true;
    if (const auto named = names(folder, source)) return *named;
    return fs::is_directory(folder, error) && fs::is_empty(folder, error) && !error;
}

void claim(const fs::path& folder, const fs::path& source) {
    const auto identity = identityOf(source).value_or(Identity{});
    nlohmann::json document{{"path", pathText(source)}, {"device", identity.device}, {"inode", identity.inode}};
    // A path that is not UTF-8 is kept with its odd bytes replaced: the identity still names it.
    const std::string bytes = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string current = platform::readWholeFile(folder / fileName).value_or(std::string());
    if (current != bytes) (void)platform::writeFileAtomically(folder / fileName, bytes);
}

} // namespace vi::FolderClaim
