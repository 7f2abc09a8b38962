#include "state/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct NumberCase
{
    const char* text;
    double expected;
};

void PrintTo (const NumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

class NumberText : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P (NumberText, ReadsAsTheFrameworkDoesWithoutOverflowingOnLongExponents)
{
    const auto& c = GetParam();
    const double value = Vespra::readNumber (c.text);
    if (std::isnan (c.expected))
        EXPECT_TRUE (std::isnan (value));
    else
        EXPECT_EQ (value, c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Texts,
    NumberText,
    ::testing::Values (NumberCase{ "  2.5", 2.5 },
                       NumberCase{ "+3", 3.0 },
                       NumberCase{ "-0.25 trailing", -0.25 },
                       NumberCase{ "7x", 7.0 },
                       NumberCase{ "no digits", 0.0 },
                       NumberCase{ "", 0.0 },
                       NumberCase{ "1e999", inf },
                       NumberCase{ "nan", std::numeric_limits<double>::quiet_NaN() },
                       NumberCase{ "-inf", -inf },
                       NumberCase{ "1.5e+3", 1500.0 },
                       NumberCase{ "1e00000000000000002", 100.0 },
                       NumberCase{ "1.3E9999976158142", inf },
                       NumberCase{ "-1.3E9999976158142", -inf },
                       NumberCase{ "1.3e-9999976158142", 0.0 },
                       NumberCase{ "2e4294967306", inf }, // would wrap to 2e10 in an int
                       NumberCase{ "\t\r\n 7", 7.0 },
                       NumberCase{ ".5", 0.5 },
                       NumberCase{ "-.5", -0.5 },
                       NumberCase{ "5.", 5.0 },
                       NumberCase{ ".", 0.0 },
                       NumberCase{ "-", 0.0 },
                       NumberCase{ "1.2.3", 1.2 },
                       NumberCase{ "1e", 1.0 },
                       NumberCase{ "1e+", 1.0 },
                       NumberCase{ "2E-1x", 0.2 },
                       NumberCase{ "0x10", 0.0 },
                       NumberCase{ "INFINITY", inf },
                       NumberCase{ "-NaN", std::numeric_limits<double>::quiet_NaN() },
                       NumberCase{ "na", 0.0 },
                       NumberCase{ "1e-310", 1e-310 }, // below the normal range, still a number
                       NumberCase{ "2e-324", 0.0 }, // below the smallest double
                       NumberCase{ "0.000000000000000000000000000000000000000000000001e300", 1e252 },
                       NumberCase{ "0e999999", 0.0 },
                       // Every digit counts: the framework's reader keeps 18, the point's zeros among them.
                       NumberCase{ "0.0004170000029262155", 0.0004170000029262155 },
                       NumberCase{ "123456789012345678901234567890", 123456789012345678901234567890.0 }));

// The framework writes a double attribute in its own decimal form (16 or 17
// significant digits). Reading that text must give a value that writes the
// same text again, or a restored state saves other text; a widened float, as
// every parameter is saved, must narrow back to the same float.
TEST (NumberTextRoundTrip, TheFrameworksFormOfANumberReadsBackToTheSameText)
{
    const auto written = [] (double value)
    { return juce::var (value).toString(); };

    juce::Random random (3);
    for (int i = 0; i < 5000; ++i)
    {
        const auto magnitude = std::pow (10.0, random.nextDouble() * 40.0 - 20.0);
        const auto anyDouble = magnitude * (random.nextDouble() - 0.5);
        const auto widenedFloat = (double) (float) anyDouble;

        for (const double value : { anyDouble, widenedFloat })
        {
            const auto text = written (value);
            ASSERT_EQ (written (Vespra::readNumber (text)), text);
        }
        ASSERT_EQ ((float) Vespra::readNumber (written (widenedFloat)), (float) widenedFloat);
    }
}

// A million digits in one number read in one pass; the cost against the
// length is measured by the benchmark.
TEST (NumberTextLongNumbers, AMillionDigitsReadAsTheirValue)
{
    const auto digits = juce::String::repeatedString ("0", 1000000);
    EXPECT_EQ (Vespra::readNumber ("0.25" + digits + "1"), 0.25);
    EXPECT_EQ (Vespra::readNumber ("1" + digits), inf);
    EXPECT_EQ (Vespra::readNumber ("0." + digits + "1"), 0.0);
    EXPECT_EQ (Vespra::readNumber ("3e-" + digits + "2"), 3e-2);
    EXPECT_EQ (Vespra::readNumber ("3e" + juce::String::repeatedString ("9", 1000000)), inf);
}
