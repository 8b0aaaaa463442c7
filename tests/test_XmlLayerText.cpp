// Layer data texts kept out of the XML parser's way: which texts are cut,
// and that a map reads the same, model, output and refusals, whether they
// are cut or the parser is handed the whole document.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapRead.h"
#include "ModelCompare.h"
#include "TMXXml.h"
#include "TempFile.h"
#include "XmlLayerText.h"

namespace {

// Gives the texts themselves instead of spans, so a case can state what it expects without
// counting offsets. A span's start and size are a byte offset and a length in the document: in
// "<data>1,2<!-- 3 --></data>" the span 6, 3 yields "1,2".
std::vector<std::string> cutTexts(const std::string& document) {
    std::vector<std::string> texts;
    for (const tmxxml::TextSpan& span : tmxxml::findLayerTexts(document))
        texts.push_back(document.substr(span.start, span.size));
    return texts;
}

// A 2 x 2 orthogonal map around `layers`, after `prologue`.
std::string mapWith(const std::string& layers, const std::string& prologue = "") {
    // The prologue stands before the root element, where an XML declaration has to be. The layers
    // go in as they are, so a layer cut off in the middle of a tag is still followed by "</map>".
    return prologue +
           "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" "
           "tileheight=\"8\">\n" +
           layers + "</map>\n";
}

// Neither argument is escaped, and cases rely on it: data may bring comments, CDATA or
// "</data><data>4" to open a second element, and a name may close its own quote to add a class
// attribute.
std::string csvLayer(const std::string& data, const std::string& name = "ground") {
    return " <layer name=\"" + name + "\" width=\"2\" height=\"2\">\n  <data encoding=\"csv\">" +
           data + "</data>\n </layer>\n";
}

// The setting outlasts the call, so it is put back to true whichever way the map was read. The
// marker test below never sets it and fails if cutting has been left off.
MapRead readWithTextsAside(const std::string& path, bool aside) {
    tmxxml::setLayerTextsAside(aside);
    MapRead read = readMap(path, true);
    tmxxml::setLayerTextsAside(true);
    return read;
}

}  // namespace

