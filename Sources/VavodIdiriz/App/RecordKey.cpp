/*
 * Creates the global record key, whose press toggles recording on the model. A QPointer guards the
 * model, so a press after the model is destroyed does nothing.
 */
#include "VavodIdiriz/App/RecordKey.h"

#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/HotKey.h"

#include <QPointer>

namespace vi::app {

std::unique_ptr<HotKey> grabRecordKey(AppModel& model) {
    return std::make_unique<HotKey>([weak = QPointer<AppModel>(&model)] {
        if (!weak) return;
        if (weak->isRecording()) {
            weak->stopRecording();
        } else {
            weak->startRecording();
        }
    });
}

} // namespace vi::app
