#pragma once

#include "Platform/Updates/UpdateEngine.h"
#include "Platform/Updates/UpdateSignature.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vi::test {

// The head of an ELF program for this machine: enough for the staged-release check.
std::string fakeProgram();

// Resources/info.json of a release.
std::string releaseInfo(const std::string& version, const std::string& displayVersion,
                        const std::string& extraFields = {});

// A zstd tar of a release tree: bin/vavod-idiriz, Resources/info.json and an inward link.
// Returns the archive's bytes.
std::string releaseArchive(const std::filesystem::path& file, const std::string& version,
                           const std::string& displayVersion);

// <root>/versions/<build> holding a release, and <root>/current naming it.
void makeInstallTree(const std::filesystem::path& root, const std::string& build, const std::string& displayVersion);

// Everything in the folder and below it, as paths relative to it, sorted.
std::vector<std::string> filesBelow(const std::filesystem::path& folder);

// A feed item; fields are given as JSON texts.
struct FeedItemSpec {
    std::string version;
    std::string displayVersion;
    std::string url;
    std::uint64_t length = 0;
    std::uint64_t installedSize = 0;
    std::string signature; // base64; empty leaves the field out
    std::string channel;   // empty leaves the field out
};
std::string feedJson(const std::vector<FeedItemSpec>& items);

// The engine of an installed 1.0 (100) at `root` (see makeInstallTree) that trusts `key` and
// reads its feed from the loopback server at `feedUrl`.
platform::updates::UpdateEngineConfig loopbackEngineConfig(const std::filesystem::path& root, const std::string& feedUrl,
                                                           const platform::updates::PublicKey& key);

} // namespace vi::test
