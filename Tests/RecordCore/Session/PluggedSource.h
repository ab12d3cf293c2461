#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vi::test {

// A sound input being plugged in: a module of the private sound server, unplugged (unloaded) again
// by unplug() or at the end. `module` is the module and its arguments, as pactl takes them.
class PluggedSource {
public:
    explicit PluggedSource(const std::string& module) {
        FILE* pipe = popen(("pactl load-module " + module).c_str(), "r");
        char line[64] = {};
        if (pipe && std::fgets(line, sizeof(line), pipe)) module_ = std::atoi(line);
        if (pipe) pclose(pipe);
        if (module_ == 0) module_ = -1; // no number came back
    }
    ~PluggedSource() { unplug(); }
    PluggedSource(const PluggedSource&) = delete;
    PluggedSource& operator=(const PluggedSource&) = delete;

    bool plugged() const { return module_ >= 0; }
    void unplug() {
        if (module_ < 0) return;
        const int status = std::system(("pactl unload-module " + std::to_string(module_)).c_str());
        (void)status; // a module already gone is unplugged too
        module_ = -1;
    }

private:
    int module_ = -1;
};

} // namespace vi::test
