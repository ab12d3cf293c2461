/*
 * Builds the home stage and keeps it in step with the app model: each change of live preview,
 * screen access or camera runs refresh(), which starts or reverses the picture's fade, shows the
 * access card or spinner for the state and places the children over the card. The card is the
 * largest 16:9 rectangle centred in the widget, and resizeEvent tells the model its size in device
 * pixels. Painting lays the empty panel under a fading picture, then the picture fitted once and
 * cached by its cache key, then the LIVE badge. The shadow is drawn by an overhang below the
 * widget.
 */
#include "VavodIdiriz/Home/HomeStage.h"

#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Home/PillButton.h"
#include "VavodIdiriz/DesignSystem/Spinner.h"
#include "VavodIdiriz/Home/CentredText.h"
#include "VavodIdiriz/Session/CameraBubble.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/RoundedPicture.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double aspect = 16.0 / 9.0;
constexpr double fadeSeconds = 0.4;
// The stage floats above the backdrop.
const Shadow stageShadow{QColor::fromRgbF(0, 0, 0, 0.45f), 30, {0, 16}};
// Below this the controls row and headline would be all that is left of the screen.
constexpr int smallestWidth = 320;

constexpr double badgeHeight = 24;
constexpr double badgePadding = 10;
constexpr double badgeDot = 6;
constexpr double badgeSpacing = 6;
constexpr double badgeTracking = 0.6;
constexpr float badgeTextOpacity = 0.9f;
constexpr float badgeFillOpacity = 0.45f;
const QString badgeText = QStringLiteral("LIVE \u00B7 this is how your video will look");
QFont badgeFont() { return Theme::tracked(Theme::font(10.5, Weight::Semibold), badgeTracking); }

constexpr int accessSpacing = 12;
constexpr double accessIconSide = 30;
constexpr double accessBodyWidth = 360;

class AccessIcon : public QWidget {
public:
    AccessIcon() { setFixedSize(static_cast<int>(accessIconSide) + 6, static_cast<int>(accessIconSide)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawIcon(painter, QStringLiteral("rectangle.dashed.badge.record"), QRectF(rect()), Theme::blue);
    }
};

} // namespace

