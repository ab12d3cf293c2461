/*
 * Runs a program through QProcess, waits with no timeout for it to start and to finish, and then
 * collects its status and both output streams.
 */
#include "Support/ProgramRun.h"

#include <QProcess>

namespace vi::test {

ProgramRun runProgram(const QString& program, const QStringList& arguments, const std::filesystem::path& folder,
                      const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(program, arguments);
    // A program that never started gets status -1 and Qt's error text in place of its errors.
    if (!process.waitForStarted(-1)) return {-1, {}, process.errorString().toStdString()};
    process.waitForFinished(-1);
    // A crash gives -1, not the exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

} // namespace vi::test
