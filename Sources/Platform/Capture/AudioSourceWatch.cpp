/*
 * Subscribes its own sound-server context to source and server events and passes each one to the
 * stored callback on that context's event thread. The constructor registers the callback, then
 * blocks until the server answers the subscription; the destructor unregisters it under the
 * context lock, before the context member is destroyed.
 */
#include "Platform/Capture/AudioSourceWatch.h"

#include "Platform/Capture/PulseContext.h"

#include <pulse/subscribe.h>

namespace vi::capture {

namespace {
// Event type and index are ignored, so any reported change fires the callback once.
void onEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* userdata) {
    (*static_cast<std::function<void()>*>(userdata))();
}

void onSubscribed(pa_context*, int, void* userdata) { static_cast<PulseContext*>(userdata)->signal(); }
} // namespace

AudioSourceWatch::AudioSourceWatch(std::function<void()> onChange)
    : onChange_(std::move(onChange)), context_(std::make_unique<PulseContext>("vi-watch", "vi.audiowatch")) {
    PulseContext::Lock lock(*context_);
    pa_context_set_subscribe_callback(context_->get(), onEvent, &onChange_);
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    // onSubscribed signals the context that this call waits on.
    context_->wait(pa_context_subscribe(context_->get(), mask, onSubscribed, context_.get()));
}

AudioSourceWatch::~AudioSourceWatch() {
    PulseContext::Lock lock(*context_);
    pa_context_set_subscribe_callback(context_->get(), nullptr, nullptr);
}

} // namespace vi::capture
