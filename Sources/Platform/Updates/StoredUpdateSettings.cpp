/*
 * Reads and writes the update engine's Boolean and integer values through a borrowed QSettings,
 * turning each std::string key into a QString. A read that finds no usable value gives an empty
 * optional, so each caller picks its own default.
 */
#include "Platform/Updates/StoredUpdateSettings.h"

namespace vi::platform::updates {

namespace {

QString keyText(const std::string& key) { return QString::fromStdString(key); }

} // namespace

std::optional<bool> StoredUpdateSettings::boolValue(const std::string& key) const {
    const QVariant value = settings_.value(keyText(key));
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Text other than exactly "true" or "false", such as "True" or "1", gives none rather than a
    // guessed value.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true") || text == QLatin1String("false")) {
            return text == QLatin1String("true");
        }
    }
    return std::nullopt;
}

void StoredUpdateSettings::setBool(const std::string& key, bool value) { settings_.setValue(keyText(key), value); }

std::optional<std::int64_t> StoredUpdateSettings::integerValue(const std::string& key) const {
    bool ok = false;
    // toLongLong clears ok for a missing key or text that is not a whole number, so such a value
    // reads as none rather than 0.
    const qlonglong number = settings_.value(keyText(key)).toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(number) : std::nullopt;
}

void StoredUpdateSettings::setInteger(const std::string& key, std::int64_t value) {
    settings_.setValue(keyText(key), static_cast<qlonglong>(value));
}

} // namespace vi::platform::updates
