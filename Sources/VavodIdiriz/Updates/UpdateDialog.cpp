#include "VavodIdiriz/Updates/UpdateDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vi::app {

namespace {

// The bar counts in thousandths: smooth enough at any window width.
constexpr int progressSteps = 1000;
constexpr int dialogWidth = 420;

} // namespace

UpdateDialog::UpdateDialog(QWidget* parent)
    : QDialog(parent), message_(new QLabel(this)), bar_(new QProgressBar(this)), detail_(new QLabel(this)),
      buttons_(new QHBoxLayout) {
    setWindowTitle(QStringLiteral("Vavod Idiriz"));
    setObjectName(QStringLiteral("updateDialog"));
    setMinimumWidth(dialogWidth);
    message_->setWordWrap(true);
    message_->setObjectName(QStringLiteral("updateMessage"));
    bar_->setTextVisible(false);
    detail_->setObjectName(QStringLiteral("updateDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(bar_);
    layout->addWidget(detail_);
    buttons_->addStretch();
    layout->addLayout(buttons_);
}

void UpdateDialog::showStep(Step step) {
    message_->setText(step.message);
    bar_->setVisible(step.progress.has_value());
    if (step.progress) {
        bar_->setRange(0, *step.progress < 0 ? 0 : progressSteps);
        bar_->setValue(*step.progress < 0 ? 0 : static_cast<int>(std::lround(*step.progress * progressSteps)));
    }
    detail_->setText(step.detail);
    detail_->setVisible(!step.detail.isEmpty());
    while (buttons_->count() > 1) {
        QLayoutItem* item = buttons_->takeAt(1);
        delete item->widget();
        delete item;
    }
    for (std::size_t index = 0; index < step.buttons.size(); ++index) {
        auto* button = new QPushButton(step.buttons[index].text, this);
        const bool last = index + 1 == step.buttons.size();
        button->setDefault(last);
        button->setAutoDefault(last);
        connect(button, &QPushButton::clicked, this, [action = step.buttons[index].action] { action(); });
        buttons_->addWidget(button);
        button->show(); // children added to a shown window stay hidden otherwise
    }
    onEscape_ = std::move(step.onEscape);
    adjustSize();
    show();
    raise();
    activateWindow();
}

void UpdateDialog::setProgress(double fraction, const QString& detail) {
    bar_->setRange(0, progressSteps);
    bar_->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * progressSteps)));
    detail_->setText(detail);
    detail_->setVisible(true);
}

void UpdateDialog::reject() {
    if (onEscape_) {
        // The step's way out decides what happens; it hides or changes the window itself.
        auto escape = onEscape_;
        escape();
        return;
    }
    QDialog::reject();
}

} // namespace vi::app
