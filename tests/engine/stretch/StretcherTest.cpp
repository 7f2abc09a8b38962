/*
 * Renders synthetic signals through the stretcher and checks pitch, level, timing, formants,
 * aliasing, smoothness, repeatability and allocation. Most tests prepare a stereo stretcher, set
 * its factors, render through one of two helpers and measure the result. renderAligned primes away
 * the latency, so output and input frames share an index; renderChunks leaves the delay in and
 * suits tests that measure it or compare two renders. Input and output counts are equal in each
 * process call, so pitch changes while duration stays.
 */
#include "engine/stretch/Stretcher.h"
#include "AllocationCounter.h"
#include "SignalMeasures.h"
#include "StretchSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <random>
#include <thread>

using Vespra::Stretcher;
using namespace VespraTest::Stretch;

namespace
{
constexpr int sliceFrames = 32;

// The pointers refer into the channels' own storage, so the channels must outlive them and keep
// their size while they are used. A temporary result lasts until the end of the call that it is
// passed to.
std::vector<const float*> readPointers (const Channels& channels, int offset)
{
    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back (channel.data() + offset);
    return pointers;
}

std::vector<float*> writePointers (Channels& channels, int offset)
{
    std::vector<float*> pointers;
    for (auto& channel : channels)
        pointers.push_back (channel.data() + offset);
    return pointers;
}

/** The input followed by silence. */
Channels withSilence (const Channels& input, int frames)
{
    Channels out = input;
    for (auto& channel : out)
        channel.resize (channel.size() + (size_t) frames, 0.0f);
    return out;
}

/** Feeds input in chunks of the given sizes (cycled) and returns what comes
    out, frame for frame; beforeChunk sees the frame index first. */
Channels renderChunks (Stretcher& stretcher, const Channels& input, const std::vector<int>& chunks, const std::function<void (int)>& beforeChunk = nullptr)
{
    Channels output (input.size(), std::vector<float> (input[0].size()));
    const int length = (int) input[0].size();
    // The chunk sizes repeat from the start once used up, and the last chunk is cut to what
    // remains. Sizes must be positive, or done would stop advancing.
    for (int done = 0, chunk = 0; done < length; chunk = (chunk + 1) % (int) chunks.size())
    {
        const int count = std::min (chunks[(size_t) chunk], length - done);
        // The callback runs before process, so a setting made for frame done is in place when that
        // chunk is rendered.
        if (beforeChunk)
            beforeChunk (done);
        stretcher.process (readPointers (input, done).data(), count, writePointers (output, done).data(), count);
        done += count;
    }
    return output;
}

/** Primes the stretcher as the sampler does at note-on (seek of the input
    latency, output latency frames processed and thrown away) and renders
    the rest in 32-frame slices: output frame i belongs to input frame i. */
Channels renderAligned (Stretcher& stretcher, const Channels& input, const std::function<void (int)>& beforeSlice = nullptr)
{
    // Both latencies are read after prepare, since they depend on the sample rate. Seek takes in
    // the first seekFrames of input, and the warm-up then runs warmFrames more, which together
    // make up the whole delay.
    const int seekFrames = stretcher.inputLatency(), warmFrames = stretcher.outputLatency();
    const int length = (int) input[0].size();
    // The main render reads ahead of its output by both latencies, so the input needs that much
    // silence behind it to supply the last frames.
    const Channels feed = withSilence (input, seekFrames + warmFrames);
    // The callback comes after the reset and before the seek, so that priming already uses the
    // settings of frame 0. It sees index 0 a second time at the first slice. Tests without a
    // callback rely on reset keeping the factors set earlier.
    stretcher.reset();
    if (beforeSlice)
        beforeSlice (0);
    stretcher.seek (readPointers (feed, 0).data(), seekFrames, 1.0);
    Channels spare (input.size(), std::vector<float> ((size_t) warmFrames));
    stretcher.process (readPointers (feed, seekFrames).data(), warmFrames, writePointers (spare, 0).data(), warmFrames);
    Channels rest;
    // Feeding resumes where the warm-up stopped. If the latencies add up to 5292 frames, input
    // frame 5292 goes in as output frame 0 comes out.
    for (const auto& channel : feed)
        rest.emplace_back (channel.begin() + seekFrames + warmFrames, channel.begin() + seekFrames + warmFrames + length);
    return renderChunks (stretcher, rest, { sliceFrames }, beforeSlice);
}

/** The energy that a signal has beside the one sinusoid near frequency that
    fits it best (least squares, the frequency searched within 0.2 Hz), in
    dB against its whole energy: the sidebands of a ripple or a wobble. */
double besideTheSinusoidDb (const std::vector<float>& signal, double frequency)
{
    double total = 0.0;
    for (const float value : signal)
        total += (double) value * value;
    // Starting from the whole energy means that a fit can only lower the result, which therefore
    // does not exceed 0 dB.
    double leastRest = total;
    // Twenty steps of 0.01 Hz lead from the lower end to frequency itself, so the search covers
    // the nominal pitch as well as slight detunings to both sides.
    for (double trial = frequency - 0.2; trial <= frequency + 0.2; trial += 0.01)
    {
        // These are the sums of the normal equations for a cosine and a sine. The cross term cs
        // matters because the stretch need not hold whole periods, which leaves the two not quite
        // orthogonal.
        double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const double angle = 2.0 * M_PI * trial * (double) i / rate;
            const double c = std::cos (angle), s = std::sin (angle);
            cc += c * c;
            ss += s * s;
            cs += c * s;
            xc += signal[i] * c;
            xs += signal[i] * s;
        }
        const double determinant = cc * ss - cs * cs;
        const double a = (xc * ss - xs * cs) / determinant, b = (xs * cc - xc * cs) / determinant;
        // At the least-squares solution, a * xc + b * xs is the energy that the fitted sinusoid
        // accounts for, so subtracting it gives the rest without a second pass over the samples.
        leastRest = std::min (leastRest, total - (a * xc + b * xs));
    }
    // The floor keeps rounding from sending a negative or zero rest into the root and the
    // logarithm. The root turns an energy ratio into the amplitude ratio that toDb expects. The
    // signal itself must not be silent.
    return toDb (std::sqrt (std::max (leastRest, 1e-30) / total));
}

