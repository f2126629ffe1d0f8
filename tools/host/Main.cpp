// tavelune-host: loads Tavelune.vst3 through JUCE's VST3 hosting, as a DAW does, and renders
// audio, prints what the host sees, saves or loads the plug-in's state, and captures its window.
#include "HostCommands.h"
#include "shared/StandardOutput.h"
#include "shared/StopSignals.h"

#include <iostream>

namespace
{
const char* const kUsage =
    "usage: tavelune-host info BUNDLE\n"
    "       tavelune-host render BUNDLE IN.wav OUT.wav [--rate HZ] [--block N] [--set ID=VALUE ...] [--state FILE]\n"
    "       tavelune-host state BUNDLE (--save FILE | --load FILE)\n"
    "       tavelune-host screenshot BUNDLE OUT.png\n"
    "       tavelune-host window BUNDLE\n"
    "       tavelune-host --help\n"
    "\n"
    "--set takes a parameter's ID or name, whatever the letter case ('info' lists them), and a value\n"
    "in its own units or one of its value texts. --rate runs the plug-in at HZ and labels the output\n"
    "HZ without resampling the input: at a rate other than the file's, its samples play faster or\n"
    "slower, which changes length and pitch. --block takes 1 to 65536 samples (512 unless given).\n";

// Help wins wherever the flag stands, so "render -h" prints the usage instead of rendering.
bool asksForHelp (const juce::StringArray& args)
{
    return args.contains ("-h") || args.contains ("--help");
}

// The first argument names the command and the rest go to it unchanged, so each command parses its
// own options.
int runCommand (const juce::StringArray& args)
{
    // No arguments at all is a usage error, which initialise turns into exit code 2.
    if (args.isEmpty())
        throw UsageError ("no command given");

    if (asksForHelp (args))
    {
        std::cout << kUsage;
        return 0;
    }

    const auto command = args[0];
    // Builds the command's arguments from everything after the command word.
    const juce::StringArray rest (args.strings.begin() + 1, args.size() - 1);

    // Command words match exactly, so "Info" falls through to the unknown-command error.
    if (command == "info")   return runInfoCommand (rest);
    if (command == "render") return runRenderCommand (rest);
    if (command == "state")  return runStateCommand (rest);
    if (command == "screenshot") return runScreenshotCommand (rest);
    if (command == "window") return runWindowCommand (rest);

    throw UsageError ("unknown command: " + command);
}
} // namespace

// A real JUCE application, so that its X error handler and message loop are in place when a
// plug-in opens windows.
class TaveluneHostApplication final : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "tavelune-host"; }
    const juce::String getApplicationVersion() override { return TAVELUNE_VERSION; }
    // Several harness processes may run at once, for example one render per file.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}
    void suspended() override {}
    void resumed() override {}
    // A quit request from the system ends the application through the normal quit path.
    void systemRequestedQuit() override { quit(); }
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void shutdown() override {}

    // The whole command runs inside initialise and the application quits as soon as it returns, so
    // there is no idle message loop afterwards. Exit codes: the command's own result on success, 2
    // for a usage error, and the code carried by a stop or by a HostError otherwise.
    void initialise (const juce::String&) override
    {
        int exitCode = 0;
        catchStopSignals ("tavelune-host"); // after JUCE's own SIGINT handler, which this replaces

        try
        {
            // JUCE's parameter array leaves out the program's own name, so args[0] is the command
            // word.
            exitCode = runCommand (getCommandLineParameterArray());
            // Reached only when the command returned without throwing.
            finishStandardOutput();
        }
        catch (const Stopped& e)
        {
            reportStop (e);
            exitCode = e.exitCode;
        }
        catch (const UsageError& e)
        {
            // Usage errors add a pointer to --help; other errors print their message alone.
            std::cerr << "tavelune-host: " << e.what() << "; see tavelune-host --help\n";
            exitCode = 2;
        }
        catch (const HostError& e)
        {
            std::cerr << "tavelune-host: " << e.what() << "\n";
            exitCode = e.exitCode;
        }

        // The return value has to be set before quit(), which ends the application with it.
        setApplicationReturnValue (exitCode);
        quit();
    }
};

// Supplies the program's entry point, which creates the application and calls initialise.
START_JUCE_APPLICATION (TaveluneHostApplication)
