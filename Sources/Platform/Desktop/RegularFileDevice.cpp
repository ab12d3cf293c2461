// Qt's side of RegularFile, apart so that what reads files without Qt (the documents' fuzzer)
// takes RegularFile alone.
#include "Platform/Desktop/RegularFile.h"

#include <QFile>

#include <unistd.h>

namespace vi::platform {

bool openRegular(QFile& device, const std::filesystem::path& path) {
    RegularFile file(path);
    if (!file.isOpen()) return false;
    const int descriptor = file.release();
    if (device.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(descriptor);
    return false;
}

} // namespace vi::platform
