#pragma once

#include "Platform/Updates/UpdateEngine.h"

#include <QJsonObject>

#include <filesystem>
#include <optional>
#include <string>

namespace vi::app {

// The application's information file (Resources/info.json) as the updater reads it.
struct BundleInfo {
    QJsonObject fields;        // empty when the file is missing or unreadable
    std::filesystem::path bundle; // the folder the resources are in (the version folder)

    static BundleInfo load(const std::filesystem::path& infoFile);
    bool declaresFeed() const { return fields.contains(QStringLiteral("SUFeedURL")); }
    // A field's text as the update test writes it: "?" when missing.
    std::string text(const char* key) const;
};

// The engine's configuration for this build: the feed and versions from the information file,
// the trusted key compiled in (or, in builds that trust a test key, the file's
// "updatePublicKey", with plain HTTP to loopback allowed), and the running program.
platform::updates::UpdateEngineConfig engineConfiguration(const BundleInfo& info);

// The running program, links resolved.
std::filesystem::path runningProgram();

} // namespace vi::app
