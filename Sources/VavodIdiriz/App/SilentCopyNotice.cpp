/*
 * Builds and delivers the warning a launch gives when the copy already running took its request
 * but does not answer. silentCopyMessage composes the text. tellSilentCopy writes it to standard
 * error and the log, flushes the log, then shows the dialog from makeSilentCopyNotice and blocks
 * until the user closes it.
 */
#include "VavodIdiriz/App/SilentCopyNotice.h"

#include "Platform/Desktop/Diag.h"

#include <QMessageBox>

#include <cstdio>

namespace vi::app {

QString silentCopyMessage(qint64 process) {
    const QString stuck = QStringLiteral("Vavod Idiriz is already running but doesn't answer, so it can't open a window. ");
    // A process id of zero or below means the id could not be told, so the text points to the
    // system's process list instead of a kill command.
    if (process <= 0) {
        return stuck + QStringLiteral("End it in your system's list of processes, then start Vavod Idiriz again.");
    }
    return stuck + QStringLiteral("End it with \u201ckill -9 %1\u201d in a terminal, then start Vavod Idiriz again.").arg(process);
}

void tellSilentCopy(qint64 process) {
    const QString message = silentCopyMessage(process);
    std::fprintf(stderr, "vavod-idiriz: %s\n", message.toUtf8().constData());
    platform::Diag::log("launch: the running copy (process " + std::to_string(process) + ") does not answer");
    platform::Diag::flush();
    makeSilentCopyNotice(process)->exec();
}

std::unique_ptr<QMessageBox> makeSilentCopyNotice(qint64 process) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Vavod Idiriz"),
                                             silentCopyMessage(process), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("silentCopy"));
    return box;
}

} // namespace vi::app
