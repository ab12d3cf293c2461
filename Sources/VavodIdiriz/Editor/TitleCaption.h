#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

// The centre of the editor's title bar: a glowing dot, the recording's title on one line and
// its durations before and after editing ("12:34 → 3:05"). Clicks pass through it to the
// buttons beneath.
class TitleCaption : public QWidget {
public:
    static constexpr double widest = 440;
    static constexpr double spacing = 9;
    static constexpr double dotSide = 7;
    static constexpr double dotGlow = 5;
    static constexpr double titleSize = 13.5;
    static constexpr double durationsSize = 12;

    explicit TitleCaption(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    // The source's duration, an arrow and the edited video's duration, each as m:ss.
    static QString durationsText(double sourceSeconds, double outputSeconds);
    QString durations() const;

    // Lays the caption centred over `area` of its parent, no wider than `widest`.
    void placeCentred(const QRectF& area);
    // The width the dot, the whole title and the durations would take side by side.
    double naturalWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:

    std::shared_ptr<EditorModel> model_;
};

} // namespace vi::ui
