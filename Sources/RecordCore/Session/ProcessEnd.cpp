#include "RecordCore/Session/ProcessEnd.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"
#include "RecordCore/Captions/CaptionWorker.h"

namespace vi::ProcessEnd {

void finish() {
    // First those whose jobs let a model go by posting it to the GUI thread.
    CaptionWorker::shared().stop();
    platform::finishBackgroundWork();
    platform::dropWaitingGuiCalls();
}

} // namespace vi::ProcessEnd
