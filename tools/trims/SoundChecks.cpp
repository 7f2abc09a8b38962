/*
 * Turns the render of one held note into figures, then into a list of broken rules.
 * examineHeldNote splits the buffer at the release and takes RMS levels over the hold, its last
 * second and the first and last second of the tail; heldNoteProblems compares those figures with
 * the limits below and with kneeLevel. The spectral centroid is measured as well, but no rule here
 * tests it.
 */
#include "SoundChecks.h"

#include <fftw3.h>

#include <cmath>
#include <vector>

namespace VespraTrims
{
namespace
{
    constexpr float audibleDb = -60.0f; // a held note's RMS must reach this
    constexpr float allowedGrowthDb = 3.0f; // slow attacks and echoes may still build
    constexpr float requiredTailDropDb = 3.0f;
    constexpr float silentDb = -70.0f; // a tail this quiet has died away

    float decibels (double rms)
    {
        // The floor of -200 dB keeps silence finite, so the difference of two silent levels is 0
        // and not NaN.
        return (float) juce::Decibels::gainToDecibels (rms, -200.0);
    }

    /** RMS of both channels over [start, end) frames. */
    double rmsOver (const juce::AudioBuffer<float>& audio, int start, int end)
    {
        double sum = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = start; i < end; ++i)
                sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
        // The floor of 1 avoids a division by zero for an empty range, which gives 0.
        return std::sqrt (sum / juce::jmax (1, (end - start) * audio.getNumChannels()));
    }

    bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (!std::isfinite (audio.getSample (ch, i)))
                    return false;
        return true;
    }

    /** The loudest whole second of [0, end) other than the last one. */
    double loudestSecondBefore (const juce::AudioBuffer<float>& audio, int end, int second)
    {
        double loudest = 0.0;
        // Windows move by half a second and stop one second before end. For a hold of 6 s they
        // start at 0, 0.5 and so on up to 4 s, so the last one ends at 5 s. Below two seconds
        // there is no window and the result is 0.
        for (int start = 0; start + 2 * second <= end; start += second / 2)
            loudest = juce::jmax (loudest, rmsOver (audio, start, start + second));
        return loudest;
    }

    /** Magnitude-weighted mean frequency of the mono sum over [start, end),
        from Hann-windowed frames of 4096 averaged together. */
    double spectralCentroid (const juce::AudioBuffer<float>& audio, int start, int end, double sampleRate)
    {
        constexpr int size = 4096;
        std::vector<float> frame (size);
        std::vector<fftwf_complex> spectrum (size / 2 + 1);
        // The plan is tied to these two arrays, so neither vector may be resized before it is
        // destroyed. FFTW_ESTIMATE plans without running trial transforms.
        auto* plan = fftwf_plan_dft_r2c_1d (size, frame.data(), spectrum.data(), FFTW_ESTIMATE);

        std::vector<double> magnitudes (size / 2 + 1, 0.0);
        for (int first = start; first + size <= end; first += size / 2)
        {
            for (int i = 0; i < size; ++i)
            {
                const float hann = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / size);
                float mono = 0.0f;
                for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                    mono += audio.getSample (ch, first + i);
                frame[(size_t) i] = hann * mono;
            }
            fftwf_execute (plan);
            for (size_t k = 0; k < magnitudes.size(); ++k)
                magnitudes[k] += std::hypot ((double) spectrum[k][0], (double) spectrum[k][1]);
        }
        fftwf_destroy_plan (plan);

        double weighted = 0.0, total = 0.0;
        // Bin 0 is left out so that a constant offset does not pull the mean down. At 48 kHz bin k
        // lies at k * 11.72 Hz.
        for (size_t k = 1; k < magnitudes.size(); ++k)
        {
            weighted += magnitudes[k] * (double) k * sampleRate / size;
            total += magnitudes[k];
        }
        return total > 0.0 ? weighted / total : 0.0;
    }
} // namespace

HeldNoteFigures examineHeldNote (const juce::AudioBuffer<float>& audio, double sampleRate, double holdSeconds)
{
    const int second = (int) sampleRate;
    const int release = juce::jmin (audio.getNumSamples(), (int) std::lround (holdSeconds * sampleRate));
    const int end = audio.getNumSamples();

    HeldNoteFigures figures;
    figures.finite = allFinite (audio);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        figures.peak = juce::jmax (figures.peak, audio.getMagnitude (ch, 0, end));

    figures.holdRmsDb = decibels (rmsOver (audio, 0, release));
    // The hold must last at least a second, or release - second would fall before the buffer.
    figures.holdGrowthDb = decibels (rmsOver (audio, release - second, release)) - decibels (loudestSecondBefore (audio, release, second));
    figures.tailEndRmsDb = decibels (rmsOver (audio, end - second, end));
    figures.tailDropDb = decibels (rmsOver (audio, release, release + second)) - figures.tailEndRmsDb;
    figures.centroidHz = spectralCentroid (audio, 0, release, sampleRate);
    return figures;
}

juce::String heldNoteProblems (const HeldNoteFigures& figures)
{
    juce::StringArray problems;
    if (!figures.finite)
        problems.add ("output not finite");
    if (figures.holdRmsDb < audibleDb)
        problems.add ("silent (" + juce::String (figures.holdRmsDb, 1) + " dB RMS)");
    if (figures.peak > kneeLevel)
        problems.add ("peak " + juce::String (figures.peak, 3) + " beyond the knee " + juce::String (kneeLevel, 1));
    if (figures.holdGrowthDb > allowedGrowthDb)
        problems.add ("grows by " + juce::String (figures.holdGrowthDb, 1) + " dB while held");
    // Both must hold to fail: a tail that ends at -75 dB passes whatever its drop, while one at
    // -50 dB that fell by only 2 dB does not.
    if (figures.tailEndRmsDb > silentDb && figures.tailDropDb < requiredTailDropDb)
        problems.add ("tail does not die away (drops " + juce::String (figures.tailDropDb, 1) + " dB)");
    return problems.joinIntoString ("; ");
}
} // namespace VespraTrims
