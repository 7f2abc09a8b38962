// vespra-alias: how much of each factory patch folds back below the Nyquist
// frequency, on held notes at C4, C7 and C8.

#include "FoldMeter.h"

#include "../render/OfflineRender.h"
#include "Params.h"
#include "PluginProcessor.h"
#include "engine/oscillators/Oversampling.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace VespraAlias;

constexpr double rate = 48000.0;
constexpr double highReferenceRate = 192000.0; // nothing folds below 24 kHz
constexpr double bandLimitHz = 24000.0;
// Below 0.45 of the rate the oversampled oscillators' filters pass all, and
// the oversampled reference is the render itself, less what folds.
constexpr double oversampledBandLimitHz = 0.45 * rate;
// The analysed stretch runs from 0.25 s to about 0.59 s, so it ends before the note is released.
constexpr double holdSeconds = 0.7;
constexpr double analysisStart = 0.25; // past most attacks
constexpr int analysisLength = 16384; // at 48 kHz: 0.34 s, bins of 2.9 Hz
// notes, noteNames and aimsDb are read with one index, below numNotes; a further note needs an
// entry in each and a higher numNotes.
constexpr int notes[] = { 60, 96, 108 };
constexpr const char* noteNames[] = { "C4", "C7", "C8" };
constexpr int numNotes = 3;
constexpr double aimsDb[] = { -65.0, -45.0, -45.0 };

/** A level that keeps the output stage's soft clip linear to within 90 dB. */
constexpr float quietTrim = 0.003f;

/** A render quieter than this (relative to full scale) has nothing to measure. */
constexpr double silenceDb = -150.0;

juce::String helpText()
{
    return R"(vespra-alias: folded energy of every factory patch at C4, C7 and C8.

Usage: vespra-alias [--today FILE [--kept-as LABEL]] [--write FILE] [--only LIST]
                    [--reference-192k]

Each patch holds the note at velocity 100 with the effects, the sequencers and
Osc 3 (filtered noise, which cannot fold) off, at 48 kHz. The band-limited
reference is the same note rendered at 48 kHz with every slice of the
oscillators that can fold worked out at eight times the rate: the same slices,
envelopes and harmonics, less what folds; it holds below 0.45 of the rate.
A patch whose reference has only harmonics of the note (or of an octave or
two below it) is measured as its energy off those harmonics up to 24 kHz; any
other against the reference: the energy at least 10 dB above the reference's.
Either is relative to the whole and in dB, -150 standing for nothing
measurable; h and r mark the two ways. Aims: -65 dB at C4, -45 dB at C7 and
C8.

--write FILE      also keeps the figures in FILE
--today FILE      prints figures kept from another build (or another way of
                  measuring) beside this build's
--kept-as LABEL   names the kept figures (today)
--only LIST       measures only these programs (1-based, comma-separated)
--reference-192k  takes the reference at 192 kHz instead, band-limited to
                  24 kHz; its slices are a quarter as long, and it keeps
                  harmonics that 48 kHz silences, so it differs from the
                  render wherever a per-slice value (an envelope's sweep of
                  FM or sync pitch) moves, or a harmonic passes 0.45 of 48 kHz
)";
}

struct Figure
{
    double db = 0.0;
    char method = '-'; // h off-harmonic, r against the reference, - silent
};

using Figures = std::array<Figure, numNotes>;

// Looks the id up among all parameter definitions; an id that matches none changes nothing and
// gives no message.
void setParam (VespraProcessor& processor, const char* id, float value)
{
    for (int i = 0; i < Vespra::numParams; ++i)
        if (juce::String (Vespra::paramDef (i).id) == id)
            processor.setParameterValue (i, value);
}

/** The program's held note with only the oscillators that can fold sounding. */
std::vector<float> renderHeld (int program, int note, double sampleRate)
{
    // Each render has a new processor, so nothing rings over from the note before. The program is
    // chosen first and the overrides follow, so that they apply on top of the patch.
    VespraProcessor processor;
    processor.setCurrentProgram (program);
    processor.setTrim (quietTrim);
    for (const char* id : { "cho1Mix", "cho2Mix", "echoOn", "seq1Amount", "seq2Amount", "seq3Amount", "osc3Left", "osc3Right" })
        setParam (processor, id, 0.0f);

    VespraRender::Score score;
    score.events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
    score.events.addEvent (juce::MidiMessage::noteOff (1, note), holdSeconds);
    score.endSeconds = holdSeconds;
    const auto audio = VespraRender::renderScore (processor, score, sampleRate, 256, 0.0, 0.0).audio;

    // Start and length scale with the rate: 12000 and 16384 frames at 48 kHz, 48000 and 65536 at
    // 192 kHz. Both cover the same time and give bins of the same 2.93 Hz, which lets the spectra
    // be compared bin by bin.
    const int start = (int) (analysisStart * sampleRate);
    const int length = (int) std::lround (analysisLength * sampleRate / rate);
    std::vector<float> mono ((size_t) length);
    for (int i = 0; i < length; ++i)
        mono[(size_t) i] = audio.getSample (0, start + i) + audio.getSample (1, start + i);
    // The channels are summed without halving; the fold figures are ratios, so a common factor
    // drops out of them.
    return mono;
}

