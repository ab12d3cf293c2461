/*
 * Implements the vi-update-sign commands: generating a signing key pair, packing a release folder
 * into an archive, signing a file, and adding a signed entry to an update feed. runUpdateSign
 * picks the command by its first word and word count. A wrong count prints the usage and returns
 * 2; a command that fails writes one line to err and returns 1. sign and feed-add both load the
 * secret key through readSecretKey, which refuses a file other users could read, and both sign
 * through signFile, which streams the file in blocks. feed-add checks the archive against the
 * feed's limits and refuses a version already listed. It then rewrites the feed and signs the
 * exact bytes written.
 */
#include "Tools/UpdateSign/UpdateSignCommands.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/ReleaseArchive.h"
#include "Platform/Updates/UpdateFeed.h"
#include "Platform/Updates/UpdateVersion.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <ostream>

namespace vi::tools {

namespace {

namespace fs = std::filesystem;
using namespace vi::platform::updates;

constexpr const char* usage =
    "usage: vi-update-sign keygen <secret-key-file>\n"
    "       vi-update-sign pack <release-folder> <archive.tar.zst>\n"
    "       vi-update-sign sign <secret-key-file> <file>\n"
    "       vi-update-sign feed-add <secret-key-file> <feed.json> <archive.tar.zst> <version> <display-version> "
    "<url> [<channel>]\n";
// Signing reads 1 MiB at a time, so memory use is bounded by this size, whatever the archive's
// size.
constexpr std::size_t readBlockBytes = 1 << 20;
// Read and write for the owner only. readSecretKey rejects any group or other bit.
constexpr mode_t secretFileMode = 0600;

std::optional<SecretKey> readSecretKey(const fs::path& file, std::ostream& err) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        err << "vi-update-sign: cannot read " << file.string() << "\n";
        return std::nullopt;
    }
    // 077 masks the group and other bits. 0644 gives 044 and is refused; 0600 gives 0 and passes.
    if ((info.st_mode & 077) != 0) {
        err << "vi-update-sign: " << file.string() << " may be read by others; make it mode 0600\n";
        return std::nullopt;
    }
    const auto text = vi::platform::readWholeFile(file, 4096);
    // Empty when the file cannot be read or its text does not decode as a secret key. Both cases
    // get the same message.
    auto key = text ? secretKeyFromBase64(*text) : std::nullopt;
    if (!key) {
        err << "vi-update-sign: " << file.string() << " holds no secret key\n";
    }
    return key;
}

std::optional<Signature> signFile(const fs::path& file, const SecretKey& key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    StreamSigner signer(key);
    std::string buffer(readBlockBytes, '\0');
    // A short last block makes read fail but still sets gcount, so the tail is signed. The loop
    // ends on the read that gets nothing. A 2.5 MiB file takes two full blocks, then one of 0.5
    // MiB.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        signer.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    // bad() separates a real read error from the normal end of file, which only sets the fail and
    // eof bits.
    return in.bad() ? std::nullopt : std::optional(signer.finish());
}

int keygen(const fs::path& file, std::ostream& out, std::ostream& err) {
    const KeyPair keys = makeKeyPair();
    const std::string secret = encodeBase64(keys.secretKey) + "\n";
    // Made with its final mode and never over an existing key: losing a key loses the users.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, secretFileMode);
    if (fd < 0) {
        err << "vi-update-sign: cannot create " << file.string() << " (it must not exist yet)\n";
        return 1;
    }
    // A short write counts as failure, and fsync makes the key reach the disk before the public
    // key is printed.
    const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    // The half-written file is removed so that a later keygen, which refuses existing paths, can
    // create it again.
    if (!written) {
        ::unlink(file.c_str());
        err << "vi-update-sign: cannot write " << file.string() << "\n";
        return 1;
    }
    // The public key is printed only once the secret key is safely on disk.
    out << encodeBase64(keys.publicKey) << "\n";
    return 0;
}

int pack(const fs::path& tree, const fs::path& archive, std::ostream& err) {
    // Both files must exist as regular files before anything is packed.
    if (!fs::is_regular_file(tree / "bin" / "vavod-idiriz") || !fs::is_regular_file(tree / "Resources" / "info.json")) {
        err << "vi-update-sign: " << tree.string() << " is not a release (bin/vavod-idiriz, Resources/info.json)\n";
        return 1;
    }
    if (const StepResult result = packTree(tree, archive); !result) {
        err << "vi-update-sign: " << result.error << "\n";
        return 1;
    }
    return 0;
}

