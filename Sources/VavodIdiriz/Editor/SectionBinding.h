#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QSettings;

namespace vi::ui {

// Which inspector section the editor shows, kept from one opening of the editor to the next
// under "editor.section". Reading gives the film's section while the film runs; otherwise the
// stored name, or "Background" when it names no section (the stored text is left as it is until
// the user picks one). Writing stores the section's name, also while the film runs.
class SectionBinding : public QObject {
    Q_OBJECT

public:
    static constexpr const char* key = "editor.section";
    static constexpr const char* fallback = "Background";

    explicit SectionBinding(QSettings& settings, QObject* parent = nullptr);

    // The sections' names, in the rail's order.
    static const QStringList& names();

    QString section() const;
    // An unknown name is refused (nothing is stored).
    void setSection(const QString& name);
    // Tells the views the section again: the film changes it behind the binding.
    void announce() { emit sectionChanged(section()); }

    // The section the film wants shown, read in place of the stored one while the film runs
    // ("Background" until the film picks another). One for the whole process; GUI thread only.
    static QString filmSection();
    static void setFilmSection(const QString& name);

signals:
    void sectionChanged(const QString& name);

private:
    QSettings& settings_;
};

} // namespace vi::ui
