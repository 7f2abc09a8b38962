#include "PluginProcessor.h"

#include "PluginEditor.h"

VespraProcessor::VespraProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Vespra", Vespra::createLayout())
{
    for (int i = 0; i < Vespra::numParams; ++i)
        params[(size_t) i] = apvts.getRawParameterValue (Vespra::paramDef (i).id);

    patches = Vespra::factoryPatches();
    setCurrentProgram (0);
    startTimer (250);
}

VespraProcessor::~VespraProcessor()
{
    stopTimer();
}

juce::AudioProcessorEditor* VespraProcessor::createEditor()
{
    return new VespraEditor (*this);
}

bool VespraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled()
        || input == juce::AudioChannelSet::mono()
        || input == juce::AudioChannelSet::stereo();
}

//==============================================================================
void VespraProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;

    const int scratchFrames = juce::jmax (32, samplesPerBlock);
    busBuffer.setSize (2, scratchFrames);
    inputCopy.setSize (2, scratchFrames);

    engine.prepare (newSampleRate);
    chorus1.prepare (newSampleRate);
    chorus2.prepare (newSampleRate);
    echo.prepare (newSampleRate);
    recorder.prepare (newSampleRate);

    fadeRequest.exchange (false);
}

void VespraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
    midi.clear();

    blocksDone.fetch_add (1);
}

//==============================================================================
int VespraProcessor::getNumPrograms()
{
    return (int) patches.size();
}

int VespraProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void VespraProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    const auto& patch = patches[(size_t) index];
    currentProgram.exchange (index);
    fadeRequest.exchange (true);
    trim.exchange (patch.trim);

    for (int k = 0; k < Vespra::numPatchParams; ++k)
        setParameterValue (k, patch.values[(size_t) k]);
}

const juce::String VespraProcessor::getProgramName (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return {};
    return patches[(size_t) index].name;
}

void VespraProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    const auto trimmed = newName.trim();
    if (trimmed.isEmpty())
        return;

    patches[(size_t) index].name = trimmed.substring (0, 32);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VespraProcessor::setParameterValue (int index, float value)
{
    if (auto* param = apvts.getParameter (Vespra::paramDef (index).id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

//==============================================================================
void VespraProcessor::getStateInformation (juce::MemoryBlock&) {}

void VespraProcessor::setStateInformation (const void*, int) {}

//==============================================================================
void VespraProcessor::setSample (Vespra::SampleData::Ptr newSample)
{
    const std::lock_guard<std::mutex> lock (sampleLock);

    if (sample != nullptr)
        retired.push_back ({ sample, blocksDone.load(), 0 });

    sample = std::move (newSample);
    audioSample.exchange (sample.get());
}

bool VespraProcessor::loadSampleFile (const juce::File& file, juce::String& error)
{
    auto loaded = Vespra::SampleFiles::load (file, error);
    if (loaded == nullptr)
        return false;

    setSample (std::move (loaded));
    return true;
}

Vespra::SampleData::Ptr VespraProcessor::currentSample() const
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    return sample;
}

int VespraProcessor::numRetiredSamples() const
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    return (int) retired.size();
}

void VespraProcessor::timerCallback()
{
    const auto blocks = blocksDone.load();
    std::vector<Retired> released;

    {
        const std::lock_guard<std::mutex> lock (sampleLock);
        for (auto& entry : retired)
            ++entry.ticks;

        // Entries the audio thread may still be reading stay, in their order.
        const auto stillInUse = [blocks] (const Retired& r) { return blocks < r.block + 2 && r.ticks <= 8; };
        const auto firstFree = std::stable_partition (retired.begin(), retired.end(), stillInUse);
        std::move (firstFree, retired.end(), std::back_inserter (released));
        retired.erase (firstFree, retired.end());
    }
    // released goes out of scope here, outside the lock: the last references are
    // dropped and the samples freed on this thread.
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VespraProcessor();
}
