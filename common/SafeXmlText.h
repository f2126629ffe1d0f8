#pragma once

#include <string_view>

// Whether JUCE's XML reader can be given this text without harm. The reader trusts what it reads:
// some texts make it read past the end of its buffer, loop for ever, recurse without bound or
// expand entities without bound. Refused here, before it sees them, is everything of that kind,
// and text that is no well-formed XML where that keeps this check in step with the reader:
//  - bytes that are no well-formed UTF-8: the reader steps over some characters by their lead byte
//    alone and over others by their continuation bytes, so a bad sequence can make it step over
//    the terminating zero (JUCE's own UTF-8 check lets some such sequences through);
//  - more than maxElements elements (counted by their '<'): the reader, and the trees made from
//    what it reads, go one call deeper for each level of nesting, so enough levels overflow the
//    stack;
//  - an XML declaration ("<?xml ...?>") anywhere but at the very start;
//  - a document type declaration ("<!DOCTYPE") before the document element: its entities are
//    expanded within one another without bound;
//  - from the document element on, outside comments, CDATA sections and processing instructions
//    (which the reader skips whole):
//     - a processing instruction followed, after whitespace, comments and more instructions, by
//       anything but markup: the reader goes round an endless loop;
//     - an '&' that does not start "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" or a character
//       reference closed by ';' with at most 8 hex or 12 decimal digits naming a Unicode
//       character: cut short by the end, the reader steps over the terminating zero; with an
//       unknown name it skips to the next ';' wherever that is; a number that is no character
//       goes into its text as bytes that are no UTF-8;
//     - a '<' inside a tag, in attribute values too: the reader would skip comments and
//       instructions there that this check does not follow.
// Processing instructions and comments before the document element, and anything inside comments
// and CDATA sections, are let through. So is text that does not start, after whitespace, comments
// and instructions, with '<': the reader reads no element from it and nothing after it.
bool isSafeForXmlReader (std::string_view text, long maxElements);

// The text that juce::AudioProcessor::getXmlFromBinary would hand to that reader: from offset 8, as
// many bytes as the 32-bit length field at offset 4 gives or as there are, whichever is fewer;
// none when the data is too short for a length or the length is not positive. The magic at
// offset 0 is not looked at.
std::string_view xmlTextOfBinary (const void* data, int sizeInBytes);
