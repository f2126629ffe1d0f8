// Writes the knob face as a PNG: knob-image <output.png>
#include "KnobArtwork.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: knob-image <output.png>\n";
        return 2;
    }

    // The argument is taken relative to the working folder, so a bare name lands where the tool
    // was run.
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Removed first because JUCE's FileOutputStream appends to an existing file instead of
    // truncating it.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    // A stream that would not open or a failed PNG encoding exits with 1, apart from the usage
    // error's 2.
    if (! stream.openedOk() || ! png.writeImageToStream (drawKnobArtwork (512), stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
