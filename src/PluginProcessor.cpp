/*
 * Plays MIDI through the engine and the output chain, and keeps programs, parameters, the sample
 * and saved state in step with it. Each block takes its input copy, settings and pending requests
 * first, then renders in short slices into busBuffer, which the output chain turns into the host's
 * stereo output. Other threads reach the audio thread through atomics and sampleHandOver:
 * parameter values, trim and fadeRequest go in, meters and blocksDone come out. Patch files,
 * program changes and state restores all end in the same parameter tree. prepareToPlay has to run
 * before a shared priming can be built.
 */
#include "PluginProcessor.h"

#include "ParamIndex.h"
#include "PluginEditor.h"
#include "engine/MidiEvent.h"
#include "state/HostState.h"
#include "state/PatchFile.h"

VespraProcessor::VespraProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "Vespra", Vespra::createLayout())
{
    // Looked up by id once, so the audio thread can read any value by index without a search.
    for (int i = 0; i < Vespra::numParams; ++i)
        params[(size_t) i] = apvts.getRawParameterValue (Vespra::paramDef (i).id);

    patches = Vespra::factoryPatches();
    // Needs the patches in place, since an index outside the list is ignored; the timer starts
    // last, when all that its callback uses is set up.
    setCurrentProgram (0);
    startTimer (250);
}

VespraProcessor::~VespraProcessor()
{
    // The callback uses sampleHandOver and the priming members, so it must have ended before they
    // are destroyed.
    stopTimer();
}

juce::AudioProcessorEditor* VespraProcessor::createEditor()
{
    return new VespraEditor (*this);
}

bool VespraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // processBlock writes channels 0 and 1 without checking, so the output has to be stereo. The
    // input may be absent, because captureInput copes with having none.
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
    // A rate no device runs at (zero, negative, not finite, absurd) would
    // size the recorder and the delay lines from nonsense: play as at 44.1 kHz.
    const bool usableRate = newSampleRate >= 1000.0 && newSampleRate <= 768000.0;
    sampleRate = usableRate ? newSampleRate : 44100.0;

    // A block size announced beyond any host's is taken as a maximum of
    // 65536; a block that really is longer grows the scratch when it comes.
    const int scratchFrames = juce::jlimit (sliceFrames, 65536, samplesPerBlock);
    busBuffer.setSize (2, scratchFrames);
    inputCopy.setSize (2, scratchFrames);

    // Keep Length's shared priming is left to the timer: until it comes,
    // notes prime in place, with the same output.
    engine.prepare (sampleRate);
    // Reads the voices' interval phases, so it comes after the engine has been prepared.
    preparePriming();
    outputChain.prepare (sampleRate);
    recorder.prepare (sampleRate);
    clocks.reset();

    // Drops a request left from before playback, such as the one the constructor raises by
    // selecting program 0.
    fadeRequest.exchange (false);
}

void VespraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    growScratch (n);
    // The host's buffer carries input and output alike, so the input is copied before the output
    // chain overwrites it.
    captureInput (buffer, n);
    // On-screen notes wait for a block that has room for them.
    keyboardState.processNextMidiBuffer (midi, 0, n, n > 0);

    const auto transport = Vespra::Transport::read (getPlayHead(), defaultTempo);
    // Parameter values are taken once for the whole block; only pitch bend and the clock divisions
    // are picked up again between slices.
    settings.update (params.data(), sampleRate, pitchBend, sampleHandOver.sampleForBlock());
    settings.priming = sampleHandOver.primingForBlock();

    if (outputChain.takeReset())
        engine.silence();
    // Reading and clearing are one step, so a request raised just afterwards stays set for the
    // next block. The check follows the settings update, so a block that has picked up a new
    // patch's values also finds the request that was raised before them.
    if (fadeRequest.exchange (false))
        outputChain.requestFade();

    busBuffer.clear (0, n);
    renderSlices (midi, n, transport);
    // The events are used up here; left in the buffer they would go back to the host as output,
    // though producesMidi says there is none.
    midi.clear();

    const auto chainParams = Vespra::OutputChain::readParams (params.data());
    float* out0 = buffer.getWritePointer (0);
    float* out1 = buffer.getWritePointer (1);
    outputChain.process (busBuffer.getWritePointer (0), busBuffer.getWritePointer (1), out0, out1, n, chainParams, transport.tempo, trim.load());
    for (int ch = 2; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);
    recorder.capture (Vespra::Recorder::Resample, out0, out1, n);

    publishMeters();
    // Counted last, once the block has finished with its sample and priming; sampleHandOver holds
    // a reference to this counter.
    blocksDone.fetch_add (1);
}

