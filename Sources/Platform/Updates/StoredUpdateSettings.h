#pragma once

#include "Platform/Updates/UpdateSettings.h"

#include <QSettings>

namespace vi::platform::updates {

// The engine's values kept in the user's settings file. An INI file keeps every value as
// text: a Boolean is "true" or "false", and anything else is no Boolean at all.
class StoredUpdateSettings final : public UpdateSettings {
public:
    explicit StoredUpdateSettings(QSettings& settings) : settings_(settings) {}
    std::optional<bool> boolValue(const std::string& key) const override;
    void setBool(const std::string& key, bool value) override;
    std::optional<std::int64_t> integerValue(const std::string& key) const override;
    void setInteger(const std::string& key, std::int64_t value) override;

private:
    QSettings& settings_;
};

} // namespace vi::platform::updates
