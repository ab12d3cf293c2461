#include "VavodIdiriz/App/RootView.h"

#include "VavodIdiriz/App/ScreenFade.h"
#include "VavodIdiriz/App/WorkingScreen.h"
#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Home/PillButton.h"
#include "VavodIdiriz/Home/CentredText.h"
#include "VavodIdiriz/Theme/LogoMark.h"
#include "VavodIdiriz/Theme/NightBackdrop.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vi::app {

namespace {

constexpr int headerSpacing = 10;
constexpr double headerLogoSize = 20;

QWidget* header() {
    auto* row = new QWidget;
    row->setFixedHeight(RootView::headerHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(RootView::headerInset, 0, RootView::headerInset, 0);
    layout->setSpacing(headerSpacing);
    layout->addWidget(new ui::LogoMark(headerLogoSize), 0, Qt::AlignVCenter);
    layout->addWidget(new ui::CentredText(QStringLiteral("Vavod Idiriz"), ui::Theme::font(14, ui::Weight::Bold),
                                        ui::Theme::text),
                      0, Qt::AlignVCenter);
    // Dim rather than faint: on the light backdrop's glow the faint grey falls below its contrast floor.
    layout->addWidget(new ui::CentredText(QStringLiteral("by Olvenhart"), ui::Theme::font(12, ui::Weight::Medium),
                                        ui::Theme::dim),
                      0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

// Stands in for the editor's window until it exists: the recording's name and the way back.
QWidget* editorStandIn(AppModel& model) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("editor"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(headerSpacing * 2);
    auto* name = new ui::CentredText({}, ui::Theme::font(18, ui::Weight::Semibold), ui::Theme::text);
    auto* back = new ui::PillButton(QStringLiteral("Back home"), ui::Theme::blue);
    back->setObjectName(QStringLiteral("backHome"));
    layout->addStretch(1);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    QObject::connect(&model, &AppModel::editorChanged, name, [&model, name] {
        name->setText(model.editor() ? QString::fromStdString(model.editor()->title()) : QString());
    });
    QObject::connect(back, &ui::PillButton::clicked, &model, &AppModel::backHome);
    return page;
}

} // namespace

RootView::RootView(AppModel& model, Microphones& microphones, CameraPreview& cameraPreview,
                   RecordingListModel* recordings, const std::filesystem::path& libraryRoot, QWidget* parent)
    : QWidget(parent), model_(model), screens_(new QStackedLayout(this)), homePage_(new ui::NightBackdrop),
      home_(new ui::HomeView(model, microphones, cameraPreview, recordings, libraryRoot)), working_(new WorkingScreen),
      editor_(editorStandIn(model)), fade_(new ScreenFade(this)) {
    setObjectName(QStringLiteral("root"));
    auto* home = new QVBoxLayout(homePage_);
    home->setContentsMargins(0, 0, 0, 0);
    home->setSpacing(0);
    home->addWidget(header());
    home->addWidget(home_, 1);

    screens_->addWidget(homePage_);
    screens_->addWidget(working_);
    screens_->addWidget(editor_);
    connect(&model_, &AppModel::screenChanged, this, [this] { showScreen(); });
    connect(&model_, &AppModel::problemChanged, this, [this] { showProblem(); });
    showScreen();
}

QWidget* RootView::currentScreen() const { return screens_->currentWidget(); }

void RootView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ui::Theme::ink.resolved()); }

void RootView::showScreen() {
    const auto& screen = model_.screen();
    QWidget* next = homePage_;
    switch (screen.kind) {
    case AppModel::Screen::Kind::home:
        break;
    case AppModel::Screen::Kind::working:
        working_->setMessage(screen.message);
        next = working_;
        break;
    case AppModel::Screen::Kind::editor:
        next = editor_;
        break;
    }
    // A new message on the working screen (the opening's progress) is no change of screen.
    if (next == screens_->currentWidget()) return;
    fade_->crossFade([&] { screens_->setCurrentWidget(next); });
}

QMessageBox* RootView::makeProblemAlert(const QString& problem, QWidget* parent) {
    auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vavod Idiriz"), problem, QMessageBox::Ok, parent);
    alert->setObjectName(QStringLiteral("problem"));
    return alert;
}

void RootView::showProblem() {
    const auto& problem = model_.problem();
    if (!problem) {
        if (alert_) alert_->close();
        return;
    }
    if (alert_) {
        alert_->setText(*problem);
        return;
    }
    alert_ = makeProblemAlert(*problem, this);
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    // OK, Escape and the window's close button all end the problem.
    connect(alert_, &QMessageBox::finished, &model_, [this] {
        if (model_.problem()) model_.clearProblem();
    });
    alert_->open();
}

} // namespace vi::app
