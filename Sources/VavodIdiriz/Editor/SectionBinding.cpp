/*
 * Keeps the inspector section in QSettings, beside a process-wide section that is read in its
 * place while Film::active is set. section() checks whatever it reads against names() and falls
 * back to "Background". setSection writes the name and signals only when the section shown has
 * changed.
 */
#include "VavodIdiriz/Editor/SectionBinding.h"

#include "RecordCore/Editor/Film.h"

#include <QSettings>

namespace vi::ui {

namespace {

// A function-local static, set up on first use and shared by every binding.
QString& chosenFilmSection() {
    static QString section = QString::fromLatin1(SectionBinding::fallback);
    return section;
}

} // namespace

SectionBinding::SectionBinding(QSettings& settings, QObject* parent) : QObject(parent), settings_(settings) {}

const QStringList& SectionBinding::names() {
    static const QStringList all{QStringLiteral("Background"), QStringLiteral("Frame"),
                                 QStringLiteral("Cursor"),     QStringLiteral("Camera"),
                                 QStringLiteral("Captions"),   QStringLiteral("Smart edits"),
                                 QStringLiteral("Text and cards"), QStringLiteral("Settings")};
    return all;
}

QString SectionBinding::section() const {
    // The film flag is checked on every read, so the source switches as soon as the film starts or
    // stops.
    const QString stored =
        Film::active.load() ? filmSection() : settings_.value(key, QString::fromLatin1(fallback)).toString();
    // Names match exactly, case and spaces included.
    return names().contains(stored, Qt::CaseSensitive) ? stored : QString::fromLatin1(fallback);
}

QString SectionBinding::filmSection() { return chosenFilmSection(); }

// The name is stored unchecked and no signal is sent: an unknown name reads back as the fallback,
// and views learn of the change only through announce().
void SectionBinding::setFilmSection(const QString& name) { chosenFilmSection() = name; }

void SectionBinding::setSection(const QString& name) {
    if (!names().contains(name, Qt::CaseSensitive)) return;
    const QString before = section();
    settings_.setValue(key, name);
    // Comparing the section before and after means that storing the same name again emits nothing.
    // It also means a write while the film runs emits nothing, since section() still gives the
    // film's choice.
    if (section() != before) emit sectionChanged(section());
}

} // namespace vi::ui
