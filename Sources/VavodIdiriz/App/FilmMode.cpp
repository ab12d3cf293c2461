#include "VavodIdiriz/App/FilmMode.h"

#include "RecordCore/Editor/Film.h"

namespace vi::app::Film {

namespace {

QString& chosenSection() {
    static QString section = QStringLiteral("Background");
    return section;
}

} // namespace

// One flag for the whole process: the editor model reads the same one.
bool active() { return vi::Film::active.load(); }

void markActive() { vi::Film::active.store(true); }

QString section() { return chosenSection(); }

void setSection(const QString& section) { chosenSection() = section; }

} // namespace vi::app::Film
