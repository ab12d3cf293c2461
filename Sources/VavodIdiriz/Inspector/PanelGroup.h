#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vi::ui {

class PanelTitle;

// One titled block of an inspector panel: the title row (when there is a title; with a reset
// control when there is a reset action), then the group's controls 8 apart, then 18 of room
// before whatever follows.
class PanelGroup : public QWidget {
public:
    static constexpr int spacing = 8;
    static constexpr int bottomPadding = 18;

    explicit PanelGroup(const QString& title = {}, std::function<void()> reset = {},
                        const QString& resetLabel = QStringLiteral("Reset"), QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    // Where the group's controls go, for rows and grids of their own.
    QVBoxLayout* contentLayout() const { return content_; }
    // The title row, or null for a group without a title.
    PanelTitle* titleRow() const { return title_; }

private:
    PanelTitle* title_ = nullptr;
    QVBoxLayout* content_;
};

} // namespace vi::ui
