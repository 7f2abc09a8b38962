#include "Params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace Vespra
{
const Def paramDefs[numPatchParams] = {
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

namespace
{
    // Not part of a patch: program changes leave these alone.
    const Def samplerDefs[numSamplerParams] = {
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

    std::vector<Def> buildDefs()
    {
        std::vector<Def> defs (std::begin (paramDefs), std::end (paramDefs));
        defs.insert (defs.end(), std::begin (samplerDefs), std::end (samplerDefs));
        return defs;
    }
} // namespace

const Def& paramDef (int index)
{
    static const std::vector<Def> defs = buildDefs();
    return defs[(size_t) index];
}

namespace
{
    // printf-style text of a number; a text that reads as zero never carries a "-".
    juce::String numberText (const char* format, int precision, double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), format, precision, value);
        const char* magnitude = text[0] == '-' ? text + 1 : text;
        const bool readsAsZero = magnitude[std::strspn (magnitude, "0.")] == 0;
        return readsAsZero ? juce::String (magnitude) : juce::String (text);
    }

    // Fixed-point with exactly `decimals` digits after the point, correctly rounded.
    juce::String fixed (float value, int decimals)
    {
        return numberText ("%.*f", decimals, value);
    }

    // At most six significant digits, no trailing zeros, exponent form only for
    // magnitudes below 0.0001 or from 1000000 up.
    juce::String general (float value)
    {
        return numberText ("%.*g", 6, value);
    }

    // "+" for zero and above, the number's own "-" below; decimals 0 means the
    // general format.
    juce::String signedText (float value, int decimals)
    {
        const auto text = decimals == 0 ? general (value) : fixed (value, decimals);
        return text.startsWithChar ('-') ? text : "+" + text;
    }

    // Unlike juce::roundToInt, which takes halves to the even neighbour.
    float roundHalfAwayFromZero (float value)
    {
        return std::round (value);
    }

    juce::String percent (float fraction)
    {
        return juce::String (juce::roundToInt (fraction * 100.0f)) + "%";
    }

    juce::String seconds (float time)
    {
        if (time < 1.0f)
            return juce::String (juce::roundToInt (time * 1000.0f)) + " ms";
        return fixed (time, 2) + " s";
    }

    juce::String hz (float frequency)
    {
        if (frequency < 10.0f)
            return fixed (frequency, 2) + " Hz";
        if (frequency < 1000.0f)
            return fixed (frequency, 1) + " Hz";
        return fixed (frequency / 1000.0f, 2) + " kHz";
    }

    // Octaves around A 440 (5 is 440 Hz), taken within -20..20.
    float pitchToHz (float octaves)
    {
        return 440.0f * std::exp2 (juce::jlimit (-20.0f, 20.0f, octaves) - 5.0f);
    }

    // Steps through the comma-separated entries that hold a non-blank character,
    // in place: the text function allocates nothing but its result.
    class ChoiceEntries
    {
    public:
        explicit ChoiceEntries (const char* list)
            : rest (list) {}

        bool next (std::string_view& entry)
        {
            while (rest != nullptr)
            {
                const char* end = rest + std::strcspn (rest, ",");
                entry = std::string_view (rest, (size_t) (end - rest));
                rest = *end == 0 ? nullptr : end + 1;
                if (entry.find_first_not_of (" \t\r\n") != std::string_view::npos)
                    return true;
            }
            return false;
        }

    private:
        const char* rest;
    };

    juce::String choiceText (const char* choices, float value)
    {
        std::string_view entry;
        int count = 0;
        for (ChoiceEntries entries (choices); entries.next (entry);)
            ++count;
        if (count == 0)
            return {};

        const int wanted = juce::jlimit (0, count - 1, juce::roundToInt (value));
        ChoiceEntries entries (choices);
        for (int i = 0; i <= wanted; ++i)
            entries.next (entry);
        return juce::String::fromUTF8 (entry.data(), (int) entry.size());
    }

    juce::String decibelsText (float volume)
    {
        const float gain = roundHalfAwayFromZero (volume * 12.0f) / 12.0f / 10.0f + 0.000001f;
        const float decibels = 20.0f * std::log10 (gain);
        // Written so that a gain of zero or below (a NaN level) also reads as the floor.
        return fixed (decibels >= -60.0f ? decibels : -60.0f, 1) + " dB";
    }

    bool movesInWholeNumbers (const Def& def)
    {
        return *def.choices != 0 || def.text == TextRule::noteName;
    }
} // namespace

juce::String valueText (int index, float value)
{
    const auto& def = paramDef (index);
    // clang-format off
    switch (def.text)
    {
        case TextRule::choice:          return choiceText (def.choices, value);
        case TextRule::octaves:         return signedText (roundHalfAwayFromZero (value), 0) + " oct";
        case TextRule::semitones:       return signedText (roundHalfAwayFromZero (value * 12.0f), 0) + " st";
        case TextRule::percentOfTen:    return percent (value / 10.0f);
        case TextRule::percentOfSend:   return percent (value / 3.1f);
        case TextRule::percent:         return percent (value);
        case TextRule::velocityPercent: return juce::String (juce::roundToInt ((value / -10.0f + 1.0f) * 100.0f)) + "%";
        case TextRule::envelopeTime:
        {
            const float amount = std::max (value, 0.0f);
            return seconds (amount * amount * amount / 200.0f + 0.002f);
        }
        case TextRule::chorusDelayTime: return seconds (value / 5000.0f);
        case TextRule::timedLength:     return seconds (value * 0.1f);
        case TextRule::glideTime:
            if (value >= 1.9f)
                return "Off";
            return seconds (1.0f / (juce::MathConstants<float>::twoPi * pitchToHz (value)));
        case TextRule::frequency:       return hz (pitchToHz (value));
        case TextRule::syncSemitones:   return signedText (std::max (value, 0.0f) * 12.0f, 1) + " st";
        case TextRule::plusOctaves:     return signedText (value, 2) + " oct";
        case TextRule::cents:           return signedText (value * 1200.0f, 1) + " cents";
        case TextRule::signedSemitones: return signedText (value, 2) + " st";
        case TextRule::multiplier:      return "x" + fixed (value, 2);
        case TextRule::fmDepthPercent:  return general (value * 0.5f * 100.0f) + "%";
        case TextRule::decibels:        return decibelsText (value);
        case TextRule::noteName:        return juce::MidiMessage::getMidiNoteName (juce::roundToInt (value), true, true, 4);
    }
    // clang-format on
    return {};
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < numParams; ++i)
    {
        const auto& def = paramDef (i);
        const float interval = movesInWholeNumbers (def) ? 1.0f : 0.0f;
        const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction ([i] (float value, int)
                                                                                                   { return valueText (i, value); });
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ def.id, 1 },
                                                                 def.name,
                                                                 juce::NormalisableRange<float> (def.min, def.max, interval),
                                                                 def.defaultValue,
                                                                 attributes));
    }
    return layout;
}
} // namespace Vespra