std::unique_ptr<Stretcher> prepared (double sampleRate = rate)
{
    auto stretcher = std::make_unique<Stretcher>();
    stretcher->prepare (2, (float) sampleRate);
    return stretcher;
}

} // namespace

//==============================================================================
class StretcherPitch : public ::testing::TestWithParam<int>
{
};

// The output is checked for pitch, level, equality of the twin channels and steadiness, in that
// order. At 12 semitones the factor is 2, so the 440 Hz input should come out at 880 Hz.
TEST_P (StretcherPitch, SineComesOutTransposedAtItsLevel)
{
    const int semitones = GetParam();
    const double factor = std::pow (2.0, semitones / 12.0);
    auto stretcher = prepared();
    stretcher->setTransposeFactor ((float) factor);
    const auto input = sine (440.0, 2.0);
    const auto output = renderAligned (*stretcher, { input, input }, [&] (int)
                                       { stretcher->setTransposeFactor ((float) factor); });

    // The first and last 0.3 s are left out, because the sine starts and stops abruptly there and
    // would disturb the pitch and level readings.
    const auto steady = segment (output[0], 0.3, 1.7);
    const double cents = toCents (VespraTest::frequencyOf (steady, rate) / (440.0 * factor));
    const double levelDb = toDb (VespraTest::rmsOf (steady) / VespraTest::rmsOf (segment (input, 0.3, 1.7)));
    RecordProperty ("cents", std::to_string (cents));
    RecordProperty ("levelDb", std::to_string (levelDb));
    // Two cents are about 0.5 Hz at 440 Hz. Measuring in cents keeps the tolerance equally strict
    // at each transposition.
    EXPECT_NEAR (cents, 0.0, 2.0);
    EXPECT_NEAR (levelDb, 0.0, semitones == 0 ? 0.1 : 0.5);
    EXPECT_EQ (output[0], output[1]);
    // Neither the level nor the phase wobbles from frame to frame.
    const double sidebands = besideTheSinusoidDb (segment (output[0], 0.3, 0.8), 440.0 * factor);
    RecordProperty ("sidebandsDb", std::to_string (sidebands));
    // At -60 dB, whatever lies beside the sinusoid has at most a thousandth of the signal's RMS
    // amplitude.
    EXPECT_LT (sidebands, -60.0);
}