int signCommand(const fs::path& keyFile, const fs::path& file, std::ostream& out, std::ostream& err) {
    const auto key = readSecretKey(keyFile, err);
    if (!key) {
        return 1;
    }
    const auto signature = signFile(file, *key);
    if (!signature) {
        err << "vi-update-sign: cannot read " << file.string() << "\n";
        return 1;
    }
    out << encodeBase64(*signature) << "\n";
    return 0;
}

// Words: 1 key file, 2 feed, 3 archive, 4 version, 5 display version, 6 URL, optionally 7 channel.
// runUpdateSign allows only 7 or 8 words here.
int feedAdd(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    const fs::path feedFile = words[2];
    const fs::path archive = words[3];
    const std::string& version = words[4];
    const std::string& displayVersion = words[5];
    const std::string& url = words[6];
    // The key is read first, so a missing or exposed key stops the command before the archive is
    // read.
    const auto key = readSecretKey(words[1], err);
    if (!key) {
        return 1;
    }
    if (!isValidVersion(version)) {
        err << "vi-update-sign: " << version << " is not a build number (digits and dots)\n";
        return 1;
    }
    std::error_code error;
    // On error file_size reports through `error`, which the combined check below tests before
    // using `length`.
    const auto length = fs::file_size(archive, error);
    const auto installedSize = archiveContentBytes(archive);
    const auto signature = signFile(archive, *key);
    // An empty archive, or one whose size or unpacked size exceeds the feed limits, is rejected.
    // So is one that cannot be measured or read.
    if (error || !installedSize || !signature || length == 0 || length > maxArchiveBytes ||
        *installedSize == 0 || *installedSize > maxInstalledBytes) {
        err << "vi-update-sign: " << archive.string() << " is not a release archive within the limits\n";
        return 1;
    }
    // A feed that does not exist yet starts as an empty items list.
    nlohmann::json feed = {{"items", nlohmann::json::array()}};
    if (fs::exists(feedFile)) {
        const auto text = vi::platform::readWholeFile(feedFile, maxFeedBytes);
        // Parsing without exceptions turns bad JSON into a value that is not an object. An
        // unreadable file becomes null. Either fails the check below.
        feed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!feed.is_object() || !feed.contains("items") || !feed["items"].is_array()) {
            err << "vi-update-sign: " << feedFile.string() << " is not an update feed\n";
            return 1;
        }
    }
    // Items that are not objects, or have no version, are passed over. Versions are compared as
    // exact strings.
    for (const auto& item : feed["items"]) {
        if (item.is_object() && item.value("version", std::string()) == version) {
            err << "vi-update-sign: the feed already lists version " << version << "\n";
            return 1;
        }
    }
    nlohmann::json item = {{"version", version},     {"displayVersion", displayVersion},
                           {"url", url},             {"length", length},
                           {"installedSize", *installedSize}, {"signature", encodeBase64(*signature)}};
    if (words.size() > 7) {
        item["channel"] = words[7];
    }
    feed["items"].push_back(item);
    // The signature covers exactly these bytes, with two-space indent and a final newline, so the
    // feed file must reach users unchanged.
    const std::string text = feed.dump(2) + "\n";
    const std::string feedSignature = encodeBase64(sign(text, *key)) + "\n";
    const fs::path signatureFile = feedFile.string() + ".sig";
    if (!vi::platform::writeFileAtomically(feedFile, text) ||
        !vi::platform::writeFileAtomically(signatureFile, feedSignature)) {
        err << "vi-update-sign: cannot write " << feedFile.string() << "\n";
        return 1;
    }
    // Lists the upload order: the archive, then the feed and its signature.
    out << "upload " << archive.string() << " to " << url << ", then " << feedFile.string() << " and "
        << signatureFile.string() << "\n";
    return 0;
}

} // namespace

int runUpdateSign(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    // No words at all gives an empty command, which matches nothing and ends in the usage.
    const std::string command = words.empty() ? std::string() : words[0];
    if (command == "keygen" && words.size() == 2) {
        return keygen(words[1], out, err);
    }
    if (command == "pack" && words.size() == 3) {
        return pack(words[1], words[2], err);
    }
    if (command == "sign" && words.size() == 3) {
        return signCommand(words[1], words[2], out, err);
    }
    if (command == "feed-add" && (words.size() == 7 || words.size() == 8)) {
        return feedAdd(words, out, err);
    }
    err << usage;
    // Status 2 marks words that could not be understood, as opposed to 1 for a command that
    // failed.
    return 2;
}

} // namespace vi::tools
