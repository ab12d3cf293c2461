/*
 * Reports the application's version from a JSON info file in the resources folder, and a readable
 * system name from an os-release file. Each falls back to a fixed text when its source is missing
 * or unusable.
 */
#include "Platform/Desktop/AppInfo.h"

#include "Platform/Desktop/ResourcesFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/utsname.h>

#include <fstream>

namespace vi::platform {

namespace {

constexpr const char* versionWhenUnknown = "dev";

// An os-release value: either quoted (with backslash escapes) or bare.
std::string unquoted(std::string value) {
    // A value counts as quoted only when both ends carry the same quote mark; otherwise it is
    // returned unchanged.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        std::string text;
        for (std::size_t index = 1; index + 1 < value.size(); ++index) {
            // A backslash makes the next character literal unless it is the last one inside the
            // quotes: "a\"b" becomes a"b.
            if (value[index] == '\\' && index + 2 < value.size()) {
                ++index;
            }
            text.push_back(value[index]);
        }
        return text;
    }
    return value;
}

} // namespace

std::filesystem::path infoFile() { return resourcesFolder() / "info.json"; }

std::string shortVersion(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) {
        return versionWhenUnknown;
    }
    // A missing key, invalid JSON or a non-string value all end in "dev".
    const QJsonValue version = QJsonDocument::fromJson(input.readAll()).object().value("CFBundleShortVersionString");
    return version.isString() ? version.toString().toStdString() : versionWhenUnknown;
}

std::string operatingSystemText(const std::filesystem::path& osRelease) {
    std::ifstream input(osRelease);
    const std::string key = "PRETTY_NAME=";
    for (std::string line; std::getline(input, line);) {
        if (line.rfind(key, 0) == 0) {
            std::string name = unquoted(line.substr(key.size()));
            // An empty PRETTY_NAME is passed over. If no line matches, or the file cannot be
            // opened, the uname fallback below is used.
            if (!name.empty()) {
                return name;
            }
        }
    }
    utsname system{};
    if (uname(&system) != 0) {
        return "Linux";
    }
    return std::string(system.sysname) + " " + system.release;
}

} // namespace vi::platform