// Mean power with the trim divided out again, so that silenceDb refers to the untrimmed level. The
// floor of 1e-30 keeps the logarithm finite: all zeros read about -250 dB, well under silenceDb.
double energyDb (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (const float x : samples)
        sum += (double) x * x;
    return 10.0 * std::log10 (std::max (sum / (double) samples.size(), 1.0e-30) / ((double) quietTrim * quietTrim));
}

/** The band-limited render of the note: oversampled at the rate, or at 192 kHz. */
std::vector<float> renderReference (int program, int note, bool highRate)
{
    if (highRate)
        return renderHeld (program, note, highReferenceRate);
    // The switch is shared by every processor in the program. It has to be on for the whole of
    // renderHeld() and off again before the next plain render, or that render would be oversampled
    // like its own reference; so renders cannot run side by side.
    Vespra::Oversampling::highestEverywhere = true;
    auto reference = renderHeld (program, note, rate);
    Vespra::Oversampling::highestEverywhere = false;
    return reference;
}

Figure measure (int program, int note, bool highRateReference)
{
    const auto render = renderHeld (program, note, rate);
    // A silent note returns the default figure, method '-', and saves rendering the reference.
    if (energyDb (render) < silenceDb)
        return {};
    const auto reference = renderReference (program, note, highRateReference);
    const double referenceRate = highRateReference ? highReferenceRate : rate;
    const Spectrum renderSpectrum (render.data(), (int) render.size(), rate);
    const Spectrum referenceSpectrum (reference.data(), (int) reference.size(), referenceRate);

    // The reference tells whether the sound is harmonic: an oscillator an
    // octave or two down puts the harmonics on a lower fundamental.
    const double noteHz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    // For C4 this tries about 261.6, 130.8 and 65.4 Hz and takes the first that leaves the
    // reference below -90 dB off its harmonics. The highest comes first because a lower
    // fundamental has closer harmonics: at 65.4 Hz the tolerance of nearly 20 Hz on either side of
    // each would pass more than half of the band as harmonic and hide folded energy.
    for (const double fundamentalHz : { noteHz, noteHz / 2.0, noteHz / 4.0 })
        if (offHarmonicDb (referenceSpectrum, fundamentalHz, bandLimitHz) < -90.0)
            return { offHarmonicDb (renderSpectrum, fundamentalHz, bandLimitHz), 'h' };
    // 24 kHz against the 192 kHz reference, 21.6 kHz against the oversampled one.
    const double comparedBelowHz = highRateReference ? bandLimitHz : oversampledBandLimitHz;
    return { foldedAgainstReferenceDb (renderSpectrum, referenceSpectrum, comparedBelowHz), 'r' };
}

// Both forms are nine characters wide, which keeps the columns in line. readFigures() parses this
// text, so the two have to change together.
std::string figureText (const Figure& f)
{
    char text[16];
    if (f.method == '-')
        std::snprintf (text, sizeof (text), "%7s  ", "silent");
    else
        std::snprintf (text, sizeof (text), "%7.1f %c", f.db, f.method);
    return text;
}

/** Lines of "program name | figure method | ..." as --write keeps them. */
std::map<int, Figures> readFigures (const std::string& path)
{
    // Keyed by the program number as printed, counted from 1.
    std::map<int, Figures> figures;
    std::ifstream in (path);
    std::string line;
    while (std::getline (in, line))
    {
        std::istringstream fields (line);
        std::string cell;
        std::vector<std::string> cells;
        while (std::getline (fields, cell, '|'))
            cells.push_back (cell);
        // Number, name and three figures make five cells; a line with any other count, such as an
        // empty one, is skipped.
        if (cells.size() != 2 + numNotes)
            continue;
        Figures f;
        for (int k = 0; k < numNotes; ++k)
        {
            std::istringstream value (cells[(size_t) k + 2]);
            std::string db;
            // "  -65.3 h" gives the number and the letter. "silent" has no letter after it, so its
            // method is set by hand below.
            value >> db >> f[(size_t) k].method;
            f[(size_t) k].db = db == "silent" ? 0.0 : std::stod (db);
            if (db == "silent")
                f[(size_t) k].method = '-';
        }
        figures[std::stoi (cells[0])] = f;
    }
    return figures;
}

// The start value lies below the -150 dB floor of the measures, so the first note that sounds
// replaces it.
struct Worst
{
    double db = -1000.0;
    juce::String name;
};

