#pragma once

#include <functional>

namespace vi::ExportActivity {

// An export running in this process, held for the length of its run. Background work that can
// wait its turn (the editor's filmstrip) parks while any export runs, so the export has the
// cores, and carries on once the last one ends.
class Running {
public:
    Running();
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// Whether an export runs now.
bool any();

// While an export runs, keeps `resume` and hands it to a background worker once the last export
// ends, and answers true: the caller returns and lets its worker go. Answers false, keeping
// nothing, when no export runs. Resumptions still parked when the process ends are dropped.
bool parkWhileExporting(std::function<void()> resume);

} // namespace vi::ExportActivity
