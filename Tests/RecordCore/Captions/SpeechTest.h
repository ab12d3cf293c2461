#pragma once

#include "Support/PrivateTmpdir.h"

#include <gtest/gtest.h>

namespace vi::test {

// A test of the real speech engine. Each runs with a TMPDIR of its own, which must be empty
// afterwards: the sound is streamed to the engine, so a run never needs a temporary file, and
// one left behind would pile up with every caption run of a user's.
class SpeechTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(tmpdir_.leftovers(), std::vector<std::string>{}) << "left in TMPDIR " << tmpdir_.path();
    }

    PrivateTmpdir tmpdir_;
};

} // namespace vi::test