INSTANTIATE_TEST_SUITE_P (Semitones, StretcherPitch, ::testing::Values (-24, -12, -5, 0, 7, 12, 24));

//==============================================================================
class StretcherTiming : public ::testing::TestWithParam<double>
{
};

TEST_P (StretcherTiming, ClicksKeepTheirPlaceAfterPriming)
{
    auto stretcher = prepared();
    const auto input = clicks (1.0);
    stretcher->setTransposeFactor ((float) GetParam());
    const auto output = renderAligned (*stretcher, { input, input });
    double worst = 0.0;
    for (double time : clickTimes)
    {
        // Transposition may smear a click, so its energy centroid is compared instead of its peak.
        // Clicks lie 250 ms apart, so the 50 ms to either side hold just one. If no energy came
        // out, the centroid would be -1 and the check would fail.
        const double error = energyCentroid (output[0], time, 0.05) - time;
        EXPECT_NEAR (error, 0.0, 0.010) << "click at " << time;
        worst = std::max (worst, std::abs (error));
    }
    RecordProperty ("worstErrorMs", std::to_string (worst * 1000.0));
}

TEST_P (StretcherTiming, AttacksComeWithoutPreEcho)
{
    // Woodblock-like bursts: a 2 kHz ring dying away in a few milliseconds.
    std::vector<float> input ((size_t) framesOf (1.0));
    // The decay constant is 1.5 ms, so a burst cut off at 30 ms has fallen by a factor of e^20 and
    // its end makes no click of its own.
    for (double time : clickTimes)
        for (int i = 0; i < framesOf (0.03); ++i)
            input[(size_t) framesOf (time) + (size_t) i] = 0.5f * (float) (std::exp (-i / (0.0015 * rate)) * std::sin (2.0 * M_PI * 2000.0 * i / rate));
    auto stretcher = prepared();
    stretcher->setTransposeFactor ((float) GetParam());
    const auto output = renderAligned (*stretcher, { input, input });
    const auto energy = [&] (double from, double to)
    {
        double sum = 0.0;
        for (int i = framesOf (from); i < framesOf (to); ++i)
            sum += (double) output[0][(size_t) i] * output[0][(size_t) i];
        return sum;
    };
    double worst = -1000.0;
    // Both windows last 60 ms and meet 2 ms before the attack, so a slightly early onset counts as
    // attack and not as pre-echo. The limit of -25 dB allows about 1/316 of the attack's energy
    // ahead of it.
    for (double time : clickTimes)
        worst = std::max (worst, 10.0 * std::log10 (energy (time - 0.062, time - 0.002) / energy (time - 0.002, time + 0.058)));
    RecordProperty ("preEchoDb", std::to_string (worst));
    EXPECT_LT (worst, -25.0);
}