// The old contents need not survive growing: within the same block busBuffer is cleared, and
// inputCopy is overwritten before it is read.
void VespraProcessor::growScratch (int numFrames)
{
    // Only a block longer than any prepared for allocates, once.
    if (numFrames > busBuffer.getNumSamples())
        busBuffer.setSize (2, numFrames, false, false, true);
    if (numFrames > inputCopy.getNumSamples())
        inputCopy.setSize (2, numFrames, false, false, true);
}

void VespraProcessor::captureInput (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    // The smaller of the two counts is used, so a buffer with fewer channels than the bus declares
    // is never read past its end.
    const int inputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    if (inputs < 1)
        return;

    // A mono input feeds both sides.
    inputCopy.copyFrom (0, 0, buffer, 0, 0, numFrames);
    inputCopy.copyFrom (1, 0, buffer, inputs > 1 ? 1 : 0, 0, numFrames);
    recorder.capture (Vespra::Recorder::Input, inputCopy.getReadPointer (0), inputCopy.getReadPointer (1), numFrames);
}

void VespraProcessor::renderSlices (const juce::MidiBuffer& midi, int numFrames, const Vespra::Transport& transport)
{
    auto event = midi.cbegin();
    const auto end = midi.cend();

    // Events act at the start of the slice that holds them. Events at or
    // beyond the block's end act in its last slice, and a block of no frames
    // still takes its events, so no note-off is ever lost.
    if (numFrames == 0)
        for (; event != end; ++event)
            dispatch (*event);

    float* busL = busBuffer.getWritePointer (0);
    float* busR = busBuffer.getWritePointer (1);
    // Were sliceFrames 32, a block of 100 would give slices at 0, 32, 64 and 96, the last 4 frames
    // long. An event at 40 is not below 32 but is below 64, so it acts at frame 32.
    for (int start = 0; start < numFrames; start += sliceFrames)
    {
        const int length = juce::jmin (sliceFrames, numFrames - start);
        const bool lastSlice = start + length >= numFrames;
        for (; event != end && (lastSlice || (*event).samplePosition < start + length); ++event)
            dispatch (*event);

        // The clocks run after the slice's events and before its rendering, so what they do to the
        // engine is heard in this same slice.
        clocks.run (engine, settings, transport, clockDivisions(), start, length, sampleRate);
        engine.render (busL + start, busR + start, length, settings);
    }
}

void VespraProcessor::dispatch (const juce::MidiMessageMetadata& metadata)
{
    using Vespra::MidiEvent;
    const auto event = MidiEvent::parse (metadata.data, metadata.numBytes);
    switch (event.kind)
    {
        case MidiEvent::noteOn:
            engine.noteOn (event.note, event.velocity, settings);
            break;
        case MidiEvent::noteOff:
            engine.noteOff (event.note);
            break;
        case MidiEvent::allSoundOff:
            engine.silence();
            break;
        case MidiEvent::allNotesOff:
            engine.allNotesOff();
            break;
        case MidiEvent::pitchBend:
            // Later slices of this block already play the new bend.
            pitchBend = event.bend;
            // The member alone would not be heard until the next block, when settings.update takes
            // it in; the copy in settings alone would be lost at that update.
            settings.bend = event.bend;
            break;
        case MidiEvent::ignored:
            break;
    }
}

std::array<int, Vespra::SequencerClocks::numClocks> VespraProcessor::clockDivisions() const
{
    namespace Seq = Vespra::ParamIndex::Sequencer;
    std::array<int, Vespra::SequencerClocks::numClocks> divisions{};
    // Rounded, not cut off: a stored 2.9999 must give 3, where a plain cast would give 2.
    for (int s = 0; s < Vespra::SequencerClocks::numClocks; ++s)
        divisions[(size_t) s] = (int) std::lround (params[(size_t) Seq::index (s, Seq::divide)]->load());
    return divisions;
}

