// Nesting depth measured before parsing: tags, empty elements, and the parts
// of a document whose '<' and '>' open nothing.
#include <string>

#include <gtest/gtest.h>

#include "XmlNesting.h"

namespace {

struct Case {
    const char* why;
    std::string text;
    int deepest;
};

const Case kCases[] = {
    {"nothing", "", 0},
    {"an empty root", "<a/>", 0},
    {"a root with content", "<a></a>", 1},
    {"nested levels", "<map><layer><data>AAAA</data></layer></map>", 3},
    {"siblings do not add up", "<a><b></b><b></b><b/></a>", 2},
    {"unclosed elements", "<a><a><a>", 3},
    {"attributes before an empty end", "<a><b x=\"1\" y='2' /></a>", 1},
    {"a quoted '>' and '/'", "<a x=\"/>\"><b x='<c>'></b></a>", 2},
    {"a quoted '/' at the tag end", "<a x=\"/\"><b></b></a>", 2},
    {"a declaration", "<?xml version=\"1.0\"?><a><b></b></a>", 2},
    {"a doctype", "<!DOCTYPE a><a></a>", 1},
    {"a comment hides tags", "<a><!-- <b><c><d> --></a>", 1},
    {"dashes inside a comment", "<a><!-- - -> -- <b> --><b></b></a>", 2},
    {"a CDATA section hides tags", "<a><![CDATA[<b><c>]]></a>", 1},
    {"brackets inside CDATA", "<a><![CDATA[ ] ]> ]]<b> ]]><b></b></a>", 2},
    {"a '<' that starts no name opens nothing", "<a>1 < 2 and 3 > 2</a>", 1},
    // Constructs the parser reads to their first '>', whatever quotes they hold.
    {"a quoted unknown node", "<\"x\"/><a><a><a>", 3},
    {"a quote before a declaration's '>'", "<?x a\"?><a><a>", 2},
    {"a quote that opens no value (the parser stops there)", "<a x\"/><b><b>", 2},
    // A declaration's quoted value may end it earlier for the parser: element
    // starts inside count, closing tags inside do not.
    {"closing tags in a declaration's value", "<a><?xml v=\"></a></a>\"?><b><b>", 3},
    {"element starts in a declaration's value", "<?xml v=\"<a><a>\"?>", 2},
};

}  // namespace

TEST(XmlNesting, MeasuresTheDeepestLevel) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        XmlNesting whole;
        whole.feed(c.text.data(), c.text.size());
        EXPECT_EQ(whole.deepest(), c.deepest);
        // The same text fed one character at a time gives the same depth.
        XmlNesting pieces;
        for (char ch : c.text) pieces.feed(&ch, 1);
        EXPECT_EQ(pieces.deepest(), c.deepest);
    }
}
