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

    /** mixRun of the input less a sinusoid (amplitude times the lobe's
        shape at each bin), with the sinusoid drawn anew (drawn times the
        lobe's value at each position read) added. */
    void mixDrawnRun (const float* __restrict in,
                      const float* __restrict shape,
                      const float* __restrict draw,
                      float* __restrict out,
                      int length,
                      float fraction,
                      std::complex<float> rotation,
                      float gain,
                      std::complex<float> amplitude,
                      std::complex<float> drawn) noexcept
    {
        const float aRe = amplitude.real(), aIm = amplitude.imag();
        for (int k = 0; k < length; ++k)
        {
            const auto mixed = mixPair (in[2 * k] - aRe * shape[k], in[2 * k + 1] - aIm * shape[k], in[2 * k + 2] - aRe * shape[k + 1], in[2 * k + 3] - aIm * shape[k + 1], fraction, rotation.real(), rotation.imag(), gain);
            out[2 * k] += mixed.re + drawn.real() * draw[k];
            out[2 * k + 1] += mixed.im + drawn.imag() * draw[k];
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
    // A drawn run holds at most 2 reach + 3 values and one more than its length.
    binShapes.assign (2 * (size_t) numBins + 2, 0.0f);
    drawShapes.assign (2 * (size_t) numBins + 2, 0.0f);
    reset();
}

double BinRouting::addShifted (int start, int end, int offset, float shiftFraction, std::complex<float> rotation, const float* power, float frequency) noexcept
{
    if (start >= end)
        return 0.0;
    Run& run = runs[(size_t) numRuns++];
    run = { start, start + offset, end - start, shiftFraction, rotation.real(), rotation.imag(), lobe.prepared() ? frequency : -1.0f };
    if (run.frequency >= 0.0f)
        modelRun (run);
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

void BinRouting::modelRun (Run& run) noexcept
{
    // The lobe's values at the bins read near the sinusoid (for the fit and
    // for taking it out of them) and at the positions read (for drawing it),
    // once for all channels.
    const float f = run.frequency;
    run.fitFirst = std::max (run.source, (int) std::ceil (f - HannLobe::reach));
    run.fitLast = std::min (run.source + run.length, (int) std::floor (f + HannLobe::reach));
    run.near = std::clamp (run.fitFirst - 1 - run.source, 0, run.length);
    run.far = std::clamp (run.fitLast + 1 - run.source, run.near, run.length);
    run.shapes = numShapes;
    const int base = run.source + run.near;
    float weight = 0.0f;
    for (int bin = base; bin <= run.source + run.far; ++bin)
    {
        const float shape = lobe.at ((float) bin - f);
        binShapes[(size_t) numShapes] = shape;
        drawShapes[(size_t) numShapes++] = lobe.at ((float) bin + run.fraction - f);
        weight += bin >= run.fitFirst && bin <= run.fitLast ? shape * shape : 0.0f;
    }
    run.inverseWeight = weight > 0.0f ? 1.0f / weight : 0.0f;
}

void BinRouting::applyModelled (const fftwf_complex* in, fftwf_complex* out, const Run& run, float gain) const noexcept
{
    // The sinusoid's complex amplitude: the least-squares fit of the lobe to
    // the bins read near its frequency (the lobe is real).
    const int base = run.source + run.near;
    const float* shape = binShapes.data() + run.shapes - base; // by bin
    const float* draw = drawShapes.data() + run.shapes - base;
    float sumRe = 0.0f, sumIm = 0.0f;
    for (int bin = run.fitFirst; bin <= run.fitLast; ++bin)
    {
        sumRe += in[bin][0] * shape[bin];
        sumIm += in[bin][1] * shape[bin];
    }
    const float aRe = sumRe * run.inverseWeight, aIm = sumIm * run.inverseWeight;

    // Away from the lobe the run is interpolated as any; near it the rest is
    // interpolated and the sinusoid drawn at the position read.
    const auto plain = [&] (int from, int to)
    {
        mixRun (&in[run.source + from][0], &out[run.target + from][0], to - from, run.fraction, run.rotationRe, run.rotationIm, gain);
    };
    plain (0, run.near);
    plain (run.far, run.length);
    const float drawRe = gain * (run.rotationRe * aRe - run.rotationIm * aIm);
    const float drawIm = gain * (run.rotationRe * aIm + run.rotationIm * aRe);
    mixDrawnRun (&in[base][0], shape + base, draw + base, &out[base - run.source + run.target][0], run.far - run.near, run.fraction, { run.rotationRe, run.rotationIm }, gain, { aRe, aIm }, { drawRe, drawIm });
}

void BinRouting::applyStretched (const fftwf_complex* in, fftwf_complex* out, int first, int size, float gain) noexcept
{
    gatherPairs (&in[0][0], source.data() + first, size, lowRe.data(), lowIm.data(), highRe.data(), highIm.data());
    mixPairs (fraction.data() + first, lowRe.data(), lowIm.data(), highRe.data(), highIm.data(), rotationRe.data() + first, rotationIm.data() + first, gain, outRe.data(), outIm.data(), size);
    scatterAdd (outRe.data(), outIm.data(), target.data() + first, size, &out[0][0]);
}
} // namespace Vespra
