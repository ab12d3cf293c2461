#include "RecordCore/Look/LookPresetStore.h"

#include "RecordCore/Documents/JsonCoding.h"
#include "RecordCore/Look/LookPresets.h"

#include <QByteArray>
#include <QSettings>

namespace vi {

namespace {

void restore(QSettings& settings, const QString& key, const QVariant& value) {
    if (value.isValid()) {
        settings.setValue(key, value);
    } else {
        settings.remove(key);
    }
}

} // namespace

LookPresetStore::LookPresetStore(QSettings& settings, Diagnostics diagnostics)
    : settings_(settings), diagnostics_(std::move(diagnostics)) {}

LookPresetStore::Saved LookPresetStore::read() const {
    const QVariant value = settings_.value(QLatin1String(key));
    if (!value.isValid()) return {};
    // Bytes as we write them; text as a hand-edited file may hold it. Anything else is damage.
    const bool readable = value.typeId() == QMetaType::QByteArray || value.typeId() == QMetaType::QString;
    try {
        if (!readable) throw DocumentError("the value is not text");
        const QByteArray bytes = value.toByteArray();
        return {lookPresets::decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), false};
    } catch (const std::exception& error) {
        if (diagnostics_) diagnostics_(std::string("looks: the saved looks could not be read: ") + error.what());
        return {{}, true};
    }
}

LookPresetStore::Outcome LookPresetStore::save(const LookPreset& look) {
    const Saved saved = read();
    std::string bytes;
    try {
        bytes = lookPresets::encode(lookPresets::withSaved(saved.looks, look));
    } catch (const std::exception& error) {
        if (diagnostics_) diagnostics_(std::string("looks: refused to save \"") + look.name + "\": " + error.what());
        return Outcome::refused;
    }
    const QVariant before = settings_.value(QLatin1String(key));
    const QVariant damagedBefore = settings_.value(QLatin1String(damagedKey));
    if (saved.damaged) settings_.setValue(QLatin1String(damagedKey), before);
    settings_.setValue(QLatin1String(key), QByteArray::fromStdString(bytes));
    if (!written()) {
        if (diagnostics_) diagnostics_("looks: the settings file could not be written");
        // What could not be written is not offered as saved for the rest of the session either.
        restore(settings_, QLatin1String(key), before);
        restore(settings_, QLatin1String(damagedKey), damagedBefore);
        return Outcome::unwritable;
    }
    return Outcome::saved;
}

bool LookPresetStore::written() const {
    // A settings object keeps the first error of its life as its status, so after one failed
    // write (of any setting) the shared one reports every later write as failed. Another object
    // on the same file shares its values, with a status of its own: it tells this write alone.
    QSettings writer(settings_.fileName(), settings_.format());
    writer.sync();
    return writer.status() == QSettings::NoError;
}

} // namespace vi
