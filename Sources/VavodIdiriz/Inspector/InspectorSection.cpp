/*
 * Maps each inspector section to the name the rail shows and stores, and to its rail icon's symbol
 * name, and maps a stored name back to a section. parseSection compares the text against
 * sectionName for each section in allInspectorSections. The two directions therefore agree only
 * while every name is distinct and every enumerator is listed in that array.
 */
#include "VavodIdiriz/Inspector/InspectorSection.h"

namespace vi::ui {

QString sectionName(InspectorSection section) {
    switch (section) {
    case InspectorSection::background:
        return QStringLiteral("Background");
    case InspectorSection::frame:
        return QStringLiteral("Frame");
    case InspectorSection::cursor:
        return QStringLiteral("Cursor");
    case InspectorSection::camera:
        return QStringLiteral("Camera");
    case InspectorSection::captions:
        return QStringLiteral("Captions");
    case InspectorSection::automatic:
        return QStringLiteral("Smart edits");
    case InspectorSection::text:
        return QStringLiteral("Text and cards");
    case InspectorSection::settings:
        return QStringLiteral("Settings");
    }
    // Every case returns, so only a value outside the eight enumerators reaches this line.
    return {};
}

QString sectionIcon(InspectorSection section) {
    switch (section) {
    case InspectorSection::background:
        return QStringLiteral("photo.on.rectangle.angled");
    case InspectorSection::frame:
        return QStringLiteral("rectangle.inset.filled");
    case InspectorSection::cursor:
        return QStringLiteral("cursorarrow");
    case InspectorSection::camera:
        return QStringLiteral("video");
    case InspectorSection::captions:
        return QStringLiteral("captions.bubble");
    case InspectorSection::automatic:
        return QStringLiteral("sparkles");
    case InspectorSection::text:
        return QStringLiteral("textformat");
    case InspectorSection::settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

std::optional<InspectorSection> parseSection(const QString& name) {
    // This is a linear search over eight names, and the match is exact, so "background" in lower
    // case finds nothing.
    for (InspectorSection section : allInspectorSections) {
        if (sectionName(section) == name) {
            return section;
        }
    }
    return std::nullopt;
}

InspectorSection sectionOrBackground(const QString& name) {
    // An empty or unknown stored name, or "Smart Edits" with a capital E, opens on Background.
    return parseSection(name).value_or(InspectorSection::background);
}

} // namespace vi::ui
