/*
 * Holds isSafeForXmlReader to a table of texts, each beside a neighbour that differs in one
 * respect and gets the other verdict: invalid bytes, where declarations, document types and
 * instructions may stand, what follows an instruction inside an element, comments and CDATA,
 * character references and their bounds, quotes and '<' inside tags, plain text before markup, and
 * a file of the kind JUCE writes. Every text that both the check and the table call safe is then
 * parsed with juce::parseXML. A second test shows that the element limit counts each '<'.
 */
#include "common/SafeXmlText.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Equal to kMaxStateElements; every text in the table holds far fewer '<', so no row's verdict
// turns on the limit.
constexpr long kMaxElements = 512;

// One row of the table: a name reported when the row fails, the text, and the verdict the check
// must give.
struct Case
{
    const char* name;
    // Held as raw bytes, so the rows whose bytes are not valid UTF-8 reach the check exactly as
    // written.
    std::string text;
    // True when the check must let the text through, false when it must refuse it.
    bool safe;
};

// For each thing JUCE's XML reader cannot take, the text that shows it and a neighbour that it
// takes safely, so that moving or dropping any one clause of the check fails a row.
const Case kCases[] = {
    // Bytes.
    { "no UTF-8 in markup",                       "<a b=\"\xc3\"/>",                                       false },
    { "no UTF-8 in plain text",                   "1.0\xff",                                               false },
    { "characters beyond ASCII",                  "<a b=\"gr\xc3\xb6\xc3\x9f" "e\">\xe2\x82\xac</a>",      true },

    // Where the reader takes an XML declaration, a document type and instructions.
    { "declaration at the start",                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a/>",       true },
    { "declaration after a space",                " <?xml version=\"1.0\"?><a/>",                          false },
    { "declaration in capitals after a comment",  "<!-- c --><?XML version=\"1.0\"?><a/>",                 false },
    { "declaration closed at once, not first",    "<a/><?xml?>",                                           false },
    { "declaration inside an element",            "<a><?xml version=\"1.0\"?></a>",                        false },
    { "instruction named after xml in the prolog","<?xml version=\"1.0\"?><?xml-stylesheet href=\"s\"?><a/>", true },
    { "instructions and comments in the prolog",  "<?p?> <!-- <?q?> --> <?r x?>\n<a>t</a>",                true },
    { "document type",                            "<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;\">]><a>&y;</a>", false },
    { "document type after the prolog",           "<?xml version=\"1.0\"?><!--c--><?p?> <!DOCTYPE a SYSTEM \"/dev/zero\"><a/>", false },
    { "document type inside a comment",           "<!-- <!DOCTYPE a [<!ENTITY x \"x\">]> --><a/>",         true },
    { "document type in small letters",           "<!doctype a><a/>",                                      true },

    // An instruction inside an element, and what the reader meets after it.
    { "instruction, then text",                   "<a><?p?>u</a>",                                         false },
    { "instruction, then a reference",            "<a><?p?>&amp;</a>",                                     false },
    { "instruction, space, comment, instruction, then text", "<a><?p?> <!--c--><?q?>\nu</a>",              false },
    { "instruction, comment, then text",          "<a><?p?><!--c-->u</a>",                                 false },
    { "instruction, then a space beyond ASCII",   "<a><?p?>\xe3\x80\x80<b/></a>",                           false },
    { "instruction seemingly closed by its '>'",  "<a><?><b/>?>u</a>",                                     false },
    { "instruction, space, then an element",      "<a>t<?p?>\r\n\t <b/></a>",                              true },
    { "instruction, then a CDATA section",        "<a><?p?><![CDATA[u]]>v</a>",                            true },
    { "instruction, then the end tag",            "<a><?p?></a>",                                          true },
    { "instruction at the very end",              "<a/><?p?>",                                             true },
    { "instruction never closed",                 "<a><?p u",                                              true },

    // Comments and CDATA sections are skipped whole, from after their opening.
    { "instruction and text inside a comment",    "<a><!-- <?p?>u --></a>",                                true },
    { "comment seemingly closed by its own '>'",  "<a><!--><?p?>u--></a>",                                 true },
    { "comment never closed",                     "<a><!-- <?p?>u &#x41",                                  true },
    { "instruction and text inside CDATA",        "<a><![CDATA[<?p?>u &x &#x41]]></a>",                    true },
    { "reference cut short in a comment",         "<a/><!-- &#x41",                                        true },

    // References.
    { "known entities in any letter case",        "<a b=\"&amp;&LT;&Gt;&quot;&apos;\">&amp;&lt;</a>",      true },
    { "unknown entity",                           "<a>&x;</a>",                                            false },
    { "unknown entity in an attribute",           "<a b=\"&x\" c=\"; &#x41\"/>",                           false },
    { "known entity without ';'",                 "<a>&amp</a>",                                           false },
    { "'&' at the end",                           "<a>&",                                                  false },
    { "'&#' at the end",                          "<a>&#",                                                 false },
    { "'&#' and no number",                       "<a>&#;</a>",                                            false },
    { "hex reference cut short by the end",       "<a>&#x41",                                              false },
    { "decimal reference cut short by the end",   "<a>&#65",                                               false },
    { "hex reference cut short in an attribute",  "<a b=\"&#x41",                                          false },
    { "hex reference cut short in a tag",         "<a &#x41",                                              false },
    { "reference cut short by a space",           "<a>&#x41 ;</a>",                                        false },
    { "hex reference with no digits",             "<a>&#x;</a>",                                           false },
    { "hex reference with capital X",             "<a>&#X41;</a>",                                         true },
    { "8 hex digits",                             "<a>&#x0010FfFf;</a>",                                   true },
    { "9 hex digits",                             "<a>&#x000000041;</a>",                                  false },
    { "12 decimal digits",                        "<a>&#000000000065;</a>",                                true },
    { "13 decimal digits",                        "<a>&#0000000000065;</a>",                               false },
    { "letter in a hex reference",                "<a>&#x4G;</a>",                                         false },
    { "letter in a decimal reference",            "<a>&#6A;</a>",                                          false },
    { "reference to U+0000",                      "<a>&#0;</a>",                                           false },
    { "reference to U+0001",                      "<a>&#1;</a>",                                           true },
    { "reference to U+D7FF",                      "<a>&#xD7FF;</a>",                                       true },
    { "reference to U+D800",                      "<a>&#xd800;</a>",                                       false },
    { "reference to U+DFFF",                      "<a>&#57343;</a>",                                       false },
    { "reference to U+E000",                      "<a>&#xE000;</a>",                                       true },
    { "reference to U+10FFFF",                    "<a>&#1114111;</a>",                                     true },
    { "reference to beyond U+10FFFF",             "<a>&#x110000;</a>",                                     false },

    // Tags: their end is the first '>' outside quotes, and they hold no '<'.
    { "'<' in an attribute value",                "<a b=\"<\"/>",                                          false },
    { "comment in a tag, holding a quote",        "<a <!-- \" -->><?p?>u\">",                              false },
    { "'>' and a comment in double quotes",       "<a b=\"><!--\" c=\"&#x41",                              false },
    { "'>' and a comment in single quotes",       "<a b='><!--' c='&#x41",                                 false },
    { "end tag holding a quote",                  "<a><b></b '> <?p?>u '></a>",                            false },
    { "quotes of both kinds, '>' in a value",     "<a b=\"it's > 1\" c='say \"x\"'>t</a>",                 true },
    { "tag never closed",                         "<a b=\"1\"",                                            true },

    // Text that does not go on with an element is not read past its start.
    { "plain text with '&'",                      "https://example.invalid/?a=1&b=2",                      true },
    { "plain text ending in a reference cut short", "1.2 &#x41",                                           true },
    { "comment and instruction, then plain text", "<!-- c --><?p?> 1.2 <a>&#x41",                          true },
    { "space beyond ASCII, then an element",      "\xe3\x80\x80<a>&#x41",                                  false },
    { "vertical tab, then an element",            "\v<a>&#x41",                                            false },

    // What JUCE itself writes.
    { "a settings file",                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                                  "  <VALUE name=\"lastSeenUrl\" val=\"https://example.invalid/?a=1&amp;b=2\"/>\n"
                                                  "</PROPERTIES>\n",                                       true },
};
} // namespace

