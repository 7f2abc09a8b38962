/*
 * Checks the yes-or-no test that decides whether a text is plain, complete XML within a nesting
 * limit. Two tables feed the same call with opposite expectations, one of texts to accept and one
 * of texts to refuse. Two further tests go through every cut of a written patch and vary the depth
 * limit. Nothing is parsed into elements here; only the verdict counts.
 */
#include "state/PlainXml.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace
{
using Vespra::PlainXml::check;

// Both tables depend on this value: one has a row of exactly eight levels that passes, the other a
// row of nine that fails. Change it and those rows must change too.
constexpr int deepEnough = 8;

struct XmlCase
{
    const char* what;
    const char* text;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside XmlCase. It
// prints the label, because the text may hold line ends and non-ASCII bytes.
void PrintTo (const XmlCase& c, std::ostream* out) { *out << c.what; }

class PlainXmlAccepts : public ::testing::TestWithParam<XmlCase>
{
};

// A separate fixture type is what ties the second table to the opposite expectation.
class PlainXmlRefuses : public ::testing::TestWithParam<XmlCase>
{
};

/** A patch file as the framework's writer lays it out. */
const std::string writtenPatch = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                 "<VespraPatch name=\"Bells &amp; &#233;\" trim=\"1.0\" osc1Octave=\"-0.03650800138711929\"\r\n"
                                 "             harm1=\"4.30433988571167\"/>\r\n";
} // namespace

TEST_P (PlainXmlAccepts, Text)
{
    EXPECT_TRUE (check (GetParam().text, deepEnough));
}

TEST_P (PlainXmlRefuses, Text)
{
    EXPECT_FALSE (check (GetParam().text, deepEnough));
}

// Markup inside a comment is plain text up to the closing mark, which is why that row passes
// although each construct in it is refused elsewhere. An empty element counts as a level: seven
// open elements and one empty one make eight.
INSTANTIATE_TEST_SUITE_P (
    PlainDocuments,
    PlainXmlAccepts,
    ::testing::Values (XmlCase{ "empty root", "<a/>" },
                       XmlCase{ "declaration, spaces and line ends", "<?xml version=\"1.0\"?>\r\n<a x='1'>\n <b y=\"2\" />\n</a>\n" },
                       XmlCase{ "comment before the root", "<?xml version=\"1.0\"?><!-- saved by hand --><a/>" },
                       XmlCase{ "comment inside", "<a><!-- x --><b/></a>" },
                       XmlCase{ "comment between texts", "<a>x<!-- y -->z</a>" },
                       XmlCase{ "comment holding markup", "<a><!-- <?pi?> <![CDATA[ <!DOCTYPE --></a>" },
                       XmlCase{ "comment after the root", "<a/>\n<!-- end -->\n" },
                       XmlCase{ "names in other scripts", "<Vespra\xc3\xa9 n\xc3\xa4me=\"1\"/>" },
                       XmlCase{ "references", "<a n=\"&#233;&#x1F3B9;&lt;&gt;&amp;&quot;&apos;\">&amp;</a>" },
                       XmlCase{ "eight levels", "<a><a><a><a><a><a><a><a/></a></a></a></a></a></a></a>" }));

// Most rows differ from an acceptable text in a single point, so a row that starts to pass points
// to the rule that was lost.
INSTANTIATE_TEST_SUITE_P (
    UnsafeOrIncompleteDocuments,
    PlainXmlRefuses,
    ::testing::Values (XmlCase{ "empty", "" },
                       XmlCase{ "only a declaration", "<?xml version=\"1.0\"?>" },
                       XmlCase{ "text, instruction, text (hangs the framework's parser)", "<N>a<?x?>b</N>" },
                       XmlCase{ "instruction before the root", "<?lsion?>\r\n<N/>" },
                       XmlCase{ "instruction after the root", "<N/><?x?>" },
                       XmlCase{ "document type", "<!DOCTYPE a><a/>" },
                       XmlCase{ "entity declaration inside", "<a><!ENTITY e \"x\"></a>" },
                       XmlCase{ "CDATA", "<a><![CDATA[x]]></a>" },
                       XmlCase{ "unterminated comment", "<a/><!-- x" },
                       XmlCase{ "comment among attributes", "<a <!-- x --> b=\"1\"/>" },
                       XmlCase{ "cut between two attributes", "<VespraPatch name=\"x\" trim=\"1.0\"" },
                       XmlCase{ "cut inside an attribute", "<VespraPatch name=\"x" },
                       XmlCase{ "root never closed", "<a><b/>" },
                       XmlCase{ "closing tag cut", "<a></a" },
                       XmlCase{ "nine levels", "<a><a><a><a><a><a><a><a><a/></a></a></a></a></a></a></a></a>" },
                       XmlCase{ "second root", "<a/><a/>" },
                       XmlCase{ "text after the root", "<a/>x" },
                       XmlCase{ "unknown entity", "<a n=\"&e;\"/>" },
                       XmlCase{ "reference to 0", "<a n=\"&#0;\"/>" }));

// A file cut anywhere before its root is closed is a damaged file, never a
// patch with the rest of its values at their defaults.
TEST (PlainXml, EveryCutOfAWrittenFileBeforeTheRootClosesIsRefused)
{
    // The whole text must pass first; otherwise the refusals below could have another cause than
    // the cut.
    ASSERT_TRUE (check (writtenPatch, deepEnough));
    // The declaration ends in "?>", so the first "/>" found is the root's end.
    const auto rootClosed = writtenPatch.find ("/>") + 2;
    // The view ends at the cut while the rest of the string still lies behind it in memory, so a
    // check that read past its length would see a complete file and fail here.
    for (size_t length = 0; length < rootClosed; ++length)
        EXPECT_FALSE (check (std::string_view (writtenPatch).substr (0, length), deepEnough)) << length;
    // Three lengths remain: the bare root, the root with a carriage return, and the full line end.
    for (size_t length = rootClosed; length <= writtenPatch.size(); ++length)
        EXPECT_TRUE (check (std::string_view (writtenPatch).substr (0, length), deepEnough)) << length;
}

TEST (PlainXml, NestingIsLimitedByTheCaller)
{
    const auto nested = [] (int depth)
    { return (juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth)).toStdString(); };
    // Each limit is tried at its edge: a depth equal to the limit passes, one more fails.
    for (const int limit : { 1, 8, 64 })
    {
        EXPECT_TRUE (check (nested (limit), limit)) << limit;
        EXPECT_FALSE (check (nested (limit + 1), limit)) << limit;
    }
    EXPECT_FALSE (check (nested (300000), 64)) << "refused without recursing that deep";
}
