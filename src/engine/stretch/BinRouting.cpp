#include "BinRouting.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr float tinyPower = 1.0e-30f;

    struct Mixed
    {
        float re, im;
    };

    /** gain times rotation times the mean of a and b weighted by fraction
        on b, brought to the pair's mean power. */
    inline Mixed mixPair (float aRe, float aIm, float bRe, float bIm, float fraction, float rotationRe, float rotationIm, float gain) noexcept
    {
        const float rest = 1.0f - fraction;
        const float re = rest * aRe + fraction * bRe;
        const float im = rest * aIm + fraction * bIm;
        const float wanted = rest * (aRe * aRe + aIm * aIm) + fraction * (bRe * bRe + bIm * bIm);
        const float scale = gain * std::sqrt (wanted / (re * re + im * im + tinyPower));
        return { scale * (rotationRe * re - rotationIm * im), scale * (rotationRe * im + rotationIm * re) };
    }

    /** mixPair over arrays that do not overlap. */
    void mixPairs (const float* __restrict fraction,
                   const float* __restrict aRe,
                   const float* __restrict aIm,
                   const float* __restrict bRe,
                   const float* __restrict bIm,
                   const float* __restrict rotationRe,
                   const float* __restrict rotationIm,
                   float gain,
                   float* __restrict yRe,
                   float* __restrict yIm,
                   int size) noexcept
    {
        for (int i = 0; i < size; ++i)
        {
            const auto mixed = mixPair (aRe[i], aIm[i], bRe[i], bIm[i], fraction[i], rotationRe[i], rotationIm[i], gain);
            yRe[i] = mixed.re;
            yIm[i] = mixed.im;
        }
    }

    /** A run of output bins (interleaved real and imaginary parts) from the
        input pairs that start at in, all with one fraction and rotation,
        added into out. */
    void mixRun (const float* __restrict in, float* __restrict out, int length, float fraction, float rotationRe, float rotationIm, float gain) noexcept
    {
        for (int k = 0; k < length; ++k)
        {
            const auto mixed = mixPair (in[2 * k], in[2 * k + 1], in[2 * k + 2], in[2 * k + 3], fraction, rotationRe, rotationIm, gain);
            out[2 * k] += mixed.re;
            out[2 * k + 1] += mixed.im;
        }
    }

    /** The input bins at from[i] and the next ones, as separate real and
        imaginary parts. */
    void gatherPairs (const float* __restrict in,
                      const int* __restrict from,
                      int size,
                      float* __restrict aRe,
                      float* __restrict aIm,
                      float* __restrict bRe,
                      float* __restrict bIm) noexcept
    {
        for (int i = 0; i < size; ++i)
        {
            const float* pair = in + 2 * from[i];
            aRe[i] = pair[0];
            aIm[i] = pair[1];
            bRe[i] = pair[2];
            bIm[i] = pair[3];
        }
    }

    /** Adds y[i] to output bin to[i]; out holds interleaved real and
        imaginary parts. */
    void scatterAdd (const float* __restrict yRe, const float* __restrict yIm, const int* __restrict to, int size, float* __restrict out) noexcept
    {
        for (int i = 0; i < size; ++i)
        {
            out[2 * to[i]] += yRe[i];
            out[2 * to[i] + 1] += yIm[i];
        }
    }
} // namespace

void BinRouting::prepare (int numBins)
{
    runs.assign ((size_t) numBins, Run{});
    for (auto* list : { &target, &source })
        list->assign ((size_t) numBins, 0);
    for (auto* list : { &fraction, &rotationRe, &rotationIm })
        list->assign ((size_t) numBins, 0.0f);
    for (auto* scratch : { &lowRe, &lowIm, &highRe, &highIm, &outRe, &outIm })
        scratch->assign ((size_t) chunk, 0.0f);
    reset();
}

double BinRouting::addShifted (int start, int end, int offset, float shiftFraction, std::complex<float> rotation, const float* power, float frequency) noexcept
{
    if (start >= end)
        return 0.0;
    runs[(size_t) numRuns++] = { start, start + offset, end - start, shiftFraction, rotation.real(), rotation.imag(), lobe.prepared() ? frequency : -1.0f };
    float carried = 0.0f;
    for (int bin = start + offset; bin < end + offset; ++bin)
        carried += power[bin];
    return carried;
}

