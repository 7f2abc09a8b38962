/*
 * Turns the parameter table into host parameters: createLayout builds one float parameter per row
 * and gives each a text function that calls valueText with that row's index. valueText picks a
 * formula by the row's TextRule and hands the result to the small formatters above it, which
 * choose unit, sign and digits. The formatters keep no state between calls. Their text is rounded
 * for reading, so it does not give back the exact value.
 */
#include "Params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace Vespra
{
namespace
{
    // printf-style text of a number; a text that reads as zero never carries a "-".
    juce::String numberText (const char* format, int precision, double value)
    {
        // snprintf cuts a longer text to fit and still terminates it.
        char text[64];
        std::snprintf (text, sizeof (text), format, precision, value);
        const char* magnitude = text[0] == '-' ? text + 1 : text;
        // The span of zeros and points reaches the terminator only if no other character occurs:
        // "-0.0" loses its sign, "-0.01" keeps it.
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
        // Signs are judged on the finished text, not the value: -0.036508 rounded to whole octaves
        // prints as "-0", becomes "0" and ends as "+0".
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
        // The unit is chosen from the time before rounding.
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
        // The limits keep the exponent within -25..15, so the result is finite and above zero, and
        // the glide time can divide by it.
        return 440.0f * std::exp2 (juce::jlimit (-20.0f, 20.0f, octaves) - 5.0f);
    }

    // Steps through the comma-separated entries that hold a non-blank character,
    // in place: the text function allocates nothing but its result.
    class ChoiceEntries
    {
    public:
        explicit ChoiceEntries (const char* list)
            : rest (list) {}

        // Sets entry to a view into the list itself, so the list must outlive it. Blank entries
        // are skipped and not counted: "A,,B" yields two.
        bool next (std::string_view& entry)
        {
            while (rest != nullptr)
            {
                const char* end = rest + std::strcspn (rest, ",");
                entry = std::string_view (rest, (size_t) (end - rest));
                // Null marks the end, so a last entry without a comma is still delivered before
                // the loop stops.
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

        // The clamp needs the count, hence the first pass. With "Hi,Lo,Lo+" a value of 5 gives 2,
        // the last entry.
        const int wanted = juce::jlimit (0, count - 1, juce::roundToInt (value));
        // The first walker is used up, so a second starts from the beginning; wanted + 1 steps
        // leave entry on the wanted one.
        ChoiceEntries entries (choices);
        for (int i = 0; i <= wanted; ++i)
            entries.next (entry);
        // The length is passed because an entry ends at a comma, not at a terminator.
        return juce::String::fromUTF8 (entry.data(), (int) entry.size());
    }

    juce::String decibelsText (float volume)
    {
        // The small offset keeps the logarithm finite at volume 0, giving -120 dB, which then
        // reads as -60.0. The first step above silence, 1/12, is already -41.6 dB.
        const float gain = roundHalfAwayFromZero (volume * 12.0f) / 12.0f / 10.0f + 0.000001f;
        const float decibels = 20.0f * std::log10 (gain);
        // Written so that a gain of zero or below (a NaN level) also reads as the floor.
        return fixed (decibels >= -60.0f ? decibels : -60.0f, 1) + " dB";
    }

    bool movesInWholeNumbers (const Def& def)
    {
        // Octave parameters have no choices, so they stay continuous although their text is whole.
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
            // Tested before the formula, which would still give about 3 ms here.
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
        // An interval of 1 makes the range snap to whole numbers; 0 leaves it continuous.
        const float interval = movesInWholeNumbers (def) ? 1.0f : 0.0f;
        // Captures i by value, because the function is called long after the loop has ended.
        const auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction ([i] (float value, int)
                                                                                                   { return valueText (i, value); });
        // The layout takes ownership. Parameters are added in index order, so the table's order is
        // also the host's.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ def.id, 1 },
                                                                 def.name,
                                                                 juce::NormalisableRange<float> (def.min, def.max, interval),
                                                                 def.defaultValue,
                                                                 attributes));
    }
    return layout;
}
} // namespace Vespra