// This render skips priming on purpose, so that the full delay stays in the output and can be
// measured against the reported latencies.
TEST_P (StretcherTiming, DelayIsTheSumOfTheLatencies)
{
    for (double sampleRate : { 44100.0, 48000.0 })
    {
        auto stretcher = prepared (sampleRate);
        stretcher->setTransposeFactor ((float) GetParam());
        const int delay = stretcher->inputLatency() + stretcher->outputLatency();
        ASSERT_EQ (delay, (int) (0.12 * sampleRate));
        // The extra delay frames leave room for the late click. At 44.1 kHz it goes in at frame
        // 11025 and is due at 11025 + 5292 = 16317.
        std::vector<float> input ((size_t) (sampleRate * 0.5) + (size_t) delay);
        const int clickAt = (int) (0.25 * sampleRate);
        input[(size_t) clickAt] = 1.0f;
        const auto output = renderChunks (*stretcher, { input, input }, { sliceFrames });
        const double expected = (clickAt + delay) / sampleRate;
        EXPECT_NEAR (energyCentroid (output[1], expected, 0.05, sampleRate), expected, 0.002) << sampleRate;
        // With no transposition the click should stay sharp, so its loudest sample can be required
        // at the exact frame. At other factors only the centroid is checked.
        if (GetParam() == 1.0)
        {
            const auto loudest = std::max_element (output[1].begin(), output[1].end(), [] (float a, float b)
                                                   { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (loudest - output[1].begin(), clickAt + delay);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Factors, StretcherTiming, ::testing::Values (0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0));

//==============================================================================
// Voices started together get different interval phases so that their
// transforms fall into different slices; the sound must not depend on it.
class StretcherIntervalPhase : public ::testing::TestWithParam<double>
{
};

TEST_P (StretcherIntervalPhase, AtTheRootTheInputComesThroughOnTime)
{
    auto stretcher = prepared();
    stretcher->setIntervalPhase (GetParam());
    auto input = sine (440.0, 0.6);
    // A 440 Hz sine repeats exactly after 2205 frames (22 periods), so a time error of that size
    // would go unnoticed in the tone alone. The added impulse exposes it.
    input[(size_t) framesOf (0.3)] += 0.4f;
    const auto output = renderAligned (*stretcher, { input, input });
    float largest = 0.0f;
    // The comparison runs sample by sample from frame 0 without trimming the ends, so it also
    // covers the priming and the last frames.
    for (size_t i = 0; i < input.size(); ++i)
        largest = std::max (largest, std::abs (output[0][i] - input[i]));
    EXPECT_LT (largest, 1.0e-4f);
}

TEST_P (StretcherIntervalPhase, TransposedClicksKeepTheirPlace)
{
    for (const float factor : { 0.5f, 2.0f })
    {
        auto stretcher = prepared();
        stretcher->setIntervalPhase (GetParam());
        stretcher->setTransposeFactor (factor);
        const auto output = renderAligned (*stretcher, { clicks (1.0), clicks (1.0) });
        for (double time : clickTimes)
            EXPECT_NEAR (energyCentroid (output[0], time, 0.05), time, 0.010) << "factor " << factor << ", click at " << time;
    }
}

INSTANTIATE_TEST_SUITE_P (Shares, StretcherIntervalPhase, ::testing::Values (0.125, 0.5, 0.875, 0.9999));

//==============================================================================
class StretcherFormants : public ::testing::TestWithParam<bool>
{
};

TEST_P (StretcherFormants, ResonancesStayOrMoveWithThePitch)
{
    // An octave up: the harmonics' levels follow the resonances' response at
    // their own frequency (kept) or at half of it (moved with the pitch).
    const bool compensate = GetParam();
    // Both channels carry the same vowel, so measuring the left one is enough. The pitch factor is
    // 2 and the formant factor 1 in both cases; just the compensation flag differs.
    const auto input = vowel();
    auto stretcher = prepared();
    stretcher->setTransposeFactor (2.0f);
    stretcher->setFormantFactor (1.0f, compensate);
    const auto output = renderAligned (*stretcher, { input, input });

    const double f0 = 2.0 * rate / vowelPeriod;
    // An octave up, a period is 150 frames, and 235 of them make 35250 frames. Whole periods keep
    // neighbouring harmonics out of each other's level. The 5000 Hz limit takes in harmonic 17 at
    // 4998 Hz, which gives harmonic 16 the upper neighbour it needs to count as a maximum.
    const auto levels = harmonicLevelsDb (segment (output[0], 0.4, 0.4 + 235 * vowelPeriod / 2 / rate), f0, 5000.0);
    std::vector<double> deviations;
    for (size_t h = 0; h < levels.size(); ++h)
    {
        // This finds the frequency at which the input's resonances shaped a harmonic. With the
        // formants moved, harmonic 6 at 1764 Hz is compared with the response at 882 Hz; with them
        // kept, it is compared at 1764 Hz.
        const double envelopeAt = (double) (h + 1) * f0 / (compensate ? 1.0 : 2.0);
        // The resonators run one after the other, so their gains in dB add. The pulse train's
        // level and the peak scaling leave a constant offset, which spreadOf ignores.
        deviations.push_back (levels[h] - vowelResonances[0].gainDb (envelopeAt) - vowelResonances[1].gainDb (envelopeAt));
    }
    RecordProperty ("envelopeErrorDb", std::to_string (spreadOf (deviations)));
    EXPECT_LT (spreadOf (deviations), 1.5);

    const auto found = loudestTwoMaxima (levels, f0);
    for (int i = 0; i < 2; ++i)
    {
        // Both lists have the lower frequency first, so index i pairs them. Kept resonances are
        // expected at 882 and 2352 Hz, moved ones at 1764 and 4704 Hz. The 10 % tolerance rejects
        // the neighbour at 2058 Hz when 2352 Hz is expected.
        const double expected = vowelResonances[i].hz * (compensate ? 1.0 : 2.0);
        RecordProperty ("resonance" + std::to_string (i), std::to_string (found[(size_t) i]));
        EXPECT_NEAR (found[(size_t) i] / expected, 1.0, 0.1) << "resonance " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Compensation, StretcherFormants, ::testing::Bool());

TEST (StretcherFormantSwitch, SwitchedEvery32FramesWithoutClicks)
{
    // Frames crossfade, so a switch between two renders bends the output no
    // more than the sharper of the two does.
    const auto input = vowel();
    // Each call renders the same input on a new stretcher, so the three results differ by nothing
    // but the compensation schedule.
    const auto renderWith = [&] (const std::function<bool (int)>& compensateAt)
    {
        auto stretcher = prepared();
        stretcher->setTransposeFactor (1.5f);
        return renderAligned (*stretcher, { input, input }, [&] (int frame)
                              { stretcher->setFormantFactor (1.0f, compensateAt (frame)); })[0];
    };
    const double kept = largestBend (renderWith ([] (int)
                                                 { return true; }));
    const double moved = largestBend (renderWith ([] (int)
                                                  { return false; }));
    // Integer division numbers the slices: frames 0 to 31 are compensated, 32 to 63 are not, and
    // so on in turn.
    const double switched = largestBend (renderWith ([] (int frame)
                                                     { return (frame / sliceFrames) % 2 == 0; }));
    EXPECT_LT (switched, 1.1 * std::max (kept, moved));
}

//==============================================================================
namespace
{
struct AliasCase
{
    double hz, factor;
};

// GoogleTest uses this to print the parameters in readable form.
void PrintTo (const AliasCase& aliasCase, std::ostream* out) { *out << aliasCase.hz << " Hz times " << aliasCase.factor; }
} // namespace

class StretcherAliasing : public ::testing::TestWithParam<AliasCase>
{
};

TEST_P (StretcherAliasing, NothingComesBackFromAboveNyquist)
{
    // Faded in and out: a hard start is a click, whose low frequencies may
    // rightly land below the Nyquist frequency.
    const auto [hz, factor] = GetParam();
    auto stretcher = prepared();
    stretcher->setTransposeFactor ((float) factor);
    const auto input = faded (sine (hz, 1.0), 0.02);
    const auto output = renderAligned (*stretcher, { input, input });
    // The small addend keeps a fully silent output at -240 dB instead of minus infinity.
    const double levelDb = toDb (VespraTest::rmsOf (output[0]) / VespraTest::rmsOf (input) + 1.0e-12);
    RecordProperty ("levelDb", std::to_string (levelDb));
    EXPECT_LT (levelDb, -60.0);
}

// The targets are 64, 24 and 24 kHz, all above the Nyquist frequency of 22.05 kHz. Without band
// limiting they would fold back to 19.9 and 20.1 kHz.
INSTANTIATE_TEST_SUITE_P (AboveNyquist, StretcherAliasing, ::testing::Values (AliasCase{ 1000.0, 64.0 }, AliasCase{ 3000.0, 8.0 }, AliasCase{ 12000.0, 2.0 }));

//==============================================================================
namespace
{
struct FactorCurve
{
    const char* name;
    std::function<double (double seconds)> factor;
    // Must be at least the largest factor reached in the measured stretch, since the click bound
    // is computed from it. For the glide, that is the value at 2.2 s.
    double highestFactor;
    double levelToleranceDb; // RMS over 20 ms against the input's
};

void PrintTo (const FactorCurve& curve, std::ostream* out) { *out << curve.name; }
// GoogleTest appends this to the test's name, so each curve's name must be unique and made of
// letters and digits.
std::string curveName (const ::testing::TestParamInfo<FactorCurve>& curve) { return curve.param.name; }
} // namespace

class StretcherFactorChanges : public ::testing::TestWithParam<FactorCurve>
{
};

TEST_P (StretcherFactorChanges, SetEvery32FramesWithoutClicks)
{
    // A clean sine's second difference never exceeds its amplitude times
    // (2 sin (pi f / rate))^2 at its highest f; a click would.
    const auto& curve = GetParam();
    auto stretcher = prepared();
    const auto input = sine (220.0, 2.5);
    const auto output = renderAligned (*stretcher, { input, input }, [&] (int frame)
                                       { stretcher->setTransposeFactor ((float) curve.factor (frame / rate)); });

    const auto steady = segment (output[0], 0.3, 2.2);
    // For the jump, the highest frequency is 330 Hz and the bound is about 0.0011, far below what
    // a sample-sized step of audible height would give.
    const double bound = 0.5 * std::pow (2.0 * std::sin (pi * 220.0 * curve.highestFactor / rate), 2.0);
    const double largest = largestBend (steady);
    RecordProperty ("secondDifferenceToBound", std::to_string (largest / bound));
    EXPECT_LT (largest, 1.1 * bound);

    const int window = framesOf (0.02);
    // Level is judged in consecutive 20 ms windows of 882 frames against the RMS of a sine of
    // amplitude 0.5, so a short dip cannot hide in a long average. An incomplete window at the end
    // is skipped.
    for (int from = 0; from + window <= (int) steady.size(); from += window)
        EXPECT_NEAR (toDb (VespraTest::rmsOf (steady.data() + from, window) / (0.5 / std::sqrt (2.0))), 0.0, curve.levelToleranceDb)
            << "at " << 0.3 + from / rate << " s";
}

// Frames take the factor once a hop: a fast vibrato lets neighbouring frames
// differ by a few percent, and a jump by a fifth; their crossfades beat.
INSTANTIATE_TEST_SUITE_P (
    Curves,
    StretcherFactorChanges,
    ::testing::Values (FactorCurve{ "glide", [] (double time)
                                    { return std::pow (2.0, time / 2.0); },
                                    std::pow (2.0, 1.1),
                                    1.0 },
                       FactorCurve{ "vibrato", [] (double time)
                                    { return 1.5 * std::pow (2.0, std::sin (twoPi * 6.0 * time) / 12.0); },
                                    1.5 * std::pow (2.0, 1.0 / 12.0),
                                    2.5 },
                       FactorCurve{ "jump", [] (double time)
                                    { return time < 1.0 ? 1.0 : 1.5; },
                                    1.5,
                                    3.5 }),
    curveName);

TEST (Stretcher, OutputDoesNotDependOnChunkSizes)
{
    // The fixed seed repeats the same noise on each run. Noise, tones and five impulses on the
    // left give the two channels different, broadband content.
    std::mt19937 random (7);
    std::normal_distribution<float> noise (0.0f, 0.05f);
    auto left = sine (330.0, 1.0), right = sine (523.0, 1.0, 1.0);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] += noise (random) + (i % 9000 == 4000 ? 0.8f : 0.0f);
        right[i] += noise (random);
    }
    const Channels input{ left, right };
    const auto renderWith = [&] (const std::vector<int>& chunks)
    {
        auto stretcher = prepared();
        stretcher->setTransposeFactor (1.5f);
        stretcher->setFormantFactor (1.0f, true);
        return renderChunks (*stretcher, input, chunks);
    };
    const auto reference = renderWith ({ sliceFrames });
    // Two silent renders would also be equal, so the level is checked before the comparisons.
    EXPECT_GT (VespraTest::rmsOf (reference[0]), 0.1f);
    // The equality is exact. Chunks of 1 and 7 frames split the work finely, while 4000 frames
    // span several hops in a single call.
    EXPECT_EQ (renderWith ({ 1, 7, 32, 4000 }), reference);
    EXPECT_EQ (renderWith ({ 4000, 1, 7 }), reference);
}

TEST (Stretcher, ResetForgetsEverything)
{
    const auto tone = sine (500.0, 0.5);
    const Channels input{ tone, tone };
    auto used = prepared();
    used->setTransposeFactor (0.7f);
    // This render exists to fill the stretcher's buffers and phases with history that the reset
    // must remove.
    renderChunks (*used, input, { sliceFrames });
    used->reset();
    auto fresh = prepared();
    fresh->setTransposeFactor (0.7f);
    EXPECT_EQ (renderChunks (*used, input, { sliceFrames }), renderChunks (*fresh, input, { sliceFrames }));

    used->reset();
    // 6000 frames outlast the 0.12 s delay of 5292 frames, so a remnant of the earlier tone would
    // have time to come out. The peak must be exactly 0.
    const auto silence = renderChunks (*used, Channels (2, std::vector<float> (6000)), { sliceFrames });
    EXPECT_EQ (VespraTest::peakOf (silence[0]), 0.0f);
}

TEST (Stretcher, PreparesAgainForAnotherRate)
{
    const auto tone = sine (500.0, 0.5);
    const Channels input{ tone, tone };
    auto preparedTwice = prepared (96000.0);
    // Preparing again on the same object must replace the sizes of 96 kHz, which both the
    // latencies and the exact comparison with a fresh stretcher would reveal.
    preparedTwice->prepare (2, (float) rate);
    auto fresh = prepared();
    for (auto* stretcher : { preparedTwice.get(), fresh.get() })
        stretcher->setTransposeFactor (1.2f);
    EXPECT_EQ (preparedTwice->inputLatency() + preparedTwice->outputLatency(), (int) (0.12 * rate));
    EXPECT_EQ (renderChunks (*preparedTwice, input, { sliceFrames }), renderChunks (*fresh, input, { sliceFrames }));
}

TEST (Stretcher, StereoKeepsItsPhaseDifference)
{
    // Right leads left by 90 degrees at 0.6 of the level; an octave and a
    // fifth up the output keeps that relation through every 100 ms.
    const double factor = 3.0;
    auto stretcher = prepared();
    stretcher->setTransposeFactor ((float) factor);
    auto right = sine (300.0, 1.5, pi / 2.0);
    for (auto& sample : right)
        sample *= 0.6f;
    const auto output = renderAligned (*stretcher, { sine (300.0, 1.5), right });
    const int window = framesOf (0.1);
    for (int from = framesOf (0.2); from + window <= framesOf (1.3); from += window)
    {
        // Dividing right by left cancels any phase that the stretcher adds to both, leaving their
        // relation. At 900 Hz each window holds 90 whole periods, as phasorAt needs for a true
        // amplitude.
        const auto ratio = phasorAt (output[1].data() + from, window, 300.0 * factor)
                           / phasorAt (output[0].data() + from, window, 300.0 * factor);
        EXPECT_NEAR (std::abs (ratio), 0.6, 0.03) << "at " << from / rate << " s";
        EXPECT_NEAR (std::arg (ratio), pi / 2.0, 0.05) << "at " << from / rate << " s";
    }
}

TEST (Stretcher, MonoSoundsLikeStereoWithTwinChannels)
{
    auto tone = sine (180.0, 1.0);
    const auto bursts = clicks (1.0);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] += bursts[i];
    Stretcher mono;
    mono.prepare (1, (float) rate);
    auto stereo = prepared();
    for (auto* stretcher : { &mono, stereo.get() })
    {
        stretcher->setTransposeFactor (1.3f);
        stretcher->setFormantFactor (1.0f, true);
    }
    const auto single = renderChunks (mono, { tone }, { sliceFrames });
    const auto twins = renderChunks (*stereo, { tone, tone }, { sliceFrames });
    std::vector<float> difference (tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        difference[i] = single[0][i] - twins[0][i];
    EXPECT_GT (VespraTest::rmsOf (single[0]), 0.1f);
    // Mono and stereo are held to a difference of -60 dB, not to equal bits.
    EXPECT_LT (toDb (VespraTest::rmsOf (difference) / VespraTest::rmsOf (single[0])), -60.0);
}

TEST (Stretcher, TwinChannelsTransformedOnceSoundAsBothTransformed)
{
    // The right channel of the second render holds -0 where the left holds
    // +0, once every 1000 frames: equal values, other bits, so that render
    // never takes its channels for twins and transforms both.
    auto tone = sine (180.0, 1.0);
    const auto bursts = clicks (1.0);
    // The sine and clicks are replaced by 0 at each 1000th frame, to make places for the signed
    // zeros. The clicks at frames 11025, 22050 and 33075 are not among them and survive.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = i % 1000 == 0 ? 0.0f : tone[i] + bursts[i];
    auto signedZeros = tone;
    for (size_t i = 0; i < tone.size(); i += 1000)
        signedZeros[i] = -0.0f;
    const auto renderWith = [] (const Channels& input)
    {
        auto stretcher = prepared();
        stretcher->setTransposeFactor (1.3f);
        stretcher->setFormantFactor (1.0f, true);
        return renderChunks (*stretcher, input, { sliceFrames });
    };
    const auto twins = renderWith ({ tone, tone });
    EXPECT_GT (VespraTest::rmsOf (twins[0]), 0.1f);
    // Vector equality compares floats by value, so a zero of the other sign in the output would
    // still pass.
    EXPECT_EQ (renderWith ({ tone, signedZeros }), twins);
}

TEST (Stretcher, ProcessingAllocatesNothing)
{
    auto stretcher = prepared();
    const auto tone = sine (440.0, 0.3);
    const Channels input{ tone, tone };
    Channels output (2, std::vector<float> (tone.size()));
    // The pointer lists allocate memory, so they are built before the counting scope opens; inside
    // it only calls on the stretcher run.
    const auto in = readPointers (input, 0);
    const auto out = writePointers (output, 0);
    const VespraTest::AllocationScope allocations;
    stretcher->reset();
    stretcher->setTransposeFactor (1.7f);
    stretcher->setFormantFactor (1.0f, true);
    stretcher->seek (in.data(), stretcher->inputLatency(), 1.0);
    // One call covers all 13230 frames, ten hops of 1323, so the transforms run within the counted
    // stretch too.
    stretcher->process (in.data(), (int) tone.size(), out.data(), (int) tone.size());
    EXPECT_EQ (allocations.allocations(), 0);
}

TEST (Stretcher, PreparesOnSeveralThreadsAtOnce)
{
    const auto tone = sine (440.0, 0.3);
    const Channels input{ tone, tone };
    // The vector gets its full size before any thread starts, because each thread holds a
    // reference to one element and growth would move them.
    std::vector<Stretcher> stretchers (6);
    std::vector<std::thread> threads;
    for (auto& stretcher : stretchers)
        threads.emplace_back ([&stretcher]
                              { stretcher.prepare (2, (float) rate); });
    // All threads must have finished before a stretcher is used. Each is then compared exactly
    // with the first, so state damaged by simultaneous preparation would show as a difference.
    for (auto& thread : threads)
        thread.join();
    const auto reference = renderChunks (stretchers[0], input, { sliceFrames });
    EXPECT_GT (VespraTest::rmsOf (reference[0]), 0.1f);
    for (size_t other = 1; other < stretchers.size(); ++other)
        EXPECT_EQ (renderChunks (stretchers[other], input, { sliceFrames }), reference) << other;
}
