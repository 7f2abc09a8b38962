// What the processor restores from a state block it saved.

#include "PluginProcessor.h"

#include "state/HostStateFixture.h"

using namespace VespraTest;

TEST_F (HostStateTest, RoundTripBringsBackParametersProgramNameTrimAndSample)
{
    restore (*target, block);

    for (int i = 0; i < Vespra::numParams; ++i)
        EXPECT_EQ (target->params[(size_t) i]->load(), source->params[(size_t) i]->load()) << Vespra::paramDef (i).id;

    EXPECT_EQ (target->getCurrentProgram(), savedProgram);
    EXPECT_EQ (target->getProgramName (savedProgram), "Saved Pad");
    EXPECT_EQ (target->getProgramName (4), source->getProgramName (4));
    EXPECT_EQ (target->getTrim(), 3.5f);

    const auto original = source->currentSample();
    const auto restored = target->currentSample();
    // A failure has to end the test here, because the lines below read through the pointer; the
    // sizes are asserted too before the loop reads 24000 frames a channel.
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->name, "Saved sine");
    EXPECT_EQ (restored->path, original->path);
    EXPECT_EQ (restored->sampleRate, 48000.0);
    ASSERT_EQ (restored->buffer.getNumChannels(), 2);
    ASSERT_EQ (restored->buffer.getNumSamples(), 24000);

    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 24000; ++i)
            worst = std::max (worst, std::abs (restored->buffer.getSample (ch, i) - original->buffer.getSample (ch, i)));
    // The sound goes through FLAC, which holds whole-number samples, so floats come back within a
    // tolerance and not equal.
    EXPECT_LE (worst, flacTolerance);
}

TEST_F (HostStateTest, RestoreSelectsNoProgramAndRequestsNoFade)
{
    // The flag has to be down beforehand, or its state after the restore would say nothing.
    ASSERT_FALSE (target->fadeRequest.load());
    restore (*target, block);

    EXPECT_FALSE (target->fadeRequest.load());
    EXPECT_EQ (valueOf (*target, "harm3"), 7.25f) << "the block's value, not the program's";
    EXPECT_EQ (target->getTrim(), 3.5f) << "the block's trim, not the program's";
}

TEST_F (HostStateTest, ABlockWithoutSampleRemovesTheLoadedOne)
{
    source->setSample (nullptr);
    const auto withoutSample = savedState (*source);
    // Having no sample is stored as an absent Sample element, and restoring such a block has to
    // clear what is loaded.
    EXPECT_EQ (documentOf (withoutSample)->getChildByName ("Sample"), nullptr);

    // Gives the target something to lose, so the null afterwards comes from the restore.
    target->setSample (sineSample (100));
    restore (*target, withoutSample);
    EXPECT_EQ (target->currentSample(), nullptr);
}
