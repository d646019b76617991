/*
 * Checks how the text of a JAD file becomes a list of properties. Each case builds the bytes,
 * parse turns the result into plain string pairs, and one comparison covers keys, values, order
 * and repeats together.
 */
#include <gtest/gtest.h>

#include "platform/storage/AppJad.h"
#include "tools/builders/AppJadBuilder.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A vector of pairs rather than a map: repeated keys must stay visible, in file order.
Pairs parse(const std::vector<uint8_t>& text) {
    Pairs pairs;
    for (const AppJad::Property& p : AppJad::parse(text.data(), text.size())) {
        pairs.emplace_back(p.key, p.value);
    }
    return pairs;
}

// A line is split at its first colon and blanks are trimmed from both parts, so a URL keeps its
// later colons. A lone colon is still a property, with both parts empty. For the empty text data()
// may be null, with size 0.
TEST(AppJad, ParsesKeyValueLines) {
    struct Case {
        const char* what;
        std::vector<uint8_t> text;
        Pairs expected;
    };
    const Case cases[] = {
        {"CRLF then no final line end",
         AppJadBuilder("\r\n", false)
             .add("MIDlet-Name", "Ironfall")
             .add("MIDlet-Vendor", "Pebblark")
             .build(),
         {{"MIDlet-Name", "Ironfall"}, {"MIDlet-Vendor", "Pebblark"}}},
        {"blanks around the colon and the line",
         AppJadBuilder().addLine(" \tKey  :   Value \t").build(),
         {{"Key", "Value"}}},
        {"a colon inside the value",
         AppJadBuilder().add("URL", "http://example.com:8080/x").build(),
         {{"URL", "http://example.com:8080/x"}}},
        {"lines without a colon are skipped",
         AppJadBuilder()
             .addLine("")
             .addLine("junk")
             .add("a", "1")
             .addLine("\r")
             .addLine("more junk")
             .build(),
         {{"a", "1"}}},
        {"empty key and value", AppJadBuilder().addLine(":").build(), {{"", ""}}},
        {"repeated keys keep their order",
         AppJadBuilder().add("k", "1").add("k", "2").build(),
         {{"k", "1"}, {"k", "2"}}},
        {"Latin-1 bytes stay bytes",
         AppJadBuilder().add("n", "caf\xE9").build(),
         {{"n", "caf\xE9"}}},
        {"empty text", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse(c.text), c.expected);
    }
}

}  // namespace
