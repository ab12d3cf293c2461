#include "VavodIdiriz/App/RootView.h"

#include "VavodIdiriz/App/ScreenFade.h"
#include "VavodIdiriz/App/WorkingScreen.h"
#include "Platform/Desktop/Settings.h"
#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Home/HomeView.h"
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
    layout->setContentsMargins(ui::Theme::headerInset, 0, ui::Theme::headerInset, 0);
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

} // namespace

RootView::RootView(AppModel& model, Microphones& microphones, CameraPreview& cameraPreview,
                   RecordingListModel* recordings, const std::filesystem::path& libraryRoot, QWidget* parent)
    : QWidget(parent), model_(model), screens_(new QStackedLayout(this)), homePage_(new ui::NightBackdrop),
      home_(new ui::HomeView(model, microphones, cameraPreview, recordings, libraryRoot)), working_(new WorkingScreen),
      editor_(new QWidget), fade_(new ScreenFade(this)) {
    setObjectName(QStringLiteral("root"));
    auto* home = new QVBoxLayout(homePage_);
    home->setContentsMargins(0, 0, 0, 0);
    home->setSpacing(0);
    home->addWidget(header());
    home->addWidget(home_, 1);

    screens_->addWidget(homePage_);
    screens_->addWidget(working_);
    editor_->setObjectName(QStringLiteral("editor"));
    auto* editorLayout = new QVBoxLayout(editor_);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    screens_->addWidget(editor_);
    connect(&model_, &AppModel::editorChanged, this, [this] { showEditor(); });
    connect(&model_, &AppModel::screenChanged, this, [this] { showScreen(); });
    connect(&model_, &AppModel::problemChanged, this, [this] { showProblem(); });
    showScreen();
}

void RootView::showEditor() {
    if (editorView_) {
        // Taken out at once, so its keys stop now; deleted once the click that left it (a button
        // inside it) has returned.
        editorView_->hide();
        editor_->layout()->removeWidget(editorView_);
        editorView_->deleteLater();
        editorView_ = nullptr;
    }
    if (!model_.editor()) return;
    editorView_ = new ui::EditorView(model_.editor(), platform::settings(), editor_, makeSettingsPanel_);
    editor_->layout()->addWidget(editorView_);
    connect(editorView_, &ui::EditorView::homeRequested, &model_, &AppModel::leaveEditor);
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
    const auto problem = model_.problem();
    // The alert shows the problem to be read now; a later one waits until this one is answered.
    if (alert_ && problem == alert_->text()) return;
    if (alert_) {
        // Its problem was ended elsewhere: it goes, and only that one.
        QMessageBox* ended = alert_;
        alert_ = nullptr;
        ended->close();
    }
    if (!problem) return;
    alert_ = makeProblemAlert(*problem, this);
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    // OK, Escape and the window's close button all answer it; then the next one, if any, shows.
    connect(alert_, &QMessageBox::finished, &model_, [this, shown = *problem, alert = alert_.data()] {
        if (alert_ == alert) alert_ = nullptr;
        if (model_.problem() == shown) model_.clearProblem();
    });
    alert_->open();
}

} // namespace vi::app
