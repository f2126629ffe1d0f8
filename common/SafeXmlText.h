#pragma once

#include <string_view>

// Whether JUCE's XML reader can be given this text without harm. The reader trusts what it reads:
// some texts make it read past the end of its buffer, loop for ever, recurse without bound or
// expand entities without bound. Refused here, before it sees them, is everything of that kind;
// none of it occurs in a saved state:
//  - bytes that are no well-formed UTF-8: the reader steps over some characters by their lead byte
//    alone and over others by their continuation bytes, so a bad sequence can make it step over
//    the terminating zero (JUCE's own UTF-8 check lets some such sequences through);
//  - a processing instruction ("<?...?>") anywhere but at the very start, where the XML
//    declaration stands: inside an element and followed by text it sends the reader round an
//    endless loop;
//  - a document type declaration ("<!DOCTYPE"): its entities are expanded within one another
//    without bound;
//  - a numeric character reference ("&#...;") that is cut short or names no Unicode character:
//    the reader steps over the terminating zero, or writes the number into its text as bytes that
//    are no UTF-8;
//  - more than maxElements elements (counted by their '<'): the reader, and the trees made from
//    what it reads, go one call deeper for each level of nesting, so enough levels overflow the
//    stack.
bool isSafeForXmlReader (std::string_view text, long maxElements);

// The text that juce::AudioProcessor::getXmlFromBinary would hand to that reader: from offset 8, as
// many bytes as the 32-bit length field at offset 4 gives or as there are, whichever is fewer;
// none when the data is too short for a length or the length is not positive. The magic at
// offset 0 is not looked at.
std::string_view xmlTextOfBinary (const void* data, int sizeInBytes);