// The tween starts at 0, so no picture shows until a preview arrives; the spinner and bubble are
// placed by place(), while the access card's own layout arranges its children.
HomeStage::HomeStage(AppModel& model, CameraPreview& cameraPreview, QWidget* parent)
    : QWidget(parent), model_(model), liveOpacity_(new Tween(this, 0)), accessCard_(new QWidget(this)),
      checkAgain_(new PillButton(QStringLiteral("Check again"), Theme::blue)), spinner_(new Spinner(this)),
      bubble_(new CameraBubble(cameraPreview, bubbleSize, this)) {
    setObjectName(QStringLiteral("stage"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(maxWidth);

    auto* card = new QVBoxLayout(accessCard_);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(accessSpacing);
    card->addWidget(new AccessIcon, 0, Qt::AlignHCenter);
    card->addWidget(new CentredText(QStringLiteral("Let Vavod Idiriz see your screen"), Theme::font(15, Weight::Semibold),
                                  Theme::text),
                    0, Qt::AlignHCenter);
    card->addWidget(new CentredText(QStringLiteral("Vavod Idiriz records X11 screens. Log in to an X11 session, then "
                                                 "reopen the app."),
                                  Theme::font(12.5, Weight::Medium), Theme::dim, accessBodyWidth),
                    0, Qt::AlignHCenter);
    card->addWidget(checkAgain_, 0, Qt::AlignHCenter);
    // The button only asks the model; the stage changes what it shows in refresh(), when the
    // model's signals report a change.
    connect(checkAgain_, &PillButton::clicked, &model_, &AppModel::requestScreenAccess);

    // The shadow follows cardRect() rather than the widget's rect, so it hugs the centred card;
    // place() refreshes it after every move.
    shadow_ = new Overhang(this, shadowMargins(stageShadow), Overhang::Stacking::BelowOwner, [this](QPainter& painter) {
        drawShadow(painter, cardRect(), cornerRadius, stageShadow);
    });

    connect(&model_, &AppModel::livePreviewChanged, this, [this] { refresh(); });
    connect(&model_, &AppModel::hasScreenAccessChanged, this, [this] { refresh(); });
    connect(&model_, &AppModel::cameraChanged, this, [this] { refresh(); });
    // A preview that already exists when the stage is made shows at once, without fading in.
    if (!model_.livePreview().isNull()) {
        shown_ = model_.livePreview();
        liveOpacity_->jumpTo(1);
    }
    // Until the stage is laid out, its largest card: the first picture is made near its size.
    model_.setLivePreviewSize(pictureSize(QRectF(QPointF(), QSizeF(sizeHint()))));
    refresh();
}

HomeStage::~HomeStage() = default;

// A picture wins: a stage with a live preview is live even while screen access reads false.
HomeStage::State HomeStage::stateFor(bool hasPicture, bool hasScreenAccess) {
    if (hasPicture) return State::live;
    return hasScreenAccess ? State::waiting : State::noAccess;
}

HomeStage::State HomeStage::state() const {
    return stateFor(!model_.livePreview().isNull(), model_.hasScreenAccess());
}

QWidget* HomeStage::spinner() const { return spinner_; }

// The width is capped at maxWidth before dividing; 1000 wide gives lround(760 / 1.777…) = 428, and
// 320 gives 180.
int HomeStage::heightForWidth(int width) const { return static_cast<int>(std::lround(std::min(width, maxWidth) / aspect)); }

QSize HomeStage::sizeHint() const { return {maxWidth, heightForWidth(maxWidth)}; }

QSize HomeStage::minimumSizeHint() const { return {smallestWidth, heightForWidth(smallestWidth)}; }

// Width first; if that is too tall, height first. An 800×400 area gives a height of 450 > 400, so
// the card is 400 high and 711.1 wide, with about 44 to each side.
QRectF HomeStage::cardRect() const {
    const QRectF area(rect());
    double width = area.width();
    double height = width / aspect;
    if (height > area.height()) {
        height = area.height();
        width = height * aspect;
    }
    return {area.center().x() - width / 2, area.center().y() - height / 2, width, height};
}

void HomeStage::refresh() {
    const QImage& picture = model_.livePreview();
    if (!picture.isNull()) {
        // One frame replacing the next does not fade: only coming and going does.
        if (shown_.isNull() || liveOpacity_->target() < 1) liveOpacity_->easeOutTo(1, fadeSeconds);
        shown_ = picture;
    } else if (liveOpacity_->target() > 0) {
        liveOpacity_->easeOutTo(0, fadeSeconds);
    }
    const State now = state();
    accessCard_->setVisible(now == State::noAccess);
    spinner_->setVisible(now == State::waiting);
    bubble_->setPresent(model_.camera());
    place();
    update();
}

// The access card and spinner are centred on the card, and the bubble sits bubbleInset in from its
// bottom-right corner: a card ending at x = 740 puts the bubble's left edge at 740 − 18 − 112 =
// 610.
void HomeStage::place() {
    const QRectF card = cardRect();
    const QSize cardSize = accessCard_->sizeHint();
    accessCard_->setGeometry(QRect(QPoint(0, 0), cardSize).translated(
        static_cast<int>(card.center().x() - cardSize.width() / 2.0), static_cast<int>(card.center().y() - cardSize.height() / 2.0)));
    spinner_->move(static_cast<int>(card.center().x() - Spinner::side / 2.0),
                   static_cast<int>(card.center().y() - Spinner::side / 2.0));
    bubble_->move(static_cast<int>(card.right()) - bubbleInset - bubbleSize,
                  static_cast<int>(card.bottom()) - bubbleInset - bubbleSize);
    shadow_->refresh();
}

void HomeStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model learns the new card size, so later pictures are made at it; until one comes,
    // fittedPicture scales the old one.
    model_.setLivePreviewSize(pictureSize(cardRect()));
    place();
}

QSize HomeStage::pictureSize(const QRectF& card) const { return (card.size() * devicePixelRatioF()).toSize(); }

void HomeStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = cardRect();
    const double live = liveOpacity_->value();
    // The panel shows under the picture while it fades and on its own when there is no picture; at
    // full opacity the picture covers it, so it is skipped.
    if (live < 1 || shown_.isNull()) {
        fillContinuous(painter, card, cornerRadius, Theme::panel.resolved());
        strokeInside(painter, card, cornerRadius, Theme::line.resolved(), 1);
    }
    if (shown_.isNull() || live <= 0) return;
    painter.save();
    painter.setOpacity(live);
    painter.drawPixmap(card.topLeft(), fittedPicture(card));
    paintBadge(painter, card);
    painter.restore();
}

const QPixmap& HomeStage::fittedPicture(const QRectF& card) {
    const double ratio = devicePixelRatioF();
    // Any of three changes forces a refit: a different image (cache key), a different card size in
    // device pixels or a different pixel ratio.
    if (fittedKey_ != shown_.cacheKey() || fitted_.size() != pictureSize(card) ||
        fitted_.devicePixelRatio() != ratio) {
        // Fitted: the picture is already framed 16:9, so it fills the card. The session makes it
        // at the card's size, so only its corners are cut here; one made before a resize is
        // scaled until the next comes.
        fitted_ = roundedPicture(shown_, card.size(), cornerRadius, ratio, PictureMode::fit);
        fittedKey_ = shown_.cacheKey();
    }
    return fitted_;
}

void HomeStage::paintBadge(QPainter& painter, const QRectF& card) const {
    const QFont font = badgeFont();
    // The badge is as wide as its parts: 2 × 10 padding + 6 dot + 6 spacing + the text rounded up.
    // It is 24 high with a radius of half that, so its ends are round.
    const double textWidth = std::ceil(textSize(badgeText, font).width());
    const QRectF badge(card.left() + badgeInset, card.top() + badgeInset,
                       2 * badgePadding + badgeDot + badgeSpacing + textWidth, badgeHeight);
    fillContinuous(painter, badge, badgeHeight / 2, QColor::fromRgbF(0, 0, 0, badgeFillOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::blue.resolved());
    const QRectF dot(badge.left() + badgePadding, badge.center().y() - badgeDot / 2, badgeDot, badgeDot);
    painter.drawEllipse(dot);
    drawText(painter, QRectF(dot.right() + badgeSpacing, badge.top(), textWidth + 1, badgeHeight),
             Qt::AlignLeft | Qt::AlignVCenter, badgeText, font, Theme::white, badgeTextOpacity);
}

} // namespace vi::ui
