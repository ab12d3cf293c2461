#pragma once

#include "Platform/Desktop/FileManager.h"
#include "Support/GuiEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace vi::test {

// A session bus of the test's own, so nothing reaches the desktop the tests run on. Started
// before the process first uses the session bus, stopped by its process id. It starts no
// services of its own: a name nobody holds stays unanswered, as on a desktop without that
// program, instead of starting whatever program the machine has installed for it.
class PrivateSessionBus final : public testing::Environment {
public:
    void SetUp() override {
        char config[] = "/tmp/vi-test-bus-XXXXXX";
        const int file = mkstemp(config);
        ASSERT_GE(file, 0);
        config_ = config;
        // The usual session bus's policy (send, receive and own anything), without its service
        // folders.
        const std::string text = "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                                 "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                                 "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>";
        const bool written = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(file);
        ASSERT_TRUE(written);
        const std::string command = "dbus-daemon --config-file=" + config_ + " --fork --nosyslog --print-address=1 --print-pid=1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[512] = {};
        std::string address;
        if (fgets(line, sizeof line, out)) address = line;
        if (fgets(line, sizeof line, out)) pid_ = static_cast<pid_t>(std::atol(line));
        pclose(out);
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    void TearDown() override {
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (!config_.empty()) unlink(config_.c_str());
    }

private:
    pid_t pid_ = 0;
    std::string config_;
};

// Stands in for the desktop's file manager on the bus and keeps the items it is asked to show.
class FileManagerRecorder final : public QDBusVirtualObject {
public:
    std::vector<QStringList> calls;

    bool registerOnBus() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerService(platform::FileManager::service) &&
               bus.registerVirtualObject(platform::FileManager::objectPath, this);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "ShowItems") return false;
        calls.push_back(message.arguments().value(0).toStringList());
        connection.send(message.createReply());
        return true;
    }

    // Asks for a file of its own to be shown and runs the GUI thread's events until that call has
    // come, then takes it off the list: a call asked for before it has come by then, since calls
    // are handed on in the order asked and the bus keeps one sender's messages in order. False
    // when the marker's call never comes.
    bool receivedEverythingAskedBefore() {
        // In a folder that is there: the files of a folder that is gone are not asked for.
        const QString marker = QStringLiteral("file:///vi-test-marker-asked-last");
        platform::FileManager::showItems({"/vi-test-marker-asked-last"});
        const bool came = spinUntil([&] { return !calls.empty() && calls.back() == QStringList{marker}; },
                                    std::chrono::seconds(30));
        if (came) calls.pop_back();
        return came;
    }
};

} // namespace vi::test
