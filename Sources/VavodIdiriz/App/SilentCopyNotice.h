#pragma once

#include <QString>

#include <memory>

class QMessageBox;

namespace vi::app {

// What a launch says when the copy that runs already took its request but neither answers nor
// works: it is stuck, and how to end it (its process id, 0 when it could not be told).
QString silentCopyMessage(qint64 process);

// Says it on standard error, in the log, and in a dialog of its own; returns once the user has
// closed the dialog.
void tellSilentCopy(qint64 process);
// That dialog, not yet shown.
std::unique_ptr<QMessageBox> makeSilentCopyNotice(qint64 process);

} // namespace vi::app
