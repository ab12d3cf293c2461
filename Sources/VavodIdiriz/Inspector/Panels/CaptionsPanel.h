#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QSettings;
class QVBoxLayout;

namespace vi {
class EditorModel;
}

namespace vi::ui {

class GenerateControl;
class LanguageRow;
class PanelGroup;
class SliderField;
class SwitchRow;
class Tile;

// Burned-in captions: on or off, made from the microphone track by speech recognition in a
// chosen language, and their look. The language is the application's, kept in the settings
// store under "captions.language"; everything else is the project's.
class CaptionsPanel : public QWidget {
public:
    struct Choice {
        const char* code;
        const char* label;
    };
    // The language menu in order; "auto" asks for the computer's own language.
    static constexpr std::array<Choice, 8> languages{{
        {"auto", "This computer's language"},
        {"en-US", "English"},
        {"fr-FR", "Français"},
        {"es-ES", "Español"},
        {"pt-BR", "Português"},
        {"de-DE", "Deutsch"},
        {"it-IT", "Italiano"},
        {"ar-SA", "العربية"},
    }};
    static constexpr std::array<Choice, 4> styles{{
        {"clean", "Clean"},
        {"bold", "Bold"},
        {"highlight", "Highlight"},
        {"boxed", "Boxed"},
    }};
    static constexpr const char* languageKey = "captions.language";

    CaptionsPanel(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent = nullptr);

    // The stored language code ("auto" when none is stored) and the label the menu row shows.
    QString language() const;
    static QString labelOf(const QString& code);

    SwitchRow* showSwitch() const { return show_; }
    GenerateControl* generate() const { return generate_; }
    LanguageRow* languageRow() const { return languageRow_; }
    PanelGroup* styleGroup() const { return styleGroup_; }
    const std::array<Tile*, styles.size()>& styleTiles() const { return tiles_; }
    SliderField* textSize() const { return size_; }
    SliderField* fromBottom() const { return bottom_; }
    // The Captions group's "Reset", or null while the project holds no captions.
    QWidget* resetButton() const;

private:
    void refresh();
    void buildGroup(bool hasCaptions);
    void orderTabs();
    void startGenerating();

    std::shared_ptr<EditorModel> model_;
    QSettings& settings_;
    QVBoxLayout* column_;
    PanelGroup* group_ = nullptr;
    bool hasCaptions_ = false;
    SwitchRow* show_;
    GenerateControl* generate_;
    QWidget* note_;
    LanguageRow* languageRow_;
    PanelGroup* styleGroup_;
    std::array<Tile*, styles.size()> tiles_{};
    SliderField* size_;
    SliderField* bottom_;
};

} // namespace vi::ui
