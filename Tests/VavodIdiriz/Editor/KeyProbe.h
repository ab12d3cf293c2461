#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>

#include <cstdint>

namespace vi::test {

// X keysyms of the keys the editor's key tests press through XTest.
inline constexpr std::uint32_t keySpace = 0x20;
inline constexpr std::uint32_t keyA = 0x61;
inline constexpr std::uint32_t keyI = 0x69;
inline constexpr std::uint32_t keyS = 0x73;
inline constexpr std::uint32_t keyRight = 0xff53;
inline constexpr std::uint32_t keyEscape = 0xff1b;
inline constexpr std::uint32_t keyTab = 0xff09;
inline constexpr std::uint32_t keyZ = 0x7a;
inline constexpr std::uint32_t keyLeft = 0xff51;
inline constexpr std::uint32_t keyUp = 0xff52;
inline constexpr std::uint32_t keyReturn = 0xff0d;
inline constexpr std::uint32_t keyShift = 0xffe1;
inline constexpr std::uint32_t keyControl = 0xffe3;

// The keys that reach a widget (after every application filter had its turn).
struct KeyProbe : QObject {
    QList<int> seen;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) seen << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

} // namespace vi::test
