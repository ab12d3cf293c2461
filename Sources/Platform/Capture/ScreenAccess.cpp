/*
 * Opens a throwaway X connection to check both extensions; a CaptureError while connecting counts
 * as a screen that cannot be recorded.
 */
#include "Platform/Capture/ScreenAccess.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/ExcludedWindows.h"
#include "Platform/Capture/ShmImage.h"
#include "Platform/Capture/XConnection.h"

namespace vi::capture {

bool canCaptureScreen() {
    try {
        XConnection connection;
        return ShmImage::available(connection) && ExcludedWindows::available(connection);
    } catch (const CaptureError&) {
        return false;
    }
}

} // namespace vi::capture
