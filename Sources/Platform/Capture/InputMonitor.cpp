#include "Platform/Capture/InputMonitor.h"

#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/WindowOwner.h"
#include "Platform/Capture/XConnection.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace vi::capture {

namespace {
// Raw events exist since XInput 2.0; 2.2 delivers them to every client that asks, not only the one
// holding a grab, which is what seeing other applications' keys needs.
constexpr std::uint32_t xiMajor = 2;
constexpr std::uint32_t xiMinorForRawEverywhere = 2;

constexpr std::uint32_t buttonLeft = 1;
constexpr std::uint32_t buttonRight = 3;
// Wheel steps arrive as buttons 4 to 7 (up, down, left, right).
constexpr std::uint32_t firstWheelButton = 4;
constexpr std::uint32_t lastWheelButton = 7;

// The top-level window under the pointer by geometry. (The pointer query's own "child" follows the
// server's idea of the pointer window, which a window manager's grab can hold on an old window.)
xcb_window_t topLevelUnderPointer(XConnection& x) {
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr));
    if (!pointer) return XCB_WINDOW_NONE;
    XcbReply<xcb_translate_coordinates_reply_t> under(xcb_translate_coordinates_reply(
        x.get(), xcb_translate_coordinates(x.get(), x.root(), x.root(), pointer->root_x, pointer->root_y), nullptr));
    return under ? under->child : xcb_window_t{XCB_WINDOW_NONE};
}

// The core protocol's modifier rows: Shift, Lock, Control, Mod1 to Mod5.
constexpr int modifierRows = 8;
// Caps Lock held down is no part of a chord (the global key is grabbed with and without it).
constexpr std::uint16_t lockMask = XCB_MOD_MASK_LOCK;

struct RawMask {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
};
} // namespace

InputMonitor::InputMonitor(Handler onEvent, std::vector<std::uint32_t> ownPids, const char* display,
                           std::optional<KeyChord> leaveOut)
    : connection_(std::make_shared<XConnection>(display)), onEvent_(std::move(onEvent)), ownPids_(std::move(ownPids)),
      leaveOut_(leaveOut) {
    auto* c = connection_->get();
    const auto* extension = xcb_get_extension_data(c, &xcb_input_id);
    if (!extension || !extension->present) return;
    opcode_ = extension->major_opcode;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, xiMajor, xiMinorForRawEverywhere), nullptr));
    if (!version || version->major_version < xiMajor) return;
    const bool rawEverywhere = version->major_version > xiMajor || version->minor_version >= xiMinorForRawEverywhere;

    // Releases tell which modifiers are down when a chord's key is pressed.
    std::uint32_t events = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
    if (leaveOut_) events |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    RawMask mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, events};
    auto cookie = xcb_input_xi_select_events_checked(c, connection_->root(), 1, &mask.head);
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    watching_ = !error;
    seesKeys_ = watching_ && rawEverywhere;
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (leaveOut_) readKeyboard(*leaveOut_);
}

void InputMonitor::readKeyboard(const KeyChord& chord) {
    auto* c = connection_->get();
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c)) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, chord.keysym);
        for (const xcb_keycode_t* code = codes; code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
            chordKeys_.push_back(*code);
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    modifierKeys_.assign(modifierRows, {});
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (!mapping) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perRow = mapping->keycodes_per_modifier;
    for (int row = 0; row < modifierRows; ++row) {
        for (int slot = 0; slot < perRow; ++slot) {
            if (const xcb_keycode_t code = codes[row * perRow + slot]; code != 0) modifierKeys_[row].push_back(code);
        }
    }
}

std::uint16_t InputMonitor::modifierOf(std::uint32_t keycode) const {
    std::uint16_t mask = 0;
    for (std::size_t row = 0; row < modifierKeys_.size(); ++row) {
        if (std::ranges::find(modifierKeys_[row], keycode) != modifierKeys_[row].end()) {
            mask = static_cast<std::uint16_t>(mask | (1u << row));
        }
    }
    return mask;
}

std::uint16_t InputMonitor::heldModifiers() const {
    std::uint16_t mask = 0;
    for (const std::uint32_t key : heldKeys_) mask = static_cast<std::uint16_t>(mask | modifierOf(key));
    return static_cast<std::uint16_t>(mask & ~lockMask);
}

void InputMonitor::reportHeldBack() {
    auto heldBack = std::move(heldBack_);
    heldBack_.clear();
    for (const auto& [key, event] : heldBack) {
        if (onEvent_) onEvent_(event);
    }
}

void InputMonitor::report(const InputEvent& event) {
    reportHeldBack(); // they came first
    if (onEvent_) onEvent_(event);
}

InputMonitor::~InputMonitor() {
    endThread(); // a monitor never stopped reports nothing more, not even presses held back
    if (wakeFd_ >= 0) close(wakeFd_);
}

void InputMonitor::start() {
    if (!watching_ || thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void InputMonitor::endThread() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
    thread_.join();
}

void InputMonitor::stop() {
    if (!thread_.joinable()) return;
    endThread();
    // Modifier presses still held back were no chord: they are the user's.
    reportHeldBack();
}

void InputMonitor::run() {
    pthread_setname_np(pthread_self(), "vi.input");
    auto* c = connection_->get();
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (!stopping_ && !connection_->hasError()) {
        while (auto* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
                const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
                if (generic->extension == opcode_) {
                    // Raw key and button events share one layout up to the fields read here.
                    const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
                    handle(generic->event_type, raw->detail, raw->flags, raw->time);
                }
            }
            std::free(event);
        }
        if (stopping_) break;
        poll(fds, 2, -1);
    }
}

void InputMonitor::handle(int type, std::uint32_t detail, std::uint32_t flags, std::uint32_t serverTime) {
    const double time = serverTime_.hostTime(serverTime, HostClock::now());
    InputEvent event{InputEvent::Kind::leftDown, time};
    auto& x = *connection_;
    if (type == XCB_INPUT_RAW_KEY_RELEASE) {
        heldKeys_.erase(detail);
        // A held-back modifier let go without its chord was a press of its own.
        if (std::ranges::any_of(heldBack_, [&](const auto& held) { return held.first == detail; })) reportHeldBack();
        return;
    }
    if (type == XCB_INPUT_RAW_KEY_PRESS) {
        // Auto-repeat is a held key, not new presses.
        if (flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) return;
        const std::uint16_t modifier = leaveOut_ ? modifierOf(detail) : 0;
        if (modifier != 0) heldKeys_.insert(detail);
        XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
        if (focus && windowBelongsTo(x, focus->focus, ownPids_)) return;
        event.kind = InputEvent::Kind::keyDown;
        if (leaveOut_) {
            if ((modifier & leaveOut_->modifiers) != 0) {
                heldBack_.emplace_back(detail, event);
                return;
            }
            if (std::ranges::find(chordKeys_, detail) != chordKeys_.end() && heldModifiers() == leaveOut_->modifiers) {
                heldBack_.clear(); // the chord, with the modifier presses that made it
                return;
            }
        }
    } else if (type == XCB_INPUT_RAW_BUTTON_PRESS) {
        if (detail == buttonLeft) {
            event.kind = InputEvent::Kind::leftDown;
        } else if (detail == buttonRight) {
            event.kind = InputEvent::Kind::rightDown;
        } else if (detail >= firstWheelButton && detail <= lastWheelButton) {
            event.kind = InputEvent::Kind::scroll;
        } else {
            return;
        }
        if (windowBelongsTo(x, topLevelUnderPointer(x), ownPids_)) return;
    } else {
        return;
    }
    report(event);
}

} // namespace vi::capture
