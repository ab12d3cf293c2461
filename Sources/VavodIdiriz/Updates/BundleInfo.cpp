/*
 * Reads the information file as JSON and turns its fields into the update engine's configuration.
 * load takes the bundle folder from two levels above the file and keeps an empty object when the
 * file cannot be read or parsed. text renders any field as a string for the report.
 * engineConfiguration chooses where the public key comes from according to a build-time switch.
 */
#include "VavodIdiriz/Updates/BundleInfo.h"

#include "Platform/Desktop/ReadFile.h"
#include "Platform/Updates/UpdateFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace vi::app {

namespace fs = std::filesystem;

namespace {

// The release signing key, from release-key.pub at build time (empty in builds without one).
constexpr const char* releasePublicKey = VI_RELEASE_PUBLIC_KEY;
// This one switch decides both the key source and whether plain HTTP to loopback is allowed.
constexpr bool trustsTestKey = VI_UPDATE_TEST_TRUST != 0;

// A value that is not a string gives nullopt, so a numeric feed URL counts as absent.
std::optional<std::string> stringField(const QJsonObject& fields, const char* key) {
    const QJsonValue value = fields.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString().toStdString()) : std::nullopt;
}

} // namespace

BundleInfo BundleInfo::load(const fs::path& infoFile) {
    BundleInfo info;
    // Example: <version folder>/Resources/info.json gives <version folder>.
    info.bundle = infoFile.parent_path().parent_path();
    // Reading is capped at maxFeedBytes. Invalid JSON, or a document that is not an object, leaves
    // fields empty.
    if (const auto text = platform::readWholeFile(infoFile, platform::updates::maxFeedBytes)) {
        info.fields = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    }
    return info;
}

std::string BundleInfo::text(const char* key) const {
    const QJsonValue value = fields.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return "?";
    }
    if (value.isString()) {
        return value.toString().toStdString();
    }
    if (value.isDouble()) {
        // Numbers go through QString::number: 42 reads "42" and 1.5 reads "1.5".
        return QString::number(value.toDouble()).toStdString();
    }
    if (value.isBool()) {
        return value.toBool() ? "true" : "false";
    }
    // Arrays and objects are written as compact JSON.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Compact).toStdString();
}

// Resolves the Linux /proc link. A failure is caught in error, and the returned path is then
// empty.
fs::path runningProgram() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

platform::updates::UpdateEngineConfig engineConfiguration(const BundleInfo& info) {
    platform::updates::UpdateEngineConfig config;
    config.version = info.text("CFBundleVersion");
    config.displayVersion = info.text("CFBundleShortVersionString");
    config.feedUrl = stringField(info.fields, "SUFeedURL");
    // In test-trust builds, the key comes only from the file, and a missing field leaves no key
    // set. Other builds always decode the compiled-in key text.
    const auto keyText = trustsTestKey ? stringField(info.fields, "updatePublicKey") : std::optional<std::string>(releasePublicKey);
    if (keyText) {
        config.publicKey = platform::updates::publicKeyFromBase64(*keyText);
    }
    config.fetchPolicy.allowLoopbackHttp = trustsTestKey;
    config.executable = runningProgram();
    return config;
}

} // namespace vi::app
