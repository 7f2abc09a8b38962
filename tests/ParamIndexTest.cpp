#include "ParamIndex.h"

#include <gtest/gtest.h>

namespace P = Vespra::ParamIndex;

// The named indices are found by id when the code compiles, and the header's
// checks hold the families to their shape; what is left to run is the search.
TEST (ParamIndex, FindsEveryParameterAtItsOwnIndex)
{
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        EXPECT_EQ (P::find (Vespra::paramDef (i).id), i) << Vespra::paramDef (i).id;
        EXPECT_EQ (P::of (Vespra::paramDef (i).id), i) << Vespra::paramDef (i).id;
    }
}

TEST (ParamIndex, FindsOnlyTheWholeIdInItsOwnCase)
{
    for (const char* id : { "", "harm", "harm10", "Harm1", "harm1 ", " harm1", "osc1octave", "smpFormant", "smpFormantsX", "volume\n" })
    {
        EXPECT_EQ (P::find (id), -1) << '"' << id << '"';
        EXPECT_THROW (P::of (id), std::invalid_argument) << '"' << id << '"';
    }
}
