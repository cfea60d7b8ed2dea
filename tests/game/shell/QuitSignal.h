#pragma once
// Ending a game of the harness as the desktop does, by a signal.
#include "GameHarness.h"

#include "platform/Application.h"

#include <csignal>

namespace playtest {

// A signal as the desktop sends it, through the handler the program installs.
inline void SendQuitSignal(gametest::TGameHarness& h, int number)
{
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    TApplication::InstallQuitSignals();
    std::raise(number);
    Application().CheckQuitSignal(h.Form());
    sigaction(number, &before, nullptr);
}

} // namespace playtest
