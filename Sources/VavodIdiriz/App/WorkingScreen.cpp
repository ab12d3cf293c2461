/*
 * Shows a centred column of the logo mark, a message and a spinner, held in the middle by equal
 * stretches above and below. message() and setMessage() read and change only the text widget kept
 * in message_.
 */
#include "VavodIdiriz/App/WorkingScreen.h"

#include "VavodIdiriz/DesignSystem/Spinner.h"
#include "VavodIdiriz/Home/CentredText.h"
#include "VavodIdiriz/Theme/LogoMark.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QVBoxLayout>

namespace vi::app {

namespace {
constexpr double logoSize = 34;
constexpr int spacing = 16;
} // namespace

WorkingScreen::WorkingScreen(QWidget* parent)
    : QWidget(parent), message_(new ui::CentredText({}, ui::Theme::font(14, ui::Weight::Medium), ui::Theme::dim)) {
    setObjectName(QStringLiteral("working"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->addStretch(1);
    // The mark and the spinner are owned through the layout and not kept as members; only the
    // message changes after construction.
    layout->addWidget(new ui::LogoMark(logoSize), 0, Qt::AlignHCenter);
    layout->addWidget(message_, 0, Qt::AlignHCenter);
    layout->addWidget(new ui::Spinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QString WorkingScreen::message() const { return message_->text(); }

void WorkingScreen::setMessage(const QString& message) { message_->setText(message); }

} // namespace vi::app
