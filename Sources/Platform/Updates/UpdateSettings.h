#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vi::platform::updates {

// The few values the engine keeps between runs, on the GUI thread only.
class UpdateSettings {
public:
    virtual ~UpdateSettings() = default;
    virtual std::optional<bool> boolValue(const std::string& key) const = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual std::optional<std::int64_t> integerValue(const std::string& key) const = 0;
    virtual void setInteger(const std::string& key, std::int64_t value) = 0;
};

// Keys, kept as the application has always stored them.
inline constexpr const char* automaticallyUpdateKey = "SUAutomaticallyUpdate";  // download by itself
inline constexpr const char* automaticChecksKey = "SUEnableAutomaticChecks";    // check every hour
inline constexpr const char* lastCheckKey = "updates.lastCheck";                // seconds since 1970

// Settings that live only as long as the object: for runs that must not touch the user's.
class MemoryUpdateSettings final : public UpdateSettings {
public:
    std::optional<bool> boolValue(const std::string& key) const override {
        const auto found = bools_.find(key);
        return found == bools_.end() ? std::nullopt : std::optional(found->second);
    }
    void setBool(const std::string& key, bool value) override { bools_[key] = value; }
    std::optional<std::int64_t> integerValue(const std::string& key) const override {
        const auto found = integers_.find(key);
        return found == integers_.end() ? std::nullopt : std::optional(found->second);
    }
    void setInteger(const std::string& key, std::int64_t value) override { integers_[key] = value; }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, std::int64_t> integers_;
};

} // namespace vi::platform::updates
