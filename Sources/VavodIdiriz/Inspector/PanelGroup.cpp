/*
 * Builds a titled column: an optional PanelTitle row, then a nested content layout that callers
 * fill through addWidget or contentLayout.
 */
#include "VavodIdiriz/Inspector/PanelGroup.h"

#include "VavodIdiriz/DesignSystem/PanelTitle.h"

#include <QVBoxLayout>

namespace vi::ui {

PanelGroup::PanelGroup(const QString& title, std::function<void()> reset, const QString& resetLabel, QWidget* parent)
    : QWidget(parent) {
    // The group is fixed vertically, so it takes its content's height instead of stretching in the
    // panel's column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, bottomPadding);
    column->setSpacing(spacing);
    // An empty title skips the row and leaves title_ null. The reset action and its label then go
    // unused.
    if (!title.isEmpty()) {
        title_ = new PanelTitle(title, std::move(reset), resetLabel);
        column->addWidget(title_);
    }
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(spacing);
    column->addLayout(content_);
}

void PanelGroup::addWidget(QWidget* widget) { content_->addWidget(widget); }

} // namespace vi::ui
