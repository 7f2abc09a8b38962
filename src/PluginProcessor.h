#pragma once

#include "Banks.h"
#include "Params.h"
#include "SampleFiles.h"
#include "SampleHandOver.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/clocks/SequencerClocks.h"
#include "engine/clocks/Transport.h"
#include "engine/output/OutputChain.h"
#include "engine/recorder/Recorder.h"
#include "state/FlacCopyCache.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <mutex>

/** The plug-in processor: owner of the parameters, the factory patches, the
    engine, the sample hand-over and the recorder. */
class VespraProcessor : public juce::AudioProcessor,
                        public juce::Timer
{
public:
    VespraProcessor();
    ~VespraProcessor() override;

    const juce::String getName() const override { return "Vespra 26"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 10.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Sets parameter 0..137 from a display-unit value, notifying the host. */
    void setParameterValue (int index, float value);

    /** Makes newSample (may be null) the current sample. Message thread, or the
        host's thread during a state restore. */
    void setSample (Vespra::SampleData::Ptr newSample);

    /** Loads a sound file into the sampler; on failure keeps the current sample
        and leaves the reason in error. Message thread. */
    bool loadSampleFile (const juce::File& file, juce::String& error);

    /** Reads a .vespra patch file into the parameters, the trim and the
        current program's name, fading the output across the change. False,
        changing nothing, when the file is no patch file. Message thread. */
    bool loadPatchFile (const juce::File& file);

    /** Writes the current patch (name, trim, the 138 parameters) as a
        .vespra file; false when it can't be written. Message thread. */
    bool savePatchFile (const juce::File& file);

    /** The current sample (null when none). Any thread but the audio thread. */
    Vespra::SampleData::Ptr currentSample() const;

    /** Replaced samples not yet freed (for tests and diagnostics). */
    int numRetiredSamples() const;

    /** Whether Keep Length's shared priming is ready (for tests and diagnostics). */
    bool hasSharedPriming() const;

    /** The output level trim of the current patch. Any thread. */
    float getTrim() const noexcept { return trim.load(); }

    /** Sets the output level trim; the audio thread takes it at its next block. */
    void setTrim (float newTrim) noexcept { trim.exchange (newTrim); }

    /** A copy of the programs. Any thread but the audio thread. */
    std::vector<Vespra::Patch> getPatches() const;

    /** Replaces the programs (a bank other than the factory's, for tools and
        tests); the current program and the parameters stay. Message thread,
        while the host makes no program calls. */
    void setPatches (std::vector<Vespra::Patch> newPatches);

    const double defaultTempo = 120.0;
    juce::MidiKeyboardState keyboardState;
    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<float>*, Vespra::numParams> params{};
    Vespra::Recorder recorder;

    // Published for the editor by the audio thread.
    std::array<std::atomic<float>, Vespra::numSources> sourceLevels{};
    std::array<std::atomic<int>, 3> shownSteps{};
    std::atomic<int> activeVoices{ 0 };
    std::atomic<int64_t> blocksDone{ 0 };

    // Raised outside the audio thread: fade the output across a patch change.
    std::atomic<bool> fadeRequest{ false };

private:
    /** Every 250 ms: frees the replaced samples the audio thread can no
        longer be using, and rebuilds Keep Length's shared priming when the
        sample's markers or direction have changed. */
    void timerCallback() override;

    // Audio thread: the steps of processBlock.
    void growScratch (int numFrames);
    void captureInput (const juce::AudioBuffer<float>& buffer, int numFrames);
    void renderSlices (const juce::MidiBuffer& midi, int numFrames, const Vespra::Transport& transport);
    void dispatch (const juce::MidiMessageMetadata& event);
    std::array<int, Vespra::SequencerClocks::numClocks> clockDivisions() const;
    void publishMeters();

    /** Where the voices' stretchers stand, for the shared priming; drops a
        priming of another rate. Where prepareToPlay runs. */
    void preparePriming();

    /** Builds the shared priming for the current sample, markers and
        direction when they have changed. Never on the audio thread. */
    void refreshPriming();

    /** Renames a program, under the names' lock. */
    void storeProgramName (int index, const juce::String& name);

    static constexpr int sliceFrames = Vespra::Voice::maxSliceFrames;

    // The names change (a rename, a state restore) while other host threads
    // read them (a state save, the host's program list), so they are read and
    // written under programNamesLock. The audio thread never takes it: a
    // program change there reads only the values and trims, which stay.
    mutable std::mutex programNamesLock;

    // The shared priming is built by the message thread's timer and by the
    // host's thread (a state restore, prepareToPlay), one at a time.
    std::mutex primingLock;
    double primingRate = 0; // the rate the voices are prepared for, 0 before
    std::vector<double> primingPhases; // the voices' interval phases
    std::vector<Vespra::Patch> patches;
    std::atomic<int> currentProgram{ 0 };
    std::atomic<float> trim{ 1.0f };

    Vespra::Engine engine;
    Vespra::Settings settings;
    Vespra::OutputChain outputChain;
    juce::AudioBuffer<float> busBuffer; // bus L feeds Chorus 1, bus R Chorus 2
    juce::AudioBuffer<float> inputCopy;

    Vespra::SampleHandOver sampleHandOver{ blocksDone };
    Vespra::FlacCopyCache flacCopies; // of the current sample, for the host state

    double sampleRate = 44100.0;
    float pitchBend = 0.0f; // octaves; the last bend received, kept across blocks
    Vespra::SequencerClocks clocks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VespraProcessor)
};
