#pragma once

#include "RecordCore/Editor/EditorModel.h"

#include <cmath>
#include <optional>
#include <string>

// What the edit functions share: single-field edits and the refusal of values no view makes.
namespace vi::Edits::detail {

inline std::optional<std::string> labelled(const char* label) {
    return label ? std::optional<std::string>(label) : std::nullopt;
}

// False, with a diagnostic line, when `value` is not finite.
inline bool finite(EditorModel& model, const char* what, double value) {
    if (std::isfinite(value)) return true;
    model.diagnose(std::string("editor: refused ") + what + " that is not finite");
    return false;
}

template <typename T>
void setField(EditorModel& model, const char* label, T Project::*field, T value) {
    model.update(labelled(label), [&](Project& project) { project.*field = std::move(value); });
}

inline void setNumber(EditorModel& model, const char* label, double Project::*field, double value,
                      const char* what) {
    if (finite(model, what, value)) setField(model, label, field, value);
}

} // namespace vi::Edits::detail
