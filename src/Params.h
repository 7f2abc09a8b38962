#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Vespra
{
/** How a parameter writes its value as text (examples in display units). */
// clang-format off
enum class TextRule
{
    choice,          // the choice name at the rounded index: "D"
    octaves,         // whole octaves, halves away from zero: "+1 oct"
    semitones,       // value x 12 as whole semitones: "-12 st"
    percentOfTen,    // knob 0..10 as a percentage: "43%"
    percentOfSend,   // Osc 1 send 0..3.1 as a percentage: "60%"
    percent,         // 0..1 as a percentage: "82%"
    velocityPercent, // velocity amount, 10 = none: "50%"
    envelopeTime,    // cubic envelope time: "452 ms", "5.00 s"
    chorusDelayTime, // value / 5000 seconds: "2 ms"
    timedLength,     // value / 10 seconds: "810 ms"
    glideTime,       // glide time constant, or "Off" from 1.9 up
    frequency,       // octaves around A 440: "110.0 Hz", "7.04 kHz"
    syncSemitones,   // non-negative semitones with one decimal: "+48.0 st"
    plusOctaves,     // octaves with two decimals: "+1.00 oct"
    cents,           // octaves as cents with one decimal: "+20.0 cents"
    signedSemitones, // semitones with two decimals: "-3.50 st"
    multiplier,      // "x0.10"
    fmDepthPercent,  // half the value as a percentage: "16.65%"
    decibels,        // volume in dB, at least -60: "-13.0 dB"
    noteName         // MIDI note name, middle C is "C4"
};
// clang-format on

/** One parameter definition. Values are in display units (octaves, knob
    values 0..10, choice indices as floats), never normalised. */
struct Def
{
    const char* id;
    const char* name;
    float min;
    float max;
    float defaultValue;
    const char* choices; // comma-separated, "" for a continuous parameter
    TextRule text;
};

constexpr int numPatchParams = 118;
constexpr int numSamplerParams = 20;
constexpr int numParams = numPatchParams + numSamplerParams;

/** The 118 patch parameters, in the factory bank's column order. */
extern const Def paramDefs[numPatchParams];

/** Definition of parameter 0..137 (patch parameters, then sampler parameters).
    The list is built once per process on first use, thread-safely; no bounds
    test is made. */
const Def& paramDef (int index);

/** The 138 parameter objects for the processor's parameter tree. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

/** The text parameter `index` shows for `value` (display units). Any thread;
    takes no lock and allocates only the returned text. */
juce::String valueText (int index, float value);
} // namespace Vespra
