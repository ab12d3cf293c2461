#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vi::ui {

// The inspector's sections, in the rail's order. The stored name of a section ("editor.section",
// the film's section) is its name in the rail.
enum class InspectorSection { background, frame, cursor, camera, captions, automatic, text, settings };

inline constexpr std::array<InspectorSection, 8> allInspectorSections{
    InspectorSection::background, InspectorSection::frame,     InspectorSection::cursor,
    InspectorSection::camera,     InspectorSection::captions,  InspectorSection::automatic,
    InspectorSection::text,       InspectorSection::settings};

// The section's name, as the rail shows it and as it is stored.
QString sectionName(InspectorSection section);
// The rail button's icon.
QString sectionIcon(InspectorSection section);
// The section whose name is exactly `name` (letter case and spaces count); nothing otherwise.
std::optional<InspectorSection> parseSection(const QString& name);
// What the editor shows for a stored name: the section it names, or Background.
InspectorSection sectionOrBackground(const QString& name);

} // namespace vi::ui
