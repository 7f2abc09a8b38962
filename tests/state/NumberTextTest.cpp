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
                       NumberCase{ "2e4294967306", inf } // would wrap to 2e10 in an int
                       ));
