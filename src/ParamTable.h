/*
 * Defines each parameter once, as a constant row holding its id, range, default and the rule that
 * turns its value into text, so that indices, host parameters and displayed values all derive from
 * the same data. paramDef joins the two arrays into one index range: patch rows take 0..117 and
 * sampler rows 118..137. Row order is part of the contract, because ParamIndex reaches the members
 * of a family by offset. A new TextRule also needs its case in valueText, which otherwise returns
 * an empty text. The compile-time checks at the end stop a build whose row counts or ids disagree.
 */
#pragma once

#include <iterator>
#include <string_view>

namespace Vespra
{
/** How a parameter writes its value as text (examples in display units). */
// clang-format off
enum class TextRule
{
    // The value is a position in the list, not the number shown: seq1Divide at 7 reads "16", the
    // eighth entry. Positions outside the list are held to its first or last entry.
    choice,          // the choice name at the rounded index: "D"
    // Only the text is whole: osc2Octave keeps its default of 1.575 and reads "+2 oct".
    octaves,         // whole octaves, halves away from zero: "+1 oct"
    // The value itself stays in octaves, so seq1Step1 at 0.932165 is 11.19 semitones and reads
    // "+11 st".
    semitones,       // value x 12 as whole semitones: "-12 st"
    // Dividing by a fixed 10 means a range that ends lower never reads 100%: echoLRepeat stops at
    // 8, which is "80%".
    percentOfTen,    // knob 0..10 as a percentage: "43%"
    // Has its own divisor because these sends end at 3.1, not 10; 1.86 / 3.1 is 0.6.
    percentOfSend,   // Osc 1 send 0..3.1 as a percentage: "60%"
    // Expects a fraction; a 0..10 knob given this rule would read ten times too high.
    percent,         // 0..1 as a percentage: "82%"
    // Runs backwards: 0 reads "100%" and 10 reads "0%".
    velocityPercent, // velocity amount, 10 = none: "50%"
    // The cube divided by 200, plus 2 ms: 4.48 gives 0.4496 + 0.002 s, and 10 gives 5.002 s.
    // Values below 0, which env1A and env2A allow, count as 0 and read "2 ms".
    envelopeTime,    // cubic envelope time: "452 ms", "5.00 s"
    // The range 1..10 spans 0.2 ms to 2 ms but the text has whole milliseconds, so many knob
    // positions share a text.
    chorusDelayTime, // value / 5000 seconds: "2 ms"
    // Switches unit at the top of the range: 8.1 is 0.81 s, while 10 reaches one second and reads
    // "1.00 s".
    timedLength,     // value / 10 seconds: "810 ms"
    // The value is a cutoff pitch in octaves and the time is 1 / (2 pi f), so a higher value means
    // a shorter glide: -7 reads "1.48 s" and -1.15 reads "26 ms".
    glideTime,       // glide time constant, or "Off" from 1.9 up
    // 5 is 440 Hz and each whole step doubles it, so 3 is 110 Hz and 9 is 7040 Hz. Chorus rates
    // use the same scale far below zero: -5.8 is about 0.25 Hz.
    frequency,       // octaves around A 440: "110.0 Hz", "7.04 kHz"
    // The value is in octaves, so 4 gives 48. The negative part of syncPitch's range reads "+0.0
    // st".
    syncSemitones,   // non-negative semitones with one decimal: "+48.0 st"
    // No scaling is applied; the value already is the number of octaves.
    plusOctaves,     // octaves with two decimals: "+1.00 oct"
    // An octave has 1200 cents, so fmDetune's small maximum of 0.016667 comes to 20.
    cents,           // octaves as cents with one decimal: "+20.0 cents"
    // Unlike the semitones rule this one takes the value as semitones already, which is why
    // smpTune runs from -12 to 12.
    signedSemitones, // semitones with two decimals: "-3.50 st"
    // Two fixed decimals, so the width stays the same over a range of 0..2.
    multiplier,      // "x0.10"
    // The full depth of 2 reads "100%". Up to six significant digits are kept and trailing zeros
    // dropped, so 0.333 shows as 16.65 and 1 as 50.
    fmDepthPercent,  // half the value as a percentage: "16.65%"
    // The level is first rounded to twelfths of a knob unit: 2.2902 becomes 2.25, a gain of 0.225,
    // which is -13.0 dB. The maximum of 5 is a gain of 0.5, or "-6.0 dB".
    decibels,        // volume in dB, at least -60: "-13.0 dB"
    // Rounded to a whole MIDI note first; smpRoot's range of 0..127 runs from "C-1" to "G9".
    noteName         // MIDI note name, middle C is "C4"
};
// clang-format on

/** One parameter definition. Values are in display units (octaves, knob
    values 0..10, choice indices as floats), never normalised. */
struct Def
{
    // Also becomes the host parameter's id, and ParamIndex looks it up by its exact characters.
    // Renaming one stops the build where ParamIndex names it, and state stored under the old id no
    // longer matches.
    const char* id;
    // The label handed to the host. No lookup here depends on it, so it can change without
    // touching ids.
    const char* name;
    // Both ends are inclusive and go to the host parameter's range unchanged.
    float min;
    // For a choice parameter this has to be the number of entries minus one: the seven FM types
    // "A" to "G" need 0..6. No check ties the two together.
    float max;
    // In the same units as min and max, and expected to lie between them.
    float defaultValue;
    // Must not be null, since its first character is read to decide whether the parameter moves in
    // whole numbers. An entry's position is its value, so inserting one in the middle gives later
    // stored values another meaning.
    const char* choices; // comma-separated, "" for a continuous parameter
    // Affects the text only, except that noteName also makes the parameter move in whole numbers.
    TextRule text;
};

/** The patch parameters, in the factory bank's column order.

    This table and the sampler's below are the one list of the parameters:
    ParamIndex finds its indices in them by id, and the bank tools
    (tools/bank/params.py) read the patch rows from this file as written, one
    braced entry each with float literals. */
inline constexpr Def paramDefs[] = {
    { "osc1Octave", "Osc 1 Octave", -2.0f, 2.0f, -0.036508f, "", TextRule::octaves },
    { "harm1", "Harmonic 1", 0.0f, 10.0f, 4.30434f, "", TextRule::percentOfTen },
    { "harm2", "Harmonic 2", 0.0f, 10.0f, 0.410493f, "", TextRule::percentOfTen },
    { "harm3", "Harmonic 3", 0.0f, 10.0f, 9.83597f, "", TextRule::percentOfTen },
    { "harm4", "Harmonic 4", 0.0f, 10.0f, 4.00338f, "", TextRule::percentOfTen },
    { "harm5", "Harmonic 5", 0.0f, 10.0f, 9.13122f, "", TextRule::percentOfTen },
    { "harm6", "Harmonic 6", 0.0f, 10.0f, 8.66248f, "", TextRule::percentOfTen },
    { "harm7", "Harmonic 7", 0.0f, 10.0f, 6.21586f, "", TextRule::percentOfTen },
    { "harm8", "Harmonic 8", 0.0f, 10.0f, 2.92296f, "", TextRule::percentOfTen },
    { "harmEnv1", "Env > Harmonic 1", 0.0f, 10.0f, 3.2f, "", TextRule::percentOfTen },
    { "harmEnv2", "Env > Harmonic 2", 0.0f, 10.0f, 1.4f, "", TextRule::percentOfTen },
    { "harmEnv3", "Env > Harmonic 3", 0.0f, 10.0f, 7.2f, "", TextRule::percentOfTen },
    { "harmEnv4", "Env > Harmonic 4", 0.0f, 10.0f, 3.4f, "", TextRule::percentOfTen },
    { "harmEnv5", "Env > Harmonic 5", 0.0f, 10.0f, 1.4f, "", TextRule::percentOfTen },
    { "harmEnv6", "Env > Harmonic 6", 0.0f, 10.0f, 6.1f, "", TextRule::percentOfTen },
    { "harmEnv7", "Env > Harmonic 7", 0.0f, 10.0f, 0.3f, "", TextRule::percentOfTen },
    { "harmEnv8", "Env > Harmonic 8", 0.0f, 10.0f, 8.3f, "", TextRule::percentOfTen },
    { "osc1Sync", "Osc 1 Sync", 0.0f, 1.0f, 1.0f, "Off,On", TextRule::choice },
    { "syncPitch", "Sync Pitch", -1.0f, 4.0f, 0.211077f, "", TextRule::syncSemitones },
    { "envSync", "Env > Sync", 0.0f, 1.0f, 0.0f, "", TextRule::plusOctaves },
    { "env1A", "Env 1 Attack", -2.0f, 10.0f, 4.48f, "", TextRule::envelopeTime },
    { "env1D", "Env 1 Decay", 0.0f, 10.0f, 7.33573f, "", TextRule::envelopeTime },
    { "env1S", "Env 1 Sustain", 0.0f, 10.0f, 3.4035f, "", TextRule::percentOfTen },
    { "env1R", "Env 1 Release", 0.0f, 10.0f, 5.2332f, "", TextRule::envelopeTime },
    { "env1Vel", "Env 1 Velocity", 0.0f, 10.0f, 4.35f, "", TextRule::velocityPercent },
    { "osc1Left", "Osc 1 > Chorus 1", 0.0f, 3.1f, 1.86f, "", TextRule::percentOfSend },
    { "osc1Right", "Osc 1 > Chorus 2", 0.0f, 3.1f, 1.6585f, "", TextRule::percentOfSend },
    { "osc2Octave", "FM Octave", -2.0f, 3.0f, 1.575f, "", TextRule::octaves },
    { "fmDepth", "FM Depth", 0.0f, 2.0f, 0.0f, "", TextRule::fmDepthPercent },
    { "fmDetune", "FM Tune", 0.0f, 0.016667f, 0.0f, "", TextRule::cents },
    { "fmFreq", "FM Freqs", -2.0f, 3.0f, -2.0f, "", TextRule::semitones },
    { "fmType", "FM Type", 0.0f, 6.0f, 0.0f, "A,B,C,D,E,F,G", TextRule::choice },
    { "fmFix", "FM Fix", 0.0f, 1.0f, 1.0f, "Key,Free", TextRule::choice },
    { "fmSweep", "Env > FM", 0.0f, 1.5f, 0.045f, "", TextRule::plusOctaves },
    { "env2A", "Env 2 Attack", -2.0f, 10.0f, 5.98f, "", TextRule::envelopeTime },
    { "env2D", "Env 2 Decay", 0.0f, 10.0f, 7.66729f, "", TextRule::envelopeTime },
    { "env2S", "Env 2 Sustain", 0.0f, 10.0f, 0.0f, "", TextRule::percentOfTen },
    { "env2R", "Env 2 Release", 0.0f, 10.0f, 1.62779f, "", TextRule::envelopeTime },
    { "env2Vel", "Env 2 Velocity", 0.0f, 10.0f, 3.65f, "", TextRule::velocityPercent },
    { "osc2Left", "Osc 2 > Chorus 1", 0.0f, 10.0f, 8.35f, "", TextRule::percentOfTen },
    { "osc2Right", "Osc 2 > Chorus 2", 0.0f, 10.0f, 8.95f, "", TextRule::percentOfTen },
    { "noiseCutoff", "Noise Filter", 3.0f, 9.0f, 7.1943f, "", TextRule::frequency },
    { "res1Pitch", "Tone 1", 0.0f, 10.0f, 1.0f, "", TextRule::plusOctaves },
    { "res2Pitch", "Tone 2", 0.0f, 10.0f, 0.0f, "", TextRule::plusOctaves },
    { "res3Pitch", "Tone 3", 0.0f, 10.0f, 0.0f, "", TextRule::plusOctaves },
    { "res1Level", "Tone 1 Level", 0.0f, 1.0f, 0.82f, "", TextRule::percent },
    { "res2Level", "Tone 2 Level", 0.0f, 1.0f, 0.01f, "", TextRule::percent },
    { "res3Level", "Tone 3 Level", 0.0f, 1.0f, 0.29f, "", TextRule::percent },
    { "env3A", "Env 3 Attack", 0.0f, 10.0f, 5.09926f, "", TextRule::envelopeTime },
    { "env3D", "Env 3 Decay", 0.0f, 10.0f, 9.87074f, "", TextRule::envelopeTime },
    { "env3S", "Env 3 Sustain", 0.0f, 10.0f, 3.8342f, "", TextRule::percentOfTen },
    { "env3R", "Env 3 Release", 0.0f, 10.0f, 4.90099f, "", TextRule::envelopeTime },
    { "env3Vel", "Env 3 Velocity", 0.0f, 10.0f, 4.7f, "", TextRule::velocityPercent },
    { "osc3Left", "Osc 3 > Chorus 1", 0.0f, 10.0f, 9.5f, "", TextRule::percentOfTen },
    { "osc3Right", "Osc 3 > Chorus 2", 0.0f, 10.0f, 10.0f, "", TextRule::percentOfTen },
    { "seq1Step1", "Seq 1 Step 1", -1.0f, 1.0f, 0.932165f, "", TextRule::semitones },
    { "seq1Step2", "Seq 1 Step 2", -1.0f, 1.0f, 0.78401f, "", TextRule::semitones },
    { "seq1Step3", "Seq 1 Step 3", -1.0f, 1.0f, 0.891791f, "", TextRule::semitones },
    { "seq1Step4", "Seq 1 Step 4", -1.0f, 1.0f, -0.477702f, "", TextRule::semitones },
    { "seq1Step5", "Seq 1 Step 5", -1.0f, 1.0f, 0.544928f, "", TextRule::semitones },
    { "seq1Step6", "Seq 1 Step 6", -1.0f, 1.0f, -0.618747f, "", TextRule::semitones },
    { "seq1Step7", "Seq 1 Step 7", -1.0f, 1.0f, -0.82055f, "", TextRule::semitones },
    { "seq1Step8", "Seq 1 Step 8", -1.0f, 1.0f, 0.937951f, "", TextRule::semitones },
    { "seq1Amount", "Seq 1 Amount", 0.0f, 2.0f, 0.1f, "", TextRule::multiplier },
    { "seq1Divide", "Seq 1 Clock Div", 0.0f, 10.0f, 7.0f, "1,2,3,4,6,8,12,16,24,32,64", TextRule::choice },
    { "seq1Sync", "Seq 1 Sync Start", 0.0f, 1.0f, 1.0f, "Off,On", TextRule::choice },
    { "seq1Glide", "Seq 1 Glide", -7.0f, 2.0f, -5.11f, "", TextRule::glideTime },
    { "seq1TimeLen", "Seq 1 Timed Length", 0.0f, 10.0f, 8.1f, "", TextRule::timedLength },
    { "seq1Timed", "Seq 1 Clock", 0.0f, 1.0f, 0.0f, "Free,Timed", TextRule::choice },
    { "seq2Step1", "Seq 2 Step 1", -1.0f, 1.0f, -0.419705f, "", TextRule::semitones },
    { "seq2Step2", "Seq 2 Step 2", -1.0f, 1.0f, 0.521133f, "", TextRule::semitones },
    { "seq2Step3", "Seq 2 Step 3", -1.0f, 1.0f, -0.820421f, "", TextRule::semitones },
    { "seq2Step4", "Seq 2 Step 4", -1.0f, 1.0f, 0.418501f, "", TextRule::semitones },
    { "seq2Step5", "Seq 2 Step 5", -1.0f, 1.0f, 0.724713f, "", TextRule::semitones },
    { "seq2Step6", "Seq 2 Step 6", -1.0f, 1.0f, 0.645209f, "", TextRule::semitones },
    { "seq2Step7", "Seq 2 Step 7", -1.0f, 1.0f, -0.452734f, "", TextRule::semitones },
    { "seq2Step8", "Seq 2 Step 8", -1.0f, 1.0f, 0.486499f, "", TextRule::semitones },
    { "seq2Amount", "Seq 2 Amount", 0.0f, 2.0f, 0.21f, "", TextRule::multiplier },
    { "seq2Divide", "Seq 2 Clock Div", 0.0f, 10.0f, 7.0f, "1,2,3,4,6,8,12,16,24,32,64", TextRule::choice },
    { "seq2Sync", "Seq 2 Sync Start", 0.0f, 1.0f, 1.0f, "Off,On", TextRule::choice },
    { "seq2Glide", "Seq 2 Glide", -7.0f, 2.0f, -4.57f, "", TextRule::glideTime },
    { "seq2TimeLen", "Seq 2 Timed Length", 0.0f, 10.0f, 9.4f, "", TextRule::timedLength },
    { "seq2Timed", "Seq 2 Clock", 0.0f, 1.0f, 0.0f, "Free,Timed", TextRule::choice },
    { "seq3Step1", "Seq 3 Step 1", -1.0f, 1.0f, 0.746641f, "", TextRule::semitones },
    { "seq3Step2", "Seq 3 Step 2", -1.0f, 1.0f, 0.270996f, "", TextRule::semitones },
    { "seq3Step3", "Seq 3 Step 3", -1.0f, 1.0f, 0.805273f, "", TextRule::semitones },
    { "seq3Step4", "Seq 3 Step 4", -1.0f, 1.0f, -0.958889f, "", TextRule::semitones },
    { "seq3Step5", "Seq 3 Step 5", -1.0f, 1.0f, 0.544588f, "", TextRule::semitones },
    { "seq3Step6", "Seq 3 Step 6", -1.0f, 1.0f, -0.611339f, "", TextRule::semitones },
    { "seq3Step7", "Seq 3 Step 7", -1.0f, 1.0f, -0.728983f, "", TextRule::semitones },
    { "seq3Step8", "Seq 3 Step 8", -1.0f, 1.0f, -0.788865f, "", TextRule::semitones },
    { "seq3Amount", "Seq 3 Amount", 0.0f, 2.0f, 0.0f, "", TextRule::multiplier },
    { "seq3Divide", "Seq 3 Clock Div", 0.0f, 10.0f, 7.0f, "1,2,3,4,6,8,12,16,24,32,64", TextRule::choice },
    { "seq3Sync", "Seq 3 Sync Start", 0.0f, 1.0f, 0.0f, "Off,On", TextRule::choice },
    { "seq3Glide", "Seq 3 Glide", -7.0f, 2.0f, -1.15f, "", TextRule::glideTime },
    { "seq3TimeLen", "Seq 3 Timed Length", 0.0f, 10.0f, 9.5f, "", TextRule::timedLength },
    { "seq3Timed", "Seq 3 Clock", 0.0f, 1.0f, 0.0f, "Free,Timed", TextRule::choice },
    { "cho1Rate", "Chorus 1 Rate", -10.0f, -3.0f, -8.705f, "", TextRule::frequency },
    { "cho1Sweep", "Chorus 1 Sweep", 0.0f, 10.0f, 2.0f, "", TextRule::percentOfTen },
    { "cho1Tone", "Chorus 1 Tone", 1.0f, 10.0f, 7.48f, "", TextRule::chorusDelayTime },
    { "cho1Feedback", "Chorus 1 Feedback", 0.0f, 9.0f, 6.57f, "", TextRule::percentOfTen },
    { "cho1Type", "Chorus 1 Type", 0.0f, 2.0f, 1.0f, "Hi,Lo,Lo+", TextRule::choice },
    { "cho1Mix", "Chorus 1 Depth", 0.0f, 10.0f, 9.15f, "", TextRule::percentOfTen },
    { "cho2Rate", "Chorus 2 Rate", -10.0f, -3.0f, -5.8f, "", TextRule::frequency },
    { "cho2Sweep", "Chorus 2 Sweep", 0.0f, 10.0f, 5.0f, "", TextRule::percentOfTen },
    { "cho2Tone", "Chorus 2 Tone", 1.0f, 10.0f, 10.0f, "", TextRule::chorusDelayTime },
    { "cho2Feedback", "Chorus 2 Feedback", 0.0f, 9.0f, 5.58f, "", TextRule::percentOfTen },
    { "cho2Type", "Chorus 2 Type", 0.0f, 2.0f, 0.0f, "Hi,Lo,Lo+", TextRule::choice },
    { "cho2Mix", "Chorus 2 Depth", 0.0f, 10.0f, 10.0f, "", TextRule::percentOfTen },
    { "echoLRepeat", "Echo L Repeat", 0.0f, 8.0f, 8.0f, "", TextRule::percentOfTen },
    { "echoLAmount", "Echo L Amount", 0.0f, 10.0f, 7.3f, "", TextRule::percentOfTen },
    { "echoLTime", "Echo L Time", 0.0f, 7.0f, 3.0f, "1/16 bar,1/8 bar,1/4 bar,1/3 bar,1/2 bar,1 bar,2 bars,4 bars", TextRule::choice },
    { "echoRRepeat", "Echo R Repeat", 0.0f, 8.0f, 7.12f, "", TextRule::percentOfTen },
    { "echoRAmount", "Echo R Amount", 0.0f, 10.0f, 8.35f, "", TextRule::percentOfTen },
    { "echoRTime", "Echo R Time", 0.0f, 7.0f, 2.0f, "1/16 bar,1/8 bar,1/4 bar,1/3 bar,1/2 bar,1 bar,2 bars,4 bars", TextRule::choice },
    { "echoWidth", "Echo Width", 0.0f, 10.0f, 0.0f, "", TextRule::percentOfTen },
    { "echoOn", "Echo On", 0.0f, 1.0f, 1.0f, "Off,On", TextRule::choice },
    { "volume", "Volume", 0.0f, 5.0f, 2.2902f, "", TextRule::decibels },
};

/** The sampler's parameters. Not part of a patch: program changes leave
    these alone. */
inline constexpr Def samplerDefs[] = {
    { "smpLeft", "Sample > Chorus 1", 0.0f, 10.0f, 6.0f, "", TextRule::percentOfTen },
    { "smpRight", "Sample > Chorus 2", 0.0f, 10.0f, 6.0f, "", TextRule::percentOfTen },
    { "smpOctave", "Sample Octave", -2.0f, 2.0f, 0.0f, "", TextRule::octaves },
    { "smpTune", "Sample Tune", -12.0f, 12.0f, 0.0f, "", TextRule::signedSemitones },
    { "smpRoot", "Sample Root Key", 0.0f, 127.0f, 60.0f, "", TextRule::noteName },
    { "smpKeyTrack", "Sample Key Track", 0.0f, 1.0f, 1.0f, "Off,On", TextRule::choice },
    { "smpStart", "Sample Start", 0.0f, 1.0f, 0.0f, "", TextRule::percent },
    { "smpEnd", "Sample End", 0.0f, 1.0f, 1.0f, "", TextRule::percent },
    { "smpLoop", "Sample Loop", 0.0f, 2.0f, 0.0f, "Off,Forward,Ping-pong", TextRule::choice },
    { "smpReverse", "Sample Reverse", 0.0f, 1.0f, 0.0f, "Off,On", TextRule::choice },
    { "smpA", "Sample Attack", 0.0f, 10.0f, 0.0f, "", TextRule::envelopeTime },
    { "smpD", "Sample Decay", 0.0f, 10.0f, 5.0f, "", TextRule::envelopeTime },
    { "smpS", "Sample Sustain", 0.0f, 10.0f, 10.0f, "", TextRule::percentOfTen },
    { "smpR", "Sample Release", 0.0f, 10.0f, 4.0f, "", TextRule::envelopeTime },
    { "smpVel", "Sample Velocity", 0.0f, 10.0f, 5.0f, "", TextRule::velocityPercent },
    { "smpSeq", "Sample Sequencer", 0.0f, 3.0f, 0.0f, "None,Seq 1,Seq 2,Seq 3", TextRule::choice },
    { "smpNormalise", "Sample Normalise", 0.0f, 1.0f, 1.0f, "Off,On", TextRule::choice },
    { "fmSampleRoute", "FM Sample", 0.0f, 3.0f, 0.0f, "Off,Carrier,Mod 1,Mod 2", TextRule::choice },
    { "smpKeepLength", "Sample Keep Length", 0.0f, 1.0f, 0.0f, "Off,On", TextRule::choice },
    { "smpFormants", "Sample Formants", 0.0f, 1.0f, 1.0f, "Shift,Keep", TextRule::choice },
};

// Also the index of the first sampler parameter, so a new patch row moves each sampler index up by
// one.
constexpr int numPatchParams = 118;
constexpr int numSamplerParams = 20;
// 118 + 20 = 138, so valid indices are 0..137.
constexpr int numParams = numPatchParams + numSamplerParams;

// The count is written by hand and compared with the array, so a row added or lost by accident
// stops the build instead of silently shifting the sampler's indices.
static_assert (std::size (paramDefs) == numPatchParams, "the factory bank has a column for each patch parameter");
static_assert (std::size (samplerDefs) == numSamplerParams, "the sampler has twenty parameters");

/** Definition of parameter 0..numParams - 1: the patch parameters, then the
    sampler's. No bounds test is made. */
constexpr const Def& paramDef (int index)
{
    // Index 117 is volume, the last patch row; 118 becomes samplerDefs[0], smpLeft. The reference
    // is to a constant with static storage, so callers may keep it. An index out of range does not
    // compile in a constant expression, but is undefined behaviour at run time.
    return index < numPatchParams ? paramDefs[index] : samplerDefs[index - numPatchParams];
}

namespace TableChecks
{
    // Compares the characters of the ids; making one side a string_view is what prevents a
    // comparison of pointers. With a duplicate, ParamIndex::find would return the first row and
    // the second could not be reached by id.
    constexpr bool idsAreUnique()
    {
        // Starting j after i visits each pair once and never compares a row with itself. Running
        // over paramDef also catches an id shared between a patch row and a sampler row.
        for (int i = 0; i < numParams; ++i)
            for (int j = i + 1; j < numParams; ++j)
                if (std::string_view (paramDef (i).id) == paramDef (j).id)
                    return false;
        return true;
    }
} // namespace TableChecks

// Parameters are found by id (state blocks, patch files, the bank's header).
static_assert (TableChecks::idsAreUnique(), "every id names one parameter");
} // namespace Vespra