// Walks the whole table in one test, so a single run reports every row that disagrees, each under
// its own name.
TEST (SafeXmlText, RefusesWhatTheReaderCannotTakeAndLetsTheRestThrough)
{
    for (const auto& c : kCases)
    {
        // Tags any failure below with the row's name, since the loop shares one test.
        SCOPED_TRACE (c.name);
        // Judged under the same element limit a state chunk gets, which no row comes near.
        const auto safe = isSafeForXmlReader (c.text, kMaxElements);
        // EXPECT rather than ASSERT, so a wrong row does not stop the rest. Only texts that the
        // check and the table both call safe are parsed next: a text the check passes against the
        // table fails here without reaching the reader, and a text it wrongly refuses is never
        // read.
        EXPECT_EQ (safe, c.safe);

        // What passes is read, as its users do: were this check wrong, the reader would hang here or
        // (under the sanitizers) read past the text.
        if (safe && c.safe)
            juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
    }
}

// Pins down what the limit counts: every '<', whether or not it opens an element.
TEST (SafeXmlText, ElementsAreCountedByTheirLessThanSigns)
{
    // Five '<' signs: the declaration, the start of a, the comment, b's self-closing tag and a's
    // end tag, though only two elements result.
    const std::string text = "<?xml version=\"1.0\"?><a><!-- c --><b/></a>";

    // A limit equal to the count is accepted.
    EXPECT_TRUE (isSafeForXmlReader (text, 5));
    // One below the count is refused, so the limit is inclusive and the declaration, comment and
    // end tag each count toward it.
    EXPECT_FALSE (isSafeForXmlReader (text, 4));
}