void printSummary (const std::array<Worst, numNotes>& worst, const std::array<juce::StringArray, numNotes>& misses, const char* label)
{
    for (int k = 0; k < numNotes; ++k)
    {
        std::cout << label << " " << noteNames[k] << ": worst " << worst[(size_t) k].db << " dB ("
                  << worst[(size_t) k].name << "), aim " << aimsDb[k] << " dB missed by "
                  << misses[(size_t) k].size() << (misses[(size_t) k].isEmpty() ? "" : ": " + misses[(size_t) k].joinIntoString (", ")) << "\n";
    }
}

// Higher means worse: at C4 a figure of -60 misses the aim of -65, while exactly -65 meets it.
// Silent notes count neither as worst nor as missed.
void tally (const Figures& f, const juce::String& name, std::array<Worst, numNotes>& worst, std::array<juce::StringArray, numNotes>& misses)
{
    for (int k = 0; k < numNotes; ++k)
    {
        if (f[(size_t) k].method == '-')
            continue;
        if (f[(size_t) k].db > worst[(size_t) k].db)
            worst[(size_t) k] = { f[(size_t) k].db, name };
        if (f[(size_t) k].db > aimsDb[k])
            misses[(size_t) k].add (name);
    }
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::string todayPath, writePath, keptLabel = "today";
    std::vector<int> only;
    bool highRateReference = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // An option that takes a value matches only when another argument follows, so a trailing
        // "--write" ends in the help text. The list after --only counts from 1 and is stored from
        // 0: "1,5" becomes 0 and 4.
        if (i + 1 < argc && arg == "--today")
            todayPath = argv[++i];
        else if (i + 1 < argc && arg == "--kept-as")
            keptLabel = argv[++i];
        else if (i + 1 < argc && arg == "--write")
            writePath = argv[++i];
        else if (arg == "--reference-192k")
            highRateReference = true;
        else if (i + 1 < argc && arg == "--only")
            for (const auto& item : juce::StringArray::fromTokens (argv[++i], ",", ""))
                only.push_back (item.getIntValue() - 1);
        else
        {
            std::cout << helpText();
            // Asking for help is a success; an argument that is not understood exits with 2 before
            // anything is measured.
            return arg == "-h" || arg == "--help" ? 0 : 2;
        }
    }

    // The kept figures are read before the output file is opened, because opening empties it; this
    // way --today and --write may name the same file.
    const auto today = todayPath.empty() ? std::map<int, Figures>() : readFigures (todayPath);
    std::ofstream kept;
    if (!writePath.empty())
        kept.open (writePath);

    // Only supplies the program count and names; the sound comes from the processors made in
    // renderHeld().
    VespraProcessor bank;
    if (only.empty())
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            only.push_back (p);

    std::cout << "  # name                 ";
    for (const char* noteName : noteNames)
        std::cout << (today.empty() ? "      " : "    " + juce::String (keptLabel).paddedLeft (' ', 10) + "   ") << noteName << "     ";
    std::cout << "\n";

    // This build and the kept figures are tallied apart, each over the programs it has.
    std::array<Worst, numNotes> worst, worstToday;
    std::array<juce::StringArray, numNotes> misses, missesToday;
    for (const int p : only)
    {
        const auto name = bank.getProgramName (p);
        Figures f;
        for (int k = 0; k < numNotes; ++k)
            f[(size_t) k] = measure (p, notes[k], highRateReference);
        tally (f, name, worst, misses);

        // The map counts programs from 1, p from 0. A program that the kept file lacks is printed
        // with its new figures alone.
        const auto before = today.find (p + 1);
        if (before != today.end())
            tally (before->second, name, worstToday, missesToday);

        std::cout << juce::String (p + 1).paddedLeft (' ', 3) << " " << name.paddedRight (' ', 20).substring (0, 20) << " ";
        for (int k = 0; k < numNotes; ++k)
            std::cout << (before != today.end() ? figureText (before->second[(size_t) k]) + " -> " : std::string()) << figureText (f[(size_t) k]) << "  ";
        // Flushed after each program, since one line can take six renders: three notes, each with
        // its reference.
        std::cout << std::endl;

        if (kept.is_open())
        {
            // Written in the form readFigures() splits: five cells, the name in full, and no bar
            // after the last figure.
            kept << (p + 1) << "|" << name << "|";
            for (int k = 0; k < numNotes; ++k)
                kept << figureText (f[(size_t) k]) << (k + 1 < numNotes ? "|" : "\n");
        }
    }

    // Covers only the kept figures of programs measured in this run, so with --only both summaries
    // speak of the same selection.
    if (!today.empty())
        printSummary (worstToday, missesToday, keptLabel.c_str());
    printSummary (worst, misses, today.empty() ? "this build" : "new");
    return 0;
}
