#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace vi::test {

// What one run of a program left: its exit status (-1 when it crashed or did not start) and
// what it wrote on each of its streams.
struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs `program` in `folder` to its end. No limit of its own: a program that hangs is stopped by
// the suite's timeout.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const std::filesystem::path& folder,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

} // namespace vi::test
