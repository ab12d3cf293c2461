#pragma once

#include <sched.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace vi::test {

// The share of this process's cores that the hypervisor of a virtual machine gave to others
// ("steal" in /proc/stat) since it was made: while it is high, stretches on the clock grow for
// reasons no code here can change.
class StolenTime {
public:
    StolenTime() : start_(read()) {}
    double fraction() const {
        const auto now = read();
        const double total = now.first - start_.first;
        return total > 0 ? (now.second - start_.second) / total : 0;
    }

private:
    // (all ticks, stolen ticks) of the cores this process may run on.
    static std::pair<double, double> read() {
        cpu_set_t usable;
        CPU_ZERO(&usable);
        sched_getaffinity(0, sizeof usable, &usable);
        std::ifstream stat("/proc/stat");
        std::string name;
        std::pair<double, double> ticks{0, 0};
        while (stat >> name && name.rfind("cpu", 0) == 0) {
            std::string rest;
            std::getline(stat, rest);
            if (name == "cpu" || !CPU_ISSET(std::stoi(name.substr(3)), &usable)) continue;
            std::istringstream fields(rest);
            double value = 0;
            for (int i = 0; fields >> value; ++i) {
                if (i < 8) ticks.first += value; // user .. steal; guest time is inside user
                if (i == 7) ticks.second += value;
            }
        }
        return ticks;
    }
    std::pair<double, double> start_;
};

} // namespace vi::test