double BinRouting::addStretched (int start, int end, float step, const std::complex<float>* rotations, float gain, const float* power) noexcept
{
    float carried = 0.0f;
    for (int bin = start; bin < end; ++bin, ++numStretched)
    {
        const float position = (float) bin * step;
        const int below = (int) position;
        carried += power[below];
        target[(size_t) numStretched] = bin;
        source[(size_t) numStretched] = below;
        fraction[(size_t) numStretched] = position - (float) below;
        rotationRe[(size_t) numStretched] = rotations[bin].real() * gain;
        rotationIm[(size_t) numStretched] = rotations[bin].imag() * gain;
    }
    return carried;
}

void BinRouting::apply (const fftwf_complex* in, fftwf_complex* out, int numBins, float gain) noexcept
{
    std::fill_n (&out[0][0], 2 * numBins, 0.0f);
    for (int index = 0; index < numRuns; ++index)
    {
        const Run& run = runs[(size_t) index];
        if (run.frequency >= 0.0f)
            applyModelled (in, out, run, gain);
        else
            mixRun (&in[run.source][0], &out[run.target][0], run.length, run.fraction, run.rotationRe, run.rotationIm, gain);
    }
    for (int first = 0; first < numStretched; first += chunk)
        applyStretched (in, out, first, std::min (chunk, numStretched - first), gain);
}

void BinRouting::applyModelled (const fftwf_complex* in, fftwf_complex* out, const Run& run, float gain) const noexcept
{
    // The sinusoid's complex amplitude: the least-squares fit of the lobe to
    // the bins read near its frequency (the lobe is real).
    const float f = run.frequency;
    const int first = std::max (run.source, (int) std::ceil (f - HannLobe::reach));
    const int last = std::min (run.source + run.length, (int) std::floor (f + HannLobe::reach));
    float sumRe = 0.0f, sumIm = 0.0f, weight = 0.0f;
    for (int bin = first; bin <= last; ++bin)
    {
        const float shape = lobe.at ((float) bin - f);
        sumRe += in[bin][0] * shape;
        sumIm += in[bin][1] * shape;
        weight += shape * shape;
    }
    const float aRe = weight > 0.0f ? sumRe / weight : 0.0f, aIm = weight > 0.0f ? sumIm / weight : 0.0f;

    // Away from the lobe the run is interpolated as any; near it the rest is
    // interpolated and the sinusoid drawn at the position read.
    const int near = std::clamp (first - 1 - run.source, 0, run.length), far = std::clamp (last + 1 - run.source, near, run.length);
    const auto plain = [&] (int from, int to)
    {
        mixRun (&in[run.source + from][0], &out[run.target + from][0], to - from, run.fraction, run.rotationRe, run.rotationIm, gain);
    };
    plain (0, near);
    plain (far, run.length);
    const auto rest = [&] (int bin, float& re, float& im)
    {
        const float shape = lobe.at ((float) bin - f);
        re = in[bin][0] - aRe * shape;
        im = in[bin][1] - aIm * shape;
    };
    for (int k = near; k < far; ++k)
    {
        const int bin = run.source + k;
        float lowRe, lowIm, highRe, highIm;
        rest (bin, lowRe, lowIm);
        rest (bin + 1, highRe, highIm);
        const auto mixed = mixPair (lowRe, lowIm, highRe, highIm, run.fraction, run.rotationRe, run.rotationIm, gain);
        const float shape = gain * lobe.at ((float) bin + run.fraction - f);
        const float re = aRe * shape, im = aIm * shape;
        out[run.target + k][0] += mixed.re + run.rotationRe * re - run.rotationIm * im;
        out[run.target + k][1] += mixed.im + run.rotationRe * im + run.rotationIm * re;
    }
}

void BinRouting::applyStretched (const fftwf_complex* in, fftwf_complex* out, int first, int size, float gain) noexcept
{
    gatherPairs (&in[0][0], source.data() + first, size, lowRe.data(), lowIm.data(), highRe.data(), highIm.data());
    mixPairs (fraction.data() + first, lowRe.data(), lowIm.data(), highRe.data(), highIm.data(), rotationRe.data() + first, rotationIm.data() + first, gain, outRe.data(), outIm.data(), size);
    scatterAdd (outRe.data(), outIm.data(), target.data() + first, size, &out[0][0]);
}
} // namespace Vespra
