#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace vi {
class EditorModel;
}

namespace vi::ui {

class FormatBar;
class PlayerArea;

// The editor's stage on its radial gradient: the format bar, the player area and the transport
// bar's slot (empty until a transport bar is set).
class EditorStage : public QWidget {
public:
    static constexpr int transportHeight = 62;
    // The gradient: top colour at the inner radius, bottom colour at the outer one, centred at
    // half the width and 38 % of the height.
    static constexpr double innerRadius = 10;
    static constexpr double outerRadius = 900;
    static constexpr double centreX = 0.5;
    static constexpr double centreY = 0.38;

    EditorStage(std::shared_ptr<EditorModel> model, std::function<void()> crop, QWidget* parent = nullptr);

    FormatBar* formatBar() const { return formatBar_; }
    PlayerArea* playerArea() const { return player_; }
    QWidget* transport() const { return transport_; }
    // Puts `transport` in the transport bar's slot, in place of what was there.
    void setTransport(QWidget* transport);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
    FormatBar* formatBar_;
    PlayerArea* player_;
    QWidget* transport_;
};

} // namespace vi::ui