TEST(XmlLayerTextTest, OnlyPlainTextRightAfterADataOrChunkStartTagIsCut) {
    struct Case {
        const char* what;
        std::string document;
        std::vector<std::string> texts;
    };
    // An empty list means that nothing is cut. A comment merely ends the text before it, but an
    // entity or a byte beyond ASCII keeps the whole text from being cut, even the plain part in
    // front. The case with a zero byte passes its length, 17 + 1 + 14 = 32, since a string made
    // from the bare literal would end at the zero and lose the second data element.
    const Case cases[] = {
        {"csv and base64 data",
         "<a><data encoding=\"csv\">\n1,2\n</data><data>QUJD</data></a>",
         {"\n1,2\n", "QUJD"}},
        {"chunks",
         "<data encoding=\"csv\"><chunk x=\"0\">1,2</chunk>\n<chunk>3</chunk></data>",
         {"1,2", "3"}},
        {"text up to a comment inside", "<data>1,2<!-- 3 --></data>", {"1,2"}},
        {"a '>' and \"<data>\" in attribute values",
         "<layer name='x>y<data>9</data>'><data title=\"<data>8\">1,2</data></layer>",
         {"1,2"}},
        {"data in a comment, a CDATA section and a declaration",
         "<!-- <data>1</data> --><a><![CDATA[<data>2</data>]]><?pi <data?>3</a>",
         {}},
        {"a CDATA section as the data", "<data><![CDATA[1,2]]></data>", {}},
        {"an entity in the text", "<data>1,&#50;</data><data>1&amp;2</data>", {}},
        {"a byte beyond ASCII", "<data>1,2\xC3\xA9</data>", {}},
        {"blank text, which makes no node", "<data> \n\t</data>", {}},
        {"an empty element and other names", "<data/><datas>1</datas><chunky>2</chunky>", {}},
        {"text after the document's first zero byte",
         std::string("<a><data>1</data>\0<data>2</data>", 32),
         {"1"}},
        {"an unclosed start tag", "<a><data encoding=\"csv", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(cutTexts(c.document), c.texts) << c.what;
}

TEST(XmlLayerTextTest, AMarkedDocumentHoldsMarkersAndFirstTextGivesTheCutText) {
    const TempFile file(mapWith(csvLayer("1,2,\n3,4")), ".tmx");
    tmxxml::Document document;
    std::string refusal;
    ASSERT_EQ(tmxxml::parseDocument(file.path(), document, refusal), tmxxml::Parse::Parsed);
    const TiXmlElement* data =
        document.root()->FirstChildElement("layer")->FirstChildElement("data");
    ASSERT_NE(data, nullptr);
    // The tree holds the marker where the text was, so code that reads the node directly gets
    // "\r0\r" and has to go through firstText for the real data.
    EXPECT_EQ(data->FirstChild()->ValueStr(), "\r0\r") << "the parser was handed the text";
    EXPECT_EQ(document.firstText(*data).value_or("none"), "1,2,\n3,4");
    // The layer has just blank space and the data element inside, so it has no text to give; its
    // child's text must not be returned for it.
    EXPECT_EQ(document.firstText(*data->Parent()->ToElement()), std::nullopt);
}

TEST(XmlLayerTextTest, MapsReadTheSameWithTextsCutOrParsedWhole) {
    const std::string good = "1,2,\n3,4";
    struct Case {
        const char* what;
        std::string document;
    };
    // Maps that are refused belong here too, as the two ways must also fail alike. In the case cut
    // short, 60 characters are the layer's start tag with its line end (44), two spaces and "<data
    // encoding", so "</map>" follows inside an unfinished tag.
    const Case cases[] = {
        {"csv", mapWith(csvLayer(good))},
        {"crlf line ends",
         "<map width=\"2\" height=\"2\">\r\n<layer width=\"2\" height=\"2\">"
         "<data encoding=\"csv\">1,2,\r\n3,4\r\n</data></layer></map>\r\n"},
        {"base64, two layers and a group",
         mapWith(" <layer width=\"2\" height=\"2\"><data encoding=\"base64\">\n"
                 "   AQAAAAIAAAADAAAABAAAAA==\n  </data></layer>\n<group>" +
                 csvLayer(good, "inner") + "</group>")},
        {"an entity in the data", mapWith(csvLayer("1,2,&#10;3,4"))},
        {"a CDATA section as the data", mapWith(csvLayer("<![CDATA[" + good + "]]>"))},
        {"a comment after the data", mapWith(csvLayer(good + "<!-- x -->"))},
        {"a comment before the data", mapWith(csvLayer("<!-- x -->" + good))},
        {"data in a comment", mapWith("<!-- <data encoding=\"csv\">5</data> -->" + csvLayer(good))},
        {"attributes holding '>' and \"<data\"",
         mapWith(csvLayer(good, "a&gt;b\" class=\"<data>7</data>"))},
        {"chunks of an infinite map",
         "<map width=\"2\" height=\"2\" infinite=\"1\"><layer width=\"2\" height=\"2\">"
         "<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">1,2</chunk>"
         "<chunk x=\"0\" y=\"1\" width=\"2\" height=\"1\">3,4</chunk></data></layer></map>"},
        {"too few values, refused", mapWith(csvLayer("1,2,3"))},
        {"no text at all", mapWith(csvLayer("  \n "))},
        {"a data start tag cut short", mapWith(csvLayer(good).substr(0, 60))},
        {"a second data element in a layer", mapWith(csvLayer(good + "</data><data>4"))},
        // The declaration's value hides a data start tag from the scan, which
        // puts a marker there; the map's own data spells another marker in
        // character references. Only a whole parse reads the map as it is.
        {"a marker spelled by character references",
         mapWith(csvLayer("&#13;0&#13;"), "<?xml version=\"a>b<data>1,2,3,4<\" ?>\n")},
    };
    for (const Case& c : cases) {
        const TempFile file(c.document, ".tmx");
        // The whole parse is the reference. Both reads use one file, so a message that names the
        // path cannot differ between them.
        const MapRead whole = readWithTextsAside(file.path(), false);
        const MapRead cut = readWithTextsAside(file.path(), true);
        // Compared with the other read, not with true, because some of these documents are meant
        // to be refused.
        EXPECT_EQ(cut.ok, whole.ok) << c.what;
        EXPECT_EQ(cut.problem, whole.problem) << c.what;
        EXPECT_EQ(cut.lines, whole.lines) << c.what;
        EXPECT_EQ(modelcompare::describe(modelcompare::differences(whole.map, cut.map)), "")
            << c.what;
    }
}

// The comparison above would also pass if both ways lost the cells, so the values are checked
// here. The second layer holds them in reverse order, which shows up a text handed to the wrong
// layer.
TEST(XmlLayerTextTest, CutTextsFillTheCells) {
    const TempFile file(mapWith(csvLayer("1,2,\n3,4") + csvLayer("4,3,2,1")), ".tmx");
    const MapRead read = readWithTextsAside(file.path(), true);
    ASSERT_TRUE(read.ok) << read.problem;
    ASSERT_EQ(read.map.layers.size(), 2u);
    EXPECT_EQ(read.map.layers[0].gids, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(read.map.layers[1].gids, (std::vector<uint32_t>{4, 3, 2, 1}));
}
