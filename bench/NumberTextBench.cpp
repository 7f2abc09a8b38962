// Reading numbers from outside: the cost of one long number against its
// length, as a state restore and a patch-file load meet it. The reported
// complexity should be linear (a reader that walked the text from its start
// for each character took 3.7 s for 160,000 digits and minutes for a 1 MB
// patch file). Run:
//   build/bench/VespraBench --benchmark_filter=Number

#include "PluginProcessor.h"
#include "state/NumberText.h"
#include "state/PatchFile.h"

#include <benchmark/benchmark.h>

namespace
{
/** A number of `digits` digits with an exponent as long, the worst shape for
    a reader that looks for the exponent. */
juce::String longNumber (int digits)
{
    return "0." + juce::String::repeatedString ("1", digits) + "e-" + juce::String::repeatedString ("0", digits) + "1";
}

void readLongNumber (benchmark::State& state)
{
    const auto text = longNumber ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (Vespra::readNumber (text));
    state.SetComplexityN (state.range (0));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}
BENCHMARK (readLongNumber)->RangeMultiplier (4)->Range (10000, 1 << 20)->Complexity (benchmark::oN)->Unit (benchmark::kMillisecond);

/** A patch file as large as the limit allows, all of it one attribute value. */
void loadPatchFileOfOneNumber (benchmark::State& state)
{
    const juce::String start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VespraPatch harm1=\"2.", end = "1\"/>";
    const auto digits = (int) Vespra::PatchFile::maxBytes - start.length() - end.length();
    juce::TemporaryFile file (".vespra");
    file.getFile().replaceWithText (start + juce::String::repeatedString ("0", digits) + end);

    for (auto _ : state)
        benchmark::DoNotOptimize (Vespra::PatchFile::read (file.getFile()));
}
BENCHMARK (loadPatchFileOfOneNumber)->Unit (benchmark::kMillisecond);

void loadPatchFileOfManyAttributes (benchmark::State& state)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VespraPatch";
    for (int i = 0; text.length() < 1000000; ++i)
        text << " a" << i << "=\"1.5\"";
    text << "/>";
    juce::TemporaryFile file (".vespra");
    file.getFile().replaceWithText (text);

    for (auto _ : state)
        benchmark::DoNotOptimize (Vespra::PatchFile::read (file.getFile()));
}
BENCHMARK (loadPatchFileOfManyAttributes)->Unit (benchmark::kMillisecond);

/** A state block whose program attribute holds 160,000 digits. */
void restoreStateWithALongAttribute (benchmark::State& state)
{
    VespraProcessor processor;
    juce::XmlElement root ("Vespra");
    root.setAttribute ("program", longNumber (160000));
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());
}
BENCHMARK (restoreStateWithALongAttribute)->Unit (benchmark::kMillisecond);
} // namespace
