#pragma once

#include <QSettings>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace vi {
class EditorModel;
}

namespace vi::ui {

class EditorKeys;
class EditorStage;
class EditorTitleBar;
class SectionBinding;

// The editor screen: the title bar on top, the inspector (408 points) beside the stage, the
// timeline (214 points) beneath; the transport bar under the player. The inspector and timeline
// slots show their ground until their views are set. The editor's keyboard shortcuts live
// exactly as long as the view. Which inspector section shows is kept under "editor.section" in
// `settings`. It calls no application session: leaving the editor is its homeRequested().
class EditorView : public QWidget {
    Q_OBJECT

public:
    static constexpr int inspectorWidth = 408;
    static constexpr int timelineHeight = 214;
    static constexpr const char* frameSection = "Frame";
    // How often the view looks for the player's first frame before it can be pictured.
    static constexpr int firstFramePollMs = 10;

    // `makeSettingsPanel` makes the inspector's Settings panel; none: that section shows its title.
    EditorView(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent = nullptr,
               std::function<QWidget*()> makeSettingsPanel = {});
    ~EditorView() override;

    const std::shared_ptr<EditorModel>& model() const { return model_; }
    EditorTitleBar* titleBar() const { return titleBar_; }
    EditorStage* stage() const { return stage_; }
    QWidget* inspector() const { return inspector_; }
    QWidget* timeline() const { return timeline_; }
    QWidget* transport() const;
    SectionBinding& sections() const { return *sections_; }
    EditorKeys& keys() const { return *keys_; }

    // Each puts a view in its slot, in place of what was there, at the slot's size.
    void setInspector(QWidget* inspector);
    void setTimeline(QWidget* timeline);
    void setTransport(QWidget* transport);

signals:
    // "All recordings" or "Record something new".
    void homeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Pictures of the editor wait for the player's first frame rather than show it empty.
    void holdPicturesUntilFirstFrame();

    std::shared_ptr<EditorModel> model_;
    SectionBinding* sections_;
    QVBoxLayout* column_;
    QHBoxLayout* middle_;
    EditorTitleBar* titleBar_;
    QWidget* inspector_;
    EditorStage* stage_;
    QWidget* timeline_;
    EditorKeys* keys_; // a child: it goes with the view
};

} // namespace vi::ui
