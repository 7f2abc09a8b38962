/*
 * Checks that a Keep Length note started from a shared priming sounds exactly like one that primes
 * itself, and that such notes leave the heap alone. The sound test plays two rigs with equal
 * settings on one sample, hands the priming to just one of them, and compares their outputs for
 * exact equality. The priming is built from the settings and a list of interval phases before the
 * note-on, and the test's local variable owns it while the settings point to it.
 */
#include "engine/sampler/SharedPriming.h"
#include "AllocationCounter.h"
#include "SamplerRig.h"
#include "SignalMeasures.h"
#include "engine/sampler/SampleRegion.h"
#include "engine/stretch/StretchSignals.h"

#include <gtest/gtest.h>

#include <string>

using Vespra::SharedPriming;
using VespraTest::sampleOf;
using VespraTest::SamplerRig;
using namespace VespraTest::Stretch;

namespace
{
/** A Keep Length note-on, primed in place or from a shared priming. */
struct PrimingCase
{
    std::string name;
    bool stereo = true;
    double phase = 0; // the stretcher's interval phase
    // The root is 60, so 67 plays a fifth up and 48 an octave down.
    int note = 60;
    bool reverse = false;
    // Fractions of the sample's length.
    float start = 0, end = 1;
    bool movedAfterBuild = false; // the start marker moves once the priming is built
};

/** A tone with clicks (onsets and steady partials), one or two channels. */
Vespra::SampleData::Ptr testSample (bool stereo)
{
    auto left = sine (330.0, 1.0);
    // Both signals last one second, so the left channel's index is valid for the bursts too.
    const auto bursts = clicks (1.0);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] += bursts[i];
    if (!stereo)
        return sampleOf ({ left });
    // A different tone without clicks, so swapped or doubled channels would fail the comparison.
    auto right = sine (523.0, 1.0);
    return sampleOf ({ left, right });
}

SamplerRig keepLengthRig (const Vespra::SampleData::Ptr& sample, const PrimingCase& c)
{
    SamplerRig rig (sample);
    rig.settings.smpKeepLength = true;
    rig.settings.smpReverse = c.reverse;
    rig.settings.smpStart = c.start;
    rig.settings.smpEnd = c.end;
    // Set before any note-on; both rigs of a comparison need the same phase for their frames to
    // agree exactly.
    rig.stretchState().setIntervalPhase (c.phase);
    return rig;
}
} // namespace

using SharedPrimingSound = ::testing::TestWithParam<PrimingCase>;

TEST_P (SharedPrimingSound, IsBitForBitThePrimingInPlace)
{
    const auto& c = GetParam();
    const auto sample = testSample (c.stereo);
    auto inPlace = keepLengthRig (sample, c);
    auto shared = keepLengthRig (sample, c);
    // Two phases are built, so the note has to find its own among them; where the case's phase is
    // 0, the list holds 0 twice.
    const auto priming = SharedPriming::build (sample, shared.settings, 44100.0, { 0.0, c.phase });
    shared.settings.priming = priming.get();
    // Both rigs move alike, say from 0.1 to 0.2, while the priming keeps the old start. The
    // outputs must still agree, so a priming built for other markers may not colour the note.
    if (c.movedAfterBuild)
        inPlace.settings.smpStart = shared.settings.smpStart = c.start + 0.1f;
    else
    {
        // The note takes it: its key is the note's, and it holds this phase.
        EXPECT_TRUE (priming->key == SharedPriming::keyOf (shared.settings, *sample, 44100.0));
        EXPECT_NE (priming->analysesFor (c.phase), nullptr);
    }

    const int frames = framesOf (0.8);
    const auto expected = inPlace.play (c.note, frames);
    const auto actual = shared.play (c.note, frames);
    // Two silent outputs would be equal as well; this rules them out.
    EXPECT_GT (VespraTest::rmsOf (expected.left), 0.01f);
    EXPECT_EQ (actual.left, expected.left);
    EXPECT_EQ (actual.right, expected.right);
    EXPECT_EQ (actual.playingFrames, expected.playingFrames);
}

// The short region spans 0.05 of a one-second sample, about 2205 frames.
INSTANTIATE_TEST_SUITE_P (Starts,
                          SharedPrimingSound,
                          ::testing::Values (PrimingCase{ "StereoAtTheRoot", true, 0.0, 60 },
                                             PrimingCase{ "StereoUpAFifthAtAnotherPhase", true, 0.375, 67 },
                                             PrimingCase{ "MonoDownAnOctave", false, 0.625, 48 },
                                             PrimingCase{ "ReversedBetweenMarkers", true, 0.125, 72, true, 0.2f, 0.7f },
                                             PrimingCase{ "RegionEndingWithinThePriming", true, 0.5, 55, false, 0.5f, 0.55f },
                                             PrimingCase{ "MarkerMovedAfterTheBuild", true, 0.25, 64, false, 0.1f, 0.9f, true }),
                          VespraTest::NameOfCase());

TEST (SharedPriming, NotesPrimedFromItAllocateNothing)
{
    const PrimingCase c{ "Stereo", true, 0.25 };
    const auto sample = testSample (true);
    auto rig = keepLengthRig (sample, c);
    // Built once for all three notes: the settings and the phase go into it, the note number does
    // not.
    const auto priming = SharedPriming::build (sample, rig.settings, 44100.0, { c.phase });
    rig.settings.priming = priming.get();
    // Counting starts after the sample, rig and priming exist, as creating them allocates. The
    // loop calls run because render would size its output vectors on the heap.
    const VespraTest::AllocationScope allocations;
    for (const int note : { 48, 60, 84 })
    {
        rig.noteOn (note);
        rig.run (2000);
    }
    EXPECT_EQ (allocations.allocations(), 0);
    EXPECT_EQ (allocations.frees(), 0);
}
