/*
 * Builds the files and texts an update test works with: a small ELF program, a release's
 * info.json, a release archive, an installed tree, a JSON feed and an engine config.
 * releaseArchive and makeInstallTree both use fakeProgram and releaseInfo, so an archive and an
 * installed tree hold the same program bytes and the same info.json layout. loopbackEngineConfig
 * expects a tree that makeInstallTree built with build "100".
 */
#include "Support/UpdateFixtures.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/ReleaseArchive.h"

#include <elf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vi::test {

namespace fs = std::filesystem;

// The header starts zeroed, so every field not set here stays zero. It describes a 64-bit
// little-endian shared object, and e_machine is left zero on machines other than x86-64 and
// AArch64. The result is the 64-byte header followed by 200 filler bytes, 264 bytes in all.
std::string fakeProgram() {
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
#if defined(__x86_64__)
    header.e_machine = EM_X86_64;
#elif defined(__aarch64__)
    header.e_machine = EM_AARCH64;
#endif
    header.e_version = EV_CURRENT;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + std::string(200, '\x90');
}

// The values are pasted in without escaping. extraFields is raw JSON members: releaseInfo("101",
// "1.0.1", "\"a\": 1") gives {"CFBundleVersion": "101", "CFBundleShortVersionString": "1.0.1",
// "a": 1}.
std::string releaseInfo(const std::string& version, const std::string& displayVersion, const std::string& extraFields) {
    std::string text = "{\"CFBundleVersion\": \"" + version + "\", \"CFBundleShortVersionString\": \"" +
                       displayVersion + "\"";
    if (!extraFields.empty()) {
        text += ", " + extraFields;
    }
    return text + "}";
}

std::string releaseArchive(const fs::path& file, const std::string& version, const std::string& displayVersion) {
    platform::updates::ReleaseArchiveWriter writer(file);
    writer.addFolder("bin");
    writer.addFile("bin/vavod-idiriz", fakeProgram(), true);
    writer.addFolder("Resources");
    writer.addFile("Resources/info.json", releaseInfo(version, displayVersion));
    // Taken from Resources, the link resolves back to Resources/info.json, so it stays inside the
    // tree.
    writer.addSymlink("Resources/same-info.json", "../Resources/info.json");
    // A failed write throws, so the test stops here instead of going on with a partial archive.
    if (!writer.finish()) {
        throw std::runtime_error("cannot write a test archive");
    }
    return platform::readWholeFile(file).value();
}

void makeInstallTree(const fs::path& root, const std::string& build, const std::string& displayVersion) {
    const fs::path version = root / "versions" / build;
    fs::create_directories(version / "bin");
    fs::create_directories(version / "Resources");
    platform::writeFileAtomically(version / "bin" / "vavod-idiriz", fakeProgram());
    // Gives the program the execute bits an installed release has.
    fs::permissions(version / "bin" / "vavod-idiriz", fs::perms(0755));
    platform::writeFileAtomically(version / "Resources" / "info.json", releaseInfo(build, displayVersion));
    // Any earlier current link is removed first, because create_directory_symlink throws when the
    // name exists. When there is no link yet, the error is ignored.
    std::error_code ignored;
    fs::remove(root / "current", ignored);
    // The target is relative, so current resolves to versions/<build> from wherever root is.
    fs::create_directory_symlink(fs::path("versions") / build, root / "current");
}

// Directories are listed as well as files. An iteration error ends the walk and keeps the names
// gathered so far, so a missing folder gives an empty list. Sorting makes the result comparable
// with a fixed list.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        names.push_back(it->path().lexically_relative(folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// With no items the result is {"items": []}. The output is indented by two spaces.
std::string feedJson(const std::vector<FeedItemSpec>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const FeedItemSpec& spec : items) {
        nlohmann::json item = {{"version", spec.version}, {"displayVersion", spec.displayVersion}, {"url", spec.url},
                               {"length", spec.length},   {"installedSize", spec.installedSize}};
        if (!spec.signature.empty()) {
            item["signature"] = spec.signature;
        }
        if (!spec.channel.empty()) {
            item["channel"] = spec.channel;
        }
        list.push_back(item);
    }
    return nlohmann::json{{"items", list}}.dump(2);
}

// The executable path puts this config in build 100 of a tree from makeInstallTree. Loopback HTTP
// is allowed so the feed can come from a local test server.
platform::updates::UpdateEngineConfig loopbackEngineConfig(const fs::path& root, const std::string& feedUrl,
                                                           const platform::updates::PublicKey& key) {
    platform::updates::UpdateEngineConfig config;
    config.version = "100";
    config.displayVersion = "1.0";
    config.feedUrl = feedUrl;
    config.publicKey = key;
    config.fetchPolicy.allowLoopbackHttp = true;
    config.executable = root / "versions" / "100" / "bin" / "vavod-idiriz";
    return config;
}

} // namespace vi::test
