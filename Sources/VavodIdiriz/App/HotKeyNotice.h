#pragma once

#include "RecordCore/Session/HotKey.h"

#include <QString>

class QWidget;

namespace vi::app {

// Tells the log how the global key's registration went, and the user (once per launch, in a
// dialog over `parent`) when another program holds the combination.
void noteHotKeyRegistration(HotKey::Registration registration, QWidget* parent);

// The dialog's message for a combination another program holds.
QString hotKeyTakenMessage();

} // namespace vi::app
