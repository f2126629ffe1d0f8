/*
 * Turns a stat mode into a short reason for error lines; unmatched kinds get a generic phrase.
 */
#include "FileKind.h"

#include <sys/stat.h>

juce::String describeFileKind (mode_t mode)
{
    if (S_ISDIR (mode))  return "it is a folder";
    if (S_ISFIFO (mode)) return "it is a FIFO";
    if (S_ISCHR (mode) || S_ISBLK (mode)) return "it is a device";
    if (S_ISSOCK (mode)) return "it is a socket";
    return "it is not a regular file";
}
