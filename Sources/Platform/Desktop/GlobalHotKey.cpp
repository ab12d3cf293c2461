/*
 * Grabs Ctrl+Alt+R on the X root window through its own xcb connection and reports presses from a
 * thread. The constructor connects, loads the key symbols, asks XKB for detectable auto-repeat and
 * makes the grabs on the calling thread. It then hands the Connection to run(), which drains X
 * events and blocks in poll() on the X socket and an eventfd. The destructor signals the eventfd,
 * joins, then ungrabs on the same connection. The grabbed key codes and the NumLock bit live in
 * Connection and are rebuilt whenever the keyboard mapping changes.
 */
#include "Platform/Desktop/GlobalHotKey.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vi::platform {

namespace {

constexpr xcb_keysym_t keysymR = GlobalHotKey::keysym; // XK_r
constexpr xcb_keysym_t keysymNumLock = 0xff7f; // XK_Num_Lock
constexpr std::uint16_t combination = GlobalHotKey::modifiers;
static_assert(combination == (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
// The X protocol's error code for a grab that another client holds.
constexpr std::uint8_t badAccess = 10;

// xcb hands back replies and errors allocated with malloc, which must be released with free; Reply
// ties that to scope.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

} // namespace

struct GlobalHotKey::Connection {
    xcb_connection_t* x = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols = nullptr;
    // The codes actually grabbed, kept so that ungrab() releases exactly those even after the
    // mapping has changed.
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t numLock = 0;

    // Our key is down: a press now is the server's auto-repeat, not a new press.
    bool held = false;

    ~Connection() {
        if (symbols != nullptr) {
            xcb_key_symbols_free(symbols);
        }
        if (x != nullptr) {
            xcb_disconnect(x);
        }
    }

    // Asks the server to send a key held down as presses without releases in between, so that
    // a repeat tells itself apart from a new press. Without the extension repeats look like new
    // presses; every X server in use has it.
    void detectAutoRepeat() {
        auto extension = owned(xcb_xkb_use_extension_reply(
            x, xcb_xkb_use_extension(x, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
        if (!extension || !extension->supported) {
            return;
        }
        constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        // Waiting for the reply makes the server apply the flag before the grabs are made; the
        // reply itself is not needed.
        std::free(xcb_xkb_per_client_flags_reply(
            x, xcb_xkb_per_client_flags(x, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), nullptr));
    }

    // The modifier bit the server maps Num_Lock to, or 0 when it maps it to none.
    std::uint16_t numLockMask() {
        auto mapping = owned(xcb_get_modifier_mapping_reply(x, xcb_get_modifier_mapping(x), nullptr));
        if (!mapping) {
            return 0;
        }
        // The result is a malloc'd list ended by XCB_NO_SYMBOL, or null when the keysym has no
        // key.
        const auto numLockCodes = owned(xcb_key_symbols_get_keycode(symbols, keysymNumLock));
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        // The mapping has 8 rows (Shift, Lock, Control, Mod1 to Mod5) of keycodes_per_modifier
        // codes each, and the row index is the bit: Num_Lock in row 4 (Mod2) gives 1 << 4 = 16.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int slot = 0; slot < perModifier; ++slot) {
                const xcb_keycode_t code = codes[modifier * perModifier + slot];
                for (const xcb_keycode_t* n = numLockCodes.get(); n != nullptr && *n != XCB_NO_SYMBOL; ++n) {
                    // A code of 0 marks an unused slot.
                    if (code != 0 && code == *n) {
                        return static_cast<std::uint16_t>(1u << modifier);
                    }
                }
            }
        }
        return 0;
    }

    std::vector<std::uint16_t> modifierSets() const {
        // A passive grab matches only the exact modifier state, so each lock state needs its own
        // grab: two sets when NumLock maps to no bit, four when it does.
        std::vector<std::uint16_t> sets = {combination, combination | XCB_MOD_MASK_LOCK};
        if (numLock != 0) {
            sets.push_back(combination | numLock);
            sets.push_back(combination | numLock | XCB_MOD_MASK_LOCK);
        }
        return sets;
    }

    void ungrab() {
        for (const xcb_keycode_t code : keycodes) {
            for (const std::uint16_t modifiers : modifierSets()) {
                xcb_ungrab_key(x, code, root, modifiers);
            }
        }
        keycodes.clear();
    }

    // (Re)makes every grab; false when another client holds one of them.
    bool grab() {
        // ungrab() works from the old keycodes and the old numLock, so it must run before numLock
        // is read again.
        ungrab();
        numLock = numLockMask();
        const auto codes = owned(xcb_key_symbols_get_keycode(symbols, keysymR));
        for (const xcb_keycode_t* code = codes.get(); code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
            keycodes.push_back(*code);
        }
        std::vector<xcb_void_cookie_t> cookies;
        for (const xcb_keycode_t code : keycodes) {
            for (const std::uint16_t modifiers : modifierSets()) {
                // Checked requests let each grab's error be collected below instead of arriving as
                // an event in run().
                cookies.push_back(xcb_grab_key_checked(x, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
            }
        }
        bool taken = false;
        for (const xcb_void_cookie_t cookie : cookies) {
            // Every cookie is checked so that no error is left behind; only BadAccess counts as
            // taken, and other errors are freed and ignored.
            if (auto error = owned(xcb_request_check(x, cookie)); error && error->error_code == badAccess) {
                taken = true;
            }
        }
        return !taken;
    }
};

GlobalHotKey::GlobalHotKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    auto connection = std::make_unique<Connection>();
    connection->x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection->x) != 0) {
        // Returning here destroys the connection, leaves status_ at noDisplay and starts no
        // thread.
        return; // noDisplay
    }
    connection->root = xcb_setup_roots_iterator(xcb_get_setup(connection->x)).data->root;
    connection->symbols = xcb_key_symbols_alloc(connection->x);
    connection->detectAutoRepeat();
    // The thread starts in either case, so later mapping changes still redo the grabs.
    status_ = connection->grab() ? Status::active : Status::taken;
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    // connection_ must be set before the thread starts, because run() dereferences it at once.
    connection_ = std::move(connection);
    thread_ = std::thread([this] { run(); });
}

GlobalHotKey::~GlobalHotKey() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // Any nonzero count makes the eventfd readable, which run() takes as the signal to stop.
        [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (connection_) {
        // This runs after the join, so only this thread uses the connection; the flush sends the
        // ungrabs before the Connection destructor disconnects.
        connection_->ungrab();
        xcb_flush(connection_->x);
    }
    if (stopFd_ >= 0) {
        ::close(stopFd_);
    }
}

void GlobalHotKey::run() {
    pthread_setname_np(pthread_self(), "vi.hotkey");
    Connection& c = *connection_;
    std::array<pollfd, 2> watched{{{xcb_get_file_descriptor(c.x), POLLIN, 0}, {stopFd_, POLLIN, 0}}};
    for (;;) {
        // Events xcb has already read are drained first, because poll() reports only new data on
        // the socket.
        while (auto event = owned(xcb_poll_for_event(c.x))) {
            // The top bit marks events sent by another client with SendEvent; masking it handles
            // those alike.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS) {
                // With detectable auto-repeat, a held key arrives as press, press, …, release, so
                // held lets only the first press through.
                if (!c.held && pressed_) {
                    pressed_();
                }
                c.held = true;
            } else if (type == XCB_KEY_RELEASE) {
                c.held = false;
            } else if (type == XCB_MAPPING_NOTIFY) {
                auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event.get());
                xcb_refresh_keyboard_mapping(c.symbols, mapping);
                // A pointer mapping change leaves the key codes as they are.
                if (mapping->request != XCB_MAPPING_POINTER) {
                    c.grab();
                }
            }
        }
        if (xcb_connection_has_error(c.x) != 0) {
            return;
        }
        // A timeout of -1 waits with no limit; EINTR just loops back.
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        // The eventfd is never read, since the thread ends as soon as it becomes readable.
        if (watched[1].revents != 0) {
            return;
        }
    }
}

} // namespace vi::platform
