/*
 * Passes the turn between programs as single bytes, over one socket pair for each. `start`
 * launches a program and waits until it stops at the end of its first turn. `playToEnd` goes round
 * until nobody answers, then collects the exit codes.
 */
#include "support/conductor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace tavro::test {

namespace {

// False when the program has ended.
bool waitForEndOfTurn(int socket) {
    char token = 0;
    return recv(socket, &token, 1, 0) == 1;
}

// The byte sent is the empty string's terminating zero. MSG_NOSIGNAL turns a vanished program into
// an error instead of a SIGPIPE.
bool giveTurn(int socket) { return send(socket, "", 1, MSG_NOSIGNAL) == 1 && waitForEndOfTurn(socket); }

} // namespace

void Conductor::start(Headless& program, std::string_view script, const Arguments& arguments) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    players.push_back({&program, platform::Descriptor(ends[0])});
    {
        const platform::Descriptor inherited(ends[1]);
        // Lets this end survive exec. Our copy closes with the block, so that `recv` can notice
        // the program ending.
        fcntl(inherited.get(), F_SETFD, 0);
        program.start("conductor " + std::to_string(inherited.get()) + '\n' + std::string(script), arguments);
    }
    waitForEndOfTurn(ends[0]);
}

void Conductor::playToEnd(const std::function<void()>& afterTurn) {
    for (bool playing = true; playing;) {
        playing = false;
        for (const Player& player : players) {
            playing |= giveTurn(player.socket.get());
            afterTurn();
        }
    }
    for (const Player& player : std::exchange(players, {})) {
        const RunResult result = player.program->finish();
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}

} // namespace tavro::test
