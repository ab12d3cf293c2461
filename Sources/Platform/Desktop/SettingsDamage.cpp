/*
 * Decides whether a settings file is usable as it stands and, when not, moves it aside: the check
 * tests the type, then the size and UTF-8 text, then QSettings' own parse.
 */
#include "Platform/Desktop/SettingsDamage.h"

#include "Platform/Desktop/ReadFile.h"
#include "Platform/Desktop/SetAside.h"

#include <QSettings>
#include <QStringDecoder>

#include <algorithm>
#include <system_error>

namespace vi::platform {

namespace fs = std::filesystem;

namespace {

// A settings file is small; one far larger than this is not ours, and is not read whole.
constexpr std::uintmax_t largestSettingsFile = 16u << 20;

bool utf8Text(const std::string& bytes) {
    if (std::find(bytes.begin(), bytes.end(), '\0') != bytes.end()) {
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

} // namespace

bool settingsFileReadable(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    // A folder, a pipe, or a status error (type none) counts as damage.
    if (status.type() != fs::file_type::regular) {
        return false;
    }
    const std::optional<std::string> bytes = readWholeFile(file, largestSettingsFile);
    // A file that is unreadable, over 16 MiB or holds a NUL byte fails here, before QSettings sees
    // it.
    if (!bytes || !utf8Text(*bytes)) {
        return false;
    }
    const QSettings probe(QString::fromStdString(file.string()), QSettings::IniFormat);
    return probe.status() == QSettings::NoError;
}

std::optional<fs::path> setAsideDamagedSettings(const fs::path& file) {
    if (settingsFileReadable(file)) {
        return std::nullopt;
    }
    // A failed move returns the file's own path, so damage is still reported.
    return setAside(file).value_or(file);
}

} // namespace vi::platform
