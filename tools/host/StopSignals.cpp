#include "StopSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal (int signalNumber)
{
    stopSignal = signalNumber;
}

constexpr int kShellExitForSignal = 128;
} // namespace

Stopped::Stopped (int signalNumber)
    : HostError (juce::String ("stopped by ") + (signalNumber == SIGINT ? "SIGINT" : "SIGTERM"),
                 kShellExitForSignal + signalNumber)
{
}

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset (&action.sa_mask);
    // Calls the signal interrupts go on: the harness looks at the flag where it can stop cleanly.
    action.sa_flags = SA_RESTART;

    for (const auto signalNumber : { SIGINT, SIGTERM })
        sigaction (signalNumber, &action, nullptr);
}

void stopIfAsked()
{
    if (const auto signalNumber = stopSignal; signalNumber != 0)
        throw Stopped (signalNumber);
}