void VespraProcessor::publishMeters()
{
    const float meterGain = 0.05f * trim.load();
    // A meter jumps up at once and falls by a tenth per block: after a peak of 1.0, silent blocks
    // show 0.9, then 0.81. With a trim of 1, an engine level of 10 shows as 0.5.
    for (size_t i = 0; i < sourceLevels.size(); ++i)
        sourceLevels[i].store (juce::jmax (0.9f * sourceLevels[i].load(), meterGain * engine.levels[i]));
    // Zeroed once published, so a loud block does not hold the meters up in the blocks after it.
    engine.levels.fill (0.0f);

    for (size_t s = 0; s < shownSteps.size(); ++s)
        shownSteps[s].store (engine.steps[s]);
    activeVoices.store (engine.numActiveVoices());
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
    // An index outside the list changes nothing, which also covers an empty list.
    if (!juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    const auto& patch = patches[(size_t) index];
    currentProgram.exchange (index);
    // Raised before the trim and the values move, so a block that runs halfway through the change
    // can already fade.
    fadeRequest.exchange (true);
    trim.exchange (patch.trim);

    // Only the first numPatchParams parameters belong to a program; loading a patch file sets all
    // numParams.
    for (int k = 0; k < Vespra::numPatchParams; ++k)
        setParameterValue (k, patch.values[(size_t) k]);
}

const juce::String VespraProcessor::getProgramName (int index)
{
    const std::lock_guard<std::mutex> lock (programNamesLock);
    if (!juce::isPositiveAndBelow (index, (int) patches.size()))
        return {};
    // Returns a copy made while the lock is held, so a rename on another thread cannot alter the
    // text the caller is reading.
    return patches[(size_t) index].name;
}

void VespraProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (!juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    const auto trimmed = newName.trim();
    // A name of nothing but spaces leaves the old one in place, and the host is not told.
    if (trimmed.isEmpty())
        return;

    storeProgramName (index, trimmed.substring (0, 32));
    // After the lock is released: the host may ask for the name at once.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VespraProcessor::storeProgramName (int index, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (programNamesLock);
    patches[(size_t) index].name = name;
}

std::vector<Vespra::Patch> VespraProcessor::getPatches() const
{
    const std::lock_guard<std::mutex> lock (programNamesLock);
    return patches;
}

void VespraProcessor::setPatches (std::vector<Vespra::Patch> newPatches)
{
    const std::lock_guard<std::mutex> lock (programNamesLock);
    patches = std::move (newPatches);
}

void VespraProcessor::setParameterValue (int index, float value)
{
    // Takes display units and passes the host the 0 to 1 form: on a linear range of 0 to 10, a
    // value of 5 goes out as 0.5.
    if (auto* param = apvts.getParameter (Vespra::paramDef (index).id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

//==============================================================================
void VespraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    Vespra::HostState::Contents contents;
    contents.parameters = apvts.copyState();
    contents.program = currentProgram.load();
    contents.programName = getProgramName (contents.program);
    contents.trim = trim.load();
    contents.sample = currentSample();
    // The sample is saved from the copies in flacCopies, which setSample keeps pointed at the
    // current sample.
    Vespra::HostState::write (contents, flacCopies, destData);
}

// Restoring selects no program and requests no fade: the parameters become
// exactly those of the block.
void VespraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto contents = Vespra::HostState::read (data, sizeInBytes, apvts, getNumPrograms());
    // Nothing has been touched yet, so a block of data that can't be read leaves the whole state
    // as it was.
    if (!contents.has_value())
        return;

    currentProgram.exchange (contents->program);
    // Stored as saved: neither trimmed nor shortened, and the host is not told.
    if (contents->programName.isNotEmpty() && juce::isPositiveAndBelow (contents->program, (int) patches.size()))
        storeProgramName (contents->program, contents->programName);
    trim.exchange (contents->trim);

    apvts.replaceState (contents->parameters);
    // Comes after the parameters, because setSample builds the priming from the markers and
    // direction they hold. A state without a sample clears the current one.
    setSample (std::move (contents->sample));
}

//==============================================================================
void VespraProcessor::setSample (Vespra::SampleData::Ptr newSample)
{
    // Handed over before the move on the next line, which leaves newSample empty.
    flacCopies.setCurrentSample (newSample);
    sampleHandOver.setSample (std::move (newSample));
    // Builds the priming now, where the timer could take up to 250 ms to get to it.
    refreshPriming();
}

void VespraProcessor::preparePriming()
{
    const std::lock_guard<std::mutex> lock (primingLock);
    primingRate = sampleRate;
    primingPhases.clear();
    for (const auto& voice : engine.voices)
        primingPhases.push_back (voice.stretch->intervalPhase());
    // With none set, the next refreshPriming finds nothing to compare with and builds one for the
    // new rate.
    sampleHandOver.setPriming (nullptr); // built for another rate
}

void VespraProcessor::refreshPriming()
{
    // Keep Length notes of the current sample, markers and direction take
    // their priming ready-made; it is rebuilt when any of them changes.
    const std::lock_guard<std::mutex> lock (primingLock);
    const auto sample = sampleHandOver.currentSample();
    // The rate is 0 until prepareToPlay has run, and a sample of fewer than two frames gets no
    // priming.
    if (primingRate <= 0.0 || sample == nullptr || sample->buffer.getNumChannels() == 0 || sample->buffer.getNumSamples() < 2)
        return;
    // A separate Settings is filled from the parameters, since the settings member is in use on
    // the audio thread.
    Vespra::Settings now;
    now.update (params.data(), primingRate, 0.0f, sample.get());
    if (!now.smpKeepLength)
        return;
    const auto current = sampleHandOver.currentPriming();
    // An equal key means sample, settings and rate still match, so most timer ticks end here
    // without building anything.
    if (current == nullptr || !(current->key == Vespra::SharedPriming::keyOf (now, *sample, primingRate)))
        sampleHandOver.setPriming (Vespra::SharedPriming::build (sample, now, primingRate, primingPhases));
}

bool VespraProcessor::loadSampleFile (const juce::File& file, juce::String& error)
{
    auto loaded = Vespra::SampleFiles::load (file, error);
    if (loaded == nullptr)
        return false;

    setSample (std::move (loaded));
    return true;
}

bool VespraProcessor::loadPatchFile (const juce::File& file)
{
    const auto patch = Vespra::PatchFile::read (file);
    if (!patch.has_value())
        return false;

    fadeRequest.exchange (true); // before the first parameter moves
    for (int i = 0; i < Vespra::numParams; ++i)
        setParameterValue (i, patch->values[(size_t) i]);
    trim.exchange (patch->trim);
    // Goes through the same path as a rename by the host: the name is trimmed and cut to 32
    // characters, and a blank one keeps the program's old name.
    changeProgramName (currentProgram.load(), patch->name);
    return true;
}

bool VespraProcessor::savePatchFile (const juce::File& file)
{
    Vespra::PatchFile::Contents patch;
    patch.name = getProgramName (currentProgram.load());
    patch.trim = trim.load();
    for (int i = 0; i < Vespra::numParams; ++i)
        patch.values[(size_t) i] = params[(size_t) i]->load();
    return Vespra::PatchFile::write (file, patch);
}

Vespra::SampleData::Ptr VespraProcessor::currentSample() const
{
    return sampleHandOver.currentSample();
}

int VespraProcessor::numRetiredSamples() const
{
    return sampleHandOver.numRetiredSamples();
}

bool VespraProcessor::hasSharedPriming() const
{
    // Tells only that a priming exists: after a marker moves, the old one still counts until the
    // timer replaces it.
    return sampleHandOver.currentPriming() != nullptr;
}

void VespraProcessor::timerCallback()
{
    sampleHandOver.tick();
    // Parameter changes do not call for a rebuild themselves; this regular check is what notices a
    // moved marker or a changed direction.
    refreshPriming();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The entry point JUCE's plug-in wrappers call for each new instance; the caller owns the
    // result.
    return new VespraProcessor();
}
