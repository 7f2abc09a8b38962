#include "HostedVespra.h"
#include "ParamLookup.h"

#include <gtest/gtest.h>

#include <functional>

// Component states that the VST3 wrapper must refuse, or read only in part:
// the wrapper ends each state with a trailer of its own (a zero, its private
// data, the private data's size and the identifier) after the processor's block.
using namespace VespraTest;

namespace
{
const char* const privateDataIdentifier = "JUCEPrivateData";

juce::MemoryBlock withTrailer (const juce::MemoryBlock& processorBlock, const juce::MemoryBlock& privateData, juce::int64 declaredSize)
{
    juce::MemoryOutputStream out;
    out << processorBlock;
    out.writeInt64 (0);
    out << privateData;
    out.writeInt64 (declaredSize);
    out << privateDataIdentifier;
    return out.getMemoryBlock();
}

/** The processor's block at the start of a component state the wrapper saved. */
juce::MemoryBlock processorPartOf (const juce::MemoryBlock& component)
{
    const auto sizeEnd = component.getSize() - std::strlen (privateDataIdentifier);
    juce::int64 privateSize = 0;
    component.copyTo (&privateSize, (int) (sizeEnd - sizeof (privateSize)), sizeof (privateSize));
    return { component.getData(), sizeEnd - 2 * sizeof (juce::int64) - (size_t) privateSize };
}

juce::MemoryBlock wrapperPrivateData (bool bypassed, bool withAnotherProperty = false)
{
    juce::ValueTree tree (privateDataIdentifier);
    tree.setProperty ("Bypass", bypassed, nullptr);
    if (withAnotherProperty)
        tree.setProperty ("Other", 1, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock regressionInput (const char* name)
{
    juce::MemoryBlock block;
    juce::File (VESPRA_TEST_DATA).getChildFile ("regressions").getChildFile (name).loadFileAsData (block);
    return block;
}

struct DamagedState
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& savedComponent)> hostState;
};

void PrintTo (const DamagedState& damaged, std::ostream* os) { *os << damaged.name; }

class DamagedComponentState : public ::testing::TestWithParam<DamagedState>
{
};

const DamagedState damagedStates[] = {
    { "private data size past the block", [] (const auto&)
      { return regressionInput ("state-trailer-size-crash.hoststate"); } },
    { "private data size a few bytes past", [] (const auto&)
      { return regressionInput ("state-trailer-size-overread.hoststate"); } },
    { "saved state with its private data size one too large",
      [] (const juce::MemoryBlock& saved)
      {
          const auto privateData = wrapperPrivateData (false);
          return hostStateAround (withTrailer (processorPartOf (saved), privateData, (juce::int64) privateData.getSize() + 1));
      } },
    { "size and identifier without the zero before them",
      [] (const auto&)
      {
          juce::MemoryOutputStream out;
          out.writeInt64 (0);
          out << privateDataIdentifier;
          return hostStateAround (out.getMemoryBlock());
      } },
};
} // namespace

TEST_P (DamagedComponentState, LeavesThePlugInAsItWasAndPlaying)
{
    auto instance = hostedVespra();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);
    instance->getParameters()[paramIndex ("volume")]->setValueNotifyingHost (0.3f);
    instance->getParameters()[paramIndex ("harm2")]->setValueNotifyingHost (0.9f);

    const auto valuesBefore = hostValues (*instance);
    const auto componentBefore = savedComponent (*instance);
    const auto state = GetParam().hostState (componentBefore);
    instance->setStateInformation (state.getData(), (int) state.getSize());

    const auto valuesAfter = hostValues (*instance);
    for (int i = 0; i < Vespra::numParams; ++i)
        EXPECT_EQ (valuesAfter[(size_t) i], valuesBefore[(size_t) i]) << Vespra::paramDef (i).id;
    EXPECT_TRUE (savedComponent (*instance) == componentBefore);

    const auto note = playNote (*instance);
    EXPECT_TRUE (allFinite (note));
    EXPECT_GT (note.getRMSLevel (0, 0, note.getNumSamples()), 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Refused, DamagedComponentState, ::testing::ValuesIn (damagedStates));

//==============================================================================
namespace
{
struct PrivateData
{
    const char* name;
    juce::MemoryBlock block;
    float bypassAfterRestore;
};

void PrintTo (const PrivateData& data, std::ostream* os) { *os << data.name; }

class WrapperPrivateData : public ::testing::TestWithParam<PrivateData>
{
};

juce::MemoryBlock valueTreeCountingPastItsEnd()
{
    // The framework's value tree reader trusts this count and reads on for
    // minutes past the end of these 21 bytes.
    juce::MemoryOutputStream out;
    out.writeString (privateDataIdentifier);
    out.writeCompressedInt (0x7fffffff);
    return out.getMemoryBlock();
}

const PrivateData privateDataCases[] = {
    { "the wrapper's own, bypassed", wrapperPrivateData (true), 1.0f },
    { "the wrapper's own, not bypassed", wrapperPrivateData (false), 0.0f },
    { "bypassed, with a property the wrapper never writes", wrapperPrivateData (true, true), 0.0f },
    { "a value tree counting past its end", valueTreeCountingPastItsEnd(), 0.0f },
};
} // namespace

TEST_P (WrapperPrivateData, IsReadOnlyAsTheWrapperWritesItWhileTheProcessorsStateIsRestored)
{
    auto saving = hostedVespra();
    auto restoring = hostedVespra();
    ASSERT_NE (saving, nullptr);
    ASSERT_NE (restoring, nullptr);
    saving->getParameters()[paramIndex ("volume")]->setValueNotifyingHost (0.3f);

    const auto processorBlock = processorPartOf (savedComponent (*saving));
    const auto& privateData = GetParam().block;
    const auto state = hostStateAround (withTrailer (processorBlock, privateData, (juce::int64) privateData.getSize()));
    restoring->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_FLOAT_EQ (restoring->getParameters()[paramIndex ("volume")]->getValue(), 0.3f);
    EXPECT_EQ (wrapperParameter (*restoring, "Bypass").getValue(), GetParam().bypassAfterRestore);
}

INSTANTIATE_TEST_SUITE_P (Trailer, WrapperPrivateData, ::testing::ValuesIn (privateDataCases));
