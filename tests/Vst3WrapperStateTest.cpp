/*
 * Checks how a hosted plug-in takes in component states whose trailer is damaged or unusual, and a
 * state that arrives in small pieces. The two parameterised suites put a rebuilt trailer or a
 * stored input into a host state and restore it through the framework's host. A damaged trailer
 * must leave values and sound as they were, while odd private data must not keep the processor's
 * block from being restored. The last test bypasses the host state, gives the component a stream
 * directly and compares what the two instances save.
 */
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

// The declared size is a separate argument so that a case can make it disagree with the private
// data. With 40 bytes of private data the trailer takes 8 + 40 + 8 + 15 = 71 bytes, as the
// identifier is written without a terminating zero.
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
    // Works back from the end, because the start of the trailer is known only once the private
    // data's size has been read. In a component of 200 bytes with 40 of private data, sizeEnd is
    // 185, the size is read at byte 177, and 185 - 16 - 40 leaves a processor block of 129 bytes.
    // The component must end in a whole trailer, or the unsigned subtraction wraps.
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

// Such an input is a complete host state already, so the cases that use it return it without
// hostStateAround.
juce::MemoryBlock regressionInput (const char* name)
{
    juce::MemoryBlock block;
    juce::File (VESPRA_TEST_DATA).getChildFile ("regressions").getChildFile (name).loadFileAsData (block);
    return block;
}

struct DamagedState
{
    const char* name;
    // Called inside the test, once an instance exists, because one case rebuilds the trailer
    // around the block which that instance saved. The other cases ignore the argument.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& savedComponent)> hostState;
};

// GoogleTest finds this overload through the argument's namespace and prints the name for a failed
// case instead of the object's bytes.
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
          // Both blocks are intact and only the declared size is off: counted back from the size
          // field, it reaches one byte into the zero that precedes the private data.
          const auto privateData = wrapperPrivateData (false);
          return hostStateAround (withTrailer (processorPartOf (saved), privateData, (juce::int64) privateData.getSize() + 1));
      } },
    { "size and identifier without the zero before them",
      [] (const auto&)
      {
          // Just 8 + 15 = 23 bytes. The size of 0 agrees with the absent private data, but the
          // 8-byte zero expected before it would have to start ahead of the block.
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

    // Both snapshots must precede the restore. The host's values name a parameter that changed;
    // the saved component covers whatever else the processor writes, and is also the input that
    // the case damages.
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
    // Silence is finite too, so the level of channel 0 over the whole note has to exceed 0.001 as
    // well.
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
    // The normalised Bypass value expected on a new instance, 1 for bypassed. It is 0 where the
    // private data has to be passed over.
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
    // The string takes 15 characters and a terminating zero, the compressed integer a length byte
    // and four value bytes: 16 + 5 = 21. The integer stands where a value tree keeps its number of
    // properties.
    out.writeString (privateDataIdentifier);
    out.writeCompressedInt (0x7fffffff);
    return out.getMemoryBlock();
}

// The third case sets Bypass to true yet expects 0: one additional property is enough for the
// whole tree to be ignored.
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
    // The declared size is the true one here, so the trailer is well formed and the outcome
    // depends on the private data's content alone.
    const auto state = hostStateAround (withTrailer (processorBlock, privateData, (juce::int64) privateData.getSize()));
    restoring->setStateInformation (state.getData(), (int) state.getSize());

    // Has to hold in each case, including those whose private data is ignored.
    EXPECT_FLOAT_EQ (restoring->getParameters()[paramIndex ("volume")]->getValue(), 0.3f);
    EXPECT_EQ (wrapperParameter (*restoring, "Bypass").getValue(), GetParam().bypassAfterRestore);
}

INSTANTIATE_TEST_SUITE_P (Trailer, WrapperPrivateData, ::testing::ValuesIn (privateDataCases));

//==============================================================================
namespace
{
/** A host's state stream that hands over at most a few bytes per read, as a
    stream over a file or a network may, while telling its whole size. */
class TrickleStream : public Steinberg::IBStream,
                      public Steinberg::ISizeableStream
{
public:
    TrickleStream (const juce::MemoryBlock& contents, int bytesPerRead)
        : data (contents), most (bytesPerRead) {}

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        // A negative request becomes 0 before the cast to an unsigned type. With 250 bytes and at
        // most 100 per read, large requests yield 100, 100, 50 and then 0. The subtraction can't
        // wrap, because position stays within the data.
        const auto count = (Steinberg::int32) juce::jmin ((size_t) juce::jmax (0, juce::jmin (numBytes, most)), data.getSize() - position);
        data.copyTo (buffer, (int) position, (size_t) count);
        position += (size_t) count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        // The end of the data is no error: a reader learns of it from a count of 0.
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekCur ? (Steinberg::int64) position : mode == kIBSeekEnd ? (Steinberg::int64) data.getSize()
                                                                                                : 0;
        // Clamping keeps position between 0 and the data's size, which read relies on. In 250
        // bytes, seeking 10 before the end gives 240 and 10 past it gives 250.
        position = (size_t) juce::jlimit ((Steinberg::int64) 0, (Steinberg::int64) data.getSize(), base + pos);
        if (result != nullptr)
            *result = (Steinberg::int64) position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        *pos = (Steinberg::int64) position;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override
    {
        size = (Steinberg::int64) data.getSize();
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        // The two interfaces are separate base objects with their own addresses, so the cast must
        // come before the pointer turns into void*. FUnknown is a base of both and is answered
        // through IBStream.
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::ISizeableStream::iid))
            *object = static_cast<Steinberg::ISizeableStream*> (this);
        else if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::IBStream::iid)
                 || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
            *object = static_cast<Steinberg::IBStream*> (this);
        else
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }
        // The caller receives a reference of its own and is expected to release it.
        addRef();
        return Steinberg::kResultOk;
    }

    // Lives on the test's stack: counting is all the references do.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

private:
    juce::MemoryBlock data;
    size_t position = 0;
    Steinberg::int32 most;
    Steinberg::uint32 references = 1;
};
} // namespace

TEST (StateStream, AStateHandedOverInManyReadsIsRestoredWhole)
{
    auto saving = hostedVespra();
    auto restoring = hostedVespra();
    ASSERT_NE (saving, nullptr);
    ASSERT_NE (restoring, nullptr);
    saving->getParameters()[paramIndex ("volume")]->setValueNotifyingHost (0.3f);
    saving->getParameters()[paramIndex ("harm2")]->setValueNotifyingHost (0.9f);

    // Any state longer than 100 bytes needs several reads, so a reader that stops after the first
    // would restore only its beginning.
    TrickleStream stream (savedComponent (*saving), 100);
    auto* component = vst3ComponentOf (*restoring);
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (component->setState (&stream), Steinberg::kResultTrue);

    // Set on the component alone, the state reaches the processor but not the
    // framework host's copies of the values: compare what the processor saves.
    EXPECT_TRUE (savedComponent (*restoring) == savedComponent (*saving));
}
